// link_writer.cpp: link comparisons.
#include "sqlgen/link_writer.h"

#include "sqlgen/name_formatter.h"

namespace quex::sqlgen {

// Writes table links as WHERE comparisons, with Oracle's (+) marker for outer joins.
// WriteLinkConditions pairs the columns of each link and puts LinkOperatorText between two
// PutLinkColumn calls; its written flag spans all links, so AND also joins one link to the next.
std::string_view LinkOperatorText(std::uint16_t op) {
    switch (op) {
        case QUEX_LINK_EQUAL:
        // The left outer (+) belongs after the to column, so WriteLinkConditions adds it once that
        // column is out; the right outer one follows the from column and fits in the operator
        // text.
        case QUEX_LINK_LEFT_OUTER: return " = ";
        case QUEX_LINK_RIGHT_OUTER: return " (+)= ";
        case QUEX_LINK_GREATER: return " > ";
        case QUEX_LINK_LESS: return " < ";
        case QUEX_LINK_GREATER_EQUAL: return " >= ";
        case QUEX_LINK_LESS_EQUAL: return " <= ";
        case QUEX_LINK_NOT_EQUAL: return " <> ";
        default: return {};
    }
}

namespace {

void PutLinkColumn(BuildContext& context, TableEntry& table, const FieldRef& column) {
    PutCleanedAlias(context.writer, table.alias, context.substitute);
    context.Put(".");
    PutQuotedIdentifier(context.writer, column.text);
}

}  // namespace

void WriteLinkConditions(BuildContext& context, const QueryDescription& description) {
    bool written = false;
    for (std::uint16_t l = 0; l < description.linkCount; ++l) {
        const LinkEntry& link = *description.links[l];
        for (std::uint16_t i = 0; i < link.fromColumnCount; ++i) {
            if (written) context.Put(" AND \r\n  ");
            written = true;
            PutLinkColumn(context, *link.fromTable, *link.fromColumns[i]);
            context.Put(LinkOperatorText(link.op));
            // With three from columns and two to columns, i = 2 takes to column 1 again.
            const std::uint16_t to = i < link.toColumnCount ? i : link.toColumnCount - 1;
            PutLinkColumn(context, *link.toTable, *link.toColumns[to]);
            if (link.op == QUEX_LINK_LEFT_OUTER) context.Put(" (+) ");
        }
    }
}

}  // namespace quex::sqlgen
