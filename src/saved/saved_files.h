// saved_files.h: the files of a saved-data set, named after its data file.
//
// The memo file takes the extension "dbt", the index file "mdx", in place of the data file
// name's own extension (what follows the last '.' after the last path separator), or after a
// '.' appended to a name without one: the names under which the driver creates them. The
// results are texts of their own length, so a path of any length gets its whole companions.
#ifndef QUEX_SAVED_SAVED_FILES_H
#define QUEX_SAVED_SAVED_FILES_H

#include <memory>

namespace quex {

using OwnedText = std::unique_ptr<char[]>;

// True when the file attributes of path can be read (a folder counts as well).
bool FileExists(const char* path);

// The memo-file path: C:\data\sales.tmp gives C:\data\sales.dbt, C:\a.b\data gives
// C:\a.b\data.dbt. Null when it cannot be allocated.
OwnedText MemoPathOf(const char* dataPath);

// The index-file path, named as the memo-file path with "mdx". Null when it cannot be
// allocated.
OwnedText IndexPathOf(const char* dataPath);

}  // namespace quex

#endif  // QUEX_SAVED_SAVED_FILES_H
