// saved_files.h: the files of a saved-data set, named after its data file.
//
// The memo file takes the extension "dbt", the index file "mdx", in place of everything after
// the last '.' of the whole data path (a '.' in a folder name counts too). The results are
// texts of their own length, so a path of any length gets its whole companion names.
#ifndef QUEX_SAVED_SAVED_FILES_H
#define QUEX_SAVED_SAVED_FILES_H

#include <memory>

namespace quex {

using OwnedText = std::unique_ptr<char[]>;

// True when the file attributes of path can be read (a folder counts as well).
bool FileExists(const char* path);

// The memo-file path; a path without any '.' is taken unchanged. Null when it cannot be
// allocated.
OwnedText MemoPathOf(const char* dataPath);

// The index-file path; a path without any '.' gets "mdx" appended. Null when it cannot be
// allocated.
OwnedText IndexPathOf(const char* dataPath);

}  // namespace quex

#endif  // QUEX_SAVED_SAVED_FILES_H
