// replacement.h: saved data written beside the saved data it replaces, and moved into place
// only once the run has succeeded.
//
// The new files go into a folder of their own beside the old ones ("sales.quex-<n>" for
// sales.dbf), under the same file names, so that every name the files keep of themselves (the
// table's name in the index and memo headers) is already the final one and nothing needs
// rewriting when they move. While the object lives it holds the writer lock of the old data
// file, so no other writer can start on the old files. Commit moves the old files into the
// folder, the new ones into their place (putting everything back when a move fails), removes
// the old ones and the folder. Without a commit the old files are left exactly as they were,
// and the new ones stay in the folder (an empty folder is removed).
#ifndef QUEX_TOOL_REPLACEMENT_H
#define QUEX_TOOL_REPLACEMENT_H

#include <string>

#include "saved_files.h"
#include "writer_lock.h"

namespace quex::tool {

class Replacement {
public:
    // Takes the old data file's writer lock and makes the folder of the new files; exits with
    // status 2 when another writer holds the old files or the folder cannot be made.
    explicit Replacement(const SavedFiles& old);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Where the run writes the new saved data.
    const SavedFiles& written() const { return written_; }
    // Moves the new files into place; exits with status 1 (everything as it was) when a move
    // fails.
    void Commit();
    // The note a failure line ends with: where the new files are kept (unless the line says so
    // already), and that the old ones are left as they were.
    std::string FailureNote(const std::string& line) const;

private:
    // Moves from[i] to to[i] for each of the three files whose from exists; on failure moves
    // back what was moved and returns false with the reason.
    bool MoveAll(const std::string (&from)[3], const std::string (&to)[3], std::string* reason);

    SavedFiles old_;
    std::string folder_;
    SavedFiles written_;
    WriterLock lock_;
    bool committed_ = false;
};

}  // namespace quex::tool

#endif
