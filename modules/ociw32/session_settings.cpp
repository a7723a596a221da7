// session_settings.cpp: reading ALTER SESSION statements.
#include "session_settings.h"

namespace ociw32 {

// Walks the statement as a run of name, equals sign and value, stepping over blanks, and returns
// at the first part that does not fit. The two words before SET are passed over unread, so the
// caller must have recognised ALTER SESSION. A date format is compiled before it is stored, and a
// later one replaces an earlier one. Since *out may already be filled when a later pair fails, use
// it only on success.
OraCode ReadSessionSettings(const Nodes& nodes, SessionSettings* out) {
    size_t alter = NextSignificant(nodes, 0);
    size_t session = NextSignificant(nodes, alter + 1);
    size_t set = NextSignificant(nodes, session + 1);
    if (set >= nodes.size() || !nodes[set].IsWord("SET")) return ora::kMissingKeyword;
    size_t i = NextSignificant(nodes, set + 1);
    if (i >= nodes.size()) return ora::kInvalidSessionOption;
    while (i < nodes.size()) {
        const Node& name = nodes[i];
        if (name.kind != NodeKind::kWord) return ora::kInvalidSessionOption;
        size_t equals = NextSignificant(nodes, i + 1);
        if (equals >= nodes.size() || !nodes[equals].IsSymbol("=")) return ora::kMissingKeyword;
        size_t value = NextSignificant(nodes, equals + 1);
        if (value >= nodes.size() || nodes[value].IsSymbol(";")) return ora::kMissingExpression;
        const Node& v = nodes[value];
        if (name.IsWord("NLS_DATE_FORMAT")) {
            if (v.kind != NodeKind::kString) return ora::kDateFormatNotRecognized;
            std::string model = v.text.substr(1, v.text.size() - 2);
            // Halves doubled quotes. The search resumes after the quote that was kept, so four in
            // a row become two and not one.
            for (size_t k = model.find("''"); k != std::string::npos; k = model.find("''", k + 1)) {
                model.erase(k, 1);
            }
            DateFormat format;
            OraCode code = DateFormat::Compile(model, &format);
            if (code != ora::kSuccess) return code;
            out->dateFormat = std::move(format);
        } else if (!name.IsWord("SQL_TRACE") && !name.IsWord("OPTIMIZER_GOAL")) {
            return ora::kInvalidSessionOption;
        }
        i = NextSignificant(nodes, value + 1);
        if (i < nodes.size() && nodes[i].IsSymbol(";")) i = NextSignificant(nodes, i + 1);
    }
    return ora::kSuccess;
}

}  // namespace ociw32
