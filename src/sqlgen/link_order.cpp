// link_order.cpp: link depths and the stable sort by depth.
#include "sqlgen/link_order.h"

#include <algorithm>
#include <cstdint>

#include "sqlgen/name_formatter.h"

namespace quex::sqlgen {

namespace {

// The first link whose to table has alias, or null.
const LinkEntry* LinkInto(const QueryDescription& description, const char* alias) {
    for (std::uint16_t i = 0; i < description.linkCount; ++i) {
        const LinkEntry* link = description.links[i];
        if (AliasesEqualIgnoringCase(link->toTable->alias, alias)) return link;
    }
    return nullptr;
}

std::uint16_t DepthOf(const QueryDescription& description, const LinkEntry& link) {
    // Without a cycle a chain takes at most linkCount - 1 steps, so reaching linkCount steps
    // means it came back to a table already passed.
    const std::uint32_t maxSteps = description.linkCount;
    std::uint32_t depth = 1;
    const char* current = link.fromTable->alias;
    for (std::uint32_t steps = 0; steps < maxSteps; ++steps) {
        const LinkEntry* next = LinkInto(description, current);
        if (next == nullptr) break;
        ++depth;
        current = next->fromTable->alias;
    }
    // Only a cycle among 65,535 links reaches 65,536.
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(depth, UINT16_MAX));
}

}  // namespace

void OrderLinks(QueryDescription& description) {
    for (std::uint16_t i = 0; i < description.linkCount; ++i) {
        LinkEntry& link = *description.links[i];
        link.depth = DepthOf(description, link);
    }
    std::stable_sort(description.links, description.links + description.linkCount,
                     [](const LinkEntry* a, const LinkEntry* b) { return a->depth < b->depth; });
}

}  // namespace quex::sqlgen
