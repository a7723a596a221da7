// sequence_references.cpp: NAME.NEXTVAL and NAME.CURRVAL as calls.
#include "sql/sequence_references.h"

namespace ociw32 {

void RewriteSequenceReferences(Nodes* nodes) {
    Nodes& level = *nodes;
    for (Node& node : level) {
        if (node.IsGroup()) RewriteSequenceReferences(&node.inner);
    }
    for (size_t i = 0; i < level.size(); ++i) {
        if (!level[i].IsWord("NEXTVAL") && !level[i].IsWord("CURRVAL")) continue;
        size_t dot = PreviousSignificant(level, i);
        if (dot == kNone || !level[dot].IsSymbol(".")) continue;
        size_t name = PreviousSignificant(level, dot);
        if (name == kNone || !level[name].IsName()) continue;
        size_t begin = name;
        // An owner before the name.
        size_t ownerDot = PreviousSignificant(level, name);
        if (ownerDot != kNone && level[ownerDot].IsSymbol(".")) {
            size_t owner = PreviousSignificant(level, ownerDot);
            if (owner != kNone && level[owner].IsName()) begin = owner;
        }
        const char* function = level[i].IsWord("NEXTVAL") ? "OCIW32_NEXTVAL" : "OCIW32_CURRVAL";
        Nodes call{MakeWord(function), MakeGroup({MakeString(level[name].Identifier())})};
        level.erase(level.begin() + static_cast<std::ptrdiff_t>(begin),
                    level.begin() + static_cast<std::ptrdiff_t>(i + 1));
        level.insert(level.begin() + static_cast<std::ptrdiff_t>(begin), call.begin(), call.end());
        i = begin + 1;
    }
}

}  // namespace ociw32
