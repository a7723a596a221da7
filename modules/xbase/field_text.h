// field_text.h: the text of one field inside a record, written and read.
//
// Character fields are left-aligned and padded with blanks; numeric fields (N, F) are
// right-aligned with their decimals; memo fields (M, B) hold a block number right-aligned in
// their width, blank when there is no memo. Fields of FoxPro tables may keep binary values
// instead (Storage, foxpro_format.h), which the readers here decode. The record buffer passed
// in is a whole record; each function touches only [field.offset, field.offset + field.width)
// and the field's bits in the null flags.
#ifndef QUEX_XBASE_FIELD_TEXT_H
#define QUEX_XBASE_FIELD_TEXT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "blank_fill.h"
#include "data_file.h"
#include "fixed_text.h"
#include "number_text.h"
#include "short_copy.h"

namespace quex::xbase {

// Asked for every value put into a record, so kept where the compiler can see them.
inline bool IsNumericType(char type) { return type == 'N' || type == 'F'; }  // N, F
// M, B, and the memo-like G and P
inline bool IsMemoType(char type) {
    return type == 'M' || type == 'B' || type == 'G' || type == 'P';
}

void PutBlank(const Field& field, std::uint8_t* record);
// Left-aligned, cut to the width.
inline void PutText(const Field& field, const char* text, std::size_t n, std::uint8_t* record) {
    PutShortText(text, n, static_cast<std::size_t>(field.width),
                 reinterpret_cast<char*>(record + field.offset));
}
// An N field holds the number with exactly its decimals, an F field in the most precise form
// that fits (see number_text.h). False, the field untouched, when the number does not fit.
inline bool PutNumber(const Field& field, double value, std::uint8_t* record) {
    char* out = reinterpret_cast<char*>(record + field.offset);
    // Nearly every number takes the quick way, which both types share.
    if (FormatFixedQuick(value, field.width, field.decimals, out)) return true;
    if (field.type == 'F') return FormatFloatField(value, field.width, field.decimals, out);
    return FormatNumericField(value, field.width, field.decimals, out);
}
void PutBlockNumber(const Field& field, std::uint32_t block, std::uint8_t* record);

// The field's text without the blanks (and NUL bytes) around it; character fields keep the
// blanks in front. Gives the start and stores the length.
const char* FieldText(const Field& field, const std::uint8_t* record, std::size_t* n);
// The field's number, whatever its storage; 0 when it is blank or holds no number.
double FieldNumber(const Field& field, const std::uint8_t* record);
// The memo block the field names; 0 when it is blank. False when it holds something that is
// no block number (not digits, or more than a 32-bit number).
bool FieldBlock(const Field& field, const std::uint8_t* record, std::uint32_t* block);
// True when the table's null flags mark the field's value null.
bool FieldIsNull(const Field& field, const std::uint8_t* record);
// A binary field's value as text: a date and time as YYYYMMDDHHMMSS (nothing when it holds
// no date), a number in digits. Writes at most 31 characters and a terminator into out;
// gives the length.
std::size_t BinaryFieldText(const Field& field, const std::uint8_t* record, char out[32]);

}  // namespace quex::xbase

#endif  // QUEX_XBASE_FIELD_TEXT_H
