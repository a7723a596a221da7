// index_file.h: a production index (.mdx) with the numeric tag the driver keeps.
//
// Create writes an index with one tag on one numeric field and an empty tree. Open finds a
// tag by name (without regard to case) and checks the file header and the tag header; a
// file that is not a dBASE IV index fails with kDamagedIndex, a tag that is missing or not a
// plain numeric key with kIndexMismatch. Reconcile then compares the tag's tree with the keys
// of the table's records and, when they differ (an index left behind by a process that died,
// or a table changed by a program that ignored the index), builds the tree again.
//
// Changes stay in a BlockCache until Close (see block_cache.h).
#ifndef QUEX_XBASE_INDEX_FILE_H
#define QUEX_XBASE_INDEX_FILE_H

#include <cstdint>
#include <memory>
#include <string>

#include "block_cache.h"
#include "file.h"
#include "numeric_key.h"
#include "mdx_format.h"
#include "tag_tree.h"

namespace quex::xbase {

// The keys of a table's records, in record-number order, for Reconcile.
class KeySource {
public:
    virtual ~KeySource() = default;
    virtual std::uint32_t RecordCount() const = 0;
    // The key of record (from 1). 0 or a failure code.
    virtual std::int32_t KeyOf(std::uint32_t record, NumericKey* key) = 0;
};

class IndexFile {
public:
    // Writes a new index for the table named tableName, with the tag tagName on fieldName.
    static std::int32_t Create(const char* path, const char* tableName, const char* tagName,
                               const char* fieldName);

    // tagMissing is set (and kIndexMismatch returned) when the index has no tag tagName.
    std::int32_t Open(const char* path, bool writable, const char* tagName, bool* tagMissing);
    // The field name the tag's key expression names.
    const std::string& KeyExpression() const { return expression_; }
    // False when the index holds tags that the driver does not keep up to date.
    bool CanMaintain() const { return tagsInUse_ == 1; }

    std::int32_t Reconcile(KeySource* source);
    std::int32_t Insert(const NumericKey& key, std::uint32_t record);
    // Writes the cached blocks and the headers, cuts the file to its pages and writes it to the
    // device. On failure the index stays open, so that the close can be tried again.
    std::int32_t Close();
    void Abandon();  // closes without writing anything more

    const std::string& path() const { return path_; }

private:
    std::int32_t Rebuild(KeySource* source);
    std::int32_t WriteHeaders();

    File file_;
    std::string path_;
    bool writable_ = false;
    bool changed_ = false;
    bool unsynced_ = false;  // written since the last sync
    BlockCache cache_;
    std::uint32_t pagesPerBlock_ = 2;
    std::uint32_t tagsInUse_ = 0;
    std::uint32_t tagHeaderPage_ = 0;
    std::uint32_t keysPerBlock_ = 0;
    std::uint32_t root_ = 0;
    std::string expression_;
    std::uint8_t header_[mdx::kUpdatedAt + 3] = {};  // the file header's fields that change
    std::unique_ptr<TagTree> tree_;
};

}  // namespace quex::xbase

#endif  // QUEX_XBASE_INDEX_FILE_H
