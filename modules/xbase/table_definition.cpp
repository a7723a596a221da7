// table_definition.cpp: checking what XDBCreateTableNIndex is asked to create.
#include "table_definition.h"

#include <cstring>

#include "dbf_format.h"
#include "failure.h"
#include "field_text.h"

namespace quex::xbase {
namespace {

// Turns the raw C field and tag definitions of a table to create into a TableDefinition, or fails
// on the first thing that is wrong. ReadDefinition runs the fields through CheckField in order,
// places them one after another in the record, and then looks for the tag's key field among them
// with SameName. The result is filled in along the way, so after a failure it holds only part of a
// definition. It must come in newly made, because keyField is expected to start at -1.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

std::int32_t CheckField(const char* path, int i, const XbaseFieldDef* def, Field* f) {
    if (!def || !def->name) {
        return FailFormat(kBadField, path, "field definition %d has no name", i + 1);
    }
    const std::size_t nameLength = std::strlen(def->name);
    if (nameLength == 0 || nameLength > static_cast<std::size_t>(dbf::kMaxNameLength)) {
        return FailFormat(kBadField, path, "field name \"%.20s\" must have 1 to %d characters",
                          def->name, dbf::kMaxNameLength);
    }
    f->name = def->name;
    // A type outside 1 to 127 becomes '?', which no case below takes, so it ends in the default
    // branch. A lower-case 'n' (110) becomes 'N' (78). The message in that branch prints the
    // caller's number, not this letter.
    f->type = def->type > 0 && def->type < 128 ? Upper(static_cast<char>(def->type)) : '?';
    f->width = def->width;
    f->decimals = def->decimals;
    const char* name = def->name;
    switch (f->type) {
        case 'N':
        case 'F':
            // Decimals need two more places, for a leading digit and the point: width 5 takes 3
            // decimals but not 4. The test for decimals > 0 lets width 1 with no decimals through,
            // since 0 > 1 - 2 would refuse it.
            if (f->width < 1 || f->width > dbf::kMaxNumericWidth || f->decimals < 0 ||
                f->decimals > dbf::kMaxDecimals ||
                (f->decimals > 0 && f->decimals > f->width - 2)) {
                return FailFormat(kBadField, path,
                                  "numeric field %s cannot have width %d with %d decimals", name,
                                  f->width, f->decimals);
            }
            break;
        case 'C':
            if (f->width < 1 || f->width > dbf::kMaxCharWidth || f->decimals != 0) {
                return FailFormat(kBadField, path, "character field %s cannot have width %d", name,
                                  f->width);
            }
            break;
        case 'M':
        case 'B':
            if (f->width != dbf::kMemoWidth || f->decimals != 0) {
                return FailFormat(kBadField, path, "memo field %s must have width %d, not %d", name,
                                  dbf::kMemoWidth, f->width);
            }
            break;
        default:
            return FailFormat(kBadField, path, "field %s has type %d, which cannot be created",
                              name, static_cast<int>(def->type));
    }
    return kOk;
}

}  // namespace

bool SameName(const std::string& a, const char* b) {
    // Equal lengths are settled first, so the loop cannot run past the end of b.
    if (a.size() != std::strlen(b)) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i])) return false;
    }
    return true;
}

std::int32_t ReadDefinition(const char* path, std::int32_t fieldCount, XbaseFieldDef* const* fields,
                            std::int32_t tagCount, XbaseTagDef* const* tags, bool memoFlag,
                            TableDefinition* out) {
    // The count is checked before it sizes the vector: a negative one would turn into a huge size
    // in the cast.
    if (fieldCount < 1 || fieldCount > dbf::kMaxFields || !fields) {
        return FailFormat(kBadField, path, "a table needs 1 to %d fields, not %d", dbf::kMaxFields,
                          fieldCount);
    }
    out->fields.assign(static_cast<std::size_t>(fieldCount), Field{});
    out->memo = memoFlag;
    // Byte 0 of a dBASE record is its deletion mark, so the fields start at 1. Widths 10 and 5
    // give offsets 1 and 11 and leave offset at 16, the length of the whole record.
    int offset = 1;
    for (int i = 0; i < fieldCount; ++i) {
        Field& f = out->fields[static_cast<std::size_t>(i)];
        std::int32_t rc = CheckField(path, i, fields[i], &f);
        if (rc != kOk) return rc;
        f.offset = offset;
        offset += f.width;
        // A memo field brings a memo file even when memoFlag is false.
        if (IsMemoType(f.type)) out->memo = true;
    }
    if (offset > dbf::kMaxRecordLength) {
        return FailFormat(kBadField, path, "records of %d bytes are longer than %d", offset,
                          dbf::kMaxRecordLength);
    }

    if (tagCount == 0) return kOk;
    if (tagCount != 1 || !tags || !tags[0]) {
        return FailFormat(kBadTag, path, "a table can have one index tag, not %d", tagCount);
    }
    const XbaseTagDef* tag = tags[0];
    if (!tag->name || std::strlen(tag->name) == 0 ||
        std::strlen(tag->name) > static_cast<std::size_t>(dbf::kMaxNameLength)) {
        return Fail(kBadTag, "index tag needs a name of 1 to 10 characters", path);
    }
    if (tag->keyFieldCount != 1 || !tag->keyFields || !tag->keyFields[0] ||
        !tag->keyFields[0]->name) {
        return FailFormat(kBadTag, path, "index tag %s must key on one field", tag->name);
    }
    const char* keyName = tag->keyFields[0]->name;
    for (int i = 0; i < fieldCount; ++i) {
        Field& f = out->fields[static_cast<std::size_t>(i)];
        if (SameName(f.name, keyName)) {
            if (!IsNumericType(f.type)) {
                return FailFormat(kBadTag, path, "index tag %s keys on %s, which is not numeric",
                                  tag->name, keyName);
            }
            // The mark goes on the field itself as well as into keyField, so both must change
            // together.
            f.indexed = true;
            out->keyField = i;
            break;
        }
    }
    if (out->keyField < 0) {
        return FailFormat(kBadTag, path, "index tag %s keys on %.20s, which is no field", tag->name,
                          keyName);
    }
    out->tagged = true;
    out->tagName = tag->name;
    return kOk;
}

}  // namespace quex::xbase
