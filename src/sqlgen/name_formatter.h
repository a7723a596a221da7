// name_formatter.h: identifiers, table aliases and table references as the statement shows them.
//
// Every name is written as a double-quoted identifier. A double quote inside a name is doubled,
// so no name, whatever it holds, can end its identifier early and add text of its own to the
// statement. The formatters work in either pass and put the same number of characters in both.
#ifndef QUEX_SQLGEN_NAME_FORMATTER_H
#define QUEX_SQLGEN_NAME_FORMATTER_H

#include <string_view>

#include "sqlgen/text_writer.h"

namespace quex::sqlgen {

// Puts the quote, name with each '"' doubled, the quote. An empty name gives "".
void PutQuotedIdentifier(TextWriter& out, std::string_view name);

// Replaces every blank and every dot of alias by substitute, in the alias's own storage; the
// length does not change. Does nothing for a null alias.
void CleanAlias(char* alias, char substitute);

// Puts alias as a quoted identifier in its cleaned form. The emit pass cleans the host's
// storage first and writes it; the measure pass leaves the storage alone and counts the
// cleaned form, so both passes agree even when the substitute is itself a quote.
void PutCleanedAlias(TextWriter& out, char* alias, char substitute);

// True when a and b are equal, byte for byte, once both are cleaned with substitute.
bool CleanedAliasesEqual(const char* a, const char* b, char substitute);

// True when a and b are equal without regard to the case of ASCII letters.
bool AliasesEqualIgnoringCase(const char* a, const char* b);

// Puts a table's full name, "owner.table@link", split into its parts and quoted part by part:
// ["owner".]"table"[@"link"]. The link is what follows the last '@' (found character by
// character in the ANSI code page, so a trail byte is never taken for it), the owner what
// precedes the last dot before it. Empty owner and link parts are left out.
void PutTableReference(TextWriter& out, const char* fullName);

}  // namespace quex::sqlgen

#endif  // QUEX_SQLGEN_NAME_FORMATTER_H
