// oracle_errors.cpp: message words of the codes the client raises.
#include "oracle_errors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ociw32 {
namespace {

struct Message {
    OraCode code;
    const char* words;
};

// Sorted by code for the binary search below.
constexpr Message kMessages[] = {
    {0, "normal, successful completion"},
    {1, "unique constraint violated"},
    {54, "resource busy and acquire with NOWAIT specified"},
    {600, "internal error code"},
    {900, "invalid SQL statement"},
    {901, "invalid CREATE command"},
    {903, "invalid table name"},
    {904, "invalid column name"},
    {905, "missing keyword"},
    {906, "missing left parenthesis"},
    {907, "missing right parenthesis"},
    {909, "invalid number of arguments"},
    {911, "invalid character"},
    {917, "missing comma"},
    {918, "column ambiguously defined"},
    {920, "invalid relational operator"},
    {921, "unexpected end of SQL command"},
    {923, "FROM keyword not found where expected"},
    {924, "missing BY keyword"},
    {932, "inconsistent datatypes"},
    {933, "SQL command not properly ended"},
    {934, "group function is not allowed here"},
    {936, "missing expression"},
    {937, "not a single-group group function"},
    {942, "table or view does not exist"},
    {955, "name is already used by an existing object"},
    {975, "date + date not allowed"},
    {978, "nested group function without GROUP BY"},
    {979, "not a GROUP BY expression"},
    {984, "column not allowed here"},
    {997, "illegal use of LONG datatype"},
    {1001, "invalid cursor"},
    {1002, "fetch out of sequence"},
    {1003, "no statement parsed"},
    {1007, "variable not in select list"},
    {1008, "not all variables bound"},
    {1009, "missing mandatory parameter"},
    {1012, "not logged on"},
    {1013, "user requested cancel of current operation"},
    {1017, "invalid username/password; logon denied"},
    {1019, "unable to allocate memory in the user side"},
    {1031, "insufficient privileges"},
    {1400, "mandatory (NOT NULL) column is missing or NULL during insert"},
    {1401, "inserted value too large for column"},
    {1403, "no data found"},
    {1405, "fetched column value is NULL"},
    {1406, "fetched column value was truncated"},
    {1416, "two tables cannot be outer-joined to each other"},
    {1422, "exact fetch returns more than requested number of rows"},
    {1425, "escape character must be character string of length 1"},
    {1426, "numeric overflow"},
    {1428, "argument is out of range"},
    {1436, "CONNECT BY loop in user data"},
    {1437, "cannot have join with CONNECT BY"},
    {1438, "value larger than specified precision allows for this column"},
    {1441, "cannot decrease column length because some value is too big"},
    {1449, "column contains NULL values; cannot alter to NOT NULL"},
    {1455, "converting column overflows integer datatype"},
    {1460, "unimplemented or unreasonable conversion requested"},
    {1465, "invalid hex number"},
    {1468, "a predicate may reference only one outer-joined table"},
    {1473, "cannot have subqueries in CONNECT BY clause"},
    {1476, "divisor is equal to zero"},
    {1481, "invalid number format model"},
    {1719, "outer join operator (+) not allowed in operand of OR or IN"},
    {1722, "invalid number"},
    {1740, "missing double quote in identifier"},
    {1756, "quoted string not properly terminated"},
    {1785, "ORDER BY item must be the number of a SELECT-list expression"},
    {1789, "query block has incorrect number of result columns"},
    {1801, "date format is too long for internal buffer"},
    {1810, "format code appears twice"},
    {1816, "month may only be specified once"},
    {1820, "format code cannot appear in date input format"},
    {1821, "date format not recognized"},
    {1830, "date format picture ends before converting entire input string"},
    {1835, "day of week conflicts with Julian date"},
    {1839, "date not valid for month specified"},
    {1840, "input value not long enough for date format"},
    {1841, "(full) year must be between -4713 and +9999, and not be 0"},
    {1843, "not a valid month"},
    {1846, "not a valid day of the week"},
    {1847, "day of month must be between 1 and last day of month"},
    {1848, "day of year must be between 1 and 365 (366 for leap year)"},
    {1849, "hour must be between 1 and 12"},
    {1850, "hour must be between 0 and 23"},
    {1851, "minutes must be between 0 and 59"},
    {1852, "seconds must be between 0 and 59"},
    {1854, "julian date must be between 1 and 5373484"},
    {1855, "AM/A.M. or PM/P.M. required"},
    {1856, "BC/B.C. or AD/A.D. required"},
    {1857, "not a valid time zone"},
    {1858, "a non-numeric character was found where a numeric was expected"},
    {1861, "literal does not match format string"},
    {1862, "the numeric value does not match the length of the format item"},
    {2019, "connection description for remote database not found"},
    {2248, "invalid option for ALTER SESSION"},
    {2260, "table can have only one primary key"},
    {2264, "name already used by an existing constraint"},
    {2289, "sequence does not exist"},
    {2290, "check constraint violated"},
    {2291, "integrity constraint violated - parent key not found"},
    {2292, "integrity constraint violated - child record found"},
    {2293, "cannot validate - check constraint violated"},
    {2296, "cannot enable - null values found"},
    {2297, "cannot disable constraint - dependencies exist"},
    {2298, "cannot validate - parent keys not found"},
    {2430, "cannot enable constraint - no such constraint"},
    {2431, "cannot disable constraint - no such constraint"},
    {2437, "cannot validate - primary key violated"},
    {2443, "Cannot drop constraint  - nonexistent constraint"},
    {2449, "unique/primary keys in table referenced by foreign keys"},
    {3001, "unimplemented feature"},
    {3114, "not connected to ORACLE"},
    {4002, "INCREMENT must be a non-zero integer"},
    {4030, "out of process memory"},
    {6550, "PL/SQL compilation error"},
    {8002, "sequence CURRVAL is not yet defined in this session"},
    {8004, "sequence NEXTVAL exceeds its limit and cannot be instantiated"},
    {12154, "TNS:could not resolve service name"},
};

}  // namespace

std::string_view MessageWords(OraCode code) {
    const auto* end = std::end(kMessages);
    const auto* it = std::lower_bound(std::begin(kMessages), end, code,
                                      [](const Message& m, OraCode c) { return m.code < c; });
    if (it == end || it->code != code) return {};
    return it->words;
}

int FormatMessage(OraCode code, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    char text[160];
    std::string_view words = MessageWords(code);
    int length;
    if (words.empty()) {
        length = std::snprintf(text, sizeof text,
                               "ORA-%05u: Message %u not found; product=RDBMS; facility=ORA",
                               unsigned{code}, unsigned{code});
    } else {
        length = std::snprintf(text, sizeof text, "ORA-%05u: %.*s", unsigned{code},
                               static_cast<int>(words.size()), words.data());
    }
    length = std::min(length, size - 1);
    std::memcpy(buffer, text, static_cast<size_t>(length));
    buffer[length] = '\0';
    return length;
}

OraCode CodeFromText(std::string_view text) {
    if (text.size() < 5 || text.substr(0, 4) != "ORA-") return 0;
    unsigned value = 0;
    size_t i = 4;
    for (; i < text.size() && i < 9 && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    if (i == 4 || value > 65535) return 0;
    return static_cast<OraCode>(value);
}

}  // namespace ociw32
