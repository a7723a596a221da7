// calendar.h: today's date, as the dBASE headers record it.
#ifndef QUEX_XBASE_CALENDAR_H
#define QUEX_XBASE_CALENDAR_H

#include <cstdint>

namespace quex::xbase {

struct Date {
    int year = 1900;  // full year
    int month = 1;
    int day = 1;
};

// The local date of today.
Date Today();

// Stores the date as three bytes: year - 1900, month, day.
void StoreDate(std::uint8_t* p, const Date& date);

}  // namespace quex::xbase

#endif  // QUEX_XBASE_CALENDAR_H
