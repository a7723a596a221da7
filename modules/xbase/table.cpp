// table.cpp: creating, opening, appending to, reading and dropping a table.
#include "table.h"

#include <algorithm>
#include <cstring>

#include "dbf_format.h"
#include "failure.h"
#include "field_text.h"
#include "foxpro_format.h"
#include "table_definition.h"

namespace quex::xbase {
namespace {

#if defined(_WIN32)
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

// The file name of path without its folder and extension: the table's name in headers.
std::string TableName(const std::string& path) {
    const std::size_t slash = path.find_last_of(kSeparators);
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

// The sibling file with the extension in lower case, or in upper case when only that exists.
std::string ExistingSibling(const std::string& dataPath, const char* lower, const char* upper) {
    std::string path = SiblingPath(dataPath, lower);
    if (!FileExists(path.c_str())) {
        std::string other = SiblingPath(dataPath, upper);
        if (FileExists(other.c_str())) return other;
    }
    return path;
}

// The field numbered like the host numbers it when the data file has no "RecordNum" first.
Field RecordNumberField() {
    Field f;
    f.name = XDB_RECORD_NUM_NAME;
    f.type = 'N';
    f.width = 10;
    f.offset = -1;
    return f;
}

// Records read at a time when the index is checked against the data file.
constexpr std::size_t kRunBytes = 256 * 1024;

}  // namespace

std::string SiblingPath(const std::string& dataPath, const char* extension) {
    const std::size_t slash = dataPath.find_last_of(kSeparators);
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = dataPath.find_last_of('.');
    std::string base =
        dot != std::string::npos && dot >= nameStart ? dataPath.substr(0, dot) : dataPath;
    return base + "." + extension;
}

std::int32_t Table::Create(const char* dataPath, std::int32_t fieldCount,
                           XbaseFieldDef* const* fields, std::int32_t tagCount,
                           XbaseTagDef* const* tags, bool memoFlag) {
    TableDefinition def;
    std::int32_t rc = ReadDefinition(dataPath, fieldCount, fields, tagCount, tags, memoFlag, &def);
    if (rc != kOk) return rc;
    SystemError error;
    // The files of a table that another writer holds are left alone; the lock is kept while
    // they are made anew, so that no writer starts on them half made.
    File held;
    if (FileExists(dataPath) && held.Open(dataPath, true, &error)) {
        bool busy = false;
        if (!held.TryLock(&busy, &error) && busy) {
            return Fail(kInUse, "cannot create the table", dataPath,
                        "the data file is in use by another writer");
        }
    }
    const std::string name = TableName(dataPath);
    const std::string memoPath = SiblingPath(dataPath, "dbt");
    const std::string indexPath = SiblingPath(dataPath, "mdx");
    SystemError ignored;
    rc = DataFile::Create(dataPath, def.fields, def.memo, def.tagged);
    if (rc == kOk && def.memo) {
        rc = MemoFile::Create(memoPath.c_str(), name.c_str());
        if (rc != kOk) RemoveFile(dataPath, &ignored);
    }
    if (rc == kOk && def.tagged) {
        const Field& key = def.fields[static_cast<std::size_t>(def.keyField)];
        rc = IndexFile::Create(indexPath.c_str(), name.c_str(), def.tagName.c_str(),
                               key.name.c_str());
        if (rc != kOk) {
            RemoveFile(dataPath, &ignored);
            if (def.memo) RemoveFile(memoPath.c_str(), &ignored);
        }
    }
    if (rc == kOk && !SyncFolderOf(dataPath, &error)) {
        rc = Fail(kCannotFlush, "cannot flush the folder of the table to the device", dataPath,
                  error.reason);
    }
    return rc;
}

std::int32_t Table::Identify(const char* dataPath, FileIdentity* identity) {
    File file;
    SystemError error;
    if (!file.Open(dataPath, false, &error)) {
        return Fail(kCannotOpen, "cannot open data file", dataPath, error.reason);
    }
    if (!file.Identity(identity, &error)) {
        return Fail(kCannotOpen, "cannot open data file", dataPath, error.reason);
    }
    return kOk;
}

std::int32_t Table::Open(const char* dataPath, const char* memoPath, const char* indexPath,
                         const char* tagName, bool writable) {
    dataPath_ = dataPath;
    inUse_ = false;
    putRefused_ = appendRefused_ = true;
    std::int32_t rc = data_.Open(dataPath, writable);
    if ((rc == kCannotOpen || rc == kInUse) && writable) {
        // A file that may not be written (read-only, on a read-only volume), or that another
        // writer holds, is still read; the table then refuses appends.
        inUse_ = rc == kInUse;
        rc = data_.Open(dataPath, false);
    }
    if (rc != kOk) return rc;
    shown_.clear();
    if (!SameName(data_.fields().front().name, XDB_RECORD_NUM_NAME))
        shown_.push_back(RecordNumberField());
    shown_.insert(shown_.end(), data_.fields().begin(), data_.fields().end());
    if ((rc = OpenMemo(memoPath)) != kOk) return rc;
    if (tagName && (rc = OpenIndex(indexPath, tagName)) != kOk) return rc;
    builder_.Reset(&shown_, hasMemo_ ? &memo_ : nullptr, data_.RecordLength(), dataPath_);
    DecideWrites();
    return kOk;
}

void Table::DecideWrites() {
    putRefused_ = !data_.writable() || data_.FoxPro();
    appendRefused_ =
        putRefused_ || missingIndex_ || foreignIndex_ || (hasIndex_ && !index_.CanMaintain());
}

// The memo file beside the data file is used when it exists (the caller's path may be
// derived by other rules); else the caller's, unless that names the data file itself.
std::int32_t Table::OpenMemo(const char* memoPath) {
    const auto& fields = data_.fields();
    if (std::none_of(fields.begin(), fields.end(),
                     [](const Field& f) { return IsMemoType(f.type); })) {
        return kOk;  // a memo file without memo fields is never read
    }
    bool foxPro = data_.FoxPro();
    std::string path = foxPro ? ExistingSibling(dataPath_, "fpt", "FPT")
                              : ExistingSibling(dataPath_, "dbt", "DBT");
    // FoxBASE kept its memos in dBASE III memo files: the .dbt when there is no .fpt.
    if (foxPro && data_.version() == fpt::kFoxBaseMemo && !FileExists(path.c_str())) {
        const std::string dbt = ExistingSibling(dataPath_, "dbt", "DBT");
        if (FileExists(dbt.c_str())) {
            path = dbt;
            foxPro = false;
        }
    }
    if (!FileExists(path.c_str()) && memoPath && *memoPath && dataPath_ != memoPath &&
        FileExists(memoPath)) {
        path = memoPath;
    }
    if (!FileExists(path.c_str())) {
        return Fail(kNoMemoFile, "memo file of the table is missing", path.c_str());
    }
    const MemoFile::Kind kind =
        foxPro ? MemoFile::Kind::kFoxPro
        : data_.version() == dbf::kVersionDbase3Memo || data_.version() == fpt::kFoxBaseMemo
            ? MemoFile::Kind::kDbase3
            : MemoFile::Kind::kDbase4;
    std::int32_t rc = memo_.Open(path.c_str(), data_.writable(), kind);
    if (rc != kOk) return rc;
    memoPath_ = path;
    hasMemo_ = true;
    return kOk;
}

std::int32_t Table::OpenIndex(const char* indexPath, const char* tagName) {
    if (!data_.ProductionIndex() && !indexPath) return kOk;
    if (data_.FoxPro()) return kOk;  // its byte 28 names a .cdx, which is not read
    // The writer that holds the table keeps its index in memory until it closes: records are
    // read by number, without it.
    if (inUse_) return kOk;
    const std::string path =
        indexPath ? std::string(indexPath) : ExistingSibling(dataPath_, "mdx", "MDX");
    const auto& fields = data_.fields();
    auto numericField = [&](const char* name) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (IsNumericType(fields[i].type) && SameName(fields[i].name, name)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    std::int32_t rc = kOk;
    if (!FileExists(path.c_str())) {
        // A lost index of this driver's own kind is written anew and filled below.
        const int field = numericField(tagName);
        if (!data_.writable() || field < 0) {
            // The data is intact without it: read, but never appended to.
            missingIndex_ = true;
            indexPath_ = path;
            return kOk;
        }
        rc = IndexFile::Create(path.c_str(), TableName(dataPath_).c_str(), tagName,
                               fields[static_cast<std::size_t>(field)].name.c_str());
        if (rc != kOk) return rc;
        SystemError error;
        if (!SyncFolderOf(path.c_str(), &error)) {
            return Fail(kCannotFlush, "cannot flush the folder of the index to the device",
                        path.c_str(), error.reason);
        }
    }
    bool tagMissing = false;
    rc = index_.Open(path.c_str(), data_.writable(), tagName, &tagMissing);
    if (tagMissing) {
        // Another program's index: readable, but appending would leave it out of line.
        index_.Abandon();
        foreignIndex_ = true;
        indexPath_ = path;
        return kOk;
    }
    if (rc != kOk) return rc;
    keyField_ = numericField(index_.KeyExpression().c_str());
    if (keyField_ < 0) {
        return FailFormat(
            kIndexMismatch, path.c_str(),
            "index tag %.20s keys on \"%.40s\", which is no numeric field of the table", tagName,
            index_.KeyExpression().c_str());
    }
    if ((rc = index_.Reconcile(this)) != kOk) return rc;
    indexPath_ = path;
    hasIndex_ = true;
    return kOk;
}

std::int32_t Table::KeyOf(std::uint32_t record, NumericKey* key) {
    const std::uint32_t length = data_.RecordLength();
    if (record < runFirst_ || record >= runFirst_ + runCount_) {
        const std::uint32_t most = std::max<std::uint32_t>(1, kRunBytes / length);
        runFirst_ = record;
        runCount_ = std::min(most, data_.RecordCount() - record + 1);
        run_.resize(static_cast<std::size_t>(runCount_) * length);
        std::int32_t rc = data_.ReadRun(runFirst_, runCount_, run_.data());
        if (rc != kOk) {
            runCount_ = 0;
            return rc;
        }
    }
    const Field& f = data_.fields()[static_cast<std::size_t>(keyField_)];
    const std::uint8_t* bytes = run_.data() + static_cast<std::size_t>(record - runFirst_) * length;
    *key = KeyFromText(reinterpret_cast<const char*>(bytes + f.offset),
                       static_cast<std::size_t>(f.width));
    return kOk;
}

std::int32_t Table::RefuseWrite() const {
    if (inUse_) {
        return Fail(kInUse, "cannot write the table", dataPath_.c_str(),
                    "the data file is in use by another writer");
    }
    return Fail(kReadOnly, "table is open for reading only", dataPath_.c_str());
}

std::int32_t Table::RefusePut() const {
    if (!data_.writable()) return RefuseWrite();
    return Fail(kReadOnly, "FoxPro tables are read, not written", dataPath_.c_str());
}

std::int32_t Table::RefuseAppend() const {
    if (!data_.writable() || data_.FoxPro()) return RefusePut();
    if (missingIndex_) {
        return Fail(kCannotOpen, "production index of the table is missing", indexPath_.c_str());
    }
    return Fail(kIndexMismatch,
                "records cannot be appended: the table's index has tags this driver does not keep",
                indexPath_.c_str());
}

std::int32_t Table::Insert(std::uint32_t* record) {
    if (appendRefused_) return RefuseAppend();
    NumericKey key;
    std::uint64_t whole = 0;
    // The builder numbers the fields as the host does: shown_ may start with one more.
    const auto shownKey = static_cast<std::uint32_t>(static_cast<std::size_t>(keyField_) +
                                                     shown_.size() - data_.fields().size());
    if (hasIndex_ && builder_.WholeNumber(shownKey, &whole)) {
        // The record number, as the library puts it: most often one more than the last.
        if (!(lastWholeKnown_ && whole == lastWhole_ + 1 && NextWholeKey(&lastKey_))) {
            lastKey_ = KeyFromWholeNumber(whole);
        }
        lastWhole_ = whole;
        lastWholeKnown_ = true;
        key = lastKey_;
    } else if (hasIndex_) {
        const Field& f = data_.fields()[static_cast<std::size_t>(keyField_)];
        key = KeyFromText(reinterpret_cast<const char*>(builder_.bytes() + f.offset),
                          static_cast<std::size_t>(f.width));
    }
    std::int32_t rc = data_.Append(builder_.bytes(), record);
    builder_.Clear();
    if (rc != kOk) return rc;
    live_.Appended(*record);
    runCount_ = 0;  // a run read before may end where the new record starts
    if (hasIndex_ && !indexBroken_) {
        rc = index_.Insert(key, *record);
        // The record stays; the index is built again from the data file when it closes.
        if (rc != kOk) indexBroken_ = true;
    }
    return rc;
}

std::int32_t Table::ReadInto(std::uint32_t record, std::uint8_t* area, std::int32_t areaSize,
                             FieldMapEntry* const* entries, bool* found) {
    *found = false;
    if (record == 0) {
        return Fail(kBadRecordNumber, "record numbers start at 1", dataPath_.c_str());
    }
    std::uint32_t inFile = 0;
    std::int32_t rc = live_.Find(data_, record, &inFile);
    if (rc != kOk || inFile == 0) return rc;
    *found = true;
    return reader_.Read(data_, hasMemo_ ? &memo_ : nullptr, shown_, inFile, record, area, areaSize,
                        entries);
}

std::int32_t Table::ReadMemo(std::uint32_t block, MemoData* memo) {
    if (!hasMemo_) return Fail(kNoMemoFile, "table has no memo file", dataPath_.c_str());
    return memo_.Read(block, memo);
}

// Makes everything written durable in the order a reader recovers from: memo blocks before
// the records that refer to them, records before the index that leads to them (an index that
// lags is rebuilt when the table opens). The data file closes last, with the writer lock. A
// step that succeeded is not done again when a failed close is tried again.
std::int32_t Table::CloseFiles() {
    std::int32_t rc = kOk;
    if (hasMemo_ && (rc = memo_.Flush()) != kOk) return rc;
    if ((rc = data_.Flush()) != kOk) return rc;
    if (hasIndex_) {
        if (indexBroken_ && data_.writable()) {
            if ((rc = index_.Reconcile(this)) != kOk) return rc;
            indexBroken_ = false;
        }
        if ((rc = index_.Close()) != kOk) return rc;
        hasIndex_ = false;
        DecideWrites();
    }
    memo_.Close();
    hasMemo_ = false;
    if ((rc = data_.Close()) != kOk) return rc;
    return kOk;
}

std::int32_t Table::Close() { return CloseFiles(); }

std::int32_t Table::Drop() {
    std::int32_t rc = CloseFiles();
    if (rc != kOk) return rc;
    std::string paths[] = {
        dataPath_,
        memoPath_.empty() ? SiblingPath(dataPath_, "dbt") : memoPath_,
        indexPath_.empty() ? SiblingPath(dataPath_, "mdx") : indexPath_,
    };
    for (const std::string& p : paths) {
        SystemError error;
        if (!RemoveFile(p.c_str(), &error) && rc == kOk) {
            rc = Fail(kCannotRemove, "cannot remove file", p.c_str(), error.reason);
        }
    }
    return rc;
}

}  // namespace quex::xbase
