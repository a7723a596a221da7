// pg_ddl.cpp: CREATE, ALTER, DROP, TRUNCATE and RENAME for the server.
#include "pg/pg_ddl.h"

#include <cctype>
#include <initializer_list>
#include <utility>
#include <vector>

#include "sql/physical_clauses.h"

namespace ociw32 {
namespace {

constexpr const char* kNotYet = " is not supported on a PostgreSQL server by this client yet";

// A statement being read: its top-level nodes, the position of the next significant one, and
// the first refusal met.
class Reader {
public:
    Reader(const Nodes& nodes, bool bytewise, const QueryWriter* query)
        : nodes_(nodes), bytewise_(bytewise), query_(query) {}

    const Node* Peek() const { return at_ < nodes_.size() ? &nodes_[at_] : nullptr; }
    bool AtWord(std::string_view upper) const { return Peek() && Peek()->IsWord(upper); }
    bool AtEnd() const { return at_ >= nodes_.size(); }
    const Node& Take() {
        const Node& node = nodes_[at_];
        at_ = NextSignificant(nodes_, at_ + 1);
        return node;
    }
    bool TakeWord(std::string_view upper) {
        if (!AtWord(upper)) return false;
        Take();
        return true;
    }
    void Start() { at_ = NextSignificant(nodes_, 0); }
    size_t position() const { return at_; }
    // The text of the rest of the statement.
    std::string Rest() const {
        return at_ < nodes_.size() ? Render(nodes_, at_, nodes_.size()) : "";
    }

    OraCode Refuse(OraCode code, std::string why) {
        if (code_ == ora::kSuccess) {
            code_ = code;
            detail_ = std::move(why);
        }
        return code_;
    }
    OraCode NotYet(const std::string& what) {
        return Refuse(ora::kUnimplementedFeature, what + kNotYet);
    }
    // A CHECK condition, which goes to the server as written: only where it means the same
    // there (columns, literals without digits, comparisons, + - *, AND, OR, NOT, IN, BETWEEN,
    // IS NULL).
    void Check(const Nodes& nodes) {
        for (size_t i = 0; i < nodes.size() && code_ == ora::kSuccess; ++i) {
            const Node& node = nodes[i];
            size_t next = NextSignificant(nodes, i + 1);
            bool call = next < nodes.size() && nodes[next].IsGroup();
            bool plain = true;
            switch (node.kind) {
                case NodeKind::kGroup:
                    plain = !node.IsSubquery() && !node.IsOuterJoinMark();
                    if (plain) Check(node.inner);
                    break;
                case NodeKind::kWord:
                    plain = !call || IsReservedWord(node);
                    plain = plain && !IsAnyWordOf(node, {"SYSDATE", "USER", "UID", "ROWNUM", "LIKE",
                                                         "LEVEL", "PRIOR", "ROWID"});
                    plain = plain && (bytewise_ || !node.IsWord("BETWEEN"));
                    break;
                case NodeKind::kString:
                    plain = node.text.size() > 2 &&
                            node.text.find_first_of("0123456789") == std::string::npos;
                    break;
                case NodeKind::kSymbol:
                    plain = node.text == "=" || node.text == "<>" || node.text == "!=" ||
                            node.text == "^=" || node.text == "," || node.text == "." ||
                            node.text == "+" || node.text == "-" || node.text == "*" ||
                            (bytewise_ && (node.text == "<" || node.text == ">" ||
                                           node.text == "<=" || node.text == ">="));
                    break;
                case NodeKind::kEscape:
                    plain = false;
                    break;
                default:
                    break;
            }
            if (!plain) NotYet("the CHECK condition " + Render(nodes));
        }
    }
    // A query, as the translation writes it.
    std::string Query(const Nodes& nodes) {
        std::string sql, why;
        OraCode code = (*query_)(nodes, &sql, &why);
        if (code != ora::kSuccess) Refuse(code, why);
        return sql;
    }
    OraCode code() const { return code_; }
    const std::string& detail() const { return detail_; }

private:
    static bool IsAnyWordOf(const Node& node, std::initializer_list<std::string_view> words) {
        for (std::string_view word : words) {
            if (node.IsWord(word)) return true;
        }
        return false;
    }

    const Nodes& nodes_;
    bool bytewise_;
    const QueryWriter* query_;
    size_t at_ = 0;
    OraCode code_ = ora::kSuccess;
    std::string detail_;
};

bool IsAnyWord(const Node& node, std::initializer_list<std::string_view> words) {
    for (std::string_view word : words) {
        if (node.IsWord(word)) return true;
    }
    return false;
}

Nodes Slice(const Nodes& nodes, size_t begin, size_t end) {
    return Nodes(nodes.begin() + static_cast<std::ptrdiff_t>(begin),
                 nodes.begin() + static_cast<std::ptrdiff_t>(end));
}

// The items of a list: the ranges between its top-level commas.
std::vector<Nodes> Items(const Nodes& list) {
    std::vector<Nodes> items(1);
    for (const Node& node : list) {
        if (node.IsSymbol(",")) {
            items.emplace_back();
        } else {
            items.back().push_back(node);
        }
    }
    return items;
}

// The numbers of a type's size group: "(10)", "(8, 2)", "(20 BYTE)", "(*, 2)" (* as "*").
std::vector<std::string> SizeOf(const Node& group) {
    std::vector<std::string> numbers;
    for (const Node& node : group.inner) {
        if (node.kind == NodeKind::kNumber || node.IsSymbol("*")) numbers.push_back(node.text);
    }
    return numbers;
}

bool StartsConstraint(const Node& node) {
    return IsAnyWord(node, {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"});
}

// Reads the Oracle type at the reader (consuming it) and gives the server's; *rawSize the n
// of RAW(n), which the server's bytea does not keep.
std::string ServerType(Reader* r, std::string* rawSize) {
    if (r->AtEnd() || r->Peek()->kind != NodeKind::kWord) {
        r->Refuse(ora::kInvalidStatement, "a column needs a type");
        return "";
    }
    const Node& word = r->Take();
    std::vector<std::string> size;
    if (r->Peek() && r->Peek()->IsGroup()) size = SizeOf(r->Take());
    auto sized = [&](const char* name, const char* otherwise) -> std::string {
        if (size.empty()) return otherwise;
        return std::string(name) + "(" + size[0] + ")";
    };
    if (IsAnyWord(word, {"NUMBER", "NUMERIC", "DECIMAL", "DEC"})) {
        if (size.empty()) return "numeric";
        std::string precision = size[0] == "*" ? "38" : size[0];
        if (size.size() < 2) return "numeric(" + precision + ")";
        if (size[1].find('-') != std::string::npos) {
            r->NotYet("a NUMBER with a negative scale");
            return "";
        }
        return "numeric(" + precision + ", " + size[1] + ")";
    }
    if (IsAnyWord(word, {"INTEGER", "INT", "SMALLINT"})) return "numeric(38)";
    if (IsAnyWord(word, {"FLOAT", "REAL"})) return "double precision";
    if (word.IsWord("DOUBLE") && r->TakeWord("PRECISION")) return "double precision";
    if (IsAnyWord(word, {"VARCHAR2", "VARCHAR", "NVARCHAR2"})) {
        if (size.empty()) r->Refuse(ora::kInvalidStatement, "VARCHAR2 needs a length");
        return sized("varchar", "");
    }
    if (IsAnyWord(word, {"CHAR", "NCHAR", "CHARACTER"})) {
        if (word.IsWord("CHARACTER") && r->TakeWord("VARYING")) return sized("varchar", "");
        return sized("char", "char(1)");
    }
    if (word.IsWord("DATE")) return "timestamp(0)";
    if (word.IsWord("LONG")) {
        if (r->TakeWord("RAW")) return "bytea";
        r->TakeWord("VARCHAR");
        return "text";
    }
    if (word.IsWord("RAW")) {
        if (!size.empty()) *rawSize = size[0];
        return "bytea";
    }
    if (IsAnyWord(word, {"CLOB", "NCLOB"})) return "text";
    if (word.IsWord("BLOB")) return "bytea";
    r->NotYet("the type " + word.Identifier());
    return "";
}

// A column's DEFAULT value for the server: a literal as written ('' is NULL in Oracle),
// SYSDATE as the server's local time to the second.
std::string DefaultValue(Reader* r, const Node& value) {
    if (value.IsWord("SYSDATE")) return "LOCALTIMESTAMP(0)";
    if (value.kind == NodeKind::kString && value.text.size() <= 2) return "NULL";
    if (value.kind == NodeKind::kString || value.kind == NodeKind::kNumber ||
        value.IsWord("NULL")) {
        return value.text;
    }
    r->NotYet("the DEFAULT " + value.text);
    return "";
}

// The rest of a column definition (DEFAULT, constraints) from item[from] for the server.
std::string ColumnConstraints(Reader* r, const Nodes& item, size_t from) {
    std::string out;
    for (size_t i = from; i < item.size(); ++i) {
        const Node& node = item[i];
        if (node.IsWord("DEFAULT")) {
            size_t value = NextSignificant(item, i + 1);
            if (value >= item.size()) break;
            std::string sign;
            if (item[value].IsSymbol("-")) {
                sign = "-";
                value = NextSignificant(item, value + 1);
                if (value >= item.size()) break;
            }
            out += "DEFAULT " + sign + DefaultValue(r, item[value]);
            i = value;
            continue;
        }
        if (node.IsGroup() && i > 0) {
            size_t before = PreviousSignificant(item, i);
            if (before != kNone && item[before].IsWord("CHECK")) r->Check(node.inner);
        }
        out += Render(Nodes{node});
    }
    return out;
}

// One item of a column list: a column definition or a table constraint.
// ADD CONSTRAINT n PRIMARY KEY | UNIQUE (...): Oracle takes a unique index of that name made
// before as the key's index; the server takes it when told so (USING INDEX).
void NoteKeyIndex(const Nodes& item, const std::string& text, ServerDdl* out) {
    std::vector<const Node*> words;
    for (const Node& node : item) {
        if (node.Significant()) words.push_back(&node);
    }
    if (words.size() < 4 || !words[0]->IsWord("CONSTRAINT") || !words[1]->IsName()) return;
    bool primary = words[2]->IsWord("PRIMARY") && words[3]->IsWord("KEY");
    if (!primary && !words[2]->IsWord("UNIQUE")) return;
    std::string name = words[1]->text;
    out->keyIndexes.push_back({name, text,
                               "ADD CONSTRAINT " + name + (primary ? " PRIMARY KEY" : " UNIQUE") +
                                   " USING INDEX " + name});
}

std::string ListItem(Reader* outer, Nodes item, bool alter, ServerDdl* keys = nullptr) {
    item.resize(StripConstraintStates(&item, 0, item.size()));
    size_t first = NextSignificant(item, 0);
    if (first >= item.size()) return "";
    if (StartsConstraint(item[first])) {
        for (const Node& node : item) {
            if (node.IsGroup()) {
                size_t at = static_cast<size_t>(&node - item.data());
                size_t before = PreviousSignificant(item, at);
                if (before != kNone && item[before].IsWord("CHECK")) outer->Check(node.inner);
            }
        }
        std::string text = std::string(alter ? "ADD " : "") + Render(item, first, item.size());
        if (alter && keys != nullptr) NoteKeyIndex(item, text, keys);
        return text;
    }
    Reader r(item, true, nullptr);
    r.Start();
    std::string name = r.Take().text;
    std::string rawSize;
    std::string type = ServerType(&r, &rawSize);
    if (r.code() != ora::kSuccess) {
        outer->Refuse(r.code(), r.detail());
        return "";
    }
    std::string rest = ColumnConstraints(outer, item, r.position());
    std::string out = std::string(alter ? "ADD COLUMN " : "") + name + " " + type + " " + rest;
    if (!rawSize.empty()) out += " CHECK (octet_length(" + name + ") <= " + rawSize + ")";
    return out;
}

std::string ColumnList(Reader* r, const Node& group, bool alter, ServerDdl* keys = nullptr) {
    std::string out;
    for (const Nodes& item : Items(group.inner)) {
        std::string text = ListItem(r, item, alter, keys);
        if (text.empty()) continue;
        out += (out.empty() ? "" : ", ") + text;
    }
    return out;
}

// The text from the reader's position to the end with the physical clauses dropped.
std::string WithoutPhysicalClauses(const Nodes& nodes, size_t from) {
    if (from >= nodes.size()) return "";
    Nodes rest = Slice(nodes, from, nodes.size());
    rest.resize(StripPhysicalClauses(&rest, 0, rest.size()));
    return Render(rest);
}

bool Blank(const std::string& text) {
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

void CreateTable(Reader* r, const Nodes& nodes, ServerDdl* out) {
    std::string name = r->Take().text;
    std::string sql = "CREATE TABLE " + name;
    if (r->Peek() && r->Peek()->IsGroup()) sql += " (" + ColumnList(r, r->Take(), false) + ")";
    size_t as = FindWord(nodes, r->position(), nodes.size(), "AS");
    std::string rest = WithoutPhysicalClauses(nodes, r->position());
    if (as != kNone) {
        // The server would give the new columns types by its own rules.
        r->NotYet("CREATE TABLE ... AS a query");
    } else if (!Blank(rest)) {
        r->NotYet("the table clause" + rest);
    }
    out->sql = sql;
}

void CreateIndex(Reader* r, const Nodes& nodes, bool unique, ServerDdl* out) {
    size_t on = FindWord(nodes, r->position(), nodes.size(), "ON");
    size_t group = kNone;
    for (size_t i = on; on != kNone && i < nodes.size(); ++i) {
        if (nodes[i].IsGroup()) {
            group = i;
            break;
        }
    }
    if (group == kNone) {
        r->Refuse(ora::kInvalidStatement, "an index needs its columns");
        return;
    }
    out->sql = std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " +
               Render(nodes, r->position(), group + 1);
}

void CreateView(Reader* r, const Nodes& nodes, bool replace, ServerDdl* out) {
    size_t as = FindWord(nodes, r->position(), nodes.size(), "AS");
    if (as == kNone) {
        r->Refuse(ora::kMissingKeyword, "a view needs AS and its query");
        return;
    }
    std::string head = Render(nodes, r->position(), as);
    size_t end = nodes.size();
    bool checkOption = false;
    for (size_t i = PreviousSignificant(nodes, end); i != kNone && i > as;
         i = PreviousSignificant(nodes, i)) {
        if (nodes[i].IsGroup()) break;
        size_t next = NextSignificant(nodes, i + 1);
        if (nodes[i].IsWord("WITH") && next < nodes.size() &&
            (nodes[next].IsWord("READ") || nodes[next].IsWord("CHECK"))) {
            checkOption = nodes[next].IsWord("CHECK");
            end = i;
            break;
        }
    }
    std::string query = r->Query(Slice(nodes, NextSignificant(nodes, as + 1), end));
    out->sql = std::string("CREATE ") + (replace ? "OR REPLACE " : "") + "VIEW " + head + " AS " +
               query + (checkOption ? " WITH CHECK OPTION" : "");
}

// The options of CREATE or ALTER SEQUENCE in the server's words.
std::string SequenceOptions(Reader* r) {
    std::string out;
    while (!r->AtEnd() && r->code() == ora::kSuccess) {
        const Node& word = r->Take();
        auto number = [&]() {
            std::string value;
            if (r->Peek() && (r->Peek()->IsSymbol("-") || r->Peek()->IsSymbol("+"))) {
                value = r->Take().text;
            }
            if (!r->Peek() || r->Peek()->kind != NodeKind::kNumber) {
                r->Refuse(ora::kInvalidNumber, "a sequence option needs a number");
                return value;
            }
            return value + r->Take().text;
        };
        if (word.IsWord("START") || word.IsWord("INCREMENT")) {
            r->Take();  // WITH, BY
            out += " " + word.Identifier() + (word.IsWord("START") ? " WITH " : " BY ") + number();
        } else if (word.IsWord("MAXVALUE") || word.IsWord("MINVALUE")) {
            std::string value = number();
            // The server's sequences are 64-bit; a limit beyond is no limit there.
            std::string digits = value[0] == '-' ? value.substr(1) : value;
            bool beyond = digits.size() > 18;
            out += beyond ? " NO " + word.Identifier() : " " + word.Identifier() + " " + value;
        } else if (IsAnyWord(word, {"NOMAXVALUE", "NOMINVALUE", "NOCYCLE"})) {
            out += " NO " + word.Identifier().substr(2);
        } else if (word.IsWord("CYCLE")) {
            out += " CYCLE";
        } else if (word.IsWord("CACHE")) {
            out += " CACHE " + number();
        } else if (!IsAnyWord(word, {"NOCACHE", "ORDER", "NOORDER"})) {
            r->Refuse(ora::kBadSequenceOption, "the sequence option " + word.text);
        }
    }
    return out;
}

void AlterTable(Reader* r, const Nodes& nodes, ServerDdl* out) {
    std::string name = r->Take().text;
    out->table = name;
    std::string actions;
    auto add = [&](const std::string& text) {
        if (!text.empty()) actions += (actions.empty() ? " " : ", ") + text;
    };
    while (!r->AtEnd() && r->code() == ora::kSuccess) {
        if (r->TakeWord("ADD")) {
            if (r->Peek() && r->Peek()->IsGroup()) {
                add(ColumnList(r, r->Take(), true, out));
                continue;
            }
            add(ListItem(r, Slice(nodes, r->position(), nodes.size()), true, out));
            break;
        }
        if (r->TakeWord("MODIFY")) {
            std::vector<Nodes> items;
            if (r->Peek() && r->Peek()->IsGroup()) {
                items = Items(r->Take().inner);
            } else {
                items.push_back(Slice(nodes, r->position(), nodes.size()));
                while (!r->AtEnd()) r->Take();
            }
            for (Nodes& item : items) {
                item.resize(StripConstraintStates(&item, 0, item.size()));
                Reader m(item, true, nullptr);
                m.Start();
                if (m.AtEnd()) continue;
                std::string column = "ALTER COLUMN " + m.Take().text;
                if (m.Peek() && m.Peek()->kind == NodeKind::kWord &&
                    !IsAnyWord(*m.Peek(), {"DEFAULT", "NOT", "NULL", "CONSTRAINT"})) {
                    std::string rawSize;
                    std::string type = ServerType(&m, &rawSize);
                    if (!rawSize.empty()) m.NotYet("a RAW column's new size");
                    add(column + " TYPE " + type);
                }
                while (!m.AtEnd() && m.code() == ora::kSuccess) {
                    if (m.TakeWord("CONSTRAINT")) {
                        m.Take();  // a NOT NULL constraint's name is not kept by the server
                    } else if (m.TakeWord("DEFAULT")) {
                        if (!m.AtEnd()) add(column + " SET DEFAULT " + DefaultValue(&m, m.Take()));
                    } else if (m.TakeWord("NOT") && m.TakeWord("NULL")) {
                        add(column + " SET NOT NULL");
                    } else if (m.TakeWord("NULL")) {
                        add(column + " DROP NOT NULL");
                    } else {
                        m.NotYet("MODIFY with " + m.Take().text);
                    }
                }
                if (m.code() != ora::kSuccess) r->Refuse(m.code(), m.detail());
            }
            continue;
        }
        if (r->TakeWord("DROP")) {
            if (r->TakeWord("CONSTRAINT")) {
                add("DROP CONSTRAINT " + r->Take().text);
                r->TakeWord("CASCADE");
            } else if (r->TakeWord("COLUMN")) {
                add("DROP COLUMN " + r->Take().text);
            } else if (r->Peek() && r->Peek()->IsGroup()) {
                for (const Nodes& item : Items(r->Take().inner)) add("DROP COLUMN " + Render(item));
            } else {
                r->NotYet("ALTER TABLE ... DROP " + r->Rest());
            }
            continue;
        }
        if (r->TakeWord("RENAME")) {
            add("RENAME " + r->Rest());
            break;
        }
        std::string rest = WithoutPhysicalClauses(nodes, r->position());
        if (!Blank(rest)) r->NotYet("ALTER TABLE with" + rest);
        break;
    }
    if (!actions.empty()) out->sql = "ALTER TABLE " + name + actions;
}

void Drop(Reader* r, ServerDdl* out) {
    const Node& what = r->Take();
    if (what.IsWord("TABLE")) {
        std::string name = r->Take().text;
        bool cascade = false;
        while (!r->AtEnd()) {
            const Node& word = r->Take();
            if (word.IsWord("CASCADE")) cascade = true;
        }
        out->sql = "DROP TABLE " + name;
        if (cascade) out->dropReferencesTo = name;
        return;
    }
    if (IsAnyWord(what, {"VIEW", "INDEX", "SEQUENCE"})) {
        out->sql = "DROP " + what.Identifier() + " " + r->Take().text;
        return;
    }
    r->NotYet("DROP " + what.Identifier());
}

}  // namespace

OraCode TranslateDdlForServer(const Nodes& nodes, bool bytewise, const QueryWriter& query,
                              ServerDdl* out, std::string* detail) {
    *out = ServerDdl{};
    Reader r(nodes, bytewise, &query);
    r.Start();
    if (r.TakeWord("CREATE")) {
        bool replace = r.TakeWord("OR") && r.TakeWord("REPLACE");
        bool unique = r.TakeWord("UNIQUE");
        bool bitmap = !unique && r.TakeWord("BITMAP");
        bool force = r.TakeWord("FORCE") || r.TakeWord("NOFORCE");
        if (r.TakeWord("GLOBAL")) {
            r.NotYet(
                "a GLOBAL TEMPORARY table (the server's temporary tables end with the "
                "session)");
        } else if (r.TakeWord("TABLE")) {
            CreateTable(&r, nodes, out);
        } else if (!force && r.TakeWord("INDEX")) {
            CreateIndex(&r, nodes, unique, out);
        } else if (!unique && !bitmap && r.TakeWord("VIEW")) {
            CreateView(&r, nodes, replace, out);
        } else if (r.TakeWord("SEQUENCE")) {
            std::string name = r.Take().text;
            out->sql = "CREATE SEQUENCE " + name + SequenceOptions(&r);
        } else {
            r.NotYet("CREATE " + r.Rest());
        }
    } else if (r.TakeWord("ALTER")) {
        if (r.TakeWord("TABLE")) {
            AlterTable(&r, nodes, out);
        } else if (r.TakeWord("SEQUENCE")) {
            std::string name = r.Take().text;
            out->sql = "ALTER SEQUENCE " + name + SequenceOptions(&r);
        } else {
            r.NotYet("ALTER " + r.Rest());
        }
    } else if (r.TakeWord("DROP")) {
        Drop(&r, out);
    } else if (r.TakeWord("TRUNCATE") && r.TakeWord("TABLE")) {
        out->sql = "TRUNCATE TABLE " + r.Take().text;
    } else if (r.TakeWord("RENAME")) {
        out->sql = "ALTER TABLE " + r.Rest();
    } else {
        r.NotYet(r.Rest());
    }
    if (r.code() != ora::kSuccess) {
        *detail = r.detail();
        *out = ServerDdl{};
    }
    return r.code();
}

}  // namespace ociw32
