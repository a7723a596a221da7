// table_definition.h: the field and tag definitions of a table to create, checked.
//
// Fields may be N and F (width 1 to 20, decimals 0 to 15 and at least two less than the
// width), C (width 1 to 254), M and B (width 10); names have 1 to 10 characters and keep
// their case. At most one tag, keyed on one N or F field of the table. Anything else fails
// with kBadField or kBadTag, naming what is wrong.
#ifndef QUEX_XBASE_TABLE_DEFINITION_H
#define QUEX_XBASE_TABLE_DEFINITION_H

#include <cstdint>
#include <string>
#include <vector>

#include "data_file.h"
#include "xbase/xdb.h"

namespace quex::xbase {

struct TableDefinition {
    std::vector<Field> fields;
    bool memo = false;    // the table gets a memo file
    bool tagged = false;  // the table gets an index with one tag
    std::string tagName;
    int keyField = -1;  // the field the tag keys on
};

std::int32_t ReadDefinition(const char* path, std::int32_t fieldCount, XbaseFieldDef* const* fields,
                            std::int32_t tagCount, XbaseTagDef* const* tags, bool memoFlag,
                            TableDefinition* out);

// Compares two names as dBASE does, without regard to case.
bool SameName(const std::string& a, const char* b);

}  // namespace quex::xbase

#endif  // QUEX_XBASE_TABLE_DEFINITION_H
