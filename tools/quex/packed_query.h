// packed_query.h: a report description packed into the host's query description records.
//
// PackedQuery lays a Report out as a report engine does: one byte-packed record per table,
// field, link, condition, value and sort, each list an array of pointers, and every text a
// writable copy of its own (the library cleans aliases in place, in each record that holds
// one). The PackedQuery owns all of it; description() stays valid, and the library may write
// into it as it does during a build, until the PackedQuery is destroyed. The library's own
// replacements of date values (literals it allocates) are not owned here.
#ifndef QUEX_TOOL_PACKED_QUERY_H
#define QUEX_TOOL_PACKED_QUERY_H

#include <memory>
#include <string>
#include <vector>

#include "quex/quex.h"
#include "report.h"

namespace quex::tool {

class PackedQuery {
public:
    explicit PackedQuery(const Report& report);
    PackedQuery(const PackedQuery&) = delete;
    PackedQuery& operator=(const PackedQuery&) = delete;

    QueryDescription* description() { return top_; }

private:
    template <class Record>
    Record* New();
    template <class Record>
    Record** NewArray(size_t count);
    char* Text(const std::string& text);
    FieldRef* Ref(const ReportColumn& column, uint16_t dataType);
    FieldRef* ColumnRef(const std::string& name);
    SelectionEntry* Selection(const ReportCondition& condition);
    SelectionEntry* Marker(uint16_t marker);

    // Every record, array and text lives in a block of its own, as a host allocates them.
    std::vector<std::shared_ptr<void>> blocks_;
    QueryDescription* top_ = nullptr;
};

}  // namespace quex::tool

#endif
