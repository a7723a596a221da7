// pg_translation.cpp: the catalog read, the name folding, DUAL and the translation's call.
#include "pg/pg_translation.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "pg/libpq_module.h"
#include "pg/pg_emitter.h"
#include "sql/dialect_rewriter.h"
#include "sql/select_block.h"

namespace ociw32 {
namespace {

struct ResultFree {
    void operator()(PGresult* result) const { Libpq().PQclear(result); }
};

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The server's type text (format_type) as the Oracle type text the typer reads; empty for a
// type without an Oracle type.
std::string OracleDeclaredType(std::string_view type) {
    std::string_view args;
    if (size_t open = type.find('('); open != std::string_view::npos) {
        size_t close = type.find(')', open);
        if (close == std::string_view::npos) return {};
        args = type.substr(open, close + 1 - open);
        // timestamp(0) without time zone: the precision stands inside the name.
        if (StartsWith(type.substr(close + 1), " without time zone")) return "DATE";
        if (close + 1 != type.size()) return {};
        type = type.substr(0, open);
    }
    if (type == "numeric") return "NUMBER" + std::string(args);
    if (type == "smallint") return "NUMBER(5)";
    if (type == "integer") return "NUMBER(10)";
    if (type == "bigint") return "NUMBER(19)";
    if (type == "real" || type == "double precision") return "FLOAT";
    if (type == "character varying") return "VARCHAR2" + std::string(args);
    if (type == "character") return "CHAR" + std::string(args.empty() ? "(1)" : args);
    if (type == "text") return "LONG";
    if (type == "date" || type == "timestamp" || type == "timestamp without time zone") {
        return "DATE";
    }
    if (type == "bytea") return "LONG RAW";
    return {};
}

// DUAL's one row, for a server that has no such table.
constexpr const char* kDualRow = "(SELECT 'X' AS DUMMY)";

// DUAL becomes its row, and an inline view without a name gets one (the server needs it).
OraCode PrepareFromItems(Nodes* level) {
    for (Node& node : *level) {
        if (node.IsGroup()) {
            OraCode code = PrepareFromItems(&node.inner);
            if (code != ora::kSuccess) return code;
        }
    }
    std::vector<SelectBlock> blocks = FindSelectBlocks(*level);
    for (size_t b = blocks.size(); b-- > 0;) {
        std::vector<FromItem> items = ReadFromItems(*level, blocks[b]);
        for (size_t k = items.size(); k-- > 0;) {
            const FromItem& item = items[k];
            if (item.subquery && item.alias.empty() && !item.join) {
                std::string name = "ociw32_view" + std::to_string(b) + "_" + std::to_string(k);
                Nodes alias{MakeSpace(), MakeWord(std::move(name))};
                level->insert(level->begin() + static_cast<std::ptrdiff_t>(item.end), alias.begin(),
                              alias.end());
                continue;
            }
            if (item.subquery || item.join || item.name == kNone || item.link != kNone ||
                item.ownerBegin != kNone || (*level)[item.name].kind != NodeKind::kWord ||
                !SameName(item.table, "DUAL")) {
                continue;
            }
            std::string text =
                std::string(kDualRow) + (SameName(item.alias, "DUAL") ? " DUAL" : "");
            Nodes row;
            if (Tokenize(text, &row) != ora::kSuccess) return ora::kInternalError;
            level->erase(level->begin() + static_cast<std::ptrdiff_t>(item.name));
            level->insert(level->begin() + static_cast<std::ptrdiff_t>(item.name), row.begin(),
                          row.end());
        }
    }
    return ora::kSuccess;
}

}  // namespace

void FoldQuotedNames(Nodes* nodes) {
    for (Node& node : *nodes) {
        if (node.IsGroup()) FoldQuotedNames(&node.inner);
        if (node.kind != NodeKind::kQuoted) continue;
        bool lower = std::any_of(node.text.begin(), node.text.end(), [](char c) {
            return std::islower(static_cast<unsigned char>(c));
        });
        if (lower) continue;
        for (char& c : node.text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
}

std::vector<ColumnInfo> ReadServerColumns(PGconn* connection, std::string_view table) {
    // An unquoted name is folded to lower case by the server; a name that holds lower case
    // was quoted as it is.
    std::string name(table);
    bool lower = std::any_of(name.begin(), name.end(),
                             [](char c) { return std::islower(static_cast<unsigned char>(c)); });
    if (!lower) {
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const char* sql =
        "SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull "
        "FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
        "WHERE c.relname = $1 AND c.relkind IN ('r', 'v', 'm', 'p', 'f') "
        "AND pg_catalog.pg_table_is_visible(c.oid) AND a.attnum > 0 AND NOT a.attisdropped "
        "ORDER BY a.attnum";
    const char* values[] = {name.c_str()};
    std::unique_ptr<PGresult, ResultFree> result(
        Libpq().PQexecParams(connection, sql, 1, nullptr, values, nullptr, nullptr, 0));
    std::vector<ColumnInfo> columns;
    if (Libpq().PQresultStatus(result.get()) != PGRES_TUPLES_OK) return columns;
    for (int row = 0; row < Libpq().PQntuples(result.get()); ++row) {
        ColumnInfo info;
        info.name = Libpq().PQgetvalue(result.get(), row, 0);
        info.declared = OracleDeclaredType(Libpq().PQgetvalue(result.get(), row, 1));
        info.notNull = Libpq().PQgetvalue(result.get(), row, 2)[0] == 't';
        columns.push_back(std::move(info));
    }
    return columns;
}

OraCode TranslateQueryForServer(const Nodes& nodes, PGconn* connection,
                                const DateFormat& sessionFormat, std::string* sql,
                                std::string* detail) {
    Nodes work = nodes;
    FoldQuotedNames(&work);
    OraCode code = PrepareFromItems(&work);
    if (code != ora::kSuccess) return code;
    SchemaLookup schema(
        [connection](std::string_view table) { return ReadServerColumns(connection, table); });
    PgEmitter emitter(sessionFormat);
    std::string reason;
    code = RewriteQueryFor(&work, &schema, &emitter, &emitter, sql, &reason);
    if (code == ora::kSuccess) {
        while (!sql->empty() && std::isspace(static_cast<unsigned char>(sql->back()))) {
            sql->pop_back();
        }
        return code;
    }
    if (reason.empty() && code == ora::kUnimplementedFeature) {
        reason =
            "the statement holds a form that this client does not yet translate for a "
            "PostgreSQL server (a clause part its typed translation does not read)";
    }
    if (!reason.empty()) *detail = std::move(reason);
    return code;
}

}  // namespace ociw32
