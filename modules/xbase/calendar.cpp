// calendar.cpp: today's date on POSIX and on Windows.
#include "calendar.h"

#include <ctime>

namespace quex::xbase {

Date Today() {
    std::time_t now = std::time(nullptr);
    std::tm local = {};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void StoreDate(std::uint8_t* p, const Date& date) {
    int years = date.year - 1900;
    // One byte holds the years since 1900; dates past 2155 keep the last that fits.
    p[0] = static_cast<std::uint8_t>(years < 0 ? 0 : years > 255 ? 255 : years);
    p[1] = static_cast<std::uint8_t>(date.month);
    p[2] = static_cast<std::uint8_t>(date.day);
}

}  // namespace quex::xbase
