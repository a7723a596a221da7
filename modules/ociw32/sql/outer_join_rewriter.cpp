// outer_join_rewriter.cpp: from "(+)" conditions to LEFT JOIN ... ON.
#include "sql/outer_join_rewriter.h"

#include <set>
#include <vector>

namespace ociw32 {
namespace {

// One condition of the WHERE clause with what Analyzer found out about it. FROM items are given by
// their position in the list, and -1 means none.
struct Conjunct {
    Nodes nodes;
    int outer = -1;  // the FROM item its marks name
    bool marked = false;
    bool unresolvedMark = false;  // a mark after something that is no column of a FROM table
    bool twoOuterTables = false;
    bool hasOr = false;
    std::set<int> refs;  // FROM items whose columns it names
};

// Reads the tokens of a condition and notes its marks, its OR and the FROM items it names. It
// keeps references, so the item list has to outlive it.
class Analyzer {
public:
    Analyzer(const std::vector<FromItem>& items, SchemaLookup* schema)
        : items_(items), schema_(schema) {}

    // Groups are read by recursion into the same Conjunct, so marks and tables add up over the
    // whole condition. With FROM DEPT D, EMP E, the condition E.DEPTNO(+) = D.DEPTNO gives outer 1
    // and refs {0, 1}.
    void Analyze(const Nodes& nodes, Conjunct* c) {
        // The FROM item of the column just before the current token. Anything in between resets
        // it, because a mark belongs to the column it directly follows.
        int lastChain = -1;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const Node& node = nodes[i];
            if (!node.Significant()) continue;
            if (node.IsGroup()) {
                if (node.IsOuterJoinMark()) {
                    c->marked = true;
                    if (lastChain < 0) {
                        c->unresolvedMark = true;
                    } else if (c->outer >= 0 && c->outer != lastChain) {
                        c->twoOuterTables = true;
                    } else {
                        c->outer = lastChain;
                    }
                } else if (!node.IsSubquery()) {
                    Analyze(node.inner, c);
                }
                lastChain = -1;
                continue;
            }
            if (node.IsWord("OR")) c->hasOr = true;
            if (!node.IsName() || IsReservedWord(node)) {
                lastChain = -1;
                continue;
            }
            // A name chain: name (. name)*
            std::vector<size_t> parts{i};
            size_t j = NextSignificant(nodes, i + 1);
            while (j < nodes.size() && nodes[j].IsSymbol(".")) {
                size_t next = NextSignificant(nodes, j + 1);
                if (next >= nodes.size() || !nodes[next].IsName()) break;
                parts.push_back(next);
                j = NextSignificant(nodes, next + 1);
            }
            // In NVL(E.SAL, 0) the first name is a function, not a column. Its arguments are read
            // when the loop reaches the group.
            bool call = parts.size() == 1 && j < nodes.size() && nodes[j].IsGroup() &&
                        !nodes[j].IsOuterJoinMark();
            lastChain = call ? -1 : Resolve(nodes, parts);
            if (lastChain >= 0) c->refs.insert(lastChain);
            // Continues after the whole chain, so that a mark following it finds lastChain still
            // set.
            i = parts.back();
        }
    }

private:
    int Resolve(const Nodes& nodes, const std::vector<size_t>& parts) {
        std::string column = nodes[parts.back()].Identifier();
        if (parts.size() >= 2) {
            // The part just before the column decides, so SCOTT.EMP.SAL is looked up by EMP.
            std::string qualifier = nodes[parts[parts.size() - 2]].Identifier();
            // All aliases are tried before any table name. With FROM A B, B A the qualifier A
            // therefore means the second item, whose alias it is.
            for (size_t k = 0; k < items_.size(); ++k) {
                if (SameName(items_[k].alias, qualifier)) return static_cast<int>(k);
            }
            for (size_t k = 0; k < items_.size(); ++k) {
                if (SameName(items_[k].table, qualifier)) return static_cast<int>(k);
            }
            return -1;
        }
        // An unqualified column goes to the first table in FROM order that has it. Subqueries have
        // no table name and are passed over.
        for (size_t k = 0; k < items_.size(); ++k) {
            if (!items_[k].table.empty() && schema_->Column(items_[k].table, column) != nullptr) {
                return static_cast<int>(k);
            }
        }
        return -1;
    }

    const std::vector<FromItem>& items_;
    SchemaLookup* schema_;
};

// The conditions of [begin, end), through parentheses that hold only ANDs.
void CollectConjuncts(const Nodes& level, size_t begin, size_t end, std::vector<Nodes>* out) {
    bool hasOr;
    for (auto [b, e] : SplitConjuncts(level, begin, end, &hasOr)) {
        auto [tb, te] = Trim(level, b, e);
        if (tb >= te) continue;
        // Conditions in parentheses are taken apart so that each can go to a table of its own:
        // (A.X = B.X(+) AND A.Y = C.Y(+)) would otherwise count as one condition with two outer
        // tables.
        if (te - tb == 1 && level[tb].IsGroup() && !level[tb].IsSubquery() &&
            !level[tb].IsOuterJoinMark()) {
            bool innerOr;
            const Nodes& inner = level[tb].inner;
            // Called just for the flag. A group with an OR has to stay whole, since its parts
            // don't hold separately.
            SplitConjuncts(inner, 0, inner.size(), &innerOr);
            if (!innerOr) {
                CollectConjuncts(inner, 0, inner.size(), out);
                continue;
            }
        }
        out->emplace_back(level.begin() + static_cast<std::ptrdiff_t>(tb),
                          level.begin() + static_cast<std::ptrdiff_t>(te));
    }
}

// The marks have done their work once the table is known, and SQLite has no such syntax.
// Subqueries keep theirs, as they are not part of this block's joins.
void RemoveMarks(Nodes* nodes) {
    Nodes kept;
    kept.reserve(nodes->size());
    for (Node& node : *nodes) {
        if (node.IsOuterJoinMark()) continue;
        if (node.IsGroup() && !node.IsSubquery()) RemoveMarks(&node.inner);
        kept.push_back(std::move(node));
    }
    *nodes = std::move(kept);
}

void Append(Nodes* out, const Nodes& nodes) { out->insert(out->end(), nodes.begin(), nodes.end()); }

void AppendText(Nodes* out, std::string text) { out->push_back(MakeSpace(std::move(text))); }

// "(c1) AND (c2) ..."
void AppendConditions(Nodes* out, std::vector<Conjunct*>& conditions) {
    for (size_t k = 0; k < conditions.size(); ++k) {
        if (k > 0) out->push_back(MakeWord("AND"));
        if (k > 0) AppendText(out, " ");
        // Each condition gets its own parentheses, so an OR inside it can't combine with the ANDs
        // around it.
        out->push_back(MakeGroup(conditions[k]->nodes));
        AppendText(out, " ");
    }
}

// The ON conditions of each FROM item, the items each one needs before it, the conditions
// left for WHERE, and the order the items are joined in.
struct JoinPlan {
    // `on` and `depends` are indexed by FROM position, and `order` holds such positions. The
    // Conjunct pointers refer to the vector made by ReadConjuncts, which must neither be resized
    // nor go away while the plan is in use.
    std::vector<std::vector<Conjunct*>> on;
    std::vector<std::set<int>> depends;
    std::vector<Conjunct*> where;
    std::vector<size_t> order;
};

// Splits the WHERE clause into its conjuncts and finds the marks and tables of each.
std::vector<Conjunct> ReadConjuncts(const Nodes& nodes, const SelectBlock& block, size_t whereEnd,
                                    const std::vector<FromItem>& items, SchemaLookup* schema) {
    std::vector<Nodes> parts;
    CollectConjuncts(nodes, block.where + 1, whereEnd, &parts);
    std::vector<Conjunct> conjuncts(parts.size());
    Analyzer analyzer(items, schema);
    for (size_t k = 0; k < parts.size(); ++k) {
        // Moved in before the analysis, which fills the rest of the same element.
        conjuncts[k].nodes = std::move(parts[k]);
        analyzer.Analyze(conjuncts[k].nodes, &conjuncts[k]);
    }
    return conjuncts;
}

// Gives every marked conjunct to the table its marks name; the others stay in WHERE.
OraCode AssignConditions(std::vector<Conjunct>* conjuncts, JoinPlan* plan) {
    for (Conjunct& c : *conjuncts) {
        // An unmarked condition filters the joined rows, so it has to stay behind the joins. In an
        // ON it would no longer remove rows of the tables to the left.
        if (!c.marked) {
            plan->where.push_back(&c);
            continue;
        }
        if (c.hasOr) return ora::kOuterJoinInOr;
        if (c.twoOuterTables) return ora::kOneOuterTablePerPredicate;
        // Must come before the indexing below: for a mark without a column `outer` may still be
        // -1.
        if (c.unresolvedMark) return ora::kInvalidColumnName;
        RemoveMarks(&c.nodes);
        plan->on[static_cast<size_t>(c.outer)].push_back(&c);
        for (int ref : c.refs) {
            // The table itself is left out, otherwise it would wait for its own placement and look
            // like a cycle.
            if (ref != c.outer) plan->depends[static_cast<size_t>(c.outer)].insert(ref);
        }
    }
    return ora::kSuccess;
}

// Tables without marks first, in FROM order; then each marked table once all it depends on
// is placed, the earliest in FROM order first. 1416 when the dependencies form a cycle.
OraCode OrderTables(JoinPlan* plan) {
    size_t n = plan->on.size();
    std::vector<bool> placed(n, false);
    for (size_t k = 0; k < n; ++k) {
        if (plan->on[k].empty()) {
            plan->order.push_back(k);
            placed[k] = true;
        }
    }
    while (plan->order.size() < n) {
        bool progress = false;
        // Stops at the first table placed and starts again from the front, so an earlier table
        // that has just become ready goes next. If A needs B and B needs C, FROM A, B, C gives the
        // order C, B, A.
        for (size_t k = 0; k < n && !progress; ++k) {
            if (placed[k]) continue;
            bool ready = true;
            for (int d : plan->depends[k]) ready &= placed[static_cast<size_t>(d)];
            if (!ready) continue;
            // Happens when every table is marked but one depends on no other, as with E.SAL(+) = 3
            // on a single table. Clearing its conditions lets it open the FROM list without an ON.
            if (plan->order.empty()) {
                // Nothing to join to: Oracle then applies the conditions as plain filters.
                for (Conjunct* c : plan->on[k]) plan->where.push_back(c);
                plan->on[k].clear();
            }
            plan->order.push_back(k);
            placed[k] = true;
            progress = true;
        }
        // A whole pass placed nothing, so the tables left wait for each other, as in A.X(+) = B.X
        // AND B.Y(+) = A.Y.
        if (!progress) return ora::kTwoTablesOuterJoined;
    }
    return ora::kSuccess;
}

// The block with its FROM list joined as the plan says and the rest of WHERE after it.
Nodes WriteJoinedBlock(const Nodes& nodes, const SelectBlock& block, size_t whereEnd,
                       const std::vector<FromItem>& items, JoinPlan& plan) {
    Nodes out(nodes.begin(), nodes.begin() + static_cast<std::ptrdiff_t>(block.from + 1));
    AppendText(&out, " ");
    // The first table in the order has no ON conditions, which OrderTables sees to. Tables joined
    // by commas thus come before the LEFT JOINs, and each ON finds the tables it names already to
    // its left.
    for (size_t p = 0; p < plan.order.size(); ++p) {
        const FromItem& item = items[plan.order[p]];
        std::vector<Conjunct*>& on = plan.on[plan.order[p]];
        Nodes itemNodes(nodes.begin() + static_cast<std::ptrdiff_t>(item.begin),
                        nodes.begin() + static_cast<std::ptrdiff_t>(item.end));
        if (p > 0 && on.empty()) AppendText(&out, ", ");
        if (p > 0 && !on.empty()) {
            AppendText(&out, " ");
            out.push_back(MakeWord("LEFT"));
            AppendText(&out, " ");
            out.push_back(MakeWord("JOIN"));
            AppendText(&out, " ");
        }
        Append(&out, itemNodes);
        if (!on.empty()) {
            AppendText(&out, " ");
            out.push_back(MakeWord("ON"));
            AppendText(&out, " ");
            AppendConditions(&out, on);
        }
    }
    AppendText(&out, "\r\n");
    // When every condition has moved to an ON, the word WHERE has to go too.
    if (!plan.where.empty()) {
        out.push_back(MakeWord("WHERE"));
        AppendText(&out, " ");
        AppendConditions(&out, plan.where);
    }
    // The clauses after WHERE are copied as they were.
    out.insert(out.end(), nodes.begin() + static_cast<std::ptrdiff_t>(whereEnd), nodes.end());
    return out;
}

}  // namespace

// Looks into parentheses but not into subqueries, the same limits Analyze and RemoveMarks keep.
bool HasOuterJoinMark(const Nodes& nodes, size_t begin, size_t end) {
    for (size_t i = begin; i < end && i < nodes.size(); ++i) {
        const Node& node = nodes[i];
        if (node.IsOuterJoinMark()) return true;
        if (node.IsGroup() && !node.IsSubquery() &&
            HasOuterJoinMark(node.inner, 0, node.inner.size())) {
            return true;
        }
    }
    return false;
}

OraCode RewriteOuterJoins(Nodes* blockNodes, const SelectBlock& block, SchemaLookup* schema) {
    Nodes& nodes = *blockNodes;
    // Marks are looked for in WHERE alone, so a block without that clause is left as it is, with
    // success.
    if (block.where == kNone || block.from == kNone) return ora::kSuccess;
    size_t whereEnd = block.ClauseEnd(block.where);
    if (!HasOuterJoinMark(nodes, block.where + 1, whereEnd)) return ora::kSuccess;
    std::vector<FromItem> items = ReadFromItems(nodes, block);
    for (const FromItem& item : items) {
        // ANSI joins and "(+)" do not mix; SQLite then reports the mark as an error.
        if (item.join) return ora::kSuccess;
    }
    std::vector<Conjunct> conjuncts = ReadConjuncts(nodes, block, whereEnd, items, schema);
    JoinPlan plan;
    // One entry per FROM item has to exist before AssignConditions, which indexes without
    // checking.
    plan.on.resize(items.size());
    plan.depends.resize(items.size());
    OraCode code = AssignConditions(&conjuncts, &plan);
    if (code != ora::kSuccess) return code;
    code = OrderTables(&plan);
    if (code != ora::kSuccess) return code;
    // The new block is complete before it replaces the old one, and the steps before work on
    // copies, so an error leaves the nodes untouched. Afterwards the positions in `block` no
    // longer fit them.
    nodes = WriteJoinedBlock(nodes, block, whereEnd, items, plan);
    return ora::kSuccess;
}

}  // namespace ociw32
