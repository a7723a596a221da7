// depot_checks.h: statements that the constraints of tests/tools/scripts/depot_schema.sql
// refuse once it has loaded, with the Oracle code of each.
#ifndef QUEX_TESTS_TOOLS_DEPOT_CHECKS_H
#define QUEX_TESTS_TOOLS_DEPOT_CHECKS_H

namespace ociw32_test {

struct DepotRefusal {
    const char* statement;
    int code;
};

inline const DepotRefusal kDepotRefusals[] = {
    {"INSERT INTO regions VALUES (1, 'Again')", 1},                  // reg_id_pk
    {"INSERT INTO regions (region_name) VALUES ('Nowhere')", 1400},  // NOT NULL
    {"INSERT INTO warehouses (warehouse_id, warehouse_name, region_id) VALUES (50, 'X', 9)",
     2291},  // wh_region_fk
    {"INSERT INTO warehouses (warehouse_id, warehouse_name, status) VALUES (60, 'Y', 'Z')",
     2290},  // wh_status_ck
    {"INSERT INTO products (product_id, product_name, list_price, min_price) "
     "VALUES (2000, 'Cheap', 5, 10)",
     2290},                                                     // price check
    {"INSERT INTO products (product_id) VALUES (2001)", 1400},  // MODIFY ... NOT NULL
    {"INSERT INTO stock VALUES (99, 1001, 1)", 2291},           // stock_wh_fk
    {"INSERT INTO products (product_id, product_name, category) VALUES (2002, 'Z', 'TOOLS')",
     1401},  // longer than CHAR(4)
};

}  // namespace ociw32_test

#endif  // QUEX_TESTS_TOOLS_DEPOT_CHECKS_H
