// sql_tokens.h: splits statement text into the tokens an SQL server would see.
//
// Quoted identifiers and string literals are decoded (a doubled quote stands for one);
// comments and unterminated quotes are tokens of their own, so a test can tell when a name or
// a value has escaped its quotes.
#ifndef QUEX_TESTS_SQLGEN_SQL_TOKENS_H
#define QUEX_TESTS_SQLGEN_SQL_TOKENS_H

#include <string>
#include <string_view>
#include <vector>

namespace quex::test {

struct SqlToken {
    enum Kind { kIdentifier, kString, kNumber, kWord, kSymbol, kComment, kUnterminated };
    Kind kind;
    std::string text;  // decoded for identifiers and strings
};

inline std::vector<SqlToken> Tokenize(std::string_view sql) {
    std::vector<SqlToken> tokens;
    std::size_t i = 0;
    auto isWordChar = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_';
    };
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
            ++i;
        } else if (c == '"' || c == '\'') {
            std::string body;
            std::size_t j = i + 1;
            bool closed = false;
            while (j < sql.size()) {
                if (sql[j] == c) {
                    if (j + 1 < sql.size() && sql[j + 1] == c) {
                        body += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                body += sql[j++];
            }
            tokens.push_back({closed ? (c == '"' ? SqlToken::kIdentifier : SqlToken::kString)
                                     : SqlToken::kUnterminated,
                              body});
            i = j;
        } else if (sql.substr(i, 2) == "--" || sql.substr(i, 2) == "/*") {
            tokens.push_back({SqlToken::kComment, std::string(sql.substr(i))});
            break;
        } else if (c >= '0' && c <= '9') {
            std::size_t j = i;
            while (j < sql.size() && ((sql[j] >= '0' && sql[j] <= '9') || sql[j] == '.')) ++j;
            tokens.push_back({SqlToken::kNumber, std::string(sql.substr(i, j - i))});
            i = j;
        } else if (isWordChar(c)) {
            std::size_t j = i;
            while (j < sql.size() && isWordChar(sql[j])) ++j;
            tokens.push_back({SqlToken::kWord, std::string(sql.substr(i, j - i))});
            i = j;
        } else {
            tokens.push_back({SqlToken::kSymbol, std::string(1, c)});
            ++i;
        }
    }
    return tokens;
}

}  // namespace quex::test

#endif  // QUEX_TESTS_SQLGEN_SQL_TOKENS_H
