// declared_type.h: the Oracle internal type of a column from its declared type.
//
// Columns keep the type text of their CREATE TABLE (SQLite stores it as written), so
// "VARCHAR2(30)", "NUMBER(7,2)", "LONG RAW" or "DATE" come back as such. Types from other
// dialects are placed by SQLite's own affinity rules (INT, CHAR/CLOB/TEXT, BLOB, REAL).
#ifndef OCIW32_DECLARED_TYPE_H
#define OCIW32_DECLARED_TYPE_H

#include <string_view>

#include "column_shape.h"

namespace ociw32 {

// Fills type, size, precision and scale of *shape from declared (which may be empty: then
// the type is left unknown).
void ShapeFromDeclaredType(std::string_view declared, ColumnShape* shape);

}  // namespace ociw32

#endif  // OCIW32_DECLARED_TYPE_H
