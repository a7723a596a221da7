// row_limit.cpp: the rows each comparison of ROWNUM with a number lets through.
#include "sql/row_limit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "sql/nested_aggregates.h"

namespace ociw32 {
namespace {

// The comparison with the sides exchanged: n < ROWNUM is ROWNUM > n.
std::string Mirrored(const std::string& op) {
    if (op == "<") return ">";
    if (op == ">") return "<";
    if (op == "<=") return ">=";
    if (op == ">=") return "<=";
    return op;
}

// The rows that pass ROWNUM op n, numbered 1, 2, ... as they pass: kNoRowLimit when all do.
std::int64_t RowsThrough(const std::string& op, double n) {
    bool whole = std::floor(n) == n;
    auto atLeastZero = [](double v) { return static_cast<std::int64_t>(std::max(0.0, v)); };
    if (op == "<") return atLeastZero(std::ceil(n) - 1);
    if (op == "<=") return atLeastZero(std::floor(n));
    if (op == "=") return n == 1 ? 1 : 0;
    if (op == ">") return n < 1 ? kNoRowLimit : 0;
    if (op == ">=") return n <= 1 ? kNoRowLimit : 0;
    // <>: the rows before n pass; row n fails and every later row is numbered n again.
    if (whole && n >= 1) return atLeastZero(n - 1);
    return kNoRowLimit;
}

// Whether e is ROWNUM op number (either way round); *rows gets what it lets through.
bool IsRowLimit(const Expr& e, std::int64_t* rows) {
    if (e.kind != Expr::Kind::kCompare) return false;
    const Expr& a = e.args[0];
    const Expr& b = e.args[1];
    bool rowFirst = a.kind == Expr::Kind::kRowNumber && b.kind == Expr::Kind::kNumber;
    bool rowSecond = b.kind == Expr::Kind::kRowNumber && a.kind == Expr::Kind::kNumber;
    if (!rowFirst && !rowSecond) return false;
    double n = std::strtod((rowFirst ? b : a).text.c_str(), nullptr);
    *rows = RowsThrough(rowFirst ? e.text : Mirrored(e.text), n);
    return true;
}

Expr Conjunction(std::vector<Expr> parts) {
    if (parts.size() == 1) return std::move(parts.front());
    Expr all;
    if (parts.empty()) {
        Expr one;
        one.kind = Expr::Kind::kNumber;
        one.text = "1";
        one.type = ValueType::kNumber;
        all.kind = Expr::Kind::kCompare;
        all.text = "=";
        all.args = {one, one};
        return all;
    }
    all.kind = Expr::Kind::kAnd;
    all.args = std::move(parts);
    return all;
}

}  // namespace

bool UsesRowNumber(const Expr& e) {
    if (e.kind == Expr::Kind::kRowNumber) return true;
    return std::any_of(e.args.begin(), e.args.end(), UsesRowNumber);
}

OraCode CheckRowNumberInGroups(const Expr& e, bool groupBy) {
    if (e.kind == Expr::Kind::kRowNumber) {
        return groupBy ? ora::kNotGroupByExpression : ora::kNotSingleGroupFunction;
    }
    if (e.kind == Expr::Kind::kCall && IsAggregateName(e.text)) {
        return UsesRowNumber(e) ? ora::kUnimplementedFeature : ora::kSuccess;
    }
    for (const Expr& arg : e.args) {
        OraCode code = CheckRowNumberInGroups(arg, groupBy);
        if (code != ora::kSuccess) return code;
    }
    return ora::kSuccess;
}

bool SplitFirstRowsOr(Expr* condition, const std::string& position, Expr* before) {
    std::vector<Expr> conjuncts;
    if (condition->kind == Expr::Kind::kAnd) {
        conjuncts = condition->args;
    } else {
        conjuncts.push_back(*condition);
    }
    std::vector<Expr> others;
    Expr* alternatives = nullptr;
    std::optional<Expr> found;
    for (Expr& conjunct : conjuncts) {
        if (!UsesRowNumber(conjunct)) {
            others.push_back(std::move(conjunct));
            continue;
        }
        if (found) return false;
        found = std::move(conjunct);
    }
    if (!found) return false;
    alternatives = &*found;
    while (alternatives->kind == Expr::Kind::kGroup) alternatives = &alternatives->args[0];
    if (alternatives->kind != Expr::Kind::kOr) return false;
    bool replaced = false;
    for (Expr& alternative : alternatives->args) {
        if (!UsesRowNumber(alternative)) continue;
        std::int64_t rows;
        // Only a limit to the first rows found keeps the count independent of Q: after the
        // first n rows the comparison is false for good.
        if (replaced || !IsRowLimit(alternative, &rows) || rows == kNoRowLimit) return false;
        if (alternative.text == "=" || alternative.text == "<>" ||
            (alternative.args[0].kind == Expr::Kind::kRowNumber ? alternative.text[0] == '>'
                                                                : alternative.text[0] == '<')) {
            if (!(alternative.text == "=" && rows == 1)) return false;
        }
        Expr place;
        place.kind = Expr::Kind::kColumn;
        place.text = position;
        place.type = ValueType::kNumber;
        Expr count;
        count.kind = Expr::Kind::kNumber;
        count.text = std::to_string(rows);
        count.type = ValueType::kNumber;
        alternative = Expr{};
        alternative.kind = Expr::Kind::kCompare;
        alternative.text = "<=";
        alternative.type = ValueType::kNumber;
        alternative.args = {std::move(place), std::move(count)};
        replaced = true;
    }
    if (!replaced) return false;
    *before = Conjunction(std::move(others));
    *condition = std::move(*found);
    return true;
}

OraCode TakeRowLimit(Expr* condition, std::int64_t* limit) {
    *limit = kNoRowLimit;
    std::vector<Expr> conjuncts;
    if (condition->kind == Expr::Kind::kAnd) {
        conjuncts = std::move(condition->args);
    } else {
        conjuncts.push_back(std::move(*condition));
    }
    std::vector<Expr> kept;
    for (Expr& conjunct : conjuncts) {
        std::int64_t rows;
        if (!IsRowLimit(conjunct, &rows)) {
            if (UsesRowNumber(conjunct)) return ora::kUnimplementedFeature;
            kept.push_back(std::move(conjunct));
        } else if (rows != kNoRowLimit) {
            *limit = *limit == kNoRowLimit ? rows : std::min(*limit, rows);
        }
    }
    Expr rest;
    if (kept.empty()) {
        Expr one;
        one.kind = Expr::Kind::kNumber;
        one.text = "1";
        one.type = ValueType::kNumber;
        rest.kind = Expr::Kind::kCompare;
        rest.text = "=";
        rest.args = {one, one};
    } else if (kept.size() == 1) {
        rest = std::move(kept.front());
    } else {
        rest.kind = Expr::Kind::kAnd;
        rest.args = std::move(kept);
    }
    *condition = std::move(rest);
    return ora::kSuccess;
}

}  // namespace ociw32
