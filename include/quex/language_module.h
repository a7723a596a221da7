/*
 * language_module.h: what a language resource module (ZUNEV<code>.dll, ZUNEV<code>.so) offers
 * the query library.
 *
 * A module exports GetResDllVersion, which returns QUEX_LANGUAGE_MODULE_VERSION for the layout
 * of string table the library reads, and carries a string table with the library's texts: on
 * Windows as a resource, on POSIX as the exported array QuexStringTable, ended by an entry whose
 * text is null. A module whose version differs is not used.
 *
 * This header is C and C++ alike and needs nothing but quex.h.
 */
#ifndef QUEX_LANGUAGE_MODULE_H
#define QUEX_LANGUAGE_MODULE_H

#include "quex.h"

#define QUEX_LANGUAGE_MODULE_VERSION 0x8000000u

/* The signature of GetResDllVersion. */
typedef uint32_t(QUEX_CALL *QuexGetResDllVersionFn)(void);

/* One text of a POSIX module's string table. */
typedef struct QuexStringTableEntry {
    unsigned id;
    const char *text;
} QuexStringTableEntry;

#endif /* QUEX_LANGUAGE_MODULE_H */
