// sql_script.cpp: the line rules of SQL*Plus.
#include "sql_script.h"

#include <cctype>
#include <sstream>
#include <string_view>

namespace quex::tool {
namespace {

// Cuts a script into the statements to be sent to the server. SplitScript reads line by line and
// keeps one statement open at a time; while none is open, the first words of a line decide whether
// it is skipped, turned into a block at once, ends the script or opens a statement. An open SQL
// statement feeds its lines to a Scanner, whose quote and comment state lasts from line to line.
// An open block bypasses the Scanner and waits for a "/" line or the end of the input.
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view text) {
    size_t a = text.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    size_t b = text.find_last_not_of(" \t\r");
    return text.substr(a, b - a + 1);
}

// The words of the line, upper-cased, as far as they are letters.
std::vector<std::string> Words(std::string_view line, size_t count) {
    std::vector<std::string> words;
    size_t i = 0;
    while (words.size() < count) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        size_t start = i;
        while (i < line.size() &&
               (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_')) {
            ++i;
        }
        // Any character other than a letter, digit, underscore or blank ends the list, so "SELECT
        // * FROM t" gives only SELECT.
        if (i == start) break;
        words.push_back(Upper(line.substr(start, i - start)));
    }
    return words;
}

// A SQL*Plus command: its name and the shortest abbreviation SQL*Plus takes.
struct Command {
    const char* name;
    size_t shortest;
};

constexpr Command kCommands[] = {
    {"ACCEPT", 3},     {"APPEND", 1},   {"ARCHIVE", 7},  {"ATTRIBUTE", 4}, {"BREAK", 3},
    {"BTITLE", 3},     {"CHANGE", 1},   {"CLEAR", 2},    {"COLUMN", 3},    {"COMPUTE", 4},
    {"CONNECT", 4},    {"COPY", 4},     {"DEFINE", 3},   {"DEL", 3},       {"DESCRIBE", 4},
    {"DISCONNECT", 4}, {"EDIT", 2},     {"GET", 3},      {"HELP", 4},      {"HOST", 3},
    {"INPUT", 1},      {"LIST", 1},     {"PASSWORD", 5}, {"PAUSE", 3},     {"PRINT", 3},
    {"PROMPT", 3},     {"RECOVER", 7},  {"REMARK", 3},   {"REPFOOTER", 4}, {"REPHEADER", 4},
    {"RUN", 1},        {"SAVE", 3},     {"SET", 3},      {"SHOW", 3},      {"SHUTDOWN", 8},
    {"SPOOL", 3},      {"START", 3},    {"STARTUP", 7},  {"STORE", 4},     {"TIMING", 4},
    {"TTITLE", 3},     {"UNDEFINE", 5}, {"VARIABLE", 3}, {"WHENEVER", 8},
};

// The word must be upper-cased already. It matches when it is a prefix of a name and no shorter
// than that name's minimum: COL passes for COLUMN, while CO is too short and COLUMNS too long.
bool IsCommand(const std::string& word) {
    for (const Command& c : kCommands) {
        std::string_view name = c.name;
        if (word.size() >= c.shortest && word.size() <= name.size() &&
            name.substr(0, word.size()) == word) {
            return true;
        }
    }
    return false;
}

// Takes the upper-cased words of the opening line. For CREATE OR REPLACE the kind is word 3,
// otherwise word 1; PACKAGE BODY counts through its first word.
bool StartsBlock(const std::vector<std::string>& w) {
    if (w.empty()) return false;
    if (w[0] == "BEGIN" || w[0] == "DECLARE") return true;
    if (w[0] != "CREATE") return false;
    size_t k = 1;
    if (w.size() > 2 && w[1] == "OR" && w[2] == "REPLACE") k = 3;
    if (k >= w.size()) return false;
    const std::string& kind = w[k];
    return kind == "PROCEDURE" || kind == "FUNCTION" || kind == "PACKAGE" || kind == "TRIGGER" ||
           kind == "TYPE" || kind == "LIBRARY";
}

// Follows strings and comments through a statement's lines, to find its ending ";".
class Scanner {
public:
    // Scans one line; true when it ends with a ";" that ends the statement. *cut is where that
    // ";" stands.
    bool EndsStatement(std::string_view line, size_t* cut) {
        // Place of the latest ";" that only blanks or comments have followed so far; anything else
        // after it resets this. "a; -- x" keeps 1, "a; b" ends with none.
        size_t last = std::string_view::npos;
        for (size_t i = 0; i < line.size(); ++i) {
            char c = line[i];
            // Tested before quotes, so an apostrophe inside a comment opens no string; in the same
            // way a "--" or ";" inside a string is passed over below.
            if (inComment_) {
                if (c == '*' && i + 1 < line.size() && line[i + 1] == '/') {
                    inComment_ = false;
                    ++i;
                }
                continue;
            }
            if (quote_ != 0) {
                if (c == quote_) quote_ = 0;  // a doubled quote reopens at once
                continue;
            }
            if (c == '\'' || c == '"') {
                quote_ = c;
                last = std::string_view::npos;
            } else if (c == '-' && i + 1 < line.size() && line[i + 1] == '-') {
                break;  // the rest of the line is a comment
            } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
                inComment_ = true;
                ++i;
            } else if (c == ';') {
                last = i;
            } else if (!std::isspace(static_cast<unsigned char>(c))) {
                last = std::string_view::npos;
            }
        }
        // A string or comment still open at the end of the line continues on the next one, so the
        // statement cannot end here.
        if (last == std::string_view::npos || quote_ != 0 || inComment_) return false;
        *cut = last;
        return true;
    }

private:
    char quote_ = 0;
    bool inComment_ = false;
};

}  // namespace

std::vector<ScriptStatement> SplitScript(const std::string& script) {
    std::vector<ScriptStatement> statements;
    std::istringstream in(script);
    std::string line;
    int number = 0;
    ScriptStatement current;
    bool open = false, block = false, inLeadingComment = false;
    Scanner scanner;
    // Closes the open statement and resets the state for the next one. The view points into
    // current.text, so the copy must be pushed before current is cleared. Text that is empty after
    // trimming, as from a lone ";", adds nothing.
    auto finish = [&] {
        std::string_view text = Trim(current.text);
        while (!text.empty() && (text.back() == '\n')) text.remove_suffix(1);
        if (!Trim(text).empty()) statements.push_back({current.line, std::string(Trim(text))});
        current = {};
        open = block = false;
        scanner = Scanner();
    };
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the "\r" of a CRLF line ending in place; it goes before the line is
        // stored or scanned.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string_view trimmed = Trim(line);
        // Comes before the test for an open statement because this line closes SQL and blocks
        // alike and never becomes part of their text.
        if (trimmed == "/") {
            if (open) finish();
            continue;
        }
        if (!open) {
            if (inLeadingComment) {
                if (trimmed.find("*/") != std::string_view::npos) inLeadingComment = false;
                continue;
            }
            if (trimmed.empty() || trimmed.substr(0, 2) == "--") continue;
            if (trimmed.substr(0, 2) == "/*") {
                inLeadingComment = trimmed.find("*/", 2) == std::string_view::npos;
                continue;
            }
            if (trimmed[0] == '@' || trimmed[0] == '#' || trimmed[0] == '!') continue;
            // Four words are enough for the longest opening StartsBlock looks at, CREATE OR
            // REPLACE and the kind.
            std::vector<std::string> words = Words(trimmed, 4);
            if (!words.empty() && (words[0] == "EXIT" || words[0] == "QUIT")) break;
            if (!words.empty() && (words[0] == "EXEC" || words[0] == "EXECUTE")) {
                std::string call(
                    Trim(trimmed.substr(trimmed.find_first_of(" \t") == std::string_view::npos
                                            ? trimmed.size()
                                            : trimmed.find_first_of(" \t"))));
                // Dropped because the wrapper adds its own: "EXEC p(1);" and "EXEC p(1)" both
                // become "BEGIN p(1); END;".
                if (!call.empty() && call.back() == ';') call.pop_back();
                statements.push_back({number, "BEGIN " + call + "; END;"});
                continue;
            }
            // Reached only between statements, so the SET line of an open UPDATE is kept as SQL.
            if (!words.empty() && IsCommand(words[0])) continue;
            open = true;
            block = StartsBlock(words);
            current.line = number;
        }
        current.text += line;
        current.text += '\n';
        if (block) continue;
        size_t cut = 0;
        if (scanner.EndsStatement(line, &cut)) {
            // Turns the place in the line into one in the whole text, whose tail is this line and
            // its "\n". With "SELECT 1\nFROM t;\n", 17 characters, a line of 7 and cut 6, end is
            // 17 - 1 - 7 + 6 = 15, which drops the ";" and all after it.
            size_t end = current.text.size() - 1 - line.size() + cut;
            current.text.resize(end);
            finish();
        }
    }
    // The last statement counts even when the input ends without a ";" or "/".
    if (open) finish();
    return statements;
}

}  // namespace quex::tool
