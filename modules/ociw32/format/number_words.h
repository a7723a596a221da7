// number_words.h: numbers in English words and ordinal suffixes, for the SP and TH suffixes of
// date format elements and the YEAR element.
//
// Words are written in capitals: 1995 is "ONE THOUSAND NINE HUNDRED NINETY-FIVE", as an
// ordinal "... NINETY-FIFTH"; a year is spoken in its two halves ("NINETEEN NINETY-FIVE"), a
// whole century as "NINETEEN HUNDRED", and 2000 to 2009 as "TWO THOUSAND [FIVE]".
#ifndef OCIW32_NUMBER_WORDS_H
#define OCIW32_NUMBER_WORDS_H

#include <cstdint>
#include <string>

namespace ociw32 {

// 0 to 999,999,999 (larger values are written as digits).
std::string CardinalWords(std::int64_t value);
std::string OrdinalWords(std::int64_t value);
std::string YearWords(int year);
// "ST", "ND", "RD" or "TH" for value.
const char* OrdinalSuffix(std::int64_t value);

}  // namespace ociw32

#endif  // OCIW32_NUMBER_WORDS_H
