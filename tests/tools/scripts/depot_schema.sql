REM depot_schema.sql
REM   The depot's tables, their constraints, sequences and views, and the rows that come
REM   with them. Written as installation scripts are: tables first, keys and references
REM   added afterwards by ALTER TABLE, storage clauses throughout.
REM
SET FEEDBACK 1
SET NUMWIDTH 10
SET LINESIZE 80
SET TRIMSPOOL ON
SET TAB OFF
SET PAGESIZE 100
SET ECHO OFF
SET DEFINE OFF

PROMPT ******  Creating REGIONS table ....

CREATE TABLE regions
    ( region_id      NUMBER
       CONSTRAINT  region_id_nn NOT NULL
    , region_name    VARCHAR2(25)
    )
    TABLESPACE users
    PCTFREE 10 PCTUSED 40 INITRANS 1 MAXTRANS 255
    STORAGE (INITIAL 64K NEXT 64K MINEXTENTS 1 MAXEXTENTS UNLIMITED PCTINCREASE 0);

CREATE UNIQUE INDEX reg_id_pk
ON regions (region_id)
TABLESPACE indx
/

ALTER TABLE regions
ADD ( CONSTRAINT reg_id_pk
              PRIMARY KEY (region_id)
    ) ;

PROMPT ******  Creating WAREHOUSES table ....

CREATE TABLE warehouses
    ( warehouse_id    NUMBER(4)
    , warehouse_name  VARCHAR2(35)
      CONSTRAINT wh_name_nn NOT NULL
    , region_id       NUMBER
    , opened          DATE DEFAULT SYSDATE
    , status          CHAR(1) DEFAULT 'A'
    , CONSTRAINT wh_status_ck CHECK (status IN ('A', 'C')) ENABLE VALIDATE
    )
    ORGANIZATION HEAP
    LOGGING NOCOMPRESS;

ALTER TABLE warehouses
ADD ( CONSTRAINT wh_pk
              PRIMARY KEY (warehouse_id)
              USING INDEX PCTFREE 5 TABLESPACE indx
    , CONSTRAINT wh_region_fk
              FOREIGN KEY (region_id)
              REFERENCES regions (region_id)
    ) ;

PROMPT ******  Creating PRODUCTS table ....

CREATE TABLE products
    ( product_id    NUMBER(6)
    , product_name  VARCHAR2(50)
    , category      CHAR(4)
    , list_price    NUMBER(8,2)
    , min_price     NUMBER(8,2)
    , description   LONG
    ) NOLOGGING NOCACHE NOPARALLEL;

ALTER TABLE products ADD CONSTRAINT products_pk PRIMARY KEY (product_id);
ALTER TABLE products ADD CONSTRAINT products_price_ck CHECK (min_price <= list_price);
ALTER TABLE products MODIFY (product_name NOT NULL);

PROMPT ******  Creating STOCK table ....

CREATE TABLE stock
    ( warehouse_id  NUMBER(4) CONSTRAINT stock_wh_nn NOT NULL
    , product_id    NUMBER(6) CONSTRAINT stock_prod_nn NOT NULL
    , quantity      NUMBER(8) DEFAULT 0
    , CONSTRAINT stock_pk PRIMARY KEY (warehouse_id, product_id)
    )
ORGANIZATION INDEX
PCTTHRESHOLD 20
OVERFLOW TABLESPACE users;

ALTER TABLE stock
ADD ( CONSTRAINT stock_wh_fk
              FOREIGN KEY (warehouse_id) REFERENCES warehouses (warehouse_id)
    , CONSTRAINT stock_prod_fk
              FOREIGN KEY (product_id) REFERENCES products (product_id) ON DELETE CASCADE
    ) ;

CREATE INDEX stock_prod_ix ON stock (product_id) NOLOGGING COMPUTE STATISTICS;

CREATE SEQUENCE warehouses_seq
 START WITH     10
 INCREMENT BY   10
 MAXVALUE       9990
 NOCACHE
 NOCYCLE;

CREATE SEQUENCE products_seq
 START WITH     1001
 INCREMENT BY   1
 MAXVALUE       999999999999999999999999999
 NOCACHE;

COMMENT ON TABLE products IS 'Products the depot keeps; prices are in dollars.';
COMMENT ON COLUMN products.min_price IS 'The lowest price a sale may give';

CREATE OR REPLACE VIEW stock_value
  (warehouse, product, quantity, value)
AS SELECT w.warehouse_name, p.product_name, s.quantity, s.quantity * p.list_price
     FROM warehouses w, products p, stock s
    WHERE s.warehouse_id = w.warehouse_id
      AND s.product_id = p.product_id
WITH READ ONLY;

REM ***************************  the rows

BEGIN
INSERT INTO regions VALUES (1, 'North');
INSERT INTO regions VALUES (2, 'South');
INSERT INTO regions (region_id, region_name) VALUES (3, 'Islands');
END;
/

INSERT INTO warehouses (warehouse_id, warehouse_name, region_id, opened)
VALUES (warehouses_seq.NEXTVAL, 'Harbour Road', 1, TO_DATE('12-MAR-1994', 'DD-MON-YYYY'));
INSERT INTO warehouses (warehouse_id, warehouse_name, region_id, opened, status)
VALUES (warehouses_seq.NEXTVAL, 'Mill Lane', 2, TO_DATE('01-SEP-1996', 'DD-MON-YYYY'), 'C');
INSERT INTO warehouses (warehouse_id, warehouse_name, region_id)
VALUES (warehouses_seq.NEXTVAL, 'Quay; the old one', 3);

BEGIN
  INSERT INTO products VALUES (products_seq.NEXTVAL, 'Rope, 20 m', 'TOOL', 18.50, 12, 'Braided hemp');
  INSERT INTO products VALUES (products_seq.NEXTVAL, 'Lantern', 'LT', 42, 30, NULL);
  INSERT INTO products VALUES (products_seq.NEXTVAL, 'Anchor chain', 'HEAV', 310.00, 250, 'Galvanised;
sold by the metre');
  NULL;
END;
/

INSERT INTO stock VALUES (10, 1001, 40);
INSERT INTO stock VALUES (10, 1002, 5);
INSERT INTO stock VALUES (20, 1001, 12);
INSERT INTO stock (warehouse_id, product_id) VALUES (30, 1003);

COMMIT;
EXIT
