// expression.h: one Oracle 7 expression or condition as a typed tree.
//
// The parser (expression_parser.h) builds the tree from a statement's nodes, the typer
// (expression_typer.h) gives every node its Oracle type, and an emitter (expression_emitter.h)
// writes it in a target's SQL with Oracle's implicit conversions made explicit. Parts the tree
// does not look into (a subquery) are kept as already translated text.
#ifndef OCIW32_EXPRESSION_H
#define OCIW32_EXPRESSION_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "column_shape.h"

namespace ociw32 {

// The Oracle type of a value, as far as the statement tells it. kUnknown: the emitter leaves
// the value as SQLite gives it, with no conversion around it.
enum class ValueType : unsigned char {
    kUnknown,
    kNull,  // the NULL literal: takes the type of what it meets
    kNumber,
    kChar,  // CHAR columns and text literals: compared blank-padded
    kVarchar2,
    kDate,
    kRaw,
    kLong,
    kLongRaw,
};

// LONG and LONG RAW values can only be fetched, stored, or tested for NULL (long_use.h).
inline bool IsLong(ValueType t) { return t == ValueType::kLong || t == ValueType::kLongRaw; }

inline bool IsText(ValueType t) { return t == ValueType::kChar || t == ValueType::kVarchar2; }

// Whether a function's name is one of names (names are upper-case identifiers).
inline bool NameIn(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names) {
        if (n == name) return true;
    }
    return false;
}

// The columns a hierarchical query's rows carry besides the table's (hierarchical_query.h):
// LEVEL, and the key that sorts them in hierarchical order.
inline constexpr std::string_view kLevelColumn = "ociw32_level";
inline constexpr std::string_view kPathColumn = "ociw32_path";

struct Expr {
    enum class Kind : unsigned char {
        kColumn,  // text: the name as written (qualifiers included); outerMark for "(+)"
        kString,  // text: the literal with its quotes
        kNumber,  // text: the literal
        kNull,
        kRowNumber,   // ROWNUM; text: a key giving the order rows are found in, or empty
        kLevel,       // LEVEL of a hierarchical query
        kPrior,       // PRIOR args[0]: args[0] on the parent row of a hierarchical query
        kDate,        // a date escape: text is the stored date literal with its quotes
        kStar,        // * or qualifier.*: text as written
        kCall,        // text: the function's name; args; distinct for COUNT(DISTINCT x)
        kNegate,      // -args[0]
        kArithmetic,  // text: + - * /; args[0], args[1]
        kConcat,      // args: the operands of a chain of ||
        kCompare,     // text: = <> < > <= >=; args[0], args[1]
        kLike,        // args: value, pattern [, escape]; negated
        kBetween,     // args: value, low, high; negated
        kIn,          // args[0] IN (args[1..]); negated
        kInQuery,     // args[0] IN (subquery in text); negated
        kQuantified,  // args[0] text ANY/SOME (all: ALL) args[1], a kSubquery
        kIsNull,      // negated for IS NOT NULL
        kNot,
        kAnd,
        kOr,
        kCase,      // args: [operand] (when, then)* [else]; hasOperand, hasElse
        kExists,    // text: the subquery, translated, with its parentheses
        kSubquery,  // text: a scalar subquery, translated, with its parentheses
        kGroup,     // ( args[0] ): kept so that the written grouping stays visible
    };

    Kind kind = Kind::kNull;
    std::string text;
    std::vector<Expr> args;
    bool negated = false;
    bool distinct = false;
    bool outerMark = false;
    bool hasOperand = false;
    bool hasElse = false;
    bool all = false;  // a quantified comparison with ALL

    // Filled by the typer.
    ValueType type = ValueType::kUnknown;
    std::int32_t size = 0;  // text length in bytes, when known (0: unknown)
    // For a column: its qualifier and name as identifiers (upper-cased unless quoted).
    std::string qualifier;
    std::string column;
    // For a column the typer found: the shape its declaration (or its inline view) gives;
    // oracleType 0 for one it did not.
    ColumnShape declared;
};

}  // namespace ociw32

#endif  // OCIW32_EXPRESSION_H
