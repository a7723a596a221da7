// pg_number_masks.cpp: numbers written by an Oracle number format model in server SQL.
//
// The model is read here, by the client's own reader, so its shape is fixed when the SQL is
// written: each place of the integer part becomes a choice between the value's digit, a
// leading zero and a blank, each group separator a comma or a blank, and the sign, currency
// and brackets go where the client puts them. The value is rounded on the 15 significant
// digits the client keeps. Scientific notation (EEEE) is refused: the client rounds its
// mantissa in binary, which decimals cannot follow exactly.
#include <string>
#include <vector>

#include "format/number_model.h"
#include "pg/pg_call.h"
#include "pg/pg_masks.h"

namespace ociw32 {
namespace {

std::string Quoted(const std::string& text) { return PgQuote(text); }

// The blanks, sign and currency around the body, as the client writes them.
std::string Framed(const NumberModel& model) {
    using Sign = NumberModel::Sign;
    std::string prefix;
    if (model.sign == Sign::kDefault) prefix = "CASE WHEN ociw32_neg THEN '-' ELSE ' ' END";
    if (model.sign == Sign::kLeading) prefix = "CASE WHEN ociw32_neg THEN '-' ELSE '+' END";
    if (model.sign == Sign::kBrackets) prefix = "CASE WHEN ociw32_neg THEN '<' ELSE ' ' END";
    if (!model.currencyAfter && !model.currency.empty()) {
        prefix += (prefix.empty() ? "" : " || ") + Quoted(model.currency);
    }
    std::string suffix;
    if (model.currencyAfter) suffix += " || " + Quoted(model.currency);
    if (model.sign == Sign::kTrailing) suffix += " || CASE WHEN ociw32_neg THEN '-' ELSE '+' END";
    if (model.sign == Sign::kTrailingMinus) {
        suffix += " || CASE WHEN ociw32_neg THEN '-' ELSE ' ' END";
    }
    if (model.sign == Sign::kBrackets) suffix += " || CASE WHEN ociw32_neg THEN '>' ELSE ' ' END";
    // The prefix goes right before the first character that is no blank.
    std::string lead = "(length(ociw32_body) - length(ltrim(ociw32_body, ' ')))";
    std::string framed = prefix.empty() ? "ociw32_body" + suffix
                                        : "left(ociw32_body, " + lead + ") || " + prefix +
                                              " || substr(ociw32_body, " + lead + " + 1)" + suffix;
    // The model's width is kept: the leading blanks give room to the prefix.
    std::string width = std::to_string(model.width);
    std::string kept =
        "CASE WHEN ltrim(ociw32_t, ' ') = '' THEN ociw32_t ELSE substr(ociw32_t, 1 + LEAST("
        "GREATEST(length(ociw32_t) - " +
        width + ", 0), length(ociw32_t) - length(ltrim(ociw32_t, ' ')))) END";
    if (model.fill) kept = "btrim(" + kept + ", ' ')";
    return "(SELECT " + kept + " FROM (SELECT " + framed +
           " AS ociw32_t OFFSET 0) AS ociw32_framed)";
}

// The integer part's places and separators, and the point and fraction.
std::string Body(const NumberModel& model) {
    const std::string& places = model.integerPart;
    size_t zeroFrom = places.find('0');
    // rank[k]: for a digit place, its count from the right among the places (1 = units).
    std::vector<int> rank(places.size(), 0);
    int count = 0;
    for (size_t k = places.size(); k-- > 0;) {
        if (places[k] != ',') rank[k] = ++count;
    }
    auto digitAt = [&](size_t k) {
        std::string j = std::to_string(rank[k]);
        bool zero = zeroFrom != std::string::npos && k >= zeroFrom;
        return "CASE WHEN length(ociw32_i) >= " + j + " THEN substr(ociw32_i, length(ociw32_i) - " +
               j + " + 1, 1) ELSE " + (zero ? "'0'" : "' '") + " END";
    };
    std::string body;
    for (size_t k = 0; k < places.size(); ++k) {
        std::string part;
        if (places[k] != ',') {
            part = digitAt(k);
        } else {
            // A separator with no digit to its left is a blank; the places to the left of a
            // blank are blanks too.
            size_t left = k;
            while (left > 0 && places[left - 1] == ',') --left;
            if (left == 0) {
                part = "' '";
            } else {
                bool zero = zeroFrom != std::string::npos && left - 1 >= zeroFrom;
                part = zero ? "','"
                            : "CASE WHEN length(ociw32_i) >= " + std::to_string(rank[left - 1]) +
                                  " THEN ',' ELSE ' ' END";
            }
        }
        body += (body.empty() ? "" : " || ") + part;
    }
    if (model.point) body += (body.empty() ? "" : " || ") + std::string("'.' || ociw32_f");
    return body.empty() ? "''" : body;
}

PgWritten Fixed(const std::string& numeric, NumberModel model) {
    if (model.shift > 0) model.integerPart.append(static_cast<size_t>(model.shift), '9');
    std::string f = std::to_string(model.fractionDigits);
    size_t placeCount = 0;
    for (char c : model.integerPart) placeCount += c != ',';
    std::string places = std::to_string(placeCount);
    std::string scale = std::to_string(model.fractionDigits + model.shift);
    // s: the value's magnitude in units of its last fraction digit; a: its digits, at least one
    // before the fraction; i and f: the integer and fraction digits.
    std::string scaled =
        "round(" + PgFifteenDigits("abs(ociw32_v) * power(CAST(10 AS numeric), " + scale + ")") +
        ")";
    std::string digits = "CASE WHEN length(CAST(ociw32_s AS text)) <= " + f +
                         " THEN lpad(CAST(ociw32_s AS text), " + f +
                         " + 1, '0') ELSE CAST(ociw32_s AS text) END";
    std::string integer = "left(ociw32_a, length(ociw32_a) - " + f + ")";
    if (model.fractionDigits > 0) {
        integer = "CASE WHEN " + integer + " = '0' THEN '' ELSE " + integer + " END";
    }
    std::string overflow = "length(ociw32_i) > " + places;
    if (placeCount == 0) overflow += " AND ociw32_i <> '0'";
    std::string width = std::to_string(model.width);
    std::string zero = model.blankZero
                           ? " WHEN ociw32_s = 0 THEN " +
                                 std::string(model.fill ? "NULL" : "repeat(' ', " + width + ")")
                           : "";
    std::string body = "(SELECT " + Framed(model) + " FROM (SELECT " + Body(model) +
                       " AS ociw32_body OFFSET 0) AS ociw32_b)";
    std::string out =
        "(SELECT CASE WHEN ociw32_v IS NULL THEN NULL WHEN " + overflow + " THEN repeat('#', " +
        width + ")" + zero + " ELSE NULLIF(" + body +
        ", '') END FROM (SELECT ociw32_v, ociw32_s, ociw32_neg, " + integer +
        " AS ociw32_i, right(ociw32_a, " + f +
        ") AS ociw32_f FROM (SELECT ociw32_v, ociw32_s, ociw32_v < 0 AND ociw32_s <> 0 AS "
        "ociw32_neg, " +
        digits + " AS ociw32_a FROM (SELECT ociw32_v, " + scaled +
        " AS ociw32_s FROM (SELECT CAST(" + numeric +
        " AS numeric) AS ociw32_v OFFSET 0) AS ociw32_n OFFSET 0) AS ociw32_q OFFSET 0) AS "
        "ociw32_r OFFSET 0) AS ociw32_p)";
    return PgSql(out);
}

// Roman numerals of 1 to 3999, right-aligned in 15 places; any other value is 15 #.
PgWritten Roman(const std::string& numeric, const NumberModel& model) {
    auto cased = [&model](std::string numeral) {
        if (model.romanLower) {
            for (char& c : numeral) c = static_cast<char>(c | 0x20);
        }
        return numeral;
    };
    auto digit = [&](const char* one, const char* five, const char* ten, const std::string& d) {
        std::string out = "CASE " + d;
        const std::string o = one, v = five, x = ten;
        const std::string forms[] = {"", o,     o + o,     o + o + o,     o + v,
                                     v,  v + o, v + o + o, v + o + o + o, o + x};
        for (int k = 1; k <= 9; ++k) {
            out += " WHEN " + std::to_string(k) + " THEN " + Quoted(cased(forms[k]));
        }
        return out + " ELSE '' END";
    };
    std::string n = "ociw32_n";
    std::string roman = "repeat(" + Quoted(cased("M")) + ", " + n + " / 1000) || " +
                        digit("C", "D", "M", "(" + n + " / 100 % 10)") + " || " +
                        digit("X", "L", "C", "(" + n + " / 10 % 10)") + " || " +
                        digit("I", "V", "X", "(" + n + " % 10)");
    std::string written = model.fill ? roman : "lpad(" + roman + ", 15, ' ')";
    return PgSql(
        "(SELECT CASE WHEN ociw32_r IS NULL THEN NULL WHEN ociw32_r < 1 OR ociw32_r > "
        "3999 THEN repeat('#', 15) ELSE (SELECT " +
        written +
        " FROM (SELECT CAST(ociw32_r AS integer) AS ociw32_n OFFSET 0) AS ociw32_whole) END FROM "
        "(SELECT round(CAST(" +
        numeric + " AS numeric)) AS ociw32_r OFFSET 0) AS ociw32_roman)");
}

}  // namespace

PgWritten PgReadNumber(const std::string& text, std::string_view modelText) {
    NumberModel model;
    if (!ReadNumberModel(modelText, &model) || model.roman) {
        return PgSql("CASE WHEN " + text + " IS NULL THEN NULL ELSE " +
                     PgRaise(ora::kInvalidNumberModel, "numeric") + " END");
    }
    if (model.scientific) {
        return PgRefused("TO_NUMBER by the number format '" + std::string(modelText) +
                         "' (scientific notation) on the server");
    }
    using Sign = NumberModel::Sign;
    // The text as the client takes it apart, step by step: ociw32_t what is left of it,
    // ociw32_neg the sign the last step that found one gave.
    std::string steps =
        "(SELECT btrim(CAST(" + text + " AS text), ' ') AS ociw32_t, false AS ociw32_neg OFFSET 0)";
    int count = 0;
    auto step = [&](const std::string& rest, const std::string& negative) {
        steps = "(SELECT " + rest + " AS ociw32_t, " + negative + " AS ociw32_neg FROM " + steps +
                " AS ociw32_s" + std::to_string(++count) + " OFFSET 0)";
    };
    if (model.sign == Sign::kBrackets) {
        std::string bracketed = "ociw32_t ~ '^<.*>$'";
        step("CASE WHEN " + bracketed +
                 " THEN substr(ociw32_t, 2, length(ociw32_t) - 2) ELSE "
                 "ociw32_t END",
             "CASE WHEN " + bracketed + " THEN true ELSE ociw32_neg END");
    }
    if (model.sign == Sign::kTrailingMinus || model.sign == Sign::kTrailing) {
        std::string signed_ = "right(ociw32_t, 1) IN ('-', '+')";
        step(
            "CASE WHEN " + signed_ + " THEN left(ociw32_t, length(ociw32_t) - 1) ELSE ociw32_t END",
            "CASE WHEN " + signed_ + " THEN right(ociw32_t, 1) = '-' ELSE ociw32_neg END");
    }
    if (!model.currency.empty()) {
        std::string currency = PgQuote(model.currency);
        step("CASE WHEN strpos(ociw32_t, " + currency +
                 ") > 0 THEN overlay(ociw32_t placing '' "
                 "from strpos(ociw32_t, " +
                 currency + ") for " + std::to_string(model.currency.size()) +
                 ") ELSE ociw32_t END",
             "ociw32_neg");
    }
    step("btrim(ociw32_t, ' ')", "ociw32_neg");
    std::string leading = "left(ociw32_t, 1) IN ('-', '+')";
    step("CASE WHEN " + leading + " THEN substr(ociw32_t, 2) ELSE ociw32_t END",
         "CASE WHEN " + leading + " THEN left(ociw32_t, 1) = '-' ELSE ociw32_neg END");

    // What is left: digits, group separators before the point, the point where the model
    // has one, and no more digits than the model's places.
    size_t placeCount = 0;
    for (char c : model.integerPart) placeCount += c != ',';
    std::string shape = model.point ? "^[0-9,]*([.][0-9]*)?$" : "^[0-9,]*$";
    std::string integer = "replace(split_part(ociw32_t, '.', 1), ',', '')";
    std::string fraction = "split_part(ociw32_t, '.', 2)";
    std::string value = "CAST(" + integer + " || '.' || " + fraction + " || '0' AS numeric)";
    if (model.shift > 0) {
        value = "(" + value + " / power(CAST(10 AS numeric), " + std::to_string(model.shift) + "))";
    }
    std::string body = "CASE WHEN ociw32_t IS NULL THEN NULL WHEN ociw32_t !~ " + PgQuote(shape) +
                       " OR ociw32_t !~ '[0-9]' OR length(" + integer + ") > " +
                       std::to_string(placeCount + static_cast<size_t>(model.shift)) +
                       " OR length(" + fraction + ") > " + std::to_string(model.fractionDigits) +
                       " THEN " + PgRaise(ora::kInvalidNumber, "numeric") +
                       " WHEN ociw32_neg THEN - " + value + " ELSE " + value + " END";
    return PgSql("(SELECT " + body + " FROM " + steps + " AS ociw32_read)");
}

PgWritten PgWriteNumber(const std::string& numeric, std::string_view modelText) {
    NumberModel model;
    if (!ReadNumberModel(modelText, &model)) {
        return PgSql("CASE WHEN " + numeric + " IS NULL THEN NULL ELSE " +
                     PgRaise(ora::kInvalidNumberModel, "text") + " END");
    }
    if (model.roman) return Roman(numeric, model);
    if (model.scientific) {
        return PgRefused("the number format '" + std::string(modelText) +
                         "' (scientific notation) cannot be written on the server exactly as "
                         "the client writes it");
    }
    return Fixed(numeric, model);
}

}  // namespace ociw32
