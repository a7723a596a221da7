// link_order.h: the order in which links chain outward from the report's starting tables.
#ifndef QUEX_SQLGEN_LINK_ORDER_H
#define QUEX_SQLGEN_LINK_ORDER_H

#include "quex/quex.h"

namespace quex::sqlgen {

// Writes every link's depth and sorts the host's link array by ascending depth, keeping the
// order of links of equal depth. A link's depth is the number of links in the chain that leads
// back from it to a table no link leads to, itself included: starting from its from table, each
// step takes the first link (in the host's order) whose to table has that alias, compared
// without regard to case. A chain that comes back to a table already passed stops after as many
// steps as there are links, and its depth is the link count plus 1. All depths are computed
// before the array is sorted. Called only with two or more links.
void OrderLinks(QueryDescription& description);

}  // namespace quex::sqlgen

#endif  // QUEX_SQLGEN_LINK_ORDER_H
