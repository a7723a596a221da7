// pg_text_functions.cpp: Oracle's character functions on the server's texts.
//
// Positions and lengths are the server's characters, which are the client's bytes for the
// single-byte texts the client carries. What the server's functions do differently is written
// out: SUBSTR's zero and negative positions, INSTR's occurrences and backward search, padding
// with a NULL or empty pad, REPLACE with a NULL search, case mapping independent of the
// server's locale, SOUNDEX (which the server lacks) and VSIZE.
#include <string>

#include "pg/pg_call.h"

namespace ociw32 {
namespace {

// Letters of ASCII and Latin-1 in both cases, as the client maps them.
const std::string kLowerLetters =
    "U&'abcdefghijklmnopqrstuvwxyz\\00E0\\00E1\\00E2\\00E3\\00E4\\00E5\\00E6\\00E7\\00E8\\00E9"
    "\\00EA\\00EB\\00EC\\00ED\\00EE\\00EF\\00F0\\00F1\\00F2\\00F3\\00F4\\00F5\\00F6\\00F8\\00F9"
    "\\00FA\\00FB\\00FC\\00FD\\00FE'";
const std::string kUpperLetters =
    "U&'ABCDEFGHIJKLMNOPQRSTUVWXYZ\\00C0\\00C1\\00C2\\00C3\\00C4\\00C5\\00C6\\00C7\\00C8\\00C9"
    "\\00CA\\00CB\\00CC\\00CD\\00CE\\00CF\\00D0\\00D1\\00D2\\00D3\\00D4\\00D5\\00D6\\00D8\\00D9"
    "\\00DA\\00DB\\00DC\\00DD\\00DE'";

// `body` over the operands named in `names`, each written once.
std::string Over(const std::string& body,
                 std::initializer_list<std::pair<const char*, std::string>> names) {
    std::string from;
    for (const auto& [name, sql] : names) from += (from.empty() ? "" : ", ") + sql + " AS " + name;
    return "(SELECT " + body + " FROM (SELECT " + from + " OFFSET 0) AS ociw32_args)";
}

PgWritten Arity(const PgCall& call, size_t least, size_t most) {
    if (call.count() >= least && call.count() <= most) return PgSql({});
    return PgRefused(call.name() + " takes " + std::to_string(least) +
                     (most > least ? " to " + std::to_string(most) : "") + " operands");
}

// SUBSTR(text, position [, length]): position 0 counts as 1, a negative one from the end; a
// start outside the text or a length below 1 gives NULL.
PgWritten Substr(const PgCall& call) {
    std::string length = call.count() == 3 ? call.Integer(2) : "NULL";
    std::string start =
        "CASE WHEN ociw32_p = 0 THEN 1 WHEN ociw32_p < 0 THEN length(ociw32_s) + ociw32_p + 1 "
        "ELSE ociw32_p END";
    std::string body =
        "CASE WHEN ociw32_s IS NULL OR ociw32_p IS NULL" +
        std::string(call.count() == 3 ? " OR ociw32_l IS NULL OR ociw32_l < 1" : "") +
        " THEN NULL WHEN " + start + " < 1 THEN NULL ELSE NULLIF(substr(ociw32_s, " + start +
        (call.count() == 3 ? ", ociw32_l" : "") + "), '') END";
    return PgSql(Over(
        body, {{"ociw32_s", call.Text(0)}, {"ociw32_p", call.Integer(1)}, {"ociw32_l", length}}));
}

// INSTR(text, search [, position [, occurrence]]): the occurrence-th match from position on,
// or, for a negative position, backwards from that many characters before the end; matches may
// overlap. 0 when there is none.
PgWritten Instr(const PgCall& call) {
    std::string position = call.count() >= 3 ? call.Integer(2) : "1";
    std::string occurrence = call.count() >= 4 ? call.Integer(3) : "1";
    std::string body =
        "CASE WHEN ociw32_s IS NULL OR ociw32_t IS NULL OR ociw32_p IS NULL OR ociw32_o IS NULL "
        "THEN NULL WHEN ociw32_o < 1 THEN " +
        PgRaise(ora::kArgumentOutOfRange, "integer") +
        " WHEN ociw32_p = 0 THEN 0 ELSE COALESCE((SELECT ociw32_i FROM generate_series(1, "
        "length(ociw32_s)) AS ociw32_g(ociw32_i) WHERE substr(ociw32_s, ociw32_i, "
        "length(ociw32_t)) = ociw32_t AND CASE WHEN ociw32_p > 0 THEN ociw32_i >= ociw32_p ELSE "
        "ociw32_i <= length(ociw32_s) + ociw32_p + 1 END ORDER BY CASE WHEN ociw32_p > 0 THEN "
        "ociw32_i ELSE - ociw32_i END OFFSET ociw32_o - 1 LIMIT 1), 0) END";
    return PgSql(Over(body, {{"ociw32_s", call.Text(0)},
                             {"ociw32_t", call.Text(1)},
                             {"ociw32_p", position},
                             {"ociw32_o", occurrence}}));
}

// LPAD and RPAD: a NULL or empty pad, or a width below 1, gives NULL; a longer text is cut
// to the width from its start.
PgWritten Pad(const PgCall& call) {
    std::string pad = call.count() == 3 ? call.Text(2) : "' '";
    std::string server = call.name() == "LPAD" ? "lpad" : "rpad";
    // The client pads to a million characters at most.
    std::string body = "CASE WHEN ociw32_w > 1000000 THEN NULL ELSE NULLIF(" + server +
                       "(ociw32_s, ociw32_w, ociw32_f), '') END";
    return PgSql(
        Over(body, {{"ociw32_s", call.Text(0)}, {"ociw32_w", call.Integer(1)}, {"ociw32_f", pad}}));
}

// LTRIM and RTRIM: blanks, or the characters of a set; a NULL set gives NULL.
PgWritten Trim(const PgCall& call) {
    std::string server = call.name() == "LTRIM" ? "ltrim(" : "rtrim(";
    std::string set = call.count() == 2 ? ", " + call.Text(1) : "";
    return PgSql(PgTextResult(server + call.Text(0) + set + ")"));
}

// SOUNDEX: the first letter, then the digits of the consonants after it, a run of one digit
// (also when parted only by H or W, or by what is no letter) counted once, the first letter's
// own digit included; vowels and Y part runs; cut or padded with 0 to four.
PgWritten Soundex(const PgCall& call) {
    // From the first letter on, with only the letters that count kept behind it.
    std::string word = "substring(upper(ociw32_s COLLATE \"C\") from '[A-Z].*')";
    std::string kept =
        "left(" + word + ", 1) || regexp_replace(substr(" + word + ", 2), '[^A-GI-VXYZ]', '', 'g')";
    std::string digits =
        "translate(" + kept + ", 'ABCDEFGIJKLMNOPQRSTUVXYZ', '012301202245501262301202')";
    std::string runs = "regexp_replace(" + digits + ", '([0-9])\\1+', '\\1', 'g')";
    std::string body = "CASE WHEN " + word + " IS NULL THEN NULL ELSE left(" + word +
                       ", 1) || left(rpad(replace(substr(" + runs +
                       ", 2), '0', ''), 3, '0'), 3) END";
    return PgSql(Over(body, {{"ociw32_s", call.Text(0)}}));
}

// VSIZE: the bytes of Oracle's own form of the value: 7 for a DATE; for a NUMBER one for the
// exponent, one per base-100 digit from the first to the last that is not zero, and a
// terminator for a negative one of fewer than 20 such digits.
PgWritten Vsize(const PgCall& call) {
    ValueType t = call.Type(0);
    if (t == ValueType::kDate) {
        return PgSql("CASE WHEN " + call.raw(0) + " IS NULL THEN NULL ELSE 7 END");
    }
    if (IsText(t)) return PgSql("octet_length(" + call.Text(0) + ")");
    if (t != ValueType::kNumber) return PgRefused("VSIZE of an operand whose type is not known");
    // r: 15 significant digits; e: its exponent; d: its digits without trailing zeros; the
    // base-100 pair of a place p is p / 2 rounded toward minus infinity.
    auto pair = [](const std::string& place) { return "floor((" + place + ") / 2.0)"; };
    std::string last = "ociw32_e - length(ociw32_d) + 1";
    std::string count = pair("ociw32_e") + " - " + pair(last) + " + 1";
    std::string body =
        "CASE WHEN ociw32_r IS NULL THEN NULL WHEN ociw32_r = 0 THEN 1 ELSE "
        "CAST(1 + (" +
        count + ") + CASE WHEN ociw32_r < 0 AND (" + count +
        ") < 20 THEN 1 ELSE 0 END AS integer) END";
    std::string digits = "rtrim(ltrim(replace(CAST(abs(ociw32_r) AS text), '.', ''), '0'), '0')";
    std::string exponent =
        "CASE WHEN ociw32_r = 0 THEN 0 ELSE CAST(floor(log(abs(ociw32_r))) AS integer) END";
    std::string rounded =
        "CASE WHEN ociw32_n = 0 THEN ociw32_n ELSE round(ociw32_n, 14 - CAST(floor(log(abs("
        "ociw32_n))) AS integer)) END";
    return PgSql("(SELECT " + body + " FROM (SELECT ociw32_r, " + exponent + " AS ociw32_e, " +
                 digits + " AS ociw32_d FROM (SELECT " + rounded + " AS ociw32_r FROM (SELECT " +
                 call.Number(0) +
                 " AS ociw32_n OFFSET 0) AS ociw32_a OFFSET 0) AS ociw32_b OFFSET 0) AS ociw32_c)");
}

// CHR: the character of code & 255. Beyond ASCII the character depends on the character set
// between client and server, so it fails rather than give another one; so does CHR(0), which
// a server text cannot hold.
PgWritten Chr(const PgCall& call) {
    std::string code = "mod(mod(trunc(" + call.Number(0) + "), 256) + 256, 256)";
    return PgSql(
        Over("CASE WHEN ociw32_c IS NULL THEN NULL WHEN ociw32_c BETWEEN 1 AND 127 "
             "THEN chr(CAST(ociw32_c AS integer)) ELSE " +
                 PgRaise(ora::kUnimplementedFeature, "text") + " END",
             {{"ociw32_c", code}}));
}

}  // namespace

bool WritePgTextCall(const PgCall& call, PgWritten* out) {
    const std::string& name = call.name();
    struct Shape {
        const char* name;
        size_t least, most;
    };
    static constexpr Shape kShapes[] = {
        {"UPPER", 1, 1},   {"LOWER", 1, 1},   {"INITCAP", 1, 1},   {"LENGTH", 1, 1},
        {"LENGTHB", 1, 1}, {"SUBSTR", 2, 3},  {"SUBSTRB", 2, 3},   {"INSTR", 2, 4},
        {"INSTRB", 2, 4},  {"LTRIM", 1, 2},   {"RTRIM", 1, 2},     {"LPAD", 2, 3},
        {"RPAD", 2, 3},    {"REPLACE", 2, 3}, {"TRANSLATE", 3, 3}, {"CONCAT", 2, 2},
        {"CHR", 1, 1},     {"ASCII", 1, 1},   {"SOUNDEX", 1, 1},   {"VSIZE", 1, 1},
    };
    const Shape* shape = nullptr;
    for (const Shape& s : kShapes) {
        if (name == s.name) shape = &s;
    }
    if (shape == nullptr) return false;
    *out = Arity(call, shape->least, shape->most);
    if (out->code != ora::kSuccess) return true;
    if (name == "UPPER" || name == "LOWER") {
        bool upper = name == "UPPER";
        *out = PgSql(PgTextResult("translate(" + call.Text(0) + ", " +
                                  (upper ? kLowerLetters : kUpperLetters) + ", " +
                                  (upper ? kUpperLetters : kLowerLetters) + ")"));
    } else if (name == "INITCAP") {
        *out = PgSql(PgTextResult("initcap(" + call.Text(0) + " COLLATE \"C\")"));
    } else if (name == "LENGTH" || name == "LENGTHB") {
        *out = PgSql("length(" + call.Text(0) + ")");
    } else if (name == "SUBSTR" || name == "SUBSTRB") {
        *out = Substr(call);
    } else if (name == "INSTR" || name == "INSTRB") {
        *out = Instr(call);
    } else if (name == "LTRIM" || name == "RTRIM") {
        *out = Trim(call);
    } else if (name == "LPAD" || name == "RPAD") {
        *out = Pad(call);
    } else if (name == "REPLACE") {
        std::string with = call.count() == 3 ? call.Text(2) : "''";
        *out = PgSql(PgTextResult("replace(" + call.Text(0) + ", COALESCE(" + call.Text(1) +
                                  ", ''), COALESCE(" + with + ", ''))"));
    } else if (name == "TRANSLATE") {
        *out = PgSql(PgTextResult("translate(" + call.Text(0) + ", " + call.Text(1) + ", " +
                                  call.Text(2) + ")"));
    } else if (name == "CONCAT") {
        *out = PgSql(PgTextResult("concat(" + call.Text(0) + ", " + call.Text(1) + ")"));
    } else if (name == "CHR") {
        *out = Chr(call);
    } else if (name == "ASCII") {
        *out = PgSql("ascii(" + call.Text(0) + ")");
    } else if (name == "SOUNDEX") {
        *out = Soundex(call);
    } else {
        *out = Vsize(call);
    }
    return true;
}

}  // namespace ociw32
