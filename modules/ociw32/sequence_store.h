// sequence_store.h: Oracle sequences kept in the database itself.
//
// A sequence is one row of the table OCIW32_SEQUENCES (created with the first sequence): its
// name, the next value it gives, its increment, its bounds and whether it cycles. CREATE,
// ALTER and DROP SEQUENCE change the rows (ddl_statement.h); the SQL functions
// OCIW32_NEXTVAL('NAME') and OCIW32_CURRVAL('NAME') (sequence_functions.cpp) are what the
// translation writes for NAME.NEXTVAL and NAME.CURRVAL. NEXTVAL moves the row on at once, in
// the transaction of the statement that asks; CURRVAL is the value this session's last
// NEXTVAL of the sequence gave (ORA-08002 before its first).
#ifndef OCIW32_SEQUENCE_STORE_H
#define OCIW32_SEQUENCE_STORE_H

#include <cstdint>
#include <string>

#include "oracle_errors.h"

struct sqlite3;

namespace ociw32 {

constexpr const char* kSequenceTable = "OCIW32_SEQUENCES";

struct SequenceDefinition {
    std::int64_t start = 0;
    std::int64_t increment = 1;
    std::int64_t minValue = 1;
    std::int64_t maxValue = INT64_MAX;
    bool cycle = false;
    bool startGiven = false, minGiven = false, maxGiven = false;
};

// Fills in the bounds and start Oracle derives from the increment's sign where not given
// (ascending: from 1 up; descending: from -1 down). ORA-04002 for an increment of 0, a
// minimum not below the maximum or a start outside them.
OraCode CompleteDefinition(SequenceDefinition* definition);

OraCode CreateSequence(sqlite3* db, const std::string& name, const SequenceDefinition& d);
// ORA-00955 when the name is taken; ORA-02289 when there is no such sequence.
OraCode DropSequence(sqlite3* db, const std::string& name);
// Changes increment, bounds and cycling; the next value stays.
OraCode AlterSequence(sqlite3* db, const std::string& name, const SequenceDefinition& d);

// The next value of a sequence, moving it on when `advance`; 0 or ORA-02289, ORA-08004.
OraCode NextSequenceValue(sqlite3* db, const std::string& name, std::int64_t* value, bool advance);

}  // namespace ociw32

#endif  // OCIW32_SEQUENCE_STORE_H
