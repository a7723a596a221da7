// saved_files.h: the files of one saved-data set, named as the library names them.
//
// The data file is the path the host gives; the memo file (".dbt") and the index file
// (".mdx") replace everything after the path's last '.'. The tool insists on a data file
// name with an extension, so the three never coincide.
#ifndef QUEX_TOOL_SAVED_FILES_H
#define QUEX_TOOL_SAVED_FILES_H

#include <string>
#include <vector>

#include "quex/quex.h"

namespace quex::tool {

class SavedFiles {
public:
    explicit SavedFiles(std::string dataPath);

    const std::string& data() const { return data_; }
    std::string memo() const { return WithExtension("dbt"); }
    std::string index() const { return WithExtension("mdx"); }

    // Refuses (exit status 2) a path the library cannot use or the tool cannot write: no
    // extension, too long, a missing or unwritable folder, or saved data already there
    // (unless replace; the files are then left for a Replacement, see replacement.h).
    void PrepareForWriting(bool replace) const;
    // Refuses (exit status 2) a data file that does not exist.
    void CheckForReading() const;

    // Those of the three files that exist, data file first.
    std::vector<std::string> Existing() const;

    // The host's descriptor record naming the data file.
    SavedDataDescriptor Descriptor() const;

private:
    std::string WithExtension(const char* extension) const;

    std::string data_;
};

}  // namespace quex::tool

#endif
