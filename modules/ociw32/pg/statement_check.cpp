// statement_check.cpp: the forms a query may not carry to the server as written.
#include "pg/statement_check.h"

#include <string_view>

namespace ociw32 {
namespace {

constexpr std::string_view kRefusedWords[] = {"ROWID", "UID"};
constexpr std::string_view kOrderingWords[] = {"ORDER", "MIN", "MAX", "BETWEEN"};
constexpr std::string_view kOrderingSymbols[] = {"<", ">", "<=", ">="};

struct Refusal {
    OraCode code = ora::kSuccess;
    std::string detail;
};

bool AnyOf(const Node& node, const std::string_view* words, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (node.IsWord(words[i])) return true;
    }
    return false;
}

void Refuse(Refusal* refusal, OraCode code, std::string what) {
    if (refusal->code != ora::kSuccess) return;
    refusal->code = code;
    refusal->detail = std::move(what);
}

void Check(const Nodes& nodes, bool bytewise, Refusal* refusal) {
    const std::string notYet = " is not supported on a PostgreSQL server by this client yet";
    for (size_t i = 0; i < nodes.size() && refusal->code == ora::kSuccess; ++i) {
        const Node& node = nodes[i];
        switch (node.kind) {
            case NodeKind::kGroup:
                Check(node.inner, bytewise, refusal);
                break;
            case NodeKind::kWord: {
                if (AnyOf(node, kRefusedWords, std::size(kRefusedWords))) {
                    Refuse(refusal, ora::kUnimplementedFeature, node.Identifier() + notYet);
                    break;
                }
                if (!bytewise && AnyOf(node, kOrderingWords, std::size(kOrderingWords))) {
                    Refuse(refusal, ora::kUnimplementedFeature,
                           node.Identifier() +
                               " needs a database whose collation sorts text byte-wise (C)");
                }
                break;
            }
            case NodeKind::kSymbol:
                if (node.text == ":" && i + 1 < nodes.size() && nodes[i + 1].IsSymbol(":")) {
                    Refuse(refusal, ora::kInvalidCharacter,
                           "the character :: is not Oracle SQL here");
                } else if (node.text == ":" || node.text == "?") {
                    Refuse(refusal, ora::kNotAllVariablesBound,
                           "the statement has placeholders; this client binds no variables");
                } else if (node.text == ";" || node.text == "::" || node.text == "$") {
                    Refuse(refusal, ora::kInvalidCharacter,
                           "the character " + node.text + " is not Oracle SQL here");
                } else if (!bytewise) {
                    for (std::string_view symbol : kOrderingSymbols) {
                        if (node.text == symbol) {
                            Refuse(refusal, ora::kUnimplementedFeature,
                                   "the comparison " + node.text +
                                       " needs a database whose collation sorts text "
                                       "byte-wise (C)");
                        }
                    }
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace

OraCode CheckQueryForServer(const Nodes& nodes, bool bytewiseCollation, std::string* detail) {
    Refusal refusal;
    Check(nodes, bytewiseCollation, &refusal);
    if (refusal.code != ora::kSuccess) *detail = std::move(refusal.detail);
    return refusal.code;
}

}  // namespace ociw32
