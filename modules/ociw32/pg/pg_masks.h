// pg_masks.h: Oracle date and number format models written as server SQL.
//
// The server's own to_char agrees with Oracle on some elements and not on others (fill mode,
// ordinal and spelled suffixes, Roman months, week numbers, the case and padding of names), so
// a model is written element by element from the date's parts: numbers from extract(), padded
// as Oracle pads them, and every element whose text is a name, a word or a suffix as a choice
// among the texts the client's own writer gives for each value the element can take. A model
// whose element has too many values for such a choice (a year spelled in words, SP on a year,
// a day of the year or a Julian day) is refused.
#ifndef OCIW32_PG_PG_MASKS_H
#define OCIW32_PG_PG_MASKS_H

#include <string>
#include <string_view>

#include "format/date_format.h"
#include "pg/pg_functions.h"

namespace ociw32 {

// The date `date` (a server timestamp) written by model; NULL for a NULL date.
PgWritten PgWriteDate(const std::string& date, const DateFormat& model);

// The text `text` read as a date by model, as TO_DATE reads it (pg_date_reader.cpp says which
// models and texts the server reads; other texts fail with ORA-03001).
PgWritten PgReadDate(const std::string& text, const DateFormat& model);

// The number `numeric` (a server numeric) written by a number format model (9 0 , . $ L C
// B S MI PR V RN FM), as TO_CHAR writes it; ORA-01481 on the server for a text that is no
// model. Scientific notation (EEEE) is refused.
PgWritten PgWriteNumber(const std::string& numeric, std::string_view model);

// The text `text` read as a number by a number format model, as TO_NUMBER reads it; EEEE is
// refused.
PgWritten PgReadNumber(const std::string& text, std::string_view model);

}  // namespace ociw32

#endif  // OCIW32_PG_PG_MASKS_H
