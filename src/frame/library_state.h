// library_state.h: the process-wide values of the library.
//
// Each value is set in one place and read by the parts named beside it. They start at zero
// when the library is loaded and are read and written without locks: the host calls from one
// thread, one call at a time.
#ifndef QUEX_FRAME_LIBRARY_STATE_H
#define QUEX_FRAME_LIBRARY_STATE_H

#include "frame/used_field_names.h"
#include "platform/platform.h"

namespace quex {

struct LibraryState {
    // The library's own module, recorded when the process attaches; the source of texts when
    // no language module is loaded.
    platform::Module ownModule = nullptr;
    // The language resource module chosen by InitQuexLib, null when none; released by
    // TermQuexLib.
    platform::Module languageModule = nullptr;
    // The module whose string table texts are read from: the language module or ownModule.
    platform::Module textModule = nullptr;
    // The Xbase driver module loaded by InitQuexLib; every saved-data entry calls into it.
    platform::Module xbaseModule = nullptr;
    // The number given to the next saved-data record, reset to 0 when a transfer finds no
    // more rows.
    double runningRecordNumber = 0;
    // The newline-separated field names of the last statement that BuildAndExecuteSQLQuery
    // built, or null. Owned here (allocated with new[]).
    char* fieldNameList = nullptr;
    // The query handle whose statement the list names; only its saved data takes the names.
    // Compared, never followed.
    const void* fieldNameOwner = nullptr;
    // The base names given to the fields of the table being created; empty between table
    // creations (saved-data table creation).
    UsedFieldNames usedFieldNames;
};

// The one instance of the process. Constant-initialised, so it is valid before any
// constructor of the library runs; defined in library_state.cpp. The accessor is inline
// because the row transfer reads it for every row.
extern constinit LibraryState libraryState;

inline LibraryState& Library() { return libraryState; }

}  // namespace quex

#endif  // QUEX_FRAME_LIBRARY_STATE_H
