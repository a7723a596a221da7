// nested_aggregates.cpp: finding aggregates of aggregates and splitting the items.
#include "sql/nested_aggregates.h"

namespace ociw32 {

bool IsAggregateName(std::string_view name) {
    return NameIn(name, {"COUNT", "SUM", "AVG", "MIN", "MAX", "STDDEV", "VARIANCE"});
}

namespace {

// Whether nodes (a level, not looking into subqueries) call an aggregate.
bool CallsAggregate(const Nodes& nodes, bool inside) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& node = nodes[i];
        if (!node.IsGroup() || node.IsSubquery()) continue;
        size_t before = PreviousSignificant(nodes, i);
        bool aggregate = before != kNone && nodes[before].kind == NodeKind::kWord &&
                         IsAggregateName(nodes[before].Identifier());
        if (aggregate && inside) return true;
        if (CallsAggregate(node.inner, inside || aggregate)) return true;
    }
    return false;
}

bool HoldsAggregate(const Expr& e) {
    if (e.kind == Expr::Kind::kCall && IsAggregateName(e.text)) return true;
    for (const Expr& arg : e.args) {
        if (HoldsAggregate(arg)) return true;
    }
    return false;
}

}  // namespace

std::string GroupItemName(size_t index) { return "ociw32_group_" + std::to_string(index + 1); }

bool HasNestedAggregate(const Nodes& level, size_t begin, size_t end) {
    Nodes list(level.begin() + static_cast<std::ptrdiff_t>(begin),
               level.begin() + static_cast<std::ptrdiff_t>(end));
    return CallsAggregate(list, false);
}

bool HasAggregate(const Nodes& level, size_t begin, size_t end) {
    Nodes list(level.begin() + static_cast<std::ptrdiff_t>(begin),
               level.begin() + static_cast<std::ptrdiff_t>(end));
    return CallsAggregate(list, true);
}

OraCode SplitNestedAggregates(Expr* item, std::vector<Expr>* inner) {
    if (item->kind == Expr::Kind::kColumn) return ora::kNotSingleGroupFunction;
    if (item->kind == Expr::Kind::kCall && IsAggregateName(item->text)) {
        // Over the groups, only what was computed per group can be aggregated.
        if (!HoldsAggregate(*item) || item->args.empty()) return ora::kNotSingleGroupFunction;
        bool nested = false;
        for (const Expr& arg : item->args) nested |= HoldsAggregate(arg);
        if (!nested) return ora::kNotSingleGroupFunction;
        for (Expr& arg : item->args) {
            if (!HoldsAggregate(arg)) continue;
            Expr read;
            read.kind = Expr::Kind::kColumn;
            read.text = read.column = GroupItemName(inner->size());
            read.type = arg.type;
            read.size = arg.size;
            inner->push_back(std::move(arg));
            arg = std::move(read);
        }
        return ora::kSuccess;
    }
    for (Expr& arg : item->args) {
        OraCode code = SplitNestedAggregates(&arg, inner);
        if (code != ora::kSuccess) return code;
    }
    return ora::kSuccess;
}

}  // namespace ociw32
