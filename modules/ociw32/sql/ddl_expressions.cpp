// ddl_expressions.cpp: column lists scoped, and their CHECK and DEFAULT groups re-emitted.
#include "sql/ddl_expressions.h"

#include "sql/ddl_rewriter.h"
#include "sql/expression_typer.h"
#include "sql/select_block.h"

namespace ociw32 {
namespace {

bool IsClauseWord(const Node& node) {
    for (const char* word : {"CONSTRAINT", "NOT", "NULL", "DEFAULT", "PRIMARY", "UNIQUE", "CHECK",
                             "REFERENCES", "FOREIGN", "COLLATE"}) {
        if (node.IsWord(word)) return true;
    }
    return false;
}

// The columns the items of a column list [begin, end) declare, with their declared types.
ScopeTable DeclaredColumns(const Nodes& list, size_t begin, size_t end, const std::string& table) {
    ScopeTable scope;
    scope.alias = table;
    scope.derived = true;
    for (auto [b, e] : SplitList(list, begin, end, ",")) {
        size_t name = NextSignificant(list, b);
        if (name >= e || !list[name].IsName() || IsClauseWord(list[name])) continue;
        size_t type = NextSignificant(list, name + 1);
        size_t stop = type;
        while (stop < e && !IsClauseWord(list[stop])) stop = NextSignificant(list, stop + 1);
        ScopeTable::Column column;
        column.name = list[name].Identifier();
        column.type = DeclaredValueType(type < stop ? Render(list, type, stop) : "");
        scope.columns.push_back(std::move(column));
    }
    return scope;
}

// Whether the CHECK at list[at] is one the DDL rewrite wrote to hold a column's size: it is
// SQLite's text already.
bool IsSizeCheck(const Nodes& list, size_t at) {
    size_t name = PreviousSignificant(list, at);
    size_t constraint = name == kNone ? kNone : PreviousSignificant(list, name);
    return constraint != kNone && list[constraint].IsWord("CONSTRAINT") &&
           list[name].Identifier().rfind(kSizeCheckPrefix, 0) == 0;
}

ScopeTable Existing(const std::string& table) {
    ScopeTable scope;
    scope.alias = scope.table = table;
    return scope;
}

class ListTranslator {
public:
    ListTranslator(std::vector<ScopeTable> scope, const TranslationContext& context)
        : scope_(std::move(scope)), context_(context) {}

    // Re-emits the group after every CHECK and DEFAULT of list[begin, end).
    OraCode Translate(Nodes* list, size_t begin, size_t end) {
        for (size_t i = begin; i < end && i < list->size(); ++i) {
            if (!(*list)[i].IsWord("CHECK") && !(*list)[i].IsWord("DEFAULT")) continue;
            size_t group = NextSignificant(*list, i + 1);
            if (group >= list->size() || !(*list)[group].IsGroup()) continue;
            if (IsSizeCheck(*list, i)) continue;
            OraCode code = Expression(&(*list)[group].inner);
            if (code != ora::kSuccess) return code;
        }
        return ora::kSuccess;
    }

private:
    OraCode Expression(Nodes* inner) {
        Expr expr;
        OraCode error = ora::kSuccess;
        if (!ParseWhole(inner, 0, inner->size(), context_.subqueries, &expr, &error)) {
            return error != ora::kSuccess ? error : ora::kUnimplementedFeature;
        }
        TypeExpression(&expr, scope_, context_.schema);
        std::string text;
        OraCode code = context_.emitter->Emit(expr, &text);
        if (code != ora::kSuccess) return code;
        Nodes written;
        if (Tokenize(text, &written) != ora::kSuccess) return ora::kInternalError;
        *inner = std::move(written);
        return ora::kSuccess;
    }

    std::vector<ScopeTable> scope_;
    const TranslationContext& context_;
};

}  // namespace

OraCode TranslateDdlExpressions(Nodes* nodes, const TranslationContext& context) {
    Nodes& level = *nodes;
    size_t first = NextSignificant(level, 0);
    if (first >= level.size()) return ora::kSuccess;
    size_t table = FindWord(level, first, level.size(), "TABLE");
    if (table == kNone) return ora::kSuccess;
    size_t name = NextSignificant(level, table + 1);
    if (name >= level.size() || !level[name].IsName()) return ora::kSuccess;
    std::string tableName = level[name].Identifier();
    if (level[first].IsWord("CREATE")) {
        // The column list: the first group after the name, unless the table is made AS a query.
        for (size_t i = name + 1; i < level.size(); ++i) {
            if (level[i].IsWord("AS")) return ora::kSuccess;
            if (!level[i].IsGroup()) continue;
            Nodes& list = level[i].inner;
            std::vector<ScopeTable> scope{DeclaredColumns(list, 0, list.size(), tableName)};
            // An item written for a table that is there (ALTER TABLE ADD, MODIFY) also sees
            // the table's columns.
            if (context.schema->Columns(tableName) != nullptr) scope.push_back(Existing(tableName));
            ListTranslator translator(std::move(scope), context);
            return translator.Translate(&list, 0, list.size());
        }
        return ora::kSuccess;
    }
    if (!level[first].IsWord("ALTER")) return ora::kSuccess;
    // ADD [COLUMN] column definition: the new column beside the table's own.
    size_t add = FindWord(level, name, level.size(), "ADD");
    if (add == kNone) return ora::kSuccess;
    size_t begin = NextSignificant(level, add + 1);
    if (begin < level.size() && level[begin].IsWord("COLUMN")) ++begin;
    ListTranslator translator(
        {DeclaredColumns(level, begin, level.size(), tableName), Existing(tableName)}, context);
    return translator.Translate(&level, begin, level.size());
}

}  // namespace ociw32
