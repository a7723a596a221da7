// expression_typer.cpp: column resolution and Oracle's typing rules for operators and
// functions.
#include "sql/expression_typer.h"

#include <string_view>

#include "column_shape.h"
#include "sql/declared_type.h"

namespace ociw32 {
namespace {

ValueType FromOracleType(std::int16_t oracleType) {
    switch (oracleType) {
        case oratype::kNumber:
            return ValueType::kNumber;
        case oratype::kChar:
            return ValueType::kChar;
        case oratype::kVarchar2:
            return ValueType::kVarchar2;
        case oratype::kDate:
            return ValueType::kDate;
        case oratype::kRaw:
            return ValueType::kRaw;
        case oratype::kLong:
            return ValueType::kLong;
        case oratype::kLongRaw:
            return ValueType::kLongRaw;
        default:
            return ValueType::kUnknown;
    }
}

class Typer {
public:
    Typer(const std::vector<ScopeTable>& scope, SchemaLookup* schema)
        : scope_(scope), schema_(schema) {}

    void Type(Expr* e);

private:
    void TypeColumn(Expr* e);
    void TypeCall(Expr* e);
    void TypeArithmetic(Expr* e);
    bool ColumnOf(const ScopeTable& table, const std::string& column, Expr* e);

    const std::vector<ScopeTable>& scope_;
    SchemaLookup* schema_;
};

bool Typer::ColumnOf(const ScopeTable& table, const std::string& column, Expr* e) {
    if (table.derived) {
        for (const ScopeTable::Column& c : table.columns) {
            if (!SameName(c.name, column)) continue;
            e->type = c.type;
            e->size = c.size;
            e->declared = c.shape;
            return true;
        }
        return false;
    }
    if (table.table.empty()) return false;
    const std::vector<ColumnInfo>* columns = schema_->Columns(table.table, table.database);
    if (columns == nullptr) return false;
    for (const ColumnInfo& info : *columns) {
        if (!SameName(info.name, column)) continue;
        ColumnShape shape;
        ShapeFromDeclaredType(info.declared, &shape);
        e->type = FromOracleType(shape.oracleType);
        if (IsText(e->type) && shape.sizeKnown) e->size = shape.size;
        shape.nullable = !info.notNull;
        e->declared = std::move(shape);
        return true;
    }
    return false;
}

void Typer::TypeColumn(Expr* e) {
    if (!e->qualifier.empty()) {
        // The first table whose alias matches settles the matter: if it lacks the column, no other
        // table is tried and the type stays as it was.
        for (const ScopeTable& table : scope_) {
            if (!SameName(table.alias, e->qualifier)) continue;
            ColumnOf(table, e->column, e);
            return;
        }
        return;
    }
    // An unqualified name belongs to the one table that has it; with a subquery in the FROM
    // list, or in an inner query that may see an outer query's columns, the owner is unsure.
    const ScopeTable* owner = nullptr;
    for (const ScopeTable& table : scope_) {
        // A table with neither a name nor known columns might own the column too, so the search
        // ends with nothing typed, even if an owner was already found.
        if (table.table.empty() && !table.derived) return;
        // The search writes into a throwaway Expr, since a later table may turn out to have the
        // column as well. DEPTNO found in both EMP and DEPT leaves e untouched; ENAME found in EMP
        // alone is looked up again below and typed.
        Expr probe;
        if (!ColumnOf(table, e->column, &probe)) continue;
        if (owner != nullptr) return;
        owner = &table;
    }
    if (owner != nullptr) ColumnOf(*owner, e->column, e);
}

void Typer::TypeArithmetic(Expr* e) {
    ValueType left = e->args[0].type;
    ValueType right = e->args[1].type;
    bool unknown = left == ValueType::kUnknown || right == ValueType::kUnknown;
    // With + and - the unknown side decides the result: HIREDATE - X is a DATE if X is a number
    // but a NUMBER if X is a date. * and / give a NUMBER whatever their operands are.
    bool additive = e->text == "+" || e->text == "-";
    if (additive && unknown) {
        // An unknown operand may be a date, and then so may the result.
        e->type = ValueType::kUnknown;
    } else if (e->text == "+" && (left == ValueType::kDate) != (right == ValueType::kDate)) {
        e->type = ValueType::kDate;
    } else if (e->text == "-" && left == ValueType::kDate && right != ValueType::kDate) {
        e->type = ValueType::kDate;
    } else {
        // Reached by DATE - DATE, which counts days, and by operands that are not dates, texts
        // included, because arithmetic reads those as numbers.
        e->type = ValueType::kNumber;
    }
}

// Needs the arguments typed already. A missing argument counts as kUnknown, and a function not
// named here leaves e->type as it was.
void Typer::TypeCall(Expr* e) {
    const std::string& name = e->text;
    auto argType = [&](size_t i) {
        return i < e->args.size() ? e->args[i].type : ValueType::kUnknown;
    };
    if (NameIn(name, {"SYSDATE", "TO_DATE", "ADD_MONTHS", "LAST_DAY", "NEXT_DAY", "NEW_TIME"})) {
        e->type = ValueType::kDate;
    } else if (NameIn(name, {"TRUNC", "ROUND"})) {
        // TRUNC and ROUND work on dates and numbers alike. An unknown argument keeps the result
        // unknown, since calling it a number could hide a date.
        ValueType first = argType(0);
        e->type =
            first == ValueType::kDate || first == ValueType::kUnknown ? first : ValueType::kNumber;
    } else if (NameIn(name, {"NVL", "MIN", "MAX", "GREATEST", "LEAST"})) {
        e->type = argType(0);
        // NVL(NULL, SAL) takes its type from SAL, as a bare NULL says nothing about the result.
        if (e->type == ValueType::kNull) e->type = argType(1);
        // CHAR values compare blank-padded, and that should not carry over to a computed text. MIN
        // and MAX return one of the column's own values, so they stay CHAR.
        if (e->type == ValueType::kChar && name != "MIN" && name != "MAX") {
            e->type = ValueType::kVarchar2;
        }
    } else if (name == "DECODE") {
        // The arguments run value, search, result, so index 2 is the first result: DECODE(X, 1,
        // 'a', 'b') is typed from 'a' and becomes VARCHAR2.
        e->type = argType(2);
        if (e->type == ValueType::kChar) e->type = ValueType::kVarchar2;
    } else if (NameIn(
                   name,
                   {"COUNT", "SUM",   "AVG",    "LENGTH",   "INSTR", "TO_NUMBER", "MOD",
                    "ABS",   "SIGN",  "CEIL",   "FLOOR",    "SQRT",  "POWER",     "MONTHS_BETWEEN",
                    "ASCII", "VSIZE", "STDDEV", "VARIANCE", "EXP",   "LN",        "LOG"})) {
        e->type = ValueType::kNumber;
    } else if (NameIn(name, {"TO_CHAR", "SUBSTR", "UPPER", "LOWER", "INITCAP", "LTRIM", "RTRIM",
                             "LPAD", "RPAD", "REPLACE", "TRANSLATE", "CHR", "SOUNDEX", "CONCAT",
                             "RAWTOHEX", "OCIW32_CONCAT"})) {
        e->type = ValueType::kVarchar2;
    }
}

void Typer::Type(Expr* e) {
    for (Expr& arg : e->args) Type(&arg);
    switch (e->kind) {
        case Expr::Kind::kColumn:
            TypeColumn(e);
            break;
        case Expr::Kind::kString:
            e->type = ValueType::kChar;
            e->size = static_cast<std::int32_t>(e->text.size()) - 2;
            break;
        case Expr::Kind::kNumber:
        case Expr::Kind::kRowNumber:
        case Expr::Kind::kLevel:
            e->type = ValueType::kNumber;
            break;
        case Expr::Kind::kNull:
            e->type = ValueType::kNull;
            break;
        case Expr::Kind::kDate:
            e->type = ValueType::kDate;
            break;
        case Expr::Kind::kCall:
            TypeCall(e);
            break;
        case Expr::Kind::kNegate:
            e->type = ValueType::kNumber;
            break;
        case Expr::Kind::kArithmetic:
            TypeArithmetic(e);
            break;
        case Expr::Kind::kConcat:
            e->type = ValueType::kVarchar2;
            break;
        case Expr::Kind::kPrior:
        case Expr::Kind::kGroup:
            e->type = e->args[0].type;
            e->size = e->args[0].size;
            break;
        case Expr::Kind::kCase: {
            size_t first = e->hasOperand ? 2 : 1;
            if (first < e->args.size()) e->type = e->args[first].type;
            if (e->type == ValueType::kChar) e->type = ValueType::kVarchar2;
            break;
        }
        default:
            break;
    }
}

}  // namespace

ValueType DeclaredValueType(std::string_view declared) {
    ColumnShape shape;
    ShapeFromDeclaredType(declared, &shape);
    return FromOracleType(shape.oracleType);
}

ValueType OracleValueType(std::int16_t oracleType) { return FromOracleType(oracleType); }

// Annotates the tree in place; scope and schema are used only during the call. The tree has to
// come from a completed parse, because operators and groups read their args without checking the
// count. schema is dereferenced for any named table that is not derived.
void TypeExpression(Expr* expr, const std::vector<ScopeTable>& scope, SchemaLookup* schema) {
    Typer(scope, schema).Type(expr);
}

}  // namespace ociw32
