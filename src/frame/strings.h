// strings.h: the texts the library reads from the string table of the text module (the
// language module when one is loaded, else the library's own resources).
#ifndef QUEX_FRAME_STRINGS_H
#define QUEX_FRAME_STRINGS_H

namespace quex {

// Text identifiers of the string table.
constexpr unsigned kTextMemoThreshold = 104;  // own text "256"
constexpr unsigned kTextSubstitute = 106;     // own text "_"

// LoadStringA on the text module: copies text id, cut to size - 1 and terminated; returns its
// length, 0 when it is missing.
int LoadLibraryText(unsigned id, char* buffer, int size);

// The first character of text 106, which replaces blanks and dots in table aliases; '_' when
// the text is missing or empty.
char SubstituteCharacter();

// Text 104 as a decimal number (read afresh on every call): the length at and above which long
// character columns become memo fields. The library's own text 104 when the text module's is
// missing or no number.
unsigned long MemoThreshold();

}  // namespace quex

#endif  // QUEX_FRAME_STRINGS_H
