// json_document.h: reads the text of a JSON file into a document, keeping what a report
// description needs beyond the plain values.
//
// A report description gives condition values as texts or as JSON numbers, and a number is
// taken as the text that was written ("100.50" stays "100.50"), so the document keeps the
// written text of every number, keyed by its place ("selection[0].values[1]"). A key given
// twice in one object is refused instead of silently keeping one of the two values.
#ifndef QUEX_TOOL_JSON_DOCUMENT_H
#define QUEX_TOOL_JSON_DOCUMENT_H

#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quex::tool {

struct JsonDocument {
    nlohmann::json root;
    // The written text of every number in the document, by place.
    std::map<std::string, std::string> numberTexts;
};

// Parses text into *document. On failure returns false and sets *error to one line: for
// malformed JSON "malformed JSON at line L, column C: what is wrong", for a repeated key "PLACE:
// given twice".
bool ParseJsonDocument(std::string_view text, JsonDocument* document, std::string* error);

// The place of a member or an element, in the form the messages use: "fields[2].aggregate".
std::string MemberPlace(const std::string& parent, const std::string& key);
std::string ElementPlace(const std::string& parent, size_t index);

}  // namespace quex::tool

#endif
