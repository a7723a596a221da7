// item_shape.cpp: Oracle's sizes of typed expressions, and the fold of set branches.
#include "sql/item_shape.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "format/date_time.h"
#include "format/number_format.h"
#include "sql/sql_tokens.h"

namespace ociw32 {
namespace {

// The longest text a NUMBER gives in a text context (TO_CHAR without a model, ||).
constexpr std::int32_t kNumberTextSize = 40;
// A rowid here is SQLite's 64-bit integer: 19 digits and a sign.
constexpr std::int32_t kRowidTextSize = 20;
constexpr std::int32_t kSoundexSize = 4;

ColumnShape Fixed(std::int16_t type, std::int32_t size) {
    ColumnShape s;
    s.oracleType = type;
    s.size = size;
    s.sizeKnown = true;
    return s;
}

ColumnShape Number() { return Fixed(oratype::kNumber, kNumberSize); }
ColumnShape Date() { return Fixed(oratype::kDate, kDateSize); }

ColumnShape Text(std::int16_t type, std::int32_t size, bool known) {
    ColumnShape s;
    s.oracleType = type;
    s.size = known ? size : 0;
    s.sizeKnown = known;
    return s;
}

bool IsTextShape(const ColumnShape& s) {
    return s.oracleType == oratype::kVarchar2 || s.oracleType == oratype::kChar ||
           s.oracleType == oratype::kLong;
}

bool IsNullLiteral(const ColumnShape& s) {
    return s.oracleType == oratype::kVarchar2 && s.sizeKnown && s.size == 0;
}

// A literal whole number argument, or -1.
long LiteralNumber(const Expr& call, size_t k) {
    if (k >= call.args.size() || call.args[k].kind != Expr::Kind::kNumber) return -1;
    const std::string& text = call.args[k].text;
    if (text.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::strtol(text.c_str(), nullptr, 10);
}

class Shaper {
public:
    Shaper(const DateFormat& dateFormat, const SubqueryShapes* subqueries)
        : dateFormat_(dateFormat), subqueries_(subqueries) {}

    ColumnShape Shape(const Expr& e) {
        switch (e.kind) {
            case Expr::Kind::kColumn:
                return Column(e);
            case Expr::Kind::kString: {
                auto length = static_cast<std::int32_t>(StringValue(e.text).size());
                if (length == 0) return Text(oratype::kVarchar2, 0, true);
                ColumnShape s = Text(oratype::kChar, length, true);
                s.nullable = false;
                return s;
            }
            case Expr::Kind::kNumber:
            case Expr::Kind::kRowNumber:
            case Expr::Kind::kLevel:
                return Number();
            case Expr::Kind::kPrior: {
                ColumnShape s = Shape(e.args[0]);
                s.nullable = true;  // a root has no parent
                return s;
            }
            case Expr::Kind::kNull:
                return Text(oratype::kVarchar2, 0, true);
            case Expr::Kind::kDate:
                return Date();
            case Expr::Kind::kNegate:
                return Number();
            case Expr::Kind::kArithmetic:
                return Arithmetic(e);
            case Expr::Kind::kConcat:
                return Concatenation(e, 0);
            case Expr::Kind::kGroup:
                return Shape(e.args[0]);
            case Expr::Kind::kCase:
                return Case(e);
            case Expr::Kind::kCall:
                return Call(e);
            case Expr::Kind::kSubquery: {
                if (subqueries_ == nullptr) return ColumnShape{};
                auto found = subqueries_->find(e.text);
                if (found == subqueries_->end()) return ColumnShape{};
                ColumnShape s = found->second;
                s.name.clear();
                s.nullable = true;  // no row gives NULL
                return s;
            }
            default:
                // Conditions as values, and what the tree keeps as text: measured.
                return ColumnShape{};
        }
    }

private:
    // A shape from the typer's type alone, for the types whose size does not vary.
    static ColumnShape OfType(ValueType type) {
        if (type == ValueType::kNumber) return Number();
        if (type == ValueType::kDate) return Date();
        return ColumnShape{};
    }

    // DATE + or - NUMBER is a DATE, anything else a NUMBER; an operand of unknown type leaves
    // a sum unknown, since it may be a date.
    ColumnShape Arithmetic(const Expr& e) {
        if (e.type == ValueType::kNumber || e.type == ValueType::kDate) return OfType(e.type);
        std::int16_t left = Shape(e.args[0]).oracleType;
        std::int16_t right = Shape(e.args[1]).oracleType;
        if (e.text == "*" || e.text == "/") return Number();
        if (left == 0 || right == 0) return ColumnShape{};
        bool leftDate = left == oratype::kDate, rightDate = right == oratype::kDate;
        if (e.text == "+" ? leftDate != rightDate : leftDate && !rightDate) return Date();
        return Number();
    }

    ColumnShape Column(const Expr& e) {
        if (e.declared.oracleType != 0) {
            ColumnShape s = e.declared;
            s.name.clear();
            return s;
        }
        if (e.qualifier.empty() && e.column == "ROWID") return Fixed(oratype::kRowid, kRowidSize);
        return OfType(e.type);
    }

    // The longest text of a value in a text context; false when it cannot be known.
    bool TextSize(const ColumnShape& s, std::int32_t* size) const {
        *size = 0;
        switch (s.oracleType) {
            case oratype::kNumber:
                *size = kNumberTextSize;
                return true;
            // Inside an expression a DATE may stand as its stored text, which is never cut.
            case oratype::kDate:
                *size =
                    static_cast<std::int32_t>(std::max(dateFormat_.MaxLength(), kStoredDateLength));
                return true;
            case oratype::kRaw:
                *size = s.size * 2;
                return s.sizeKnown;
            case oratype::kRowid:
                *size = kRowidTextSize;
                return true;
            case oratype::kVarchar2:
            case oratype::kChar:
                *size = s.size;
                return s.sizeKnown;
            default:
                return false;
        }
    }

    // The wider of two shapes, for what gives one of several values.
    ColumnShape Widest(ColumnShape a, const ColumnShape& b) const {
        if (a.oracleType == 0) return a;
        if (IsNullLiteral(a)) {
            ColumnShape r = b;
            r.nullable = true;
            return r;
        }
        if (b.oracleType == 0) {
            // A value of unknown type may be longer than any other text, and beside a NUMBER
            // or a DATE it may be of another type: the rows tell.
            if (!IsTextShape(a) && a.oracleType != oratype::kRaw) return ColumnShape{};
            a.sizeKnown = false;
            return a;
        }
        if (IsTextShape(a) || a.oracleType == oratype::kRaw) {
            std::int32_t size = 0;
            if (IsTextShape(b) || b.oracleType == oratype::kRaw) {
                a.sizeKnown &= b.sizeKnown;
                a.size = std::max(a.size, b.size);
            } else if (TextSize(b, &size)) {
                a.size = std::max(a.size, size);
            } else {
                a.sizeKnown = false;
            }
            if (a.oracleType == oratype::kChar && b.oracleType != oratype::kChar) {
                a.oracleType = oratype::kVarchar2;
            }
        }
        return a;
    }

    // A text of the summed lengths of args[from...].
    ColumnShape Concatenation(const Expr& e, size_t from) {
        std::int32_t total = 0;
        bool known = true;
        for (size_t k = from; k < e.args.size(); ++k) {
            std::int32_t size = 0;
            known &= TextSize(Shape(e.args[k]), &size);
            total += size;
        }
        return Text(oratype::kVarchar2, total, known);
    }

    // The text of the first argument, as a VARCHAR2 no longer than it.
    ColumnShape TextOfFirst(const Expr& e) {
        std::int32_t size = 0;
        bool known = !e.args.empty() && TextSize(Shape(e.args[0]), &size);
        return Text(oratype::kVarchar2, size, known);
    }

    // The widest of the values, nullable; unknown when there are none.
    ColumnShape WidestOf(const std::vector<const Expr*>& values) {
        if (values.empty()) return ColumnShape{};
        ColumnShape s = Shape(*values.front());
        for (size_t k = 1; k < values.size(); ++k) s = Widest(s, Shape(*values[k]));
        s.nullable = true;
        return s;
    }

    ColumnShape Case(const Expr& e) {
        // [operand] (when, then)* [else]: the THEN values and the ELSE.
        std::vector<const Expr*> values;
        size_t first = e.hasOperand ? 1 : 0;
        size_t pairsEnd = e.args.size() - (e.hasElse ? 1 : 0);
        for (size_t k = first + 1; k < pairsEnd; k += 2) values.push_back(&e.args[k]);
        if (e.hasElse) values.push_back(&e.args.back());
        return WidestOf(values);
    }

    ColumnShape ToChar(const Expr& e) {
        ColumnShape value = e.args.empty() ? ColumnShape{} : Shape(e.args[0]);
        bool hasModel = e.args.size() >= 2;
        std::string model;
        if (hasModel && e.args[1].kind == Expr::Kind::kString) model = StringValue(e.args[1].text);
        if (value.oracleType == oratype::kDate) {
            if (!hasModel) {
                return Text(oratype::kVarchar2, static_cast<std::int32_t>(dateFormat_.MaxLength()),
                            true);
            }
            DateFormat format;
            if (!model.empty() && DateFormat::Compile(model, &format) == ora::kSuccess) {
                return Text(oratype::kVarchar2, static_cast<std::int32_t>(format.MaxLength()),
                            true);
            }
            return Text(oratype::kVarchar2, 0, false);
        }
        if (value.oracleType == oratype::kNumber) {
            if (!hasModel) return Text(oratype::kVarchar2, kNumberTextSize, true);
            if (!model.empty()) {
                return Text(oratype::kVarchar2, static_cast<std::int32_t>(NumberModelWidth(model)),
                            true);
            }
            return Text(oratype::kVarchar2, 0, false);
        }
        std::int32_t size = 0;
        bool known = !hasModel && TextSize(value, &size);
        return Text(oratype::kVarchar2, size, known);
    }

    ColumnShape Call(const Expr& e) {
        const std::string& name = e.text;
        if (NameIn(name, {"COUNT",     "SUM",  "AVG",         "STDDEV", "VARIANCE",
                          "ABS",       "SIGN", "MOD",         "POWER",  "SQRT",
                          "FLOOR",     "CEIL", "LENGTH",      "INSTR",  "ASCII",
                          "TO_NUMBER", "EXP",  "LN",          "LOG",    "MONTHS_BETWEEN",
                          "VSIZE",     "UID",  "OCIW32_RAISE"})) {
            return Number();
        }
        if (NameIn(name,
                   {"TO_DATE", "SYSDATE", "ADD_MONTHS", "LAST_DAY", "NEXT_DAY", "NEW_TIME"})) {
            return Date();
        }
        if (NameIn(name, {"MIN", "MAX", "TRUNC", "ROUND"})) {
            ColumnShape s = e.args.empty() ? ColumnShape{} : Shape(e.args[0]);
            if (NameIn(name, {"TRUNC", "ROUND"}) && s.oracleType != oratype::kDate) {
                return e.type == ValueType::kNumber ? Number() : ColumnShape{};
            }
            s.nullable = true;
            return s;
        }
        if (NameIn(name, {"NVL", "GREATEST", "LEAST", "COALESCE"})) {
            std::vector<const Expr*> values;
            for (const Expr& arg : e.args) values.push_back(&arg);
            return WidestOf(values);
        }
        if (name == "DECODE") {
            // DECODE(value, search, result, ..., [default]): the results and the default.
            std::vector<const Expr*> values;
            for (size_t k = 2; k < e.args.size(); k += 2) values.push_back(&e.args[k]);
            if (e.args.size() >= 4 && e.args.size() % 2 == 0) values.push_back(&e.args.back());
            ColumnShape s = WidestOf(values);
            if (s.oracleType == oratype::kChar) s.oracleType = oratype::kVarchar2;
            return s;
        }
        if (name == "TO_CHAR") return ToChar(e);
        if (name == "SUBSTR") {
            ColumnShape s = TextOfFirst(e);
            long length = LiteralNumber(e, 2);
            if (length < 0) return s;
            auto limit = static_cast<std::int32_t>(length);
            return Text(oratype::kVarchar2, s.sizeKnown ? std::min(s.size, limit) : limit, true);
        }
        if (NameIn(name, {"UPPER", "LOWER", "INITCAP", "LTRIM", "RTRIM", "TRANSLATE"}) ||
            (name == "REPLACE" && e.args.size() == 2)) {
            return TextOfFirst(e);
        }
        if (NameIn(name, {"LPAD", "RPAD"})) {
            long width = LiteralNumber(e, 1);
            return Text(oratype::kVarchar2, width >= 0 ? static_cast<std::int32_t>(width) : 0,
                        width >= 0);
        }
        if (NameIn(name, {"CONCAT", "OCIW32_CONCAT"})) return Concatenation(e, 0);
        if (name == "CHR") return Text(oratype::kVarchar2, 1, true);
        // The user name comes from the account, which is not held to Oracle's 30 bytes.
        if (name == "USER") return Text(oratype::kVarchar2, 0, false);
        if (name == "SOUNDEX") return Text(oratype::kVarchar2, kSoundexSize, true);
        if (name == "RAWTOHEX") {
            ColumnShape raw = e.args.empty() ? ColumnShape{} : Shape(e.args[0]);
            std::int32_t size = 0;
            bool known = raw.oracleType == oratype::kRaw && TextSize(raw, &size);
            return Text(oratype::kVarchar2, size, known);
        }
        if (name == "HEXTORAW") {
            ColumnShape s = e.args.empty() ? ColumnShape{} : Shape(e.args[0]);
            return Text(oratype::kRaw, (s.size + 1) / 2, s.sizeKnown && IsTextShape(s));
        }
        return ColumnShape{};
    }

    const DateFormat& dateFormat_;
    const SubqueryShapes* subqueries_;
};

}  // namespace

ColumnShape ShapeOfExpression(const Expr& expr, const DateFormat& dateFormat,
                              const SubqueryShapes* subqueries) {
    return Shaper(dateFormat, subqueries).Shape(expr);
}

void FoldBranch(const ColumnShape& other, ColumnShape* into) {
    into->nullable |= other.nullable;
    if (IsNullLiteral(other)) return;
    if (IsNullLiteral(*into)) {
        std::string name = std::move(into->name);
        *into = other;
        into->name = std::move(name);
        into->nullable = true;
        return;
    }
    if (into->oracleType == 0 || other.oracleType == 0) {
        into->oracleType = 0;
        into->sizeKnown = false;
        return;
    }
    if (IsTextShape(*into) && IsTextShape(other)) {
        if (into->oracleType != other.oracleType) into->oracleType = oratype::kVarchar2;
        into->size = std::max(into->size, other.size);
        into->sizeKnown &= other.sizeKnown;
    } else if (into->oracleType == oratype::kNumber && other.oracleType == oratype::kNumber) {
        if (into->precision != other.precision || into->scale != other.scale) {
            into->precision = into->scale = 0;
        }
    } else if (into->oracleType != other.oracleType || into->size < other.size) {
        into->sizeKnown = false;
    }
}

}  // namespace ociw32
