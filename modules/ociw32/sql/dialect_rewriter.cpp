// dialect_rewriter.cpp: the order of the rewrites and the block-level ones.
#include "sql/dialect_rewriter.h"

#include "sql/clause_translator.h"
#include "sql/ddl_expressions.h"
#include "sql/ddl_rewriter.h"
#include "sql/dml_translator.h"
#include "sql/lexical_rewriter.h"
#include "sql/outer_join_rewriter.h"
#include "sql/select_block.h"
#include "sql/sqlite_emitter.h"

namespace ociw32 {
namespace {

SelectBlock FirstBlock(const Nodes& block) { return FindSelectBlocks(block).front(); }

OraCode StripOwners(Nodes* block, SchemaLookup* schema) {
    std::vector<FromItem> items = ReadFromItems(*block, FirstBlock(*block));
    for (size_t k = items.size(); k-- > 0;) {
        const FromItem& item = items[k];
        if (item.link != kNone) {
            // A database link names an attached database (CREATE DATABASE LINK attaches it).
            if (item.linkEnd == kNone || !schema->IsDatabaseName(item.linkName)) {
                return ora::kRemoteDatabaseNotFound;
            }
            Nodes remote{MakeQuoted(item.linkName), MakeSymbol("."), (*block)[item.name]};
            block->erase(block->begin() + static_cast<std::ptrdiff_t>(item.begin),
                         block->begin() + static_cast<std::ptrdiff_t>(item.linkEnd));
            block->insert(block->begin() + static_cast<std::ptrdiff_t>(item.begin), remote.begin(),
                          remote.end());
            continue;
        }
        if (item.ownerBegin == kNone) continue;
        block->erase(block->begin() + static_cast<std::ptrdiff_t>(item.ownerBegin),
                     block->begin() + static_cast<std::ptrdiff_t>(item.ownerEnd));
    }
    return ora::kSuccess;
}

void OrderNulls(Nodes* block) {
    SelectBlock positions = FirstBlock(*block);
    if (positions.orderBy == kNone) return;
    size_t by = NextSignificant(*block, positions.orderBy + 1);
    auto items = SplitList(*block, by + 1, positions.end, ",");
    for (size_t k = items.size(); k-- > 0;) {
        auto [begin, end] = Trim(*block, items[k].first, items[k].second);
        if (begin >= end || FindWord(*block, begin, end, "NULLS") != kNone) continue;
        bool descending = (*block)[end - 1].IsWord("DESC");
        Nodes tail{MakeSpace(), MakeWord("NULLS"), MakeSpace(),
                   MakeWord(descending ? "FIRST" : "LAST")};
        block->insert(block->begin() + static_cast<std::ptrdiff_t>(end), tail.begin(), tail.end());
    }
}

OraCode RewriteBlock(Nodes* block, SchemaLookup* schema) {
    SelectBlock positions = FirstBlock(*block);
    if (positions.listBegin != positions.select + 1) {
        Node& quantifier = (*block)[NextSignificant(*block, positions.select + 1)];
        if (quantifier.IsWord("UNIQUE")) quantifier.text = "DISTINCT";
    }
    OraCode code = StripOwners(block, schema);
    if (code != ora::kSuccess) return code;
    code = RewriteOuterJoins(block, FirstBlock(*block), schema);
    if (code != ora::kSuccess) return code;
    OrderNulls(block);
    return ora::kSuccess;
}

// operatorsOutside: whether / and || outside the level's SELECT blocks are rewritten by tokens
// (the text of DML the typed translation does not read); DDL has its expressions emitted.
OraCode RewriteLevel(Nodes* level, const TranslationContext& context,
                     std::vector<ValueType>* itemTypes = nullptr, bool operatorsOutside = true);

// Puts what the block's translation asks for around it: a select list over its rows, or a
// row limit and the sort of the limited rows.
OraCode Wrap(const BlockWrapping& wrapping, Nodes* block) {
    std::string before, after;
    if (!wrapping.outerList.empty()) {
        before = "SELECT " + wrapping.outerList + " FROM ";
        // A subquery in FROM needs a name on some servers.
        after = " ociw32_groups ";
    } else if (wrapping.rowLimit != kNoRowLimit) {
        Nodes limit;
        // The OFFSET keeps SQLite from flattening the limited block into the query that sorts
        // it (a subquery with an OFFSET is never flattened): flattened, the limit would take
        // the first rows after the sort.
        std::string clause = " LIMIT " + std::to_string(wrapping.rowLimit) + " OFFSET 0";
        if (Tokenize(clause, &limit) != ora::kSuccess) {
            return ora::kInternalError;
        }
        block->insert(block->end(), limit.begin(), limit.end());
        before = "SELECT * FROM ";
        after = " ociw32_limited " + wrapping.outerOrder + " ";
    } else {
        return ora::kSuccess;
    }
    Nodes wrapped, tail;
    if (Tokenize(before, &wrapped) != ora::kSuccess || Tokenize(after, &tail) != ora::kSuccess) {
        return ora::kInternalError;
    }
    wrapped.push_back(MakeGroup(std::move(*block)));
    wrapped.insert(wrapped.end(), tail.begin(), tail.end());
    *block = std::move(wrapped);
    return ora::kSuccess;
}

// itemTypes, when given, gets the types of the first block's select items.
OraCode RewriteLevel(Nodes* level, const TranslationContext& context,
                     std::vector<ValueType>* itemTypes, bool operatorsOutside) {
    auto outside = [&](size_t begin, size_t end, Nodes* out) {
        if (operatorsOutside) {
            return AppendRewrittenOperators(*level, begin, end, context.subqueries, out);
        }
        out->insert(out->end(), level->begin() + static_cast<std::ptrdiff_t>(begin),
                    level->begin() + static_cast<std::ptrdiff_t>(end));
        return ora::kSuccess;
    };
    for (size_t i = 0; i < level->size(); ++i) {
        Node& node = (*level)[i];
        if (!node.IsWord("MINUS")) continue;
        size_t next = NextSignificant(*level, i + 1);
        if (next < level->size() && ((*level)[next].IsWord("SELECT") || (*level)[next].IsGroup())) {
            node.text = "EXCEPT";
        }
    }
    Nodes out;
    size_t at = 0;
    std::vector<SelectBlock> blocks = FindSelectBlocks(*level);
    for (const SelectBlock& positions : blocks) {
        OraCode code = outside(at, positions.select, &out);
        if (code != ora::kSuccess) return code;
        Nodes block(level->begin() + static_cast<std::ptrdiff_t>(positions.select),
                    level->begin() + static_cast<std::ptrdiff_t>(positions.end));
        BlockWrapping wrapping;
        code = TranslateBlockExpressions(&block, context, &wrapping);
        if (code != ora::kSuccess) return code;
        // Blocks side by side at one level are the branches of a set operation, which compares
        // whole rows: Oracle takes no LONG or LONG RAW item there.
        for (size_t k = 0; blocks.size() > 1 && k < wrapping.itemTypes.size(); ++k) {
            if (!IsLong(wrapping.itemTypes[k])) continue;
            return context.emitter->RefuseStatement(
                ora::kIllegalLongUse,
                "select item " + std::to_string(k + 1) +
                    " is LONG or LONG RAW, which a set operation cannot take");
        }
        code = RewriteBlock(&block, context.schema);
        if (code != ora::kSuccess) return code;
        if (itemTypes != nullptr && at == 0 && wrapping.outerList.empty()) {
            *itemTypes = wrapping.itemTypes;
        }
        if (blocks.size() == 1 && !wrapping.treeOrder.empty()) {
            Nodes order;
            if (Tokenize(wrapping.treeOrder, &order) != ora::kSuccess) return ora::kInternalError;
            block.insert(block.end(), order.begin(), order.end());
        }
        code = Wrap(wrapping, &block);
        if (code != ora::kSuccess) return code;
        out.insert(out.end(), block.begin(), block.end());
        at = positions.end;
    }
    // The text between blocks (an INSERT's or UPDATE's own clauses, a set operator) by tokens.
    OraCode code = outside(at, level->size(), &out);
    if (code != ora::kSuccess) return code;
    *level = std::move(out);
    return ora::kSuccess;
}

// The rewrite of a whole statement through context (its subquery translator is set here).
OraCode RewriteStatement(Nodes* nodes, StatementKind kind, TranslationContext context,
                         std::vector<ValueType>* itemTypes, std::string* sql) {
    SubqueryTranslator subqueries = [&context](Nodes* inner) {
        return RewriteLevel(inner, context);
    };
    context.subqueries = &subqueries;
    bool handled = false;
    OraCode code = ora::kSuccess;
    if (kind == StatementKind::kDml) code = TranslateDml(nodes, context, &handled);
    if (kind == StatementKind::kDdl) code = TranslateDdlExpressions(nodes, context);
    if (code == ora::kSuccess && !handled) {
        code = RewriteLevel(nodes, context, itemTypes, kind != StatementKind::kDdl);
    }
    if (code != ora::kSuccess) return code;
    sql->clear();
    RenderTo(*nodes, sql);
    return ora::kSuccess;
}

}  // namespace

OraCode RewriteQueryFor(Nodes* nodes, SchemaLookup* schema, ExpressionEmitter* emitter,
                        HierarchyTarget* tree, std::string* sql, std::string* reason,
                        std::vector<ValueType>* itemTypes) {
    OraCode code = RewriteLexical(nodes);
    if (code != ora::kSuccess) return code;
    TranslationContext context;
    context.schema = schema;
    context.emitter = emitter;
    context.tree = tree;
    context.treeOnly = true;
    code = RewriteStatement(nodes, StatementKind::kQuery, context, itemTypes, sql);
    *reason = emitter->Reason();
    return code;
}

OraCode RewriteDialect(Nodes* nodes, StatementKind kind, SchemaLookup* schema,
                       const DateFormat& dateFormat, std::string* sql,
                       std::vector<ValueType>* itemTypes, std::string* reason) {
    if (kind == StatementKind::kDdl) RewriteDdl(nodes);
    OraCode code = RewriteLexical(nodes);
    if (code != ora::kSuccess) return code;
    SqliteEmitter emitter(dateFormat);
    TranslationContext context;
    context.schema = schema;
    context.emitter = &emitter;
    context.tree = &emitter;
    code = RewriteStatement(nodes, kind, context, itemTypes, sql);
    if (reason != nullptr) *reason = emitter.Reason();
    return code;
}

}  // namespace ociw32
