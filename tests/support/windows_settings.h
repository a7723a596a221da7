// windows_settings.h: a test's own Windows directory and language setting.
//
// On POSIX the Windows directory is $WINDIR, so each WindowsSettings points it at a scratch
// folder with a win.ini of its own. On Windows the directory is the system's (Wine's prefix);
// the language value is written to the profile and the previous value is put back, and files
// placed into the directory are removed again when the object goes.
#ifndef QUEX_TESTS_SUPPORT_WINDOWS_SETTINGS_H
#define QUEX_TESTS_SUPPORT_WINDOWS_SETTINGS_H

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_files.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace quex::test {

class WindowsSettings {
public:
    WindowsSettings() {
#if defined(_WIN32)
        char value[257];
        hadLanguage_ = GetProfileStringA("intl", "sLanguage", "\x01", value, sizeof value) != 1 ||
                       value[0] != '\x01';
        if (hadLanguage_) savedLanguage_ = value;
        char directory[MAX_PATH];
        GetWindowsDirectoryA(directory, sizeof directory);
        directory_ = directory;
#else
        if (const char* old = std::getenv("WINDIR")) savedWindir_ = old;
        directory_ = scratch_.path() / "windows";
        std::filesystem::create_directories(directory_);
        setenv("WINDIR", directory_.string().c_str(), 1);
#endif
    }

    ~WindowsSettings() {
        std::error_code ignored;
        for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
            std::filesystem::remove(*it, ignored);
        }
#if defined(_WIN32)
        WriteProfileStringA("intl", "sLanguage", hadLanguage_ ? savedLanguage_.c_str() : nullptr);
#else
        if (savedWindir_.empty()) {
            unsetenv("WINDIR");
        } else {
            setenv("WINDIR", savedWindir_.c_str(), 1);
        }
#endif
    }

    WindowsSettings(const WindowsSettings&) = delete;
    WindowsSettings& operator=(const WindowsSettings&) = delete;

    const std::filesystem::path& directory() const { return directory_; }

    // Sets sLanguage of section intl; an empty code removes the value.
    void SetLanguage(const std::string& code) {
#if defined(_WIN32)
        WriteProfileStringA("intl", "sLanguage", code.empty() ? nullptr : code.c_str());
#else
        WriteFile(directory_ / "win.ini",
                  code.empty() ? std::string("[intl]\n") : "[intl]\nsLanguage=" + code + "\n");
#endif
    }

    // Copies source to directory()/relative, creating folders; removed again at the end.
    void Place(const std::filesystem::path& source, const std::filesystem::path& relative) {
        std::filesystem::path target = directory_ / relative;
        for (std::filesystem::path folder = relative.parent_path(); !folder.empty();
             folder = folder.parent_path()) {
            if (!std::filesystem::exists(directory_ / folder)) {
                placed_.insert(placed_.begin(), directory_ / folder);
            }
        }
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(source, target,
                                   std::filesystem::copy_options::overwrite_existing);
        placed_.push_back(target);
    }

private:
#if defined(_WIN32)
    bool hadLanguage_ = false;
    std::string savedLanguage_;
#else
    ScratchDirectory scratch_;
    std::string savedWindir_;
#endif
    std::filesystem::path directory_;
    std::vector<std::filesystem::path> placed_;
};

}  // namespace quex::test

#endif  // QUEX_TESTS_SUPPORT_WINDOWS_SETTINGS_H
