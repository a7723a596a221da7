// saved_files.cpp: checks on the saved data's paths before the library touches them.
#include "saved_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tool_failure.h"

namespace quex::tool {
namespace fs = std::filesystem;
namespace {

// The library builds the companion paths in buffers of 260 characters, the descriptor's size.
constexpr std::size_t kLongestDataPath = 256;

}  // namespace

SavedFiles::SavedFiles(std::string dataPath) : data_(std::move(dataPath)) {}

std::string SavedFiles::WithExtension(const char* extension) const {
    size_t dot = data_.rfind('.');
    return dot == std::string::npos ? data_ : data_.substr(0, dot + 1) + extension;
}

std::vector<std::string> SavedFiles::Existing() const {
    std::vector<std::string> files;
    std::error_code error;
    for (const std::string& path : {data_, memo(), index()}) {
        if (fs::is_regular_file(path, error)) files.push_back(path);
    }
    return files;
}

SavedDataDescriptor SavedFiles::Descriptor() const {
    // Also for paths not given on the command line, such as the new saved data that a
    // replacement writes in a folder beside the old.
    if (data_.size() > kLongestDataPath) {
        FailInput(data_ + ": the path is longer than " + std::to_string(kLongestDataPath) +
                  " characters");
    }
    SavedDataDescriptor descriptor{};
    std::memcpy(descriptor.dataPath, data_.c_str(), data_.size() + 1);
    return descriptor;
}

void SavedFiles::PrepareForWriting(bool replace) const {
    const std::string where = "--out " + data_;
    fs::path path(data_);
    std::string name = path.filename().string();
    if (name.empty() || name.find('.') == std::string::npos || name.back() == '.') {
        FailInput(where + ": give the data file an extension, for example " +
                  (name.empty() ? "sales" : name) + ".dbf");
    }
    if (data_.size() > kLongestDataPath) {
        FailInput(where + ": the path is longer than " + std::to_string(kLongestDataPath) +
                  " characters");
    }
    std::error_code error;
    fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (!fs::is_directory(folder, error))
        FailInput(where + ": the folder " + folder.string() + " does not exist");
    if (fs::is_directory(path, error)) FailInput(where + ": is a folder");

    std::vector<std::string> existing = Existing();
    if (!existing.empty() && !replace) {
        FailInput(where + ": saved data is already there (" + existing.front() +
                  "); give --replace to replace it");
    }
    // Whether the folder takes new files is only known by making one.
    std::string probe = (folder / (name + ".quex-probe")).string();
    std::FILE* file = std::fopen(probe.c_str(), "wb");
    if (!file) FailInput(where + ": cannot be written: " + std::strerror(errno));
    std::fclose(file);
    std::remove(probe.c_str());
}

void SavedFiles::CheckForReading() const {
    std::error_code error;
    if (!fs::exists(data_, error)) FailInput(data_ + ": no such saved data file");
    if (!fs::is_regular_file(data_, error)) FailInput(data_ + ": not a file");
}

}  // namespace quex::tool
