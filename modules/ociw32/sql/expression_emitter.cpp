// expression_emitter.cpp: the target-neutral walk and the conversions.
#include "sql/expression_emitter.h"

#include <cctype>
#include <string_view>
#include <utility>

#include "sql/long_use.h"
#include "sql/sql_tokens.h"

namespace ociw32 {
namespace {

// Whether text is a number as TO_NUMBER reads one without a format: blanks around, a sign,
// digits with one decimal point, an exponent.
bool IsPlainNumber(std::string_view text) {
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    while (n > i && text[n - 1] == ' ') --n;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false, point = false;
    for (; i < n; ++i) {
        char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        size_t start = i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        if (i == start) return false;
    }
    return i == n;
}

bool IsNonzeroLiteral(const Expr& e) {
    if (e.kind != Expr::Kind::kNumber) return false;
    for (char c : e.text) {
        if (c >= '1' && c <= '9') return true;
        if (c == 'e' || c == 'E') break;
    }
    return false;
}

// A single operand that a postfix can follow without parentheses.
bool IsPrimary(const Expr& e) {
    return e.kind == Expr::Kind::kColumn || e.kind == Expr::Kind::kString ||
           e.kind == Expr::Kind::kNumber || e.kind == Expr::Kind::kCall ||
           e.kind == Expr::Kind::kGroup;
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

}  // namespace

void ExpressionEmitter::Refuse(OraCode code, std::string reason) {
    if (error_ != ora::kSuccess) return;
    error_ = code;
    reason_ = std::move(reason);
}

std::string ExpressionEmitter::FunctionCall(const Expr& call,
                                            const std::vector<std::string>& args) {
    return call.text + "(" + (call.distinct ? "DISTINCT " : "") + Join(args, ", ") + ")";
}

OraCode ExpressionEmitter::Emit(const Expr& expr, std::string* out) {
    error_ = ora::kSuccess;
    reason_.clear();
    root_ = &expr;
    // Checked before any hook runs: every target shares Oracle's refusal, and none is asked
    // to write a form it would get wrong.
    error_ = CheckLongUse(expr, &reason_);
    if (error_ != ora::kSuccess) return error_;
    *out = Write(expr);
    return error_;
}

OraCode ExpressionEmitter::EmitAs(const Expr& expr, ValueType target, std::int32_t charSize,
                                  std::string* out) {
    error_ = ora::kSuccess;
    reason_.clear();
    root_ = &expr;
    error_ = CheckLongUse(expr, &reason_);
    if (error_ != ora::kSuccess) return error_;
    *out = As(expr, target);
    if (target == ValueType::kChar && charSize > 0 && expr.type != ValueType::kNull) {
        *out = PadToLength(*out, charSize);
    }
    return error_;
}

std::string ExpressionEmitter::LiteralDate(const Expr& literal) {
    std::string value = StringValue(literal.text);
    DateTime date;
    if (sessionFormat_.Parse(value, &date) == ora::kSuccess) return DateLiteral(date);
    // The stored form is what the library itself writes for dates; it keeps working whatever
    // the session's format.
    if (ParseStoredDate(value, &date)) return DateLiteral(date);
    return TextAsDate(literal.text);
}

std::string ExpressionEmitter::LiteralNumber(const Expr& literal) {
    std::string value = StringValue(literal.text);
    if (!IsPlainNumber(value)) return TextAsNumber(literal.text);
    size_t begin = value.find_first_not_of(' ');
    size_t end = value.find_last_not_of(' ');
    std::string number = value.substr(begin, end - begin + 1);
    if (number[0] == '+') number.erase(0, 1);
    return number[0] == '-' ? "(" + number + ")" : number;
}

std::string ExpressionEmitter::As(const Expr& e, ValueType wanted) {
    if (IsText(e.type)) {
        if (wanted == ValueType::kDate) {
            return e.kind == Expr::Kind::kString ? LiteralDate(e) : TextAsDate(Write(e));
        }
        if (wanted == ValueType::kNumber) {
            return e.kind == Expr::Kind::kString ? LiteralNumber(e) : TextAsNumber(Write(e));
        }
        if (wanted == ValueType::kRaw) return TextAsRaw(Write(e));
    }
    if (IsText(wanted)) return AsText(e);
    return Write(e);
}

std::string ExpressionEmitter::AsText(const Expr& e) {
    if (e.type == ValueType::kDate) return DateAsText(Write(e));
    return Write(e);
}

std::string ExpressionEmitter::Write(const Expr& e) {
    switch (e.kind) {
        case Expr::Kind::kColumn:
            return ColumnValue(e, e.outerMark ? e.text + " (+)" : e.text, &e == root_);
        case Expr::Kind::kDate: {
            // An escape's date, in the stored form.
            DateTime date;
            if (e.text.size() > 2 &&
                ParseStoredDate(std::string_view(e.text).substr(1, e.text.size() - 2), &date)) {
                return DateLiteral(date);
            }
            return e.text;
        }
        case Expr::Kind::kString:
        case Expr::Kind::kNumber:
        case Expr::Kind::kStar:
        case Expr::Kind::kExists:
        case Expr::Kind::kSubquery:
            return e.kind == Expr::Kind::kExists ? "EXISTS " + e.text : e.text;
        case Expr::Kind::kNull:
            return "NULL";
        case Expr::Kind::kRowNumber:
            return e.text.empty() ? RowNumber() : RowNumberInOrder(e.text);
        case Expr::Kind::kLevel:
            return std::string(kLevelColumn);
        case Expr::Kind::kPrior:
            // PRIOR is resolved against the parent row before the tree is written; one left
            // here stands where Oracle 7 takes none.
            error_ = ora::kUnimplementedFeature;
            return {};
        case Expr::Kind::kCall:
            return WriteCall(e);
        case Expr::Kind::kNegate:
            return "- " + As(e.args[0], ValueType::kNumber);
        case Expr::Kind::kArithmetic:
            return WriteArithmetic(e);
        case Expr::Kind::kConcat: {
            std::vector<std::string> operands;
            std::vector<ValueType> types;
            for (const Expr& operand : e.args) {
                operands.push_back(AsText(operand));
                types.push_back(operand.type);
            }
            return Concatenate(operands, types);
        }
        case Expr::Kind::kCompare:
            return WriteComparison(e);
        case Expr::Kind::kLike:
            return WriteLike(e);
        case Expr::Kind::kBetween:
            return WriteBetween(e);
        case Expr::Kind::kIn:
            return WriteIn(e);
        case Expr::Kind::kInQuery:
            return Write(e.args[0]) + (e.negated ? " NOT IN " : " IN ") + e.text;
        case Expr::Kind::kQuantified:
            return Quantified(Write(e.args[0]), e.text, e.all, e.args[1].text);
        case Expr::Kind::kIsNull:
            return Write(e.args[0]) + (e.negated ? " IS NOT NULL" : " IS NULL");
        case Expr::Kind::kNot:
            return "NOT " + Write(e.args[0]);
        case Expr::Kind::kAnd:
        case Expr::Kind::kOr: {
            std::vector<std::string> parts;
            for (const Expr& part : e.args) parts.push_back(Write(part));
            return Join(parts, e.kind == Expr::Kind::kAnd ? " AND " : " OR ");
        }
        case Expr::Kind::kCase:
            return WriteCase(e);
        case Expr::Kind::kGroup:
            return "(" + Write(e.args[0]) + ")";
    }
    return {};
}

std::string ExpressionEmitter::WriteCall(const Expr& e) {
    const std::string& name = e.text;
    std::vector<std::string> args;
    ValueType first = e.args.empty() ? ValueType::kUnknown : e.args[0].type;
    for (size_t i = 0; i < e.args.size(); ++i) {
        const Expr& arg = e.args[i];
        ValueType wanted = ValueType::kUnknown;
        // VSIZE measures Oracle's own form of its operand: a DATE stays a DATE.
        if (NameIn(name, {"SUBSTR", "UPPER", "LOWER", "INITCAP", "LTRIM", "RTRIM", "LENGTH",
                          "SOUNDEX", "ASCII"})) {
            if (i == 0) wanted = ValueType::kVarchar2;
        } else if (NameIn(name, {"INSTR", "REPLACE", "TRANSLATE", "CONCAT"})) {
            if (i < 3) wanted = ValueType::kVarchar2;
        } else if (NameIn(name, {"LPAD", "RPAD"})) {
            if (i != 1) wanted = ValueType::kVarchar2;
        } else if (NameIn(name, {"ADD_MONTHS", "LAST_DAY", "NEXT_DAY"})) {
            if (i == 0) wanted = ValueType::kDate;
        } else if (name == "MONTHS_BETWEEN") {
            wanted = ValueType::kDate;
        } else if (NameIn(name, {"NVL", "GREATEST", "LEAST"})) {
            if (i > 0 && (first == ValueType::kDate || first == ValueType::kNumber)) wanted = first;
        }
        args.push_back(As(arg, wanted));
    }
    return FunctionCall(e, args);
}

std::string ExpressionEmitter::WriteArithmetic(const Expr& e) {
    const Expr& a = e.args[0];
    const Expr& b = e.args[1];
    ValueType ta = a.type, tb = b.type;
    bool dateA = ta == ValueType::kDate, dateB = tb == ValueType::kDate;
    const std::string& op = e.text;
    if (op == "+" && dateA && dateB) {
        error_ = ora::kDatePlusDate;
        return {};
    }
    if (op == "+" && e.type == ValueType::kDate) {
        return dateA ? AddDays(Write(a), As(b, ValueType::kNumber))
                     : AddDays(Write(b), As(a, ValueType::kNumber));
    }
    if (op == "-" && dateA && dateB) return DaysBetween(Write(a), Write(b));
    if (op == "-" && e.type == ValueType::kDate) {
        return AddDays(Write(a), "- (" + As(b, ValueType::kNumber) + ")");
    }
    if (dateA || dateB) {
        // NUMBER - DATE, DATE * n, DATE / n: no such operation in Oracle.
        if (ta != ValueType::kUnknown && tb != ValueType::kUnknown) {
            error_ = ora::kInconsistentTypes;
            return {};
        }
        return Write(a) + " " + op + " " + Write(b);
    }
    std::string left = As(a, ValueType::kNumber);
    std::string right = As(b, ValueType::kNumber);
    if (op == "/") return Divide(left, right, IsNonzeroLiteral(b));
    return left + " " + op + " " + right;
}

std::string ExpressionEmitter::WriteComparison(const Expr& e) {
    const Expr& a = e.args[0];
    const Expr& b = e.args[1];
    std::string left, right;
    if (a.type == ValueType::kDate && IsText(b.type)) {
        left = Write(a);
        right = As(b, ValueType::kDate);
    } else if (b.type == ValueType::kDate && IsText(a.type)) {
        left = As(a, ValueType::kDate);
        right = Write(b);
    } else if (a.type == ValueType::kNumber && IsText(b.type)) {
        left = Write(a);
        right = As(b, ValueType::kNumber);
    } else if (b.type == ValueType::kNumber && IsText(a.type)) {
        left = As(a, ValueType::kNumber);
        right = Write(b);
    } else if (a.type == ValueType::kChar && b.type == ValueType::kChar) {
        left = BlankPadded(Write(a), IsPrimary(a));
        right = Write(b);
    } else {
        left = Write(a);
        right = Write(b);
        if (a.type == ValueType::kChar && b.type == ValueType::kVarchar2) left = KeepBlanks(left);
        if (b.type == ValueType::kChar && a.type == ValueType::kVarchar2) {
            right = KeepBlanks(right);
        }
    }
    return left + " " + e.text + " " + right;
}

std::string ExpressionEmitter::WriteIn(const Expr& e) {
    const Expr& value = e.args[0];
    ValueType wanted = value.type == ValueType::kDate || value.type == ValueType::kNumber
                           ? value.type
                           : ValueType::kUnknown;
    bool allChar = value.type == ValueType::kChar;
    std::vector<std::string> items;
    for (size_t i = 1; i < e.args.size(); ++i) {
        allChar &= e.args[i].type == ValueType::kChar;
        items.push_back(As(e.args[i], wanted));
    }
    std::string left = allChar ? BlankPadded(Write(value), IsPrimary(value)) : Write(value);
    return left + (e.negated ? " NOT IN (" : " IN (") + Join(items, ", ") + ")";
}

std::string ExpressionEmitter::WriteBetween(const Expr& e) {
    const Expr& value = e.args[0];
    ValueType wanted = value.type == ValueType::kDate || value.type == ValueType::kNumber
                           ? value.type
                           : ValueType::kUnknown;
    bool allChar = value.type == ValueType::kChar && e.args[1].type == ValueType::kChar &&
                   e.args[2].type == ValueType::kChar;
    std::string left = allChar ? BlankPadded(Write(value), IsPrimary(value)) : Write(value);
    return left + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + As(e.args[1], wanted) + " AND " +
           As(e.args[2], wanted);
}

std::string ExpressionEmitter::WriteLike(const Expr& e) {
    auto text = [&](const Expr& operand) {
        if (operand.type == ValueType::kNumber) return NumberAsText(Write(operand));
        return AsText(operand);
    };
    std::string out = text(e.args[0]) + (e.negated ? " NOT LIKE " : " LIKE ") + text(e.args[1]);
    out += e.args.size() > 2 ? " ESCAPE " + Write(e.args[2]) : WithoutEscape();
    return out;
}

std::string ExpressionEmitter::WriteCase(const Expr& e) {
    std::string out = "CASE";
    size_t i = 0;
    if (e.hasOperand) out += " " + Write(e.args[i++]);
    size_t pairsEnd = e.hasElse ? e.args.size() - 1 : e.args.size();
    for (; i + 2 <= pairsEnd; i += 2) {
        out += " WHEN " + Write(e.args[i]) + " THEN " + Write(e.args[i + 1]);
    }
    if (e.hasElse) out += " ELSE " + Write(e.args.back());
    return out + " END";
}

}  // namespace ociw32
