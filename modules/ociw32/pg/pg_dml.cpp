// pg_dml.cpp: the stored values of INSERT and UPDATE converted as Oracle stores them.
#include "pg/pg_dml.h"

#include <cctype>
#include <utility>

#include "format/date_time.h"
#include "sql/expression_parser.h"

namespace ociw32 {
namespace {

constexpr const char* kNotYet = " is not supported on a PostgreSQL server by this client yet";

std::vector<const Node*> Significant(const Nodes& nodes) {
    std::vector<const Node*> out;
    for (const Node& node : nodes) {
        if (node.Significant()) out.push_back(&node);
    }
    return out;
}

// The items of a list: the ranges between its top-level commas.
std::vector<Nodes> Items(const Nodes& nodes, size_t begin, size_t end) {
    std::vector<Nodes> items(1);
    for (size_t i = begin; i < end; ++i) {
        if (nodes[i].IsSymbol(",")) {
            items.emplace_back();
        } else {
            items.back().push_back(nodes[i]);
        }
    }
    return items;
}

// Whether e names a table's column outside its subqueries. USER, UID and a sequence's
// NEXTVAL or CURRVAL reach the server's statements as written (the client's own rewrite makes
// them calls), so they read as names here, and are no columns.
bool HasTableColumn(const Expr& e) {
    if (e.kind == Expr::Kind::kColumn) {
        if (e.qualifier.empty()) return e.column != "USER" && e.column != "UID";
        return e.column != "NEXTVAL" && e.column != "CURRVAL";
    }
    for (const Expr& arg : e.args) {
        if (HasTableColumn(arg)) return true;
    }
    return false;
}

bool NamesColumn(const Nodes& value) {
    Nodes work = value;
    Expr expr;
    OraCode code = ora::kSuccess;
    if (!ParseWhole(&work, 0, work.size(), nullptr, &expr, &code)) return false;
    return HasTableColumn(expr);
}

// The value of a text literal: quotes removed, doubled quotes single.
std::string LiteralValue(const Node& literal) {
    std::string out;
    for (size_t i = 1; i + 1 < literal.text.size(); ++i) {
        out += literal.text[i];
        if (literal.text[i] == '\'') ++i;
    }
    return out;
}

// Whether a[0, aEnd) and b[0, bEnd) hold the same significant nodes, regardless of case.
bool SameWords(const Nodes& a, size_t aEnd, const Nodes& b, size_t bEnd) {
    std::vector<std::string> left, right;
    for (size_t i = 0; i < aEnd; ++i) {
        if (a[i].Significant()) left.push_back(a[i].IsGroup() ? "()" : a[i].text);
    }
    for (size_t i = 0; i < bEnd; ++i) {
        if (b[i].Significant()) right.push_back(b[i].IsGroup() ? "()" : b[i].text);
    }
    if (left.size() != right.size()) return false;
    for (size_t k = 0; k < left.size(); ++k) {
        if (left[k].size() != right[k].size()) return false;
        for (size_t c = 0; c < left[k].size(); ++c) {
            if (std::tolower(static_cast<unsigned char>(left[k][c])) !=
                std::tolower(static_cast<unsigned char>(right[k][c]))) {
                return false;
            }
        }
    }
    return true;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class Writer {
public:
    Writer(const DmlContext& context) : context_(context) {}

    OraCode code() const { return code_; }
    const std::string& detail() const { return detail_; }

    OraCode Fail(OraCode code, std::string why) {
        if (code_ == ora::kSuccess) {
            code_ = code;
            detail_ = std::move(why);
        }
        return code_;
    }

    // A query, as the translation writes it.
    std::string Query(const Nodes& nodes) {
        std::string sql, why;
        OraCode code = context_.query(nodes, &sql, &why);
        if (code != ora::kSuccess) Fail(code, why);
        return sql;
    }

    // The WHERE condition of an UPDATE or DELETE of `target` (the table and its alias as
    // written): the condition of SELECT 1 FROM target WHERE condition as the translation
    // writes it, so that it means what it means in a query; refused when the translation
    // gives that query another form (such as a wrapping subquery).
    std::string Condition(const std::string& target, const Nodes& condition) {
        Nodes query;
        OraCode code = Tokenize("SELECT 1 FROM " + target + " WHERE " + Render(condition), &query);
        if (code != ora::kSuccess) {
            Fail(code, "the condition cannot be read");
            return "";
        }
        std::string sql = Query(query);
        Nodes written;
        if (code_ != ora::kSuccess || Tokenize(sql, &written) != ora::kSuccess) return "";
        size_t before = FindWord(query, 0, query.size(), "WHERE");
        size_t where = FindWord(written, 0, written.size(), "WHERE");
        if (where == kNone || !SameWords(query, before, written, where)) {
            return NotYet("a condition the translation does not write as a plain WHERE");
        }
        return Render(written, where + 1, written.size());
    }

    // The value `nodes` stored into a column of kind `target`.
    // from: what a value's columns are read from (the UPDATE's table and alias, or DUAL).
    std::string Value(const Nodes& nodes, StoreKind target, const std::string& from = "DUAL") {
        std::vector<const Node*> v = Significant(nodes);
        if (v.empty()) {
            Fail(ora::kMissingExpression, "a value is missing");
            return "";
        }
        if (v.size() == 1 && v[0]->IsWord("NULL")) return "NULL";
        if (v.size() == 1 && v[0]->kind == NodeKind::kString) return Text(*v[0], target);
        bool number = (v.size() == 1 && v[0]->kind == NodeKind::kNumber) ||
                      (v.size() == 2 && (v[0]->IsSymbol("-") || v[0]->IsSymbol("+")) &&
                       v[1]->kind == NodeKind::kNumber);
        if (number) {
            if (target == StoreKind::kDate || target == StoreKind::kBytes) {
                Fail(ora::kInconsistentTypes, "a number is stored into a DATE or RAW column");
            }
            std::string text = v[0]->text + (v.size() == 2 ? v[1]->text : "");
            // The server would write a fraction into a text column as the literal has it
            // (12.50), where Oracle writes the number (12.5).
            bool whole = text.find_first_of(".eE") == std::string::npos;
            if (target == StoreKind::kText && !whole)
                return NotYet("a fractional number stored as text");
            return text;
        }
        if (v.size() == 1 && v[0]->IsWord("SYSDATE")) {
            if (target != StoreKind::kDate)
                return NotYet("SYSDATE stored into a column that is no DATE");
            return "LOCALTIMESTAMP(0)";
        }
        if (v.size() == 2 && v[0]->IsWord("TO_DATE") && v[1]->IsGroup()) {
            return ToDate(*v[1], target);
        }
        std::string sequence = SequenceCall(v);
        if (!sequence.empty()) {
            if (target == StoreKind::kDate || target == StoreKind::kBytes) {
                Fail(ora::kInconsistentTypes,
                     "a sequence number is stored into a DATE or RAW column");
            }
            return sequence;
        }
        // From DUAL: a value of INSERT ... VALUES, which has no row to read a column of.
        if (from == "DUAL" && NamesColumn(nodes)) {
            Fail(ora::kColumnNotAllowedHere,
                 "the value " + Render(nodes) + " names a column, which INSERT ... VALUES cannot");
            return "";
        }
        return Expression(nodes, target, from);
    }

private:
    // A value of another form: the select item of SELECT value FROM from as the translation
    // writes it, stored when the server gives it the column's kind (a value of another type
    // would be converted by the server's rules, not Oracle's).
    std::string Expression(const Nodes& value, StoreKind target, const std::string& from) {
        std::string shown = Render(value);
        if (target == StoreKind::kUnknown || target == StoreKind::kBytes || !context_.kindOf) {
            return NotYet("the value " + shown);
        }
        Nodes query, plain;
        if (Tokenize("SELECT " + shown + " FROM " + from, &query) != ora::kSuccess ||
            Tokenize("SELECT 1 FROM " + from, &plain) != ora::kSuccess) {
            Fail(ora::kInvalidStatement, "the value " + shown + " cannot be read");
            return "";
        }
        std::string sql = Query(query);
        std::string bare = Query(plain);
        Nodes written, base;
        if (code_ != ora::kSuccess || Tokenize(sql, &written) != ora::kSuccess ||
            Tokenize(bare, &base) != ora::kSuccess) {
            return "";
        }
        // The item is what stands between SELECT and the FROM that begins the same rest as
        // the plain query's.
        size_t select = NextSignificant(written, 0);
        size_t from1 = FindWord(written, 0, written.size(), "FROM");
        size_t from2 = FindWord(base, 0, base.size(), "FROM");
        bool same = select < written.size() && written[select].IsWord("SELECT") && from1 != kNone &&
                    from2 != kNone &&
                    Render(written, from1, written.size()) == Render(base, from2, base.size());
        if (!same) return NotYet("a value the translation does not write as a plain select item");
        std::string item = Render(written, select + 1, from1);
        if (context_.kindOf(sql) != target) {
            return NotYet("the value " + shown + " of another type than its column");
        }
        return "(" + item + ")";
    }

    std::string NotYet(const std::string& what) {
        Fail(ora::kUnimplementedFeature, what + kNotYet);
        return "";
    }

    std::string DateValue(const DateTime& value, StoreKind target) {
        if (target == StoreKind::kText) {
            return MakeString(context_.sessionFormat->Format(value)).text;
        }
        if (target == StoreKind::kNumber || target == StoreKind::kBytes) {
            Fail(ora::kInconsistentTypes, "a DATE is stored into a NUMBER or RAW column");
            return "";
        }
        return "TIMESTAMP '" + StoredDate(value) + "'";
    }

    std::string Text(const Node& literal, StoreKind target) {
        std::string value = LiteralValue(literal);
        if (value.empty()) return "NULL";  // Oracle has no empty text
        if (target == StoreKind::kDate) {
            DateTime date;
            OraCode code = context_.sessionFormat->Parse(value, &date);
            if (code != ora::kSuccess) {
                Fail(code, "the text " + literal.text + " does not match the date format " +
                               context_.sessionFormat->Model());
                return "";
            }
            return DateValue(date, target);
        }
        if (target == StoreKind::kBytes) return NotYet("a text stored into a RAW column");
        return literal.text;
    }

    // TO_DATE('text'[, 'model']) of literals, read here.
    std::string ToDate(const Node& arguments, StoreKind target) {
        std::vector<Nodes> items = Items(arguments.inner, 0, arguments.inner.size());
        std::vector<const Node*> text = Significant(items[0]);
        std::vector<const Node*> model =
            items.size() > 1 ? Significant(items[1]) : std::vector<const Node*>{};
        bool literals =
            items.size() <= 2 && text.size() == 1 && text[0]->kind == NodeKind::kString &&
            (items.size() == 1 || (model.size() == 1 && model[0]->kind == NodeKind::kString));
        if (!literals) return NotYet("TO_DATE of anything but literals");
        DateFormat format = *context_.sessionFormat;
        if (items.size() == 2) {
            OraCode code = DateFormat::Compile(LiteralValue(*model[0]), &format);
            if (code != ora::kSuccess) {
                Fail(code, "the date format " + model[0]->text + " is not valid");
                return "";
            }
        }
        std::string value = LiteralValue(*text[0]);
        if (value.empty()) return "NULL";
        DateTime date;
        OraCode code = format.Parse(value, &date);
        if (code != ora::kSuccess) {
            Fail(code,
                 "the text " + text[0]->text + " does not match the date format " + format.Model());
            return "";
        }
        return DateValue(date, target);
    }

    // [owner.]name.NEXTVAL or .CURRVAL as the server's call, or empty.
    static std::string SequenceCall(const std::vector<const Node*>& v) {
        if (v.size() != 3 && v.size() != 5) return "";
        const Node* last = v.back();
        if (!last->IsWord("NEXTVAL") && !last->IsWord("CURRVAL")) return "";
        std::string name;
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            if (!v[i]->IsName() || !v[i + 1]->IsSymbol(".")) return "";
            name += (name.empty() ? "" : ".") + v[i]->text;
        }
        return Lower(last->Identifier()) + "(" + MakeString(name).text + ")";
    }

    const DmlContext& context_;
    OraCode code_ = ora::kSuccess;
    std::string detail_;
};

StoreKind KindOf(const std::vector<TargetColumn>& columns, std::string_view name) {
    std::string wanted = Lower(std::string(name));
    for (const TargetColumn& column : columns) {
        if (Lower(column.name) == wanted) return column.kind;
    }
    return StoreKind::kUnknown;
}

// The column a SET item or an INSERT column list names: its last part, unquoted.
std::string ColumnName(const Nodes& item) {
    std::vector<const Node*> v = Significant(item);
    return v.empty() ? "" : v.back()->Identifier();
}

void Insert(Writer* w, const Nodes& nodes, size_t at, const DmlContext& context, std::string* sql) {
    size_t into = NextSignificant(nodes, at + 1);
    if (into >= nodes.size() || !nodes[into].IsWord("INTO")) {
        w->Fail(ora::kMissingKeyword, "INSERT needs INTO");
        return;
    }
    size_t end = kNone;
    std::string name = DottedName(nodes, NextSignificant(nodes, into + 1), nodes.size(), &end);
    if (name.empty()) {
        w->Fail(ora::kInvalidTableName, "INSERT INTO needs a table");
        return;
    }
    size_t begin = NextSignificant(nodes, into + 1);
    std::string table = Render(nodes, begin, end);
    size_t next = NextSignificant(nodes, end);
    std::vector<std::string> names;
    std::string list;
    if (next < nodes.size() && nodes[next].IsGroup() && !nodes[next].IsSubquery()) {
        for (const Nodes& item : Items(nodes[next].inner, 0, nodes[next].inner.size())) {
            names.push_back(ColumnName(item));
        }
        list = " " + Render(Nodes{nodes[next]});
        next = NextSignificant(nodes, next + 1);
    }
    if (next < nodes.size() && !nodes[next].IsWord("VALUES")) {
        // The server would store the query's values by its own conversions (a DATE into a text
        // column in its format, not the session's).
        w->Fail(ora::kUnimplementedFeature, std::string("INSERT ... SELECT") + kNotYet);
        return;
    }
    size_t values = NextSignificant(nodes, next + 1);
    if (next >= nodes.size() || values >= nodes.size() || !nodes[values].IsGroup()) {
        w->Fail(ora::kMissingKeyword, "INSERT needs VALUES (...) or a query");
        return;
    }
    std::vector<TargetColumn> columns = context.columns(table);
    if (names.empty()) {
        for (const TargetColumn& column : columns) names.push_back(column.name);
    }
    std::string written;
    std::vector<Nodes> items = Items(nodes[values].inner, 0, nodes[values].inner.size());
    for (size_t k = 0; k < items.size(); ++k) {
        StoreKind kind = k < names.size() ? KindOf(columns, names[k]) : StoreKind::kUnknown;
        written += (k ? ", " : "") + w->Value(items[k], kind);
    }
    size_t after = NextSignificant(nodes, values + 1);
    if (after < nodes.size()) {
        w->Fail(ora::kNotProperlyEnded, "INSERT ... VALUES (...) ends at its values");
    }
    *sql = "INSERT INTO " + table + list + " VALUES (" + written + ")";
}

void Update(Writer* w, const Nodes& nodes, size_t at, const DmlContext& context, std::string* sql) {
    size_t begin = NextSignificant(nodes, at + 1);
    size_t set = FindWord(nodes, begin, nodes.size(), "SET");
    if (set == kNone) {
        w->Fail(ora::kMissingKeyword, "UPDATE needs SET");
        return;
    }
    size_t end = kNone;
    DottedName(nodes, begin, nodes.size(), &end);
    std::string table = end == kNone ? "" : Render(nodes, begin, end);
    std::vector<TargetColumn> columns = context.columns(table);
    size_t where = FindWord(nodes, set, nodes.size(), "WHERE");
    size_t stop = where == kNone ? nodes.size() : where;
    std::string assignments;
    for (const Nodes& item : Items(nodes, set + 1, stop)) {
        size_t equals = kNone;
        for (size_t i = 0; i < item.size(); ++i) {
            if (item[i].IsSymbol("=")) {
                equals = i;
                break;
            }
        }
        Nodes target(item.begin(),
                     item.begin() + static_cast<std::ptrdiff_t>(equals == kNone ? 0 : equals));
        std::vector<const Node*> parts = Significant(target);
        if (equals == kNone || parts.empty() || !parts.back()->IsName()) {
            w->Fail(ora::kUnimplementedFeature, "SET " + Render(item) + kNotYet);
            return;
        }
        Nodes value(item.begin() + static_cast<std::ptrdiff_t>(equals + 1), item.end());
        assignments +=
            std::string(assignments.empty() ? "" : ", ") + parts.back()->text + " = " +
            w->Value(value, KindOf(columns, parts.back()->Identifier()), Render(nodes, begin, set));
    }
    *sql = "UPDATE " + Render(nodes, begin, set) + "SET " + assignments;
    if (where != kNone) {
        Nodes condition(nodes.begin() + static_cast<std::ptrdiff_t>(where + 1), nodes.end());
        *sql += " WHERE " + w->Condition(Render(nodes, begin, set), condition);
    }
}

void Delete(Writer* w, const Nodes& nodes, size_t at, std::string* sql) {
    size_t begin = NextSignificant(nodes, at + 1);
    if (begin < nodes.size() && nodes[begin].IsWord("FROM"))
        begin = NextSignificant(nodes, begin + 1);
    size_t where = FindWord(nodes, begin, nodes.size(), "WHERE");
    std::string target = Render(nodes, begin, where == kNone ? nodes.size() : where);
    *sql = "DELETE FROM " + target;
    if (where != kNone) {
        Nodes condition(nodes.begin() + static_cast<std::ptrdiff_t>(where + 1), nodes.end());
        *sql += " WHERE " + w->Condition(target, condition);
    }
}

}  // namespace

OraCode TranslateDmlForServer(const Nodes& nodes, const DmlContext& context, std::string* sql,
                              std::string* detail) {
    Writer w(context);
    size_t first = NextSignificant(nodes, 0);
    if (first < nodes.size() && nodes[first].IsWord("INSERT")) {
        Insert(&w, nodes, first, context, sql);
    } else if (first < nodes.size() && nodes[first].IsWord("UPDATE")) {
        Update(&w, nodes, first, context, sql);
    } else if (first < nodes.size() && nodes[first].IsWord("DELETE")) {
        Delete(&w, nodes, first, sql);
    } else {
        w.Fail(ora::kInvalidStatement, "not an INSERT, UPDATE or DELETE");
    }
    if (w.code() != ora::kSuccess) {
        *detail = w.detail();
        sql->clear();
    }
    return w.code();
}

}  // namespace ociw32
