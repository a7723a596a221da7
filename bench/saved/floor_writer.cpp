// floor_writer.cpp: the benchmark statement's saved data written at the least cost.
#include "saved/floor_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "dbf_format.h"
#include "mdx_format.h"

namespace quex::bench {
namespace {

namespace dbf = xbase::dbf;
namespace mdx = xbase::mdx;

// Turns query rows into a fixed-width table file and a tree index on the record number, in one
// pass. WriteFloor formats each row into one record buffer through PutNumber, PutText and PutDate,
// which return where the next field starts, then hands the row number to IndexBuilder. Both files
// begin with a placeholder for the header, because the record count and the root page are known
// only after the last row; the real headers are written over it at the end. kColumns feeds the
// table header only, so the order and widths in WriteFloor's calls must agree with it.
struct Column {
    const char* name;
    char type;
    int width;
    int decimals;
};
constexpr Column kColumns[] = {
    {"RecordNum", 'N', 8, 0}, {"N1", 'F', 20, 5}, {"V1", 'C', 40, 0}, {"V2", 'C', 30, 0},
    {"N2", 'F', 20, 5},       {"D1", 'C', 22, 0}, {"N3", 'F', 20, 5},
};
constexpr int kFieldCount = sizeof kColumns / sizeof kColumns[0];
// The leading 1 is the mark byte before the fields; the rest are the widths of kColumns in order,
// 161 bytes in all. A changed width must be changed here too.
constexpr int kRecordLength = 1 + 8 + 20 + 40 + 30 + 20 + 22 + 20;
// A 32-byte prefix, 32 bytes per field and the closing byte: 32 + 32 * 7 + 1 = 257.
constexpr int kHeaderLength = 32 + 32 * kFieldCount + 1;

void Put16(unsigned char* at, unsigned v) {
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
}
// Low byte first whatever the machine's own order: 200000 is 0x00030D40 and is stored as 40 0D 03
// 00.
void Put32(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

void PutToday(unsigned char* at) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and is stored as that offset; tm_mon counts from 0, hence the + 1
    // below.
    at[0] = static_cast<unsigned char>(local.tm_year);
    at[1] = static_cast<unsigned char>(local.tm_mon + 1);
    at[2] = static_cast<unsigned char>(local.tm_mday);
}

// The two digits of n stand at offset 2 * n, so one division by 100 yields two characters.
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// A number right-aligned in width characters with decimals places (the values here need
// no more than 15 significant digits and never meet a half).
char* PutNumber(char* at, int width, int decimals, double value) {
    // Indexed by decimals, which must therefore be 0 to 5.
    static const double kScale[] = {1, 10, 100, 1000, 10000, 100000};
    const bool negative = value < 0;
    // The value becomes a whole number of its last decimal place, rounded by adding a half before
    // the cut. The digits are then written from the right: 1.25 with 5 decimals gives 125000, from
    // which the loop takes 00 and 50, the odd step 2, and 1 is left for the front, making 1.25000.
    auto digits =
        static_cast<unsigned long long>((negative ? -value : value) * kScale[decimals] + 0.5);
    char* const end = at + width;
    char* p = end;
    for (int i = 0; i + 1 < decimals; i += 2, digits /= 100) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * (digits % 100), 2);
    }
    // The pair loop leaves one decimal over when their number is odd.
    if (decimals % 2 == 1) {
        *--p = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    if (decimals > 0) *--p = '.';
    for (; digits >= 100; digits /= 100) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * (digits % 100), 2);
    }
    // One or two digits remain here. A single one is written without a leading zero, and a zero
    // still gets its 0 before the point, as in 0.50000.
    if (digits >= 10) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * digits, 2);
    } else {
        *--p = static_cast<char>('0' + digits);
    }
    if (negative && digits != 0) *--p = '-';
    // The number must fit in width: the blanks fill the gap between at and p.
    std::memset(at, ' ', static_cast<std::size_t>(p - at));
    return end;
}

char* PutText(char* at, int width, const unsigned char* text, int length) {
    // Longer text is cut to the field and shorter text is padded with blanks. A NULL column
    // arrives as a null pointer with length 0, skips the copy and becomes all blanks.
    if (length > width) length = width;
    if (length > 0) std::memcpy(at, text, static_cast<std::size_t>(length));
    std::memset(at + length, ' ', static_cast<std::size_t>(width - length));
    return at + width;
}

// "YYYY-MM-DD ..." in the client's default date format, DD-MON-YY.
char* PutDate(char* at, int width, const unsigned char* stored) {
    static const char kMonths[] = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
    // The month is read at fixed positions and must be 01 to 12, since it indexes kMonths: 03
    // picks the three letters at offset 6, MAR. The nine characters are then padded by PutText.
    const int month = (stored[5] - '0') * 10 + (stored[6] - '0');
    char text[9] = {static_cast<char>(stored[8]), static_cast<char>(stored[9]), '-', 0, 0, 0, '-',
                    static_cast<char>(stored[2]), static_cast<char>(stored[3])};
    std::memcpy(text + 3, kMonths + 3 * (month - 1), 3);
    return PutText(at, width, reinterpret_cast<const unsigned char*>(text), 9);
}

// The index key of a record number: its digits as packed decimals.
void PutKey(unsigned char* at, std::uint32_t number) {
    // Ten places are enough for the largest 32-bit number. The digits come out lowest first and
    // are read back in reverse below.
    unsigned char digits[10];
    int count = 0;
    for (std::uint32_t v = number; v != 0; v /= 10)
        digits[count++] = static_cast<unsigned char>(v % 10);
    // The nibbles are merged in with |=, so the key must start as zeros. For 1234 the count is 4
    // and the key is 38 11 12 34, followed by zeros.
    std::memset(at, 0, mdx::kNumericKeyLength);
    at[0] = static_cast<unsigned char>(0x34 + count);
    at[1] = static_cast<unsigned char>((count << 2) | 0x01);
    for (int d = 0; d < count; ++d) {
        const unsigned char nibble = digits[count - 1 - d];
        at[2 + d / 2] |= d % 2 == 0 ? static_cast<unsigned char>(nibble << 4) : nibble;
    }
}

// The index as it grows: full leaves go to the file at once; each node of the level being
// built is remembered by its page and highest key.
class IndexBuilder {
public:
    // The header pages come last (Finish); until then their place holds zeros.
    explicit IndexBuilder(std::FILE* file) : file_(file) {
        // The zeros written here put the first leaf at kFirstNodePage, the value page_ starts
        // from.
        std::memset(leaf_, 0, sizeof leaf_);
        static const unsigned char kNothing[mdx::kFirstNodePage * mdx::kPageSize] = {};
        std::fwrite(kNothing, sizeof kNothing, 1, file_);
    }

    // Records must come in ascending order: nothing is sorted, and a leaf's last key is taken as
    // its highest. An item is the record number in four bytes, then its key.
    void Add(std::uint32_t record) {
        unsigned char* item = leaf_ + mdx::kNodeItemsAt + count_ * mdx::kNumericItemLength;
        Put32(item, record);
        PutKey(item + 4, record);
        if (++count_ == mdx::kKeysPerBlock) FlushLeaf();
    }

    // Writes the last leaf, the levels above and the headers; false on a write failure.
    bool Finish(const char* tableName) {
        // Without rows an empty leaf is still written, so that there is a root. When the last row
        // has just filled a leaf, nothing is left to flush.
        if (count_ > 0 || level_.empty()) FlushLeaf();
        // A node with n children holds n - 1 keys, so it can point to one more child than it has
        // keys.
        const std::size_t fan = mdx::kKeysPerBlock + 1;
        // Each pass groups the nodes of one level under parents until a single node, the root, is
        // left.
        while (level_.size() > 1) {
            std::vector<Node> next;
            for (std::size_t i = 0; i < level_.size();) {
                std::size_t take = std::min(fan, level_.size() - i);
                // With a fan of 5, for example, 11 nodes are split 5, 4, 2 instead of 5, 5, 1.
                if (level_.size() - i - take == 1) --take;  // no node with one child
                unsigned char block[mdx::kBlockSize] = {};
                Put32(block + mdx::kNodeKeyCountAt, static_cast<std::uint32_t>(take - 1));
                for (std::size_t j = 0; j < take; ++j) {
                    unsigned char* item = block + mdx::kNodeItemsAt + j * mdx::kNumericItemLength;
                    Put32(item, level_[i + j].page);
                    // The last child has a page but no key here; its highest key goes up with the
                    // new node instead, to separate it from its right neighbour one level higher.
                    if (j + 1 < take)
                        std::memcpy(item + 4, level_[i + j].key, mdx::kNumericKeyLength);
                }
                // page_ must be read before WriteBlock moves it on to the next block.
                next.push_back(Node{page_, {}});
                std::memcpy(next.back().key, level_[i + take - 1].key, mdx::kNumericKeyLength);
                WriteBlock(block);
                i += take;
            }
            level_.swap(next);
        }
        unsigned char header[mdx::kFirstNodePage * mdx::kPageSize] = {};
        header[mdx::kVersionAt] = mdx::kVersion;
        PutToday(header + mdx::kCreatedAt);
        std::strncpy(reinterpret_cast<char*>(header + mdx::kTableNameAt), tableName,
                     mdx::kTableNameBytes);
        Put16(header + mdx::kPagesPerBlockAt, mdx::kPagesPerBlock);
        Put16(header + mdx::kBlockSizeAt, mdx::kBlockSize);
        header[mdx::kProductionAt] = 1;
        header[mdx::kTagEntriesAt] = mdx::kTagEntries;
        header[mdx::kTagEntryLengthAt] = mdx::kTagEntryLength;
        Put16(header + mdx::kTagsInUseAt, 1);
        // After the last block page_ is one past the pages in use, so it serves both as the page
        // count and as the first free page.
        Put32(header + mdx::kPageCountAt, page_);
        Put32(header + mdx::kFirstFreePageAt, page_);
        PutToday(header + mdx::kUpdatedAt);
        unsigned char* tag = header + mdx::kTagTableAt;
        Put32(tag + mdx::kTagHeaderPageAt, mdx::kTagHeaderPage);
        std::memcpy(tag + mdx::kTagNameAt, "RecordNum", 9);
        tag[mdx::kTagKeyFormatAt] = mdx::kKeyFormatNumeric;
        tag[mdx::kTagLinkAt] = mdx::kTagLink;
        tag[mdx::kTagKeyTypeAt] = mdx::kKeyTypeNumeric;
        unsigned char* th = header + mdx::kTagHeaderPage * mdx::kPageSize;
        // The loop above has left exactly one node, the root.
        Put32(th + mdx::kRootPageAt, level_.front().page);
        th[mdx::kKeyFormatAt] = mdx::kKeyFormatNumeric;
        th[mdx::kKeyTypeAt] = mdx::kKeyTypeNumeric;
        th[mdx::kTagFlagsAt] = mdx::kTagFlags;
        Put16(th + mdx::kKeyLengthAt, mdx::kNumericKeyLength);
        Put16(th + mdx::kKeysPerBlockAt, mdx::kKeysPerBlock);
        Put16(th + mdx::kItemLengthAt, mdx::kNumericItemLength);
        std::memcpy(th + mdx::kExpressionAt, "RecordNum", 9);
        // The block writes do not check their results; the stream's error flag remembers a failure
        // and is tested here, before the header goes over the zeros at the start.
        return !std::ferror(file_) && std::fseek(file_, 0, SEEK_SET) == 0 &&
               std::fwrite(header, sizeof header, 1, file_) == 1;
    }

private:
    // A written block: the page it starts at and the highest key beneath it.
    struct Node {
        std::uint32_t page;
        unsigned char key[mdx::kNumericKeyLength];
    };

    void FlushLeaf() {
        Put32(leaf_ + mdx::kNodeKeyCountAt, count_);
        level_.push_back(Node{page_, {}});
        // An empty leaf has no last item, so its key stays zero.
        if (count_ > 0) {
            std::memcpy(level_.back().key,
                        leaf_ + mdx::kNodeItemsAt + (count_ - 1) * mdx::kNumericItemLength + 4,
                        mdx::kNumericKeyLength);
        }
        WriteBlock(leaf_);
        // Cleared so that a later, partly filled leaf carries no items from this one.
        std::memset(leaf_, 0, sizeof leaf_);
        count_ = 0;
    }

    // Blocks go out in page order, one after the other.
    void WriteBlock(const unsigned char* block) {
        std::fwrite(block, mdx::kBlockSize, 1, file_);
        page_ += mdx::kPagesPerBlock;
    }

    // Borrowed: WriteFloor opens and closes it.
    std::FILE* file_;
    unsigned char leaf_[mdx::kBlockSize];
    std::uint32_t count_ = 0;
    std::uint32_t page_ = mdx::kFirstNodePage;
    std::vector<Node> level_;
};

// Called twice, with 0 before the rows and with the real count after them. The length is the same
// both times, so the second call replaces the first header and leaves the records alone.
void WriteDataHeader(std::FILE* file, std::uint32_t records) {
    unsigned char header[kHeaderLength] = {};
    header[dbf::kVersionAt] = 0x03;
    PutToday(header + dbf::kDateAt);
    Put32(header + dbf::kRecordCountAt, records);
    Put16(header + dbf::kHeaderLengthAt, kHeaderLength);
    Put16(header + dbf::kRecordLengthAt, kRecordLength);
    header[dbf::kProductionIndexAt] = 1;
    header[dbf::kLanguageDriverAt] = dbf::kLanguageDriverAnsi;
    for (int i = 0; i < kFieldCount; ++i) {
        unsigned char* d = header + 32 + 32 * i;
        std::memcpy(d + dbf::kNameAt, kColumns[i].name, std::strlen(kColumns[i].name));
        d[dbf::kTypeAt] = static_cast<unsigned char>(kColumns[i].type);
        d[dbf::kWidthAt] = static_cast<unsigned char>(kColumns[i].width);
        d[dbf::kDecimalsAt] = static_cast<unsigned char>(kColumns[i].decimals);
        d[dbf::kIndexFlagAt] = i == 0 ? 1 : 0;
    }
    // Marks the end of the field descriptors, at offset 256.
    header[kHeaderLength - 1] = 0x0D;
    std::fwrite(header, sizeof header, 1, file);
}

// The table's name as the index header keeps it: the data file's name without its folder
// and extension.
std::vector<char> TableName(const char* dataPath) {
    const char* slash = std::strrchr(dataPath, '/');
    const char* name = slash ? slash + 1 : dataPath;
    // Searched for in the name only, so a dot in a folder does not cut it. A name without a dot is
    // kept whole.
    const char* dot = std::strrchr(name, '.');
    std::vector<char> out(name, dot ? dot : name + std::strlen(name));
    out.push_back('\0');
    return out;
}

}  // namespace

// The query must yield number, text, text, number, date and number in this order, as the columns
// are read by position.
long WriteFloor(sqlite3* db, const char* query, const char* dataPath, const char* indexPath) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) != SQLITE_OK) return -1;
    std::FILE* data = std::fopen(dataPath, "wb");
    std::FILE* index = std::fopen(indexPath, "wb");
    // Both opens are tried before the check, so the one that succeeded is closed here.
    if (data == nullptr || index == nullptr) {
        if (data) std::fclose(data);
        if (index) std::fclose(index);
        sqlite3_finalize(statement);
        return -1;
    }
    // The streams use these buffers until fclose. Being static, they are shared by all calls, so
    // two calls must not overlap.
    static char dataBuffer[1 << 16];
    static char indexBuffer[1 << 16];
    std::setvbuf(data, dataBuffer, _IOFBF, sizeof dataBuffer);
    std::setvbuf(index, indexBuffer, _IOFBF, sizeof indexBuffer);
    WriteDataHeader(data, 0);
    IndexBuilder tree(index);
    char record[kRecordLength];
    std::uint32_t rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Counted before use, so record numbers start at 1 and rise by one, the order that
        // IndexBuilder::Add needs.
        ++rows;
        char* at = record;
        *at++ = ' ';
        at = PutNumber(at, 8, 0, rows);
        at = PutNumber(at, 20, 5, sqlite3_column_double(statement, 0));
        at = PutText(at, 40, sqlite3_column_text(statement, 1), sqlite3_column_bytes(statement, 1));
        at = PutText(at, 30, sqlite3_column_text(statement, 2), sqlite3_column_bytes(statement, 2));
        at = PutNumber(at, 20, 5, sqlite3_column_double(statement, 3));
        at = PutDate(at, 22, sqlite3_column_text(statement, 4));
        PutNumber(at, 20, 5, sqlite3_column_double(statement, 5));
        std::fwrite(record, sizeof record, 1, data);
        tree.Add(rows);
    }
    sqlite3_finalize(statement);
    std::fputc(0x1A, data);
    // The count in the header once every record is written.
    std::fseek(data, 0, SEEK_SET);
    WriteDataHeader(data, rows);
    // The index is finished only if the data file had no write error.
    const bool ok = !std::ferror(data) && tree.Finish(TableName(dataPath).data());
    // Closing flushes what is still buffered and can fail by itself, so each result counts. Both
    // files are closed before the results are combined, even after an earlier failure.
    const bool closed = std::fclose(data) == 0;
    const bool indexClosed = std::fclose(index) == 0;
    return ok && closed && indexClosed ? static_cast<long>(rows) : -1;
}

}  // namespace quex::bench
