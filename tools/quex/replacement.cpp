// replacement.cpp: new saved data beside the old, moved into place on success.
#include "replacement.h"

#include <filesystem>
#include <system_error>

#include "tool_failure.h"

namespace quex::tool {
namespace fs = std::filesystem;
namespace {

// A folder beside the data file that did not exist before: stem.quex-1, stem.quex-2, ...
std::string MakeFolderBeside(const std::string& dataPath) {
    const fs::path data(dataPath);
    // A bare name such as "sales.dbf" has no parent path, so the current folder stands in for it.
    const fs::path parent = data.parent_path().empty() ? fs::path(".") : data.parent_path();
    std::error_code error;
    for (int n = 1; n < 10000; ++n) {
        const fs::path folder = parent / (data.stem().string() + ".quex-" + std::to_string(n));
        // False without an error means the folder already exists, so the next number is tried,
        // while a real error ends the search. Creating the folder is itself the test, so two runs
        // cannot both claim the same one.
        if (fs::create_directory(folder, error)) return folder.string();
        if (error) break;
    }
    FailInput("--out " + dataPath + ": cannot make a folder for the new saved data beside it" +
              (error ? ": " + error.message() : std::string()));
}

std::string Inside(const std::string& folder, const std::string& path) {
    return (fs::path(folder) / fs::path(path).filename()).string();
}

}  // namespace

Replacement::Replacement(const SavedFiles& old) : old_(old), written_(std::string()) {
    std::string reason;
    // The lock comes before the folder, so a run that is refused leaves no folder behind.
    switch (lock_.Take(old_.data(), &reason)) {
        case WriterLock::Result::kHeld:
            break;
        case WriterLock::Result::kInUse:
            FailInput("--out " + old_.data() +
                      ": the saved data is in use by another writer; try again once it is done");
        case WriterLock::Result::kFailed:
            FailInput("--out " + old_.data() + ": cannot replace the saved data: " + reason);
    }
    folder_ = MakeFolderBeside(old_.data());
    written_ = SavedFiles(Inside(folder_, old_.data()));
}

Replacement::~Replacement() {
    std::error_code ignored;
    fs::remove(folder_, ignored);  // only when empty: a partial result stays
}

std::string Replacement::FailureNote(const std::string& line) const {
    std::string note;
    if (!written_.Existing().empty() && !committed_ &&
        line.find(written_.data()) == std::string::npos) {
        note = "; the new saved data is kept at " + written_.data();
    }
    return note + "; the saved data at " + old_.data() + " is left as it was";
}

bool Replacement::MoveAll(const std::string (&from)[3], const std::string (&to)[3],
                          std::string* reason) {
    std::error_code error;
    int moved = 0;
    bool done[3] = {false, false, false};
    for (; moved < 3; ++moved) {
        // A file that does not exist is passed over with its done entry left false, so the way
        // back does not try to move it.
        if (!fs::exists(from[moved], error)) continue;
        fs::rename(from[moved], to[moved], error);
        if (error) break;
        done[moved] = true;
    }
    if (moved == 3) return true;
    *reason = to[moved] + ": " + error.message();
    // Undoes the moves in reverse order. If the third move fails, file 1 goes back before file 0,
    // and the separate error code keeps this apart from the failure already stored in reason.
    for (int i = moved - 1; i >= 0; --i) {
        std::error_code ignored;
        if (done[i]) fs::rename(to[i], from[i], ignored);
    }
    return false;
}

void Replacement::Commit() {
    // The data file leaves first and arrives last, so that no reader finds a data file with
    // the other set's memo or index file beside it.
    const std::string oldFiles[3] = {old_.data(), old_.memo(), old_.index()};
    const std::string newFiles[3] = {written_.memo(), written_.index(), written_.data()};
    const std::string newPlaces[3] = {old_.memo(), old_.index(), old_.data()};
    std::string aside[3];
    // The new files in the folder bear the same names as the old ones, so the suffix keeps them
    // from overwriting each other: sales.dbf.replaced lies beside sales.dbf.
    for (int i = 0; i < 3; ++i) aside[i] = Inside(folder_, oldFiles[i]) + ".replaced";

    std::string reason;
    if (!MoveAll(oldFiles, aside, &reason)) {
        FailEntry("cannot move the old saved data aside: " + reason);
    }
    if (!MoveAll(newFiles, newPlaces, &reason)) {
        std::string ignored;
        // The failed MoveAll has already taken the new files back into the folder, so the old
        // places are free again. The reason of the first failure is kept for the message by
        // passing another string.
        MoveAll(aside, oldFiles, &ignored);
        FailEntry("cannot move the new saved data into place: " + reason);
    }
    committed_ = true;
    lock_.Release();
    std::error_code error;
    // Removing a file that was never there is no error, so all three names can be tried. Once they
    // are gone the destructor finds the folder empty and removes it.
    for (const std::string& file : aside) fs::remove(file, error);
    // By now the new files are in place and stay there: a failed flush is reported but moves
    // nothing back.
    if (!SyncFolderOf(old_.data(), &reason)) {
        FailEntry("the saved data is in place, but its folder cannot be flushed to the device: " +
                  reason);
    }
}

}  // namespace quex::tool
