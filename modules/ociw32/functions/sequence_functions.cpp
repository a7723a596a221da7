// sequence_functions.cpp: OCIW32_NEXTVAL('NAME') and OCIW32_CURRVAL('NAME'), what the
// translation writes for NAME.NEXTVAL and NAME.CURRVAL (sequence_store.h).
#include <iterator>
#include <string>

#include "functions/function_support.h"
#include "functions/sql_functions.h"
#include "sequence_store.h"

namespace ociw32 {
namespace {

// Sequence names are kept as Oracle folds them: upper case unless quoted.
std::optional<std::string> SequenceName(sqlite3_value* value) { return ValueText(value); }

// Returns the sequence's next value and remembers it under the sequence's name, which is where
// CurrVal looks it up. A NULL name is reported as a sequence that does not exist.
void NextVal(sqlite3_context* context, int, sqlite3_value** argv) {
    auto name = SequenceName(argv[0]);
    if (!name) return RaiseOracle(context, ora::kSequenceNotFound);
    std::int64_t value = 0;
    // The context is taken as a mutable pointer here because ContextOf gives only a const
    // reference and currentValues is written below.
    auto* functions = static_cast<FunctionContext*>(sqlite3_user_data(context));
    OraCode code =
        NextSequenceValue(sqlite3_context_db_handle(context), *name, &value, !functions->measuring);
    if (code != ora::kSuccess) return RaiseOracle(context, code);
    // A measuring run must leave no trace: the value is returned, but CURRVAL keeps its earlier
    // state.
    if (!functions->measuring) functions->currentValues[*name] = value;
    sqlite3_result_int64(context, value);
}

// Reads only the session's map, never the store. A NULL name takes the same path as a sequence
// without a recorded NEXTVAL.
void CurrVal(sqlite3_context* context, int, sqlite3_value** argv) {
    auto name = SequenceName(argv[0]);
    const FunctionContext& functions = ContextOf(context);
    auto it = name ? functions.currentValues.find(*name) : functions.currentValues.end();
    if (it == functions.currentValues.end()) return RaiseOracle(context, ora::kCurrvalNotDefined);
    sqlite3_result_int64(context, it->second);
}

}  // namespace

int RegisterSequenceFunctions(sqlite3* db, FunctionContext* context) {
    // Neither entry is deterministic, since SQLite could otherwise compute a call with a constant
    // name once and reuse its value for every row.
    static constexpr FunctionEntry kEntries[] = {
        {"OCIW32_NEXTVAL", 1, false, NextVal},
        {"OCIW32_CURRVAL", 1, false, CurrVal},
    };
    return AddFunctions(db, context, std::begin(kEntries), std::end(kEntries));
}

}  // namespace ociw32
