// column_typer.cpp: typing select items the way Oracle describes them.
#include "sql/column_typer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "format/date_time.h"
#include "sql/declared_type.h"
#include "format/number_format.h"
#include "sql/select_block.h"

namespace ociw32 {
namespace {

using Range = std::pair<size_t, size_t>;

ColumnShape Fixed(std::int16_t type, std::int32_t size) {
    ColumnShape s;
    s.oracleType = type;
    s.size = size;
    s.sizeKnown = true;
    return s;
}

ColumnShape Number() { return Fixed(oratype::kNumber, kNumberSize); }
ColumnShape Date() { return Fixed(oratype::kDate, kDateSize); }

// An unknown size is stored as 0, so size says nothing unless sizeKnown is set. The type is a
// parameter because RAW results are built here too.
ColumnShape Text(std::int16_t type, std::int32_t size, bool known) {
    ColumnShape s;
    s.oracleType = type;
    s.size = known ? size : 0;
    s.sizeKnown = known;
    return s;
}

ColumnShape Unknown() { return ColumnShape{}; }

bool IsText(const ColumnShape& s) {
    return s.oracleType == oratype::kVarchar2 || s.oracleType == oratype::kChar ||
           s.oracleType == oratype::kLong;
}

// Oracle treats the empty string as NULL, and Primary gives both the same shape: VARCHAR2 with a
// known size of 0.
bool IsNullLiteral(const ColumnShape& s) {
    return s.oracleType == oratype::kVarchar2 && s.sizeKnown && s.size == 0;
}

// Finds the type, size and nullability of an expression straight from its nodes. Expression splits
// at operators, Primary handles a single operand, and Function, Case and Column deal with what
// that operand is, calling Expression again for nested parts. Anything not understood comes back
// with type 0 and is never an error.
class Typer {
public:
    Typer(std::vector<FromItem> items, SchemaLookup* schema, const DateFormat& dateFormat)
        : items_(std::move(items)), schema_(schema), dateFormat_(dateFormat) {}

    ColumnShape Expression(const Nodes& n, size_t begin, size_t end) {
        auto [b, e] = Trim(n, begin, end);
        if (b >= e) return Unknown();
        // Positions of the binary operators at the top level of the range. Parentheses are single
        // group nodes, so what stands inside them is not seen here.
        std::vector<size_t> concat, additive, multiplicative;
        bool logical = false;
        int caseDepth = 0;
        for (size_t i = b; i < e; ++i) {
            const Node& node = n[i];
            if (node.IsWord("CASE")) ++caseDepth;
            if (node.IsWord("END") && caseDepth > 0) --caseDepth;
            // Operators between CASE and END belong to that CASE: the equals sign in CASE WHEN A =
            // 1 THEN B END must not turn the whole expression into a condition.
            if (caseDepth > 0 || !node.Significant()) continue;
            if (node.kind == NodeKind::kWord &&
                (node.IsWord("AND") || node.IsWord("OR") || node.IsWord("NOT") ||
                 node.IsWord("IS") || node.IsWord("IN") || node.IsWord("LIKE") ||
                 node.IsWord("BETWEEN"))) {
                logical = true;
            }
            if (node.kind != NodeKind::kSymbol) continue;
            const std::string& t = node.text;
            if (t == "=" || t == "<>" || t == "<" || t == ">" || t == "<=" || t == ">=" ||
                t == "!=" || t == "^=" || t == "~=") {
                logical = true;
            } else if (t == "||") {
                concat.push_back(i);
            } else if ((t == "+" || t == "-") && !Unary(n, b, i)) {
                additive.push_back(i);
            } else if (t == "*" || t == "/") {
                multiplicative.push_back(i);
            }
        }
        // The checks run from the loosest binding to the tightest. In ENAME || SAL * 12 the
        // concatenation decides the type, and the product is typed as one of its operands.
        if (logical) return Number();
        if (!concat.empty()) {
            std::int32_t size = 0;
            bool known = true;
            size_t start = b;
            // The end of the range serves as a last separator, so the loop also handles the
            // operand after the final operator.
            concat.push_back(e);
            for (size_t at : concat) {
                std::int32_t part;
                // TextSize writes 0 when it fails, so the sum stays defined. For ENAME || '-' ||
                // SAL with ENAME of 10 the size is 10 + 1 + 40 = 51.
                known &= TextSize(Expression(n, start, at), &part);
                size += part;
                start = at + 1;
            }
            return Text(oratype::kVarchar2, size, known);
        }
        if (!additive.empty()) {
            int dates = 0;
            size_t start = b;
            additive.push_back(e);
            for (size_t at : additive) {
                dates += Expression(n, start, at).oracleType == oratype::kDate;
                start = at + 1;
            }
            // Exactly one date operand gives a date, as in HIREDATE + 30. The difference of two
            // dates is a number of days, and no date at all is plain arithmetic.
            return dates == 1 ? Date() : Number();
        }
        if (!multiplicative.empty()) return Number();
        // Signs were not counted as binary operators above, so a leading one is still here and
        // makes the value a number.
        if (n[b].IsSymbol("-") || n[b].IsSymbol("+")) return Number();
        return Primary(n, b, e);
    }

    // The longest text of an expression's value; false when it cannot be known.
    bool TextSize(const ColumnShape& s, std::int32_t* size) {
        *size = 0;
        switch (s.oracleType) {
            // A fixed bound for a number written as text, whatever its precision; TO_CHAR without
            // a model uses the same 40.
            case oratype::kNumber:
                *size = 40;
                return true;
            // Inside an expression a DATE may stand as its stored text, which is never cut.
            case oratype::kDate:
                *size =
                    static_cast<std::int32_t>(std::max(dateFormat_.MaxLength(), kStoredDateLength));
                return true;
            // A byte is written as two hexadecimal digits, so RAW(16) takes 32 characters.
            case oratype::kRaw:
                *size = s.size * 2;
                return s.sizeKnown;
            case oratype::kRowid:
                *size = 18;
                return true;
            case 0:
                return false;
            // The text types carry their own length, which counts only when it is known.
            default:
                *size = s.size;
                return s.sizeKnown;
        }
    }

    // Resolves a name chain as a column of the block's FROM items.
    ColumnShape Column(const Nodes& n, const std::vector<size_t>& parts) {
        std::string column = n[parts.back()].Identifier();
        // Only the last two parts of a name are used, so SCOTT.EMP.SAL is looked up as EMP.SAL.
        std::string qualifier = parts.size() >= 2 ? n[parts[parts.size() - 2]].Identifier() : "";
        // A qualifier is compared with the aliases of all items first and with table names second,
        // so an alias wins over another item's table of the same name.
        for (int pass = 0; pass < 2; ++pass) {
            for (const FromItem& item : items_) {
                // Subqueries have no table to look up, so a column found nowhere else ends as
                // unknown.
                if (item.table.empty()) continue;
                if (!qualifier.empty() &&
                    !SameName(pass == 0 ? item.alias : item.table, qualifier)) {
                    continue;
                }
                // The first item in FROM order that has the column supplies it.
                if (const ColumnInfo* info = schema_->Column(item.table, column)) {
                    ColumnShape s;
                    ShapeFromDeclaredType(info->declared, &s);
                    s.nullable = !info->notNull;
                    s.name = info->name;
                    return s;
                }
            }
            // Without a qualifier the second pass would repeat the first.
            if (qualifier.empty()) break;
        }
        // ROWID comes last, so a declared column of that name is preferred.
        if (column == "ROWID") return Fixed(oratype::kRowid, kRowidSize);
        return Unknown();
    }

private:
    // Tells a sign from an operator by what stands before it. At the start of the range, after
    // another symbol as in A * -1, or after a keyword such as THEN it is a sign. END, NULL and
    // SYSDATE are reserved words that end a value, so a minus after them subtracts.
    static bool Unary(const Nodes& n, size_t begin, size_t i) {
        size_t before = PreviousSignificant(n, i);
        if (before == kNone || before < begin) return true;
        const Node& node = n[before];
        if (node.kind == NodeKind::kSymbol) return true;
        return node.kind == NodeKind::kWord && IsReservedWord(node) && !node.IsWord("END") &&
               !node.IsWord("NULL") && !node.IsWord("SYSDATE");
    }

    // Ranges are indexes into the group's inner nodes, trimmed of blanks. Empty arguments are
    // dropped, so a call with empty parentheses gives no arguments.
    std::vector<Range> Arguments(const Node& group) {
        std::vector<Range> args;
        for (auto [b, e] : SplitList(group.inner, 0, group.inner.size(), ",")) {
            auto trimmed = Trim(group.inner, b, e);
            if (trimmed.first < trimmed.second) args.push_back(trimmed);
        }
        return args;
    }

    ColumnShape Argument(const Node& group, const std::vector<Range>& args, size_t k) {
        // A missing argument is unknown and not an error, which lets Function ask for positions
        // without counting first.
        if (k >= args.size()) return Unknown();
        auto [b, e] = args[k];
        // A leading DISTINCT or ALL of an aggregate's argument.
        if (group.inner[b].IsWord("DISTINCT") || group.inner[b].IsWord("ALL")) ++b;
        return Expression(group.inner, b, e);
    }

    // The number of a literal argument, or -1.
    static long LiteralNumber(const Node& group, const std::vector<Range>& args, size_t k) {
        // The argument must be a single number node. A signed -1 is two nodes and also gives -1,
        // which callers read as no usable literal.
        if (k >= args.size() || args[k].second - args[k].first != 1) return -1;
        const Node& node = group.inner[args[k].first];
        if (node.kind != NodeKind::kNumber) return -1;
        return std::strtol(node.text.c_str(), nullptr, 10);
    }

    static std::string StringLiteral(const Node& group, const std::vector<Range>& args, size_t k) {
        if (k >= args.size() || args[k].second - args[k].first != 1) return {};
        const Node& node = group.inner[args[k].first];
        if (node.kind != NodeKind::kString) return {};
        std::string value;
        // Skips the enclosing quotes and takes a doubled quote once: at the first of the pair it
        // is added, and the second is stepped over.
        for (size_t i = 1; i + 1 < node.text.size(); ++i) {
            value += node.text[i];
            if (node.text[i] == '\'') ++i;
        }
        return value;
    }

    // The wider of two shapes of the same kind, for functions that give one of several values.
    ColumnShape Widest(ColumnShape a, const ColumnShape& b) {
        // A NULL or unknown first value has no type to offer, so the other value decides. A NULL
        // beside a text makes the result nullable.
        if (a.oracleType == 0 || IsNullLiteral(a)) {
            if (b.oracleType != 0) {
                ColumnShape r = b;
                if (IsNullLiteral(a) && IsText(r)) r.nullable = true;
                return r;
            }
            return a;
        }
        if (IsText(a) || a.oracleType == oratype::kRaw) {
            std::int32_t size;
            // Both carry a length of their own, so the longer one counts, and the size is known
            // only if both are. A NULL has length 0 and changes nothing.
            if (IsText(b) || b.oracleType == oratype::kRaw || IsNullLiteral(b)) {
                a.sizeKnown &= b.sizeKnown;
                a.size = std::max(a.size, b.size);
            } else if (TextSize(b, &size)) {
                a.size = std::max(a.size, size);
            } else if (b.oracleType == 0) {
                // A value of unknown type could be longer than the first, so the size can no
                // longer be promised.
                a.sizeKnown = false;
            }
            // The result stays CHAR only when both values are CHAR; beside anything else it
            // becomes VARCHAR2.
            if (a.oracleType == oratype::kChar && b.oracleType != oratype::kChar) {
                a.oracleType = oratype::kVarchar2;
            }
        }
        return a;
    }

    // Gives the shape of a call from the function's name and, where the result depends on them,
    // its arguments. Names it does not know end as unknown.
    ColumnShape Function(const std::string& name, const Node& group) {
        std::vector<Range> args = Arguments(group);
        auto is = [&](std::initializer_list<const char*> names) {
            for (const char* candidate : names) {
                if (name == candidate) return true;
            }
            return false;
        };
        if (is({"COUNT",       "SUM",  "AVG",    "STDDEV", "VARIANCE",
                "ABS",         "SIGN", "MOD",    "POWER",  "SQRT",
                "FLOOR",       "CEIL", "LENGTH", "INSTR",  "ASCII",
                "TO_NUMBER",   "EXP",  "LN",     "LOG",    "MONTHS_BETWEEN",
                "OCIW32_RAISE"})) {
            return Number();
        }
        if (is({"TO_DATE", "SYSDATE", "ADD_MONTHS", "LAST_DAY", "NEXT_DAY"})) return Date();
        if (is({"MIN", "MAX", "TRUNC", "ROUND"})) {
            ColumnShape s = Argument(group, args, 0);
            // Both functions work on dates and numbers. A date keeps its type, and anything else,
            // even an argument of unknown type, is taken as a number.
            if (is({"TRUNC", "ROUND"}) && s.oracleType != oratype::kDate) return Number();
            // MIN and MAX over no rows give NULL even for a column declared NOT NULL.
            s.nullable = true;
            return s;
        }
        if (is({"NVL", "GREATEST", "LEAST", "COALESCE"})) {
            ColumnShape s = Argument(group, args, 0);
            // Folds the remaining arguments into the first. NVL(ENAME, 'none') with ENAME
            // VARCHAR2(10) stays VARCHAR2 with size 10, the larger of 10 and 4.
            for (size_t k = 1; k < args.size(); ++k) s = Widest(s, Argument(group, args, k));
            s.nullable = true;
            return s;
        }
        if (name == "DECODE") {
            ColumnShape s = Argument(group, args, 2);
            // Results stand at the even positions from 2 on, each after its search value, and an
            // even argument count means that the last one is the default. In DECODE(D, 10, 'A',
            // 20, 'BB', 'CCC') these are arguments 2, 4 and 5, so the size is 3.
            for (size_t k = 4; k < args.size(); k += 2) s = Widest(s, Argument(group, args, k));
            if (args.size() % 2 == 0 && args.size() >= 4) {
                s = Widest(s, Argument(group, args, args.size() - 1));
            }
            // Oracle gives a CHAR result of DECODE as VARCHAR2.
            if (s.oracleType == oratype::kChar) s.oracleType = oratype::kVarchar2;
            s.nullable = true;
            return s;
        }
        if (name == "TO_CHAR") {
            ColumnShape value = Argument(group, args, 0);
            std::string model = StringLiteral(group, args, 1);
            bool hasModel = args.size() >= 2;
            if (value.oracleType == oratype::kDate) {
                // Without a model the session's date format is used, and its longest output bounds
                // the text.
                if (!hasModel)
                    return Text(oratype::kVarchar2,
                                static_cast<std::int32_t>(dateFormat_.MaxLength()), true);
                DateFormat format;
                // The model is empty here when it is not a plain literal. Such a model, or one
                // that does not compile, leaves the size unknown.
                if (!model.empty() && DateFormat::Compile(model, &format) == ora::kSuccess) {
                    return Text(oratype::kVarchar2, static_cast<std::int32_t>(format.MaxLength()),
                                true);
                }
                return Text(oratype::kVarchar2, 0, false);
            }
            if (value.oracleType == oratype::kNumber) {
                if (!hasModel) return Text(oratype::kVarchar2, 40, true);
                // A literal model fixes the width of the text; a computed one cannot be measured
                // in advance.
                if (!model.empty()) {
                    return Text(oratype::kVarchar2,
                                static_cast<std::int32_t>(NumberModelWidth(model)), true);
                }
                return Text(oratype::kVarchar2, 0, false);
            }
            std::int32_t size;
            // With a model TextSize is not called and size stays unset, which is why the next line
            // passes 0 in that case.
            bool known = !hasModel && TextSize(value, &size);
            return Text(oratype::kVarchar2, known ? size : 0, known);
        }
        if (name == "SUBSTR") {
            ColumnShape s = Argument(group, args, 0);
            std::int32_t size;
            bool known = TextSize(s, &size);
            long length = LiteralNumber(group, args, 2);
            // A literal length bounds the result even when the text's own size is unknown.
            // SUBSTR(ENAME, 1, 3) gives 3 for a column of 10 and would give 2 for one of 2.
            if (length >= 0)
                return Text(oratype::kVarchar2,
                            known ? std::min<std::int32_t>(size, static_cast<std::int32_t>(length))
                                  : static_cast<std::int32_t>(length),
                            true);
            return Text(oratype::kVarchar2, size, known);
        }
        // None of these makes its text longer, so the argument's size serves as the bound. REPLACE
        // qualifies with two arguments, where it just removes text; with three it could grow and
        // ends as unknown.
        if (is({"UPPER", "LOWER", "INITCAP", "LTRIM", "RTRIM"}) ||
            (name == "REPLACE" && args.size() == 2)) {
            std::int32_t size;
            bool known = TextSize(Argument(group, args, 0), &size);
            return Text(oratype::kVarchar2, size, known);
        }
        if (is({"LPAD", "RPAD"})) {
            long width = LiteralNumber(group, args, 1);
            // Padding brings the text to the given width and also cuts a longer one to it, so the
            // width is the size whatever the first argument holds.
            return Text(oratype::kVarchar2, width >= 0 ? static_cast<std::int32_t>(width) : 0,
                        width >= 0);
        }
        if (is({"CONCAT", "OCIW32_CONCAT"})) {
            std::int32_t total = 0;
            bool known = true;
            for (size_t k = 0; k < args.size(); ++k) {
                std::int32_t size;
                // The same sum as for the || operator; one argument of unknown size makes the
                // total unknown.
                known &= TextSize(Argument(group, args, k), &size);
                total += size;
            }
            return Text(oratype::kVarchar2, total, known);
        }
        if (name == "CHR") return Text(oratype::kVarchar2, 1, true);
        if (name == "RAWTOHEX") {
            std::int32_t size;
            ColumnShape raw = Argument(group, args, 0);
            bool known = raw.oracleType == oratype::kRaw ? TextSize(raw, &size) : false;
            return Text(oratype::kVarchar2, size, known);
        }
        if (name == "HEXTORAW") {
            ColumnShape s = Argument(group, args, 0);
            // Two digits make one byte, and an odd count is rounded up: three digits need (3 + 1)
            // / 2 = 2 bytes.
            ColumnShape raw = Text(oratype::kRaw, (s.size + 1) / 2, s.sizeKnown && IsText(s));
            return raw;
        }
        if (name == "CAST") {
            size_t as = FindWord(group.inner, 0, group.inner.size(), "AS");
            if (as == kNone) return Unknown();
            ColumnShape s;
            // The words after AS are read in the same way as a column's declared type in the
            // schema.
            ShapeFromDeclaredType(Render(group.inner, as + 1, group.inner.size()), &s);
            return s;
        }
        return Unknown();
    }

    ColumnShape Case(const Nodes& n, size_t begin, size_t end) {
        // The values after THEN and ELSE of this CASE (not of nested ones).
        ColumnShape result = Unknown();
        int depth = 0;
        size_t valueStart = kNone;
        for (size_t i = begin; i < end; ++i) {
            const Node& node = n[i];
            bool boundary = false;
            if (node.IsWord("CASE")) {
                // The outermost CASE only opens the count. A nested one raises the depth, and its
                // WHEN, THEN and ELSE are then ignored until its own END.
                if (depth++ == 0) continue;
            } else if (node.IsWord("END")) {
                boundary = --depth == 0;
            } else if (depth == 1 &&
                       (node.IsWord("WHEN") || node.IsWord("ELSE") || node.IsWord("THEN"))) {
                boundary = true;
            }
            if (!boundary) continue;
            // A value runs from after THEN or ELSE to the next boundary. In CASE WHEN A THEN 'x'
            // ELSE 'yyy' END the word ELSE closes 'x' and END closes 'yyy', so the size is 3.
            if (valueStart != kNone) {
                result = Widest(result, Expression(n, valueStart, i));
                valueStart = kNone;
            }
            if (node.IsWord("THEN") || node.IsWord("ELSE")) valueStart = i + 1;
        }
        // A CASE without ELSE gives NULL when no condition holds, so the result is taken as
        // nullable throughout.
        result.nullable = true;
        return result;
    }

    // Types an operand that has no operator at its top level: a literal, a group, a special word,
    // a CASE, a call or a column. Nodes left over after one of these make it unknown.
    ColumnShape Primary(const Nodes& n, size_t b, size_t e) {
        const Node& first = n[b];
        size_t next = NextSignificant(n, b + 1);
        bool single = next >= e;
        switch (first.kind) {
            case NodeKind::kNumber:
                return single ? Number() : Unknown();
            case NodeKind::kString: {
                if (!single) return Unknown();
                std::int32_t length = 0;
                for (size_t i = 1; i + 1 < first.text.size(); ++i) {
                    ++length;
                    // A doubled quote is two characters in the source and one in the value, so
                    // 'it''s' counts as 4.
                    if (first.text[i] == '\'') ++i;
                }
                if (length == 0) return Text(oratype::kVarchar2, 0, true);
                // Oracle describes a string literal as CHAR of its own length, and it can never be
                // NULL.
                ColumnShape s = Text(oratype::kChar, length, true);
                s.nullable = false;
                return s;
            }
            case NodeKind::kEscape:
                return Date();
            case NodeKind::kGroup:
                // A scalar subquery is not typed here. Other parentheses simply pass on the type
                // of what they enclose.
                if (!single || first.IsSubquery()) return Unknown();
                return Expression(first.inner, 0, first.inner.size());
            case NodeKind::kWord:
            case NodeKind::kQuoted:
                break;
            default:
                return Unknown();
        }
        // These words are tested before names are resolved, so they are not looked up as columns.
        if (first.IsWord("NULL") && single) return Text(oratype::kVarchar2, 0, true);
        if (first.IsWord("SYSDATE") && single) return Date();
        if (first.IsWord("ROWNUM") && single) return Number();
        if (first.IsWord("USER") && single) return Text(oratype::kVarchar2, 30, true);
        if (first.IsWord("CASE")) return Case(n, b, e);
        std::vector<size_t> parts{b};
        size_t i = next;
        // Collects the parts of a dotted name. A dot with no name after it, as in EMP.*, makes the
        // operand unknown.
        while (i < e && n[i].IsSymbol(".")) {
            size_t name = NextSignificant(n, i + 1);
            if (name >= e || !n[name].IsName()) return Unknown();
            parts.push_back(name);
            i = NextSignificant(n, name + 1);
        }
        // Just a bare, unquoted name directly followed by its arguments counts as a call; a
        // qualified one such as PKG.F(X) is not recognised.
        if (i < e && n[i].IsGroup() && NextSignificant(n, i + 1) >= e) {
            if (parts.size() != 1 || first.kind != NodeKind::kWord) return Unknown();
            return Function(first.Identifier(), n[i]);
        }
        if (i < e) return Unknown();
        return Column(n, parts);
    }

    std::vector<FromItem> items_;
    // The schema and the date format belong to the caller and must outlive the typer; the FROM
    // items are its own copy.
    SchemaLookup* schema_;
    const DateFormat& dateFormat_;
};

// Oracle's heading of an expression: its text without blanks, upper-cased but for quoted names.
void Heading(const Nodes& nodes, size_t begin, size_t end, std::string* out) {
    // Blanks are dropped, so sal * 12 becomes SAL*12. A group node does not hold its own
    // parentheses, so they are added around its content.
    for (size_t i = begin; i < end; ++i) {
        const Node& node = nodes[i];
        if (!node.Significant()) continue;
        if (node.IsGroup()) {
            *out += '(';
            Heading(node.inner, 0, node.inner.size(), out);
            *out += ')';
        } else if (node.kind == NodeKind::kQuoted) {
            *out += node.text;
        } else {
            for (char c : node.text) {
                *out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
        }
    }
}

// Whether [begin, end) is a column reference: name (. name)*.
bool IsNameChain(const Nodes& n, size_t begin, size_t end) {
    // Names and dots must alternate, and the range must end on a name. EMP.SAL passes; EMP. and an
    // empty range do not.
    bool expectName = true;
    for (size_t i = begin; i < end; ++i) {
        if (!n[i].Significant()) continue;
        if (expectName != n[i].IsName() || (!expectName && !n[i].IsSymbol("."))) return false;
        expectName = !expectName;
    }
    return !expectName;
}

// Whether the last name of [begin, end) is an alias; *expressionEnd is where the value ends.
bool SplitAlias(const Nodes& n, size_t begin, size_t end, size_t* expressionEnd) {
    size_t last = PreviousSignificant(n, end);
    *expressionEnd = end;
    // A lone name is the value itself and not an alias, and a reserved word at the end, such as
    // END or NULL, belongs to the expression.
    if (last == kNone || last <= begin || !n[last].IsName() || IsReservedWord(n[last]))
        return false;
    size_t before = PreviousSignificant(n, last);
    if (before == kNone || before < begin) return false;
    const Node& prior = n[before];
    if (prior.IsWord("AS")) {
        *expressionEnd = before;
        return true;
    }
    // After an operator or a dot the name is an operand or part of a longer name, as B is in A +
    // B.
    if (prior.IsSymbol(".") || prior.kind == NodeKind::kSymbol) return false;
    // A name after a keyword belongs to the expression. END, NULL and SYSDATE close a value, so in
    // CASE ... END GRADE the name GRADE is an alias.
    if (prior.kind == NodeKind::kWord && IsReservedWord(prior) && !prior.IsWord("END") &&
        !prior.IsWord("NULL") && !prior.IsWord("SYSDATE")) {
        return false;
    }
    *expressionEnd = last;
    return true;
}

// The shapes of one SELECT block's items, or empty when they cannot be told.
std::vector<ColumnShape> BlockShapes(const Nodes& nodes, const SelectBlock& block,
                                     SchemaLookup* schema, const DateFormat& dateFormat) {
    std::vector<FromItem> items = ReadFromItems(nodes, block);
    Typer typer(items, schema, dateFormat);
    std::vector<ColumnShape> shapes;
    for (auto [b, e] : SplitList(nodes, block.listBegin, block.ListEnd(), ",")) {
        auto [begin, end] = Trim(nodes, b, e);
        // One item that cannot be placed makes the whole block unknown, because a gap would shift
        // the shapes that follow it.
        if (begin >= end) return {};
        // * and alias.*: the columns of the FROM items, in order.
        if (nodes[end - 1].IsSymbol("*") &&
            (end - begin == 1 || nodes[PreviousSignificant(nodes, end - 1)].IsSymbol("."))) {
            // In E.* the star is the last node and the dot comes before it, so the qualifier is
            // found two significant nodes back.
            std::string qualifier =
                end - begin == 1
                    ? ""
                    : nodes[PreviousSignificant(nodes, PreviousSignificant(nodes, end - 1))]
                          .Identifier();
            bool found = false;
            for (const FromItem& item : items) {
                if (!qualifier.empty() && !SameName(item.alias, qualifier)) continue;
                const auto* columns = item.table.empty() ? nullptr : schema->Columns(item.table);
                // The columns of a subquery or an unknown table cannot be listed, so the number
                // the star stands for is unknown and the block is given up.
                if (columns == nullptr) return {};
                for (const ColumnInfo& info : *columns) {
                    ColumnShape s;
                    ShapeFromDeclaredType(info.declared, &s);
                    s.nullable = !info.notNull;
                    s.name = info.name;
                    shapes.push_back(std::move(s));
                }
                found = true;
            }
            // Reached when the qualifier matches no item or there is no FROM item to expand.
            if (!found) return {};
            continue;
        }
        size_t expressionEnd;
        bool aliased = SplitAlias(nodes, begin, end, &expressionEnd);
        ColumnShape s = typer.Expression(nodes, begin, expressionEnd);
        if (aliased) {
            s.name = nodes[PreviousSignificant(nodes, end)].Identifier();
        } else if (!IsNameChain(nodes, begin, expressionEnd) || s.name.empty()) {
            // A column found in the schema keeps its declared name. Everything else, including a
            // name that could not be resolved, is headed by its text, replacing any name an
            // argument left in the shape.
            s.name.clear();
            Heading(nodes, begin, expressionEnd, &s.name);
        }
        shapes.push_back(std::move(s));
    }
    return shapes;
}

// A later branch's item folded into the shape of a set operation's column: the first branch
// names it, a NULL takes the other branch's type, texts are as long as the longest of them.
void FoldBranch(const ColumnShape& other, ColumnShape* into) {
    into->nullable |= other.nullable;
    // A NULL in a later branch has no type or length to add.
    if (IsNullLiteral(other)) return;
    if (IsNullLiteral(*into)) {
        // The whole shape is overwritten, so the first branch's name is saved and put back.
        std::string name = std::move(into->name);
        *into = other;
        into->name = std::move(name);
        return;
    }
    // One branch of unknown type makes the column unknown, and later branches that are typed do
    // not restore it.
    if (into->oracleType == 0 || other.oracleType == 0) {
        into->oracleType = 0;
        into->sizeKnown = false;
        return;
    }
    if (IsText(*into) && IsText(other)) {
        // CHAR in one branch and VARCHAR2 in another give VARCHAR2, with the longer of the two
        // sizes.
        if (into->oracleType != other.oracleType) into->oracleType = oratype::kVarchar2;
        into->size = std::max(into->size, other.size);
        into->sizeKnown &= other.sizeKnown;
    } else if (into->oracleType == oratype::kNumber && other.oracleType == oratype::kNumber) {
        // NUMBER(7,2) beside NUMBER(4) has no common declaration, so both fields go back to 0.
        if (into->precision != other.precision || into->scale != other.scale) {
            into->precision = into->scale = 0;
        }
    } else if (into->oracleType != other.oracleType || into->size < other.size) {
        // The first branch's type stands, but its size no longer covers the values of both
        // branches.
        into->sizeKnown = false;
    }
}

}  // namespace

std::vector<ColumnShape> InferSelectShapes(const Nodes& nodes, SchemaLookup* schema,
                                           const DateFormat& dateFormat, int resultColumns) {
    std::vector<SelectBlock> blocks = FindSelectBlocks(nodes);
    if (blocks.empty()) return {};
    std::vector<ColumnShape> shapes = BlockShapes(nodes, blocks.front(), schema, dateFormat);
    // Shapes are matched to the result by position, so a count that differs from the one the
    // caller gives makes the whole list useless.
    if (static_cast<int>(shapes.size()) != resultColumns) return {};
    // UNION, INTERSECT, MINUS: every branch's values come out in the same columns.
    for (size_t k = 1; k < blocks.size(); ++k) {
        std::vector<ColumnShape> other = BlockShapes(nodes, blocks[k], schema, dateFormat);
        for (size_t i = 0; i < shapes.size(); ++i) {
            // Folding goes column by column and needs equal counts; a branch that could not be
            // typed comes back empty and takes the other path.
            if (other.size() == shapes.size()) {
                FoldBranch(other[i], &shapes[i]);
            } else {
                // A branch that cannot be typed: its values are measured.
                shapes[i].sizeKnown = false;
            }
        }
    }
    return shapes;
}

}  // namespace ociw32
