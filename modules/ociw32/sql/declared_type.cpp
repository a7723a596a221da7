// declared_type.cpp: declared column types to Oracle internal types.
#include "sql/declared_type.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace ociw32 {
namespace {

std::string Upper(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c)) || (!out.empty() && out.back() != ' ')) {
            out += std::isspace(static_cast<unsigned char>(c))
                       ? ' '
                       : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The numbers in "(p)" or "(p, s)", or -1 when absent.
void Arguments(const std::string& text, int* first, int* second) {
    *first = -1;
    *second = -1;
    size_t open = text.find('(');
    if (open == std::string::npos) return;
    const char* p = text.c_str() + open + 1;
    char* end = nullptr;
    long value = std::strtol(p, &end, 10);
    if (end == p) return;
    *first = static_cast<int>(value);
    while (*end == ' ') ++end;
    if (*end == ',') {
        p = end + 1;
        value = std::strtol(p, &end, 10);
        if (end != p) *second = static_cast<int>(value);
    }
}

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0 &&
           (text.size() == prefix.size() ||
            !std::isalnum(static_cast<unsigned char>(text[prefix.size()])));
}

}  // namespace

void ShapeFromDeclaredType(std::string_view declared, ColumnShape* shape) {
    std::string type = Upper(declared);
    if (type.empty()) return;
    int first, second;
    Arguments(type, &first, &second);
    auto text = [&](std::int16_t oracleType, int defaultSize) {
        shape->oracleType = oracleType;
        shape->size = first >= 0 ? first : defaultSize;
        shape->sizeKnown = first >= 0 || defaultSize > 0;
    };
    auto number = [&](int precision, int scale) {
        shape->oracleType = oratype::kNumber;
        shape->size = kNumberSize;
        shape->sizeKnown = true;
        shape->precision = static_cast<std::int16_t>(precision);
        shape->scale = static_cast<std::int16_t>(scale);
    };
    auto fixed = [&](std::int16_t oracleType, std::int32_t size) {
        shape->oracleType = oracleType;
        shape->size = size;
        shape->sizeKnown = true;
    };

    if (StartsWith(type, "LONG RAW")) return fixed(oratype::kLongRaw, 0);
    if (StartsWith(type, "LONG VARCHAR") || type == "LONG" || StartsWith(type, "CLOB")) {
        return fixed(oratype::kLong, 0);
    }
    if (StartsWith(type, "VARCHAR2") || StartsWith(type, "VARCHAR") ||
        StartsWith(type, "NVARCHAR2") || StartsWith(type, "CHARACTER VARYING") ||
        StartsWith(type, "CHAR VARYING")) {
        return text(oratype::kVarchar2, 0);
    }
    if (StartsWith(type, "CHAR") || StartsWith(type, "CHARACTER") || StartsWith(type, "NCHAR")) {
        return text(oratype::kChar, 1);
    }
    if (StartsWith(type, "NUMBER") || StartsWith(type, "NUMERIC") || StartsWith(type, "DECIMAL") ||
        StartsWith(type, "DEC")) {
        return number(first >= 0 ? first : 0, second >= 0 ? second : 0);
    }
    if (StartsWith(type, "INTEGER") || StartsWith(type, "INT") || StartsWith(type, "SMALLINT")) {
        return number(38, 0);
    }
    if (StartsWith(type, "FLOAT")) return number(first >= 0 ? first : 126, -127);
    if (StartsWith(type, "REAL")) return number(63, -127);
    if (StartsWith(type, "DOUBLE")) return number(126, -127);
    if (StartsWith(type, "DATE") || StartsWith(type, "DATETIME") || StartsWith(type, "TIMESTAMP")) {
        return fixed(oratype::kDate, kDateSize);
    }
    if (StartsWith(type, "MLSLABEL") || StartsWith(type, "RAW MLSLABEL")) {
        return fixed(oratype::kMlslabel, kMlslabelSize);
    }
    if (StartsWith(type, "RAW")) return fixed(oratype::kRaw, first >= 0 ? first : 255);
    if (StartsWith(type, "ROWID")) return fixed(oratype::kRowid, kRowidSize);
    if (StartsWith(type, "BLOB")) return fixed(oratype::kLongRaw, 0);

    // Any other name: SQLite's affinity rules, in SQLite's order.
    if (type.find("INT") != std::string::npos) return number(38, 0);
    if (type.find("CHAR") != std::string::npos || type.find("CLOB") != std::string::npos ||
        type.find("TEXT") != std::string::npos) {
        return text(oratype::kVarchar2, 0);
    }
    if (type.find("BLOB") != std::string::npos) return fixed(oratype::kLongRaw, 0);
    number(0, 0);
}

}  // namespace ociw32
