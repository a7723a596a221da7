// long_use.cpp: the walk that finds a LONG or LONG RAW value inside an expression.
#include "sql/long_use.h"

#include <string_view>

namespace ociw32 {
namespace {

std::string_view PlaceOf(const Expr& parent) {
    switch (parent.kind) {
        case Expr::Kind::kCall:
            return "an argument of a function";
        case Expr::Kind::kCompare:
        case Expr::Kind::kQuantified:
            return "an operand of a comparison";
        case Expr::Kind::kLike:
            return "an operand of LIKE";
        case Expr::Kind::kIn:
        case Expr::Kind::kInQuery:
            return "an operand of IN";
        case Expr::Kind::kBetween:
            return "an operand of BETWEEN";
        case Expr::Kind::kConcat:
            return "an operand of ||";
        case Expr::Kind::kArithmetic:
        case Expr::Kind::kNegate:
            return "an operand of arithmetic";
        default:
            return "part of an expression";
    }
}

// Walks the operands of e; `free` is whether e itself may be a LONG value (the whole
// expression, or the operand of IS NULL, with parentheses around it).
OraCode Walk(const Expr& e, bool free, const Expr* parent, std::string* reason) {
    // The operands first, so that the reason names the column rather than what holds it.
    for (const Expr& arg : e.args) {
        bool argFree = e.kind == Expr::Kind::kIsNull || (e.kind == Expr::Kind::kGroup && free);
        OraCode code = Walk(arg, argFree, &e, reason);
        if (code != ora::kSuccess) return code;
    }
    if (!IsLong(e.type) || free) return ora::kSuccess;
    std::string what = e.type == ValueType::kLong ? "LONG" : "LONG RAW";
    what += e.kind == Expr::Kind::kColumn ? " column " + e.text : " value";
    *reason = "the " + what + " cannot be " + std::string(PlaceOf(*parent)) +
              "; it can only be selected, stored, or tested with IS NULL";
    return ora::kIllegalLongUse;
}

}  // namespace

OraCode CheckLongUse(const Expr& whole, std::string* reason) {
    return Walk(whole, true, nullptr, reason);
}

}  // namespace ociw32
