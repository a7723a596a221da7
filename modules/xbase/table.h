// table.h: one open table: its data file, memo file and production index together.
//
// A table presents its fields as the host numbers them: "RecordNum" first. A table that this
// driver wrote has that field first already; any other table (written by another program)
// gets a "RecordNum" field in front of its own, whose value is the record's number, so that
// none of its fields is taken for the record number.
//
// The index is kept up to date by every Insert and brought back in line with the data file
// when the table is opened for writing (see index_file.h). A table whose index has tags the
// driver cannot keep (another program's index), or whose header names a production index that
// is missing and that the driver cannot write anew, is read, but not appended to.
//
// Readers see the live records only (see live_records.h): ReadInto's record k and LiveCount
// skip deleted records. RecordCount counts every record in the file.
//
// Opened for writing, a table holds the writer lock of its data file until it closes; one that
// another writer holds is opened for reading only (without the index that writer keeps), and
// every write to it fails with kInUse. Close writes the files to the device before it returns.
#ifndef QUEX_XBASE_TABLE_H
#define QUEX_XBASE_TABLE_H

#include <cstdint>
#include <string>
#include <vector>

#include "data_file.h"
#include "file.h"
#include "index_file.h"
#include "live_records.h"
#include "memo_file.h"
#include "quex/quex.h"
#include "record_builder.h"
#include "record_reader.h"
#include "xbase/xdb.h"

namespace quex::xbase {

class Table : private KeySource {
public:
    // Writes the files of a new, empty table: the data file, the memo file when a field is a
    // memo field or memoFlag asks for one, and the index when a tag is given.
    static std::int32_t Create(const char* dataPath, std::int32_t fieldCount,
                               XbaseFieldDef* const* fields, std::int32_t tagCount,
                               XbaseTagDef* const* tags, bool memoFlag);
    // The identity of the data file at path, to find a table that is open already.
    static std::int32_t Identify(const char* dataPath, FileIdentity* identity);

    // memoPath and indexPath may be null: the files beside the data file are then used.
    // tagName null opens no index.
    std::int32_t Open(const char* dataPath, const char* memoPath, const char* indexPath,
                      const char* tagName, bool writable);
    // On failure the table stays open, so that the close can be tried again.
    std::int32_t Close();
    // Closes the table and removes its data, memo and index files.
    std::int32_t Drop();

    std::int32_t Put(std::uint32_t field, std::int32_t kind, const void* value,
                     const char* length) {
        if (putRefused_) return RefusePut();
        return builder_.Put(field, kind, value, length);
    }
    std::int32_t Insert(std::uint32_t* record);
    // Reads live record k. found is false (and nothing written) past the last live record.
    std::int32_t ReadInto(std::uint32_t record, std::uint8_t* area, std::int32_t areaSize,
                          FieldMapEntry* const* entries, bool* found);
    std::int32_t ReadMemo(std::uint32_t block, MemoData* memo);

    // The fields as the host numbers them.
    const std::vector<Field>& fields() const { return shown_; }
    std::uint32_t RecordCount() const override { return data_.RecordCount(); }
    std::int32_t LiveCount(std::uint32_t* count) { return live_.Count(data_, count); }
    bool HasMemo() const { return hasMemo_; }
    bool HasIndex() const { return hasIndex_; }
    bool writable() const { return data_.writable(); }
    const std::string& path() const { return dataPath_; }

private:
    std::int32_t OpenMemo(const char* memoPath);
    std::int32_t OpenIndex(const char* indexPath, const char* tagName);
    std::int32_t KeyOf(std::uint32_t record, NumericKey* key) override;
    std::int32_t CloseFiles();
    std::int32_t RefuseWrite() const;
    std::int32_t RefusePut() const;
    std::int32_t RefuseAppend() const;
    // Sets putRefused_ and appendRefused_ from the state of the files.
    void DecideWrites();

    std::string dataPath_;
    std::string memoPath_;
    std::string indexPath_;
    DataFile data_;
    MemoFile memo_;
    IndexFile index_;
    bool hasMemo_ = false;
    bool hasIndex_ = false;
    bool indexBroken_ = false;   // an insert could not update the index
    bool foreignIndex_ = false;  // an index the driver does not keep up to date
    bool missingIndex_ = false;  // the header names a production index that is not there
    bool inUse_ = false;         // opened for writing, but another writer holds the table
    // Whether Put and Insert fail, decided when the state of the files changes rather than
    // on every call.
    bool putRefused_ = true;
    bool appendRefused_ = true;
    int keyField_ = -1;  // the data file's field the tag keys on
    // The last whole number keyed and its key.
    bool lastWholeKnown_ = false;
    std::uint64_t lastWhole_ = 0;
    NumericKey lastKey_;
    std::vector<Field> shown_;
    RecordBuilder builder_;
    RecordReader reader_;
    LiveRecords live_;
    // Records read in a run for KeyOf.
    std::vector<std::uint8_t> run_;
    std::uint32_t runFirst_ = 0;
    std::uint32_t runCount_ = 0;
};

// The path beside dataPath with the given extension ("dbt", "mdx"): the file name's
// extension replaced, or the extension added when the name has none.
std::string SiblingPath(const std::string& dataPath, const char* extension);

}  // namespace quex::xbase

#endif  // QUEX_XBASE_TABLE_H
