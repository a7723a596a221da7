// json_document.cpp: a SAX handler that builds the document and notes places as it goes.
#include "json_document.h"

#include <regex>
#include <vector>

namespace quex::tool {

std::string MemberPlace(const std::string& parent, const std::string& key) {
    return parent.empty() ? key : parent + "." + key;
}

// The index counts from zero and parent may itself be a nested place: "selection[0].values" with 1
// gives "selection[0].values[1]". At the root the parent is empty, leaving "[1]".
std::string ElementPlace(const std::string& parent, size_t index) {
    return parent + "[" + std::to_string(index) + "]";
}

namespace {

using nlohmann::json;

// Receives the parser's events in document order and grows the tree under document_->root. frames_
// holds the containers still open, innermost last; an event that returns false stops the parse,
// with the reason left in error_.
class DocumentBuilder {
public:
    explicit DocumentBuilder(JsonDocument* document) : document_(document) {}

    const std::string& error() const { return error_; }

    bool null() { return Put(json(nullptr)) != nullptr; }
    bool boolean(bool value) { return Put(json(value)) != nullptr; }
    bool number_integer(json::number_integer_t value) {
        return Number(json(value), std::to_string(value));
    }
    bool number_unsigned(json::number_unsigned_t value) {
        return Number(json(value), std::to_string(value));
    }
    bool number_float(json::number_float_t value, const std::string& text) {
        return Number(json(value), text);
    }
    bool string(std::string& value) { return Put(json(std::move(value))) != nullptr; }
    bool binary(json::binary_t& value) { return Put(json(std::move(value))) != nullptr; }

    bool start_object(std::size_t) { return Open(json::object()); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool end_array() { return Close(); }

    bool key(std::string& name) {
        Frame& frame = frames_.back();
        // Each value is put before the next key arrives, so contains() sees all earlier members,
        // including those holding containers. The key is stored only after this check, for
        // NextPlace and Put to use with the value that follows.
        if (frame.node->contains(name)) {
            error_ = MemberPlace(frame.place, name) + ": given twice";
            return false;
        }
        frame.key = name;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        // The parser's text reads "[json.exception.parse_error.101] parse error at line 3,
        // column 5: syntax error while parsing ..."; keep the position and the reason.
        static const std::regex shape(R"(line (\d+), column (\d+): (.*))");
        std::string what = ex.what();
        std::smatch match;
        // Errors whose text carries no line and column, such as a number out of range, miss this
        // shape and are reported with the parser's whole text.
        if (std::regex_search(what, match, shape)) {
            error_ = "malformed JSON at line " + match[1].str() + ", column " + match[2].str() +
                     ": " + match[3].str();
        } else {
            error_ = "malformed JSON: " + what;
        }
        return false;
    }

private:
    // node points into the document's own tree, and place is the path used in messages and number
    // keys. key is the latest member name and is meaningful only while node is an object.
    struct Frame {
        json* node;
        std::string place;
        std::string key;
    };

    // The place the next value takes, before it is put.
    std::string NextPlace() const {
        if (frames_.empty()) return "";
        const Frame& frame = frames_.back();
        // The current size is the index of the element about to be added, so this holds only until
        // Put has run.
        if (frame.node->is_array()) return ElementPlace(frame.place, frame.node->size());
        return MemberPlace(frame.place, frame.key);
    }

    // Stores the value as the root, the next array element or the member named by the latest key,
    // and returns its address inside the tree. That address is never null, so the callers' null
    // tests always let the parse go on.
    json* Put(json value) {
        if (frames_.empty()) {
            document_->root = std::move(value);
            return &document_->root;
        }
        Frame& frame = frames_.back();
        if (frame.node->is_array()) {
            frame.node->push_back(std::move(value));
            return &frame.node->back();
        }
        json& slot = (*frame.node)[frame.key];
        slot = std::move(value);
        return &slot;
    }

    bool Number(json value, const std::string& text) {
        // The place must be taken before Put. For the second number of [5, 7] the array's size is
        // still 1, giving "[1]"; after Put it would give "[2]".
        document_->numberTexts[NextPlace()] = text;
        return Put(std::move(value)) != nullptr;
    }

    bool Open(json container) {
        // Taken before Put for the same reason as in Number: once the container is in its parent
        // array, NextPlace would name the element after it.
        std::string place = NextPlace();
        json* node = Put(std::move(container));
        // A container's children are only added while it is the innermost open one, so the
        // pointer stays valid until it is closed.
        frames_.push_back(Frame{node, std::move(place), {}});
        return true;
    }

    bool Close() {
        frames_.pop_back();
        return true;
    }

    JsonDocument* document_;
    std::vector<Frame> frames_;
    std::string error_;
};

}  // namespace

bool ParseJsonDocument(std::string_view text, JsonDocument* document, std::string* error) {
    *document = JsonDocument{};
    DocumentBuilder builder(document);
    // The last two arguments make the parser refuse anything left after the document and treat
    // comments as errors. On failure *document may keep the part built so far, so callers should
    // use it only when the result is true; *error is written only on failure.
    bool ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true,
                              false);
    if (!ok) *error = builder.error();
    return ok;
}

}  // namespace quex::tool
