// xbase_fuzz.cpp: libFuzzer target for the Xbase driver. Each input is cut into a data file,
// a memo file and an index file, which the driver then opens, describes, reads record by
// record with the field map the library would build, whose memos it fetches, and appends one
// record to. Nothing may crash or draw a sanitizer report, whatever the bytes.
//
// Input: 2 bytes (little-endian) the data file's length, 2 bytes the memo file's length, the
// data file, the memo file (written both as the .dbt of dBASE and the .fpt of FoxPro tables),
// and the rest is the index file. With XBASE_FUZZ_SEEDS=folder set, the target first writes
// seed inputs into that folder and stops: tables the driver writes, and FoxPro and Visual
// FoxPro tables with .fpt memos built byte by byte.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../foxpro_bytes.h"
#include "quex/quex.h"
#include "xbase/xdb.h"


extern "C" {
// C linkage carries no parameter types, so the linker cannot notice a signature here that drifts
// from the driver's own. The four handles go by address in open and close, but by value in most
// calls between.
std::int32_t XDBCreateTableNIndex(const char*, std::int32_t, XbaseFieldDef**, std::int32_t,
                                  std::int32_t, XbaseTagDef**, std::int16_t);
std::int32_t XDBOpenForWriteAndRead(const char*, const char*, const char*, const char*,
                                    std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*,
                                    std::int32_t, char*);
std::int32_t XDBCloseDataFile(std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, char*);
std::int32_t XDBPutFieldData(std::int32_t, std::int32_t, const void*, std::int32_t, std::uint16_t,
                             std::int32_t, char*);
std::int32_t XDBInsertRecordAndTag(std::int32_t, std::int32_t, std::int32_t*, std::int16_t,
                                   std::int32_t, char*);
std::int32_t XDBFetchDataFileInfo(std::int32_t*, std::int32_t*, std::int32_t*, XbaseFieldDef***,
                                  char*);
std::int32_t XDBFreeSavedDataInfo(std::int32_t, XbaseFieldDef**, char*);
std::int32_t XDBNRecurringRecordsToRead(std::int32_t, std::int32_t*, char*);
std::int32_t XDBReadRecordByRecnoOrKey(std::int32_t*, std::int32_t*, void*, void*, void*,
                                       std::int16_t*, void*, FieldMapEntry**, std::int32_t,
                                       std::int32_t*, std::int16_t*);
std::int32_t XDBFetchPersistentMemoField(std::int32_t, std::int32_t, void**, char*);
std::int32_t XDBFreePersistentMemoField(void**, char*, std::int32_t);
std::int32_t XDBGetMsgFromResource(std::int32_t, char*);
}

namespace {

// Made on the first call and kept for the whole process. The process id in the name keeps fuzzers
// running side by side from overwriting each other's files.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        auto p =
            std::filesystem::temp_directory_path() / ("xbase-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}

// Truncating matters because the same names are written for input after input: a shorter file must
// not keep the tail of the longer one before it. With n of 0 an empty file is left, not a missing
// one.
void Write(const std::filesystem::path& path, const std::uint8_t* data, std::size_t n) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
}

// A file that cannot be opened reads as an empty string, which MakeSeeds relies on for its table
// without memos.
std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The map the library rebuilds from the descriptors: value type and slot by type letter.
struct Map {
    std::vector<FieldMapEntry> entries;
    // Point into entries, so a Map may be moved, which keeps the vector's storage, but a copy
    // would still point into the original.
    std::vector<FieldMapEntry*> pointers;
    std::int32_t size = 0;
};

Map MapOf(std::int32_t count, XbaseFieldDef** defs) {
    Map m;
    m.entries.resize(static_cast<std::size_t>(count));
    std::int16_t offset = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        FieldMapEntry& e = m.entries[static_cast<std::size_t>(i)];
        const auto width = static_cast<std::int16_t>(defs[i]->width);
        e.columnPosition = static_cast<std::int16_t>(i);
        e.offset = offset;
        // Value type and slot by letter: the slot holds the whole value, or the text and a
        // terminator. N fields whose numbers an integer cannot hold are doubles.
        struct Layout {
            const char* letters;
            std::int16_t valueType;
            // least raises a narrow width to the size of the value and extra is added after that:
            // a C field of width 10 takes 10 + 1 = 11 bytes, a T field of width 8 takes 14, an M
            // field of width 10 stays at 10.
            int least, extra;
        };
        static constexpr Layout kLayouts[] = {
            {"bgp", 14, 4, 0}, {"cvq", 11, 0, 1}, {"d", 9, 0, 0}, {"fy", 6, 8, 0},
            {"l", 0, 0, 1},    {"m", 13, 4, 0},   {"i", 4, 4, 0}, {"t", 10, 14, 0},
        };
        // Setting bit 0x20 turns capitals into the small letters of the table. A type such as '0'
        // has the bit already and stays as it is, matching no layout.
        const char letter = static_cast<char>(defs[i]->type | 0x20);
        // Nine digits reach 999999999 at most, which fits 32 bits; ten digits may not, so an N
        // field of width 10 becomes a double even without decimals.
        const bool wholeNumber = defs[i]->decimals == 0 && width <= 9;
        Layout layout = {"", 11, 0, 0};
        bool known = false;
        if (letter == 'n') {
            layout = wholeNumber ? Layout{"n", 4, 4, 0} : Layout{"n", 6, 8, 0};
            known = true;
        }
        for (const Layout& l : kLayouts) {
            // strchr finds the terminator when asked for character 0, so a zero letter has to be
            // ruled out before the search.
            if (!known && letter != 0 && std::strchr(l.letters, letter)) {
                layout = l;
                known = true;
            }
        }
        if (i == 0) layout = Layout{"", 4, 4, 0};  // the record number, whatever the letter
        e.valueType = layout.valueType;
        // An unknown letter gets a slot of size 0, while the offset below still moves on by the
        // field's raw width: a '0' field of width 1 has no slot but shifts its successor by one
        // byte.
        e.slotSize = known || i == 0
                         ? static_cast<std::int16_t>((width < layout.least ? layout.least : width) +
                                                     layout.extra)
                         : std::int16_t{0};
        offset = static_cast<std::int16_t>(offset + (e.slotSize > 0 ? e.slotSize : width));
    }
    // Taken only now that entries has its final size; growing the vector later would leave these
    // pointers dangling.
    for (auto& e : m.entries) m.pointers.push_back(&e);
    // The running offset has 16 bits, so a sum of 40000 ends as -25536; such a negative total
    // becomes a size of 0.
    m.size = offset > 0 ? offset : 0;
    return m;
}

// Only a failed open ends the run early. Later failures are expected of damaged input and are
// passed over, so that the following calls still get their turn on the same table and the handles
// are closed at the end.
void Exercise(const std::filesystem::path& dbf) {
    char message[QUEX_MESSAGE_BUFFER_SIZE];
    std::int32_t data = -1, memo = -1, index = -1, tag = -1;
    const std::string path = dbf.string();
    // The null paths leave the driver to find the files written beside the table. The 1 opens for
    // writing, which the append below needs; with 0 the table is open for reading only.
    std::int32_t rc = XDBOpenForWriteAndRead(path.c_str(), nullptr, nullptr, "RecordNum", &data,
                                             &memo, &index, &tag, 1, message);
    if (rc < 0) {
        // Looks up the text of the failure as well, so that damaged tables also exercise the
        // message path.
        XDBGetMsgFromResource(rc, message);
        return;
    }
    std::int32_t count = 0, unused = 0, records = 0;
    XbaseFieldDef** defs = nullptr;
    XDBNRecurringRecordsToRead(data, &records, message);
    if (XDBFetchDataFileInfo(&data, &count, &unused, &defs, message) >= 0) {
        Map map = MapOf(count, defs);
        // The extra byte keeps data() from being null when the map's size is 0.
        std::vector<std::uint8_t> area(static_cast<std::size_t>(map.size) + 1);
        // Goes one past the end on purpose: a count of 12 gives 13 reads, the last for a record
        // that is not there. A forged count of a million stops at 64, and a negative one gives no
        // reads.
        const std::int32_t last = records < 64 ? records + 1 : 64;
        for (std::int32_t r = 1; r <= last; ++r) {
            std::int16_t flag = 1, reserved = 0;
            // The driver gets the address of a copy, so nothing it stores there can move the loop
            // counter.
            std::int32_t record = r;
            if (XDBReadRecordByRecnoOrKey(&data, &tag, nullptr, nullptr, nullptr, &reserved,
                                          area.data(), map.pointers.data(), map.size, &record,
                                          &flag) < 0) {
                continue;
            }
            for (const FieldMapEntry& e : map.entries) {
                // 13 and 14 are the value types MapOf gives to memo letters (m, and b, g, p);
                // their slots start with a 4-byte reference.
                if (e.valueType != 13 && e.valueType != 14) continue;
                if (e.slotSize < 4 || e.offset + 4 > map.size) continue;
                std::int32_t reference;
                // Copied rather than read through a pointer, since slots are packed and an offset
                // may be odd, as after an 11-byte text slot.
                std::memcpy(&reference, area.data() + e.offset, sizeof reference);
                void* content = nullptr;
                if (XDBFetchPersistentMemoField(memo, reference, &content, message) >= 0) {
                    // The fetched content is this caller's to release, once per successful fetch;
                    // otherwise the leak check would report inputs whose memos read well.
                    XDBFreePersistentMemoField(&content, message, reference < 0);
                }
            }
        }
        // Append one record: the first field as a number, the others as text.
        const double number = records + 1.0;
        // The number is summed as a double, so a forged count of 2147483647 does not overflow as a
        // 32-bit sum would.
        XDBPutFieldData(data, memo, &number, 'N', 0, 0, message);
        // Field 0 has its number already, so at most seven more are filled. The same text goes to
        // dates, numbers and memos alike, and a refusal is as good an outcome as a conversion.
        for (std::int32_t i = 1; i < count && i < 8; ++i) {
            XDBPutFieldData(data, memo, "12", 'C', static_cast<std::uint16_t>(i), 0, message);
        }
        XDBInsertRecordAndTag(data, 0, &unused, 0, tag, message);
        // The definitions were handed out by the fetch above and go back with the count it gave;
        // the map holds copies of the widths, not pointers to them.
        XDBFreeSavedDataInfo(count, defs, message);
    }
    // Index comes before memo here, the reverse of the open call. All four are pointers to the
    // same type, so the compiler would not catch a swap.
    XDBCloseDataFile(&data, &index, &memo, &tag, message);
}

// Mirrors the cutting in LLVMFuzzerTestOneInput, low length byte first: a table of 300 bytes
// begins 0x2C 0x01, as 300 = 1 * 256 + 44. The index needs no length, being whatever is left.
std::string Input(const std::string& dbf, const std::string& memo, const std::string& index) {
    std::string input;
    input += static_cast<char>(dbf.size() & 0xFF);
    input += static_cast<char>(dbf.size() >> 8);
    input += static_cast<char>(memo.size() & 0xFF);
    input += static_cast<char>(memo.size() >> 8);
    return input + dbf + memo + index;
}

// Visual FoxPro (integer, currency, date and time, double, 4-byte memo blocks, a varchar, null
// flags) and FoxPro 2 (10-character memo blocks) tables with their .fpt memos.
void MakeFoxProSeeds(const std::filesystem::path& out) {
    using namespace quex::test;
    // The widths add up to 57, and the deletion mark makes 58: each record put together below must
    // have exactly that length, with its parts in this order.
    const std::vector<FoxField> visual = {
        {"ID", 'I', 4, 0, 0},    {"NAME", 'C', 10, 0, 0x02},  {"PRICE", 'Y', 8, 4, 0},
        {"STAMP", 'T', 8, 0, 0}, {"RATIO", 'B', 8, 2, 0},     {"NOTES", 'M', 4, 0, 0},
        {"PIC", 'G', 4, 0, 0},   {"VNAME", 'V', 10, 0, 0x02}, {"_NullFlags", '0', 1, 0, 0x05},
    };
    std::vector<std::string> records;
    for (std::uint32_t r = 1; r <= 6; ++r) {
        double ratio = r * 1.5;
        std::uint64_t ratioBits;
        // Le takes an integer, so the double is handed over by its bit pattern; a plain conversion
        // would store 1.5 as 1.
        std::memcpy(&ratioBits, &ratio, sizeof ratio);
        std::string vname = Padded("v" + std::to_string(r), 10);
        vname[9] = static_cast<char>(2);  // its length, the field not being full
        // Bit 0x01 makes NAME null, 0x02 says VNAME is not full and 0x04 makes VNAME null. Record
        // 1 gets 0x02, record 3 gets 0x03 and record 4 gets 0x06.
        const std::uint8_t nulls =
            static_cast<std::uint8_t>(0x02 | (r % 3 == 0 ? 0x01 : 0) | (r % 4 == 0 ? 0x04 : 0));
        // Record 5 carries the deletion mark. Even records have 0 for NOTES and every third has 0
        // for PIC, meaning no memo; the others refer to blocks 8 and 9.
        records.push_back(
            (r == 5 ? "*" : " ") + Le(r * 1000, 4) + Padded("name", 10) +
            Le(static_cast<std::uint64_t>(-12345678 * static_cast<std::int64_t>(r)), 8) +
            Le(2451545 + r, 4) + Le(r * 3600000, 4) + Le(ratioBits, 8) + Le(r % 2 ? 8 : 0, 4) +
            Le(r % 3 ? 9 : 0, 4) + vname + static_cast<char>(nulls));
    }
    const std::string memos = FoxProMemos({{1, "a text memo"}, {0, "BMpicture bytes"}});
    // The temporary stream is closed when the statement ends, so the seed is on disk before
    // std::exit, which runs no destructors of locals.
    std::ofstream(out / "seed-vfp", std::ios::binary)
        << Input(FoxProTable(0x30, visual, records), memos, "");

    const std::vector<FoxField> fox = {
        {"NAME", 'C', 8, 0, 0}, {"AMOUNT", 'N', 8, 2, 0}, {"NOTES", 'M', 10, 0, 0}};
    records.clear();
    for (int r = 1; r <= 4; ++r) {
        // Here a memo reference is decimal text, right-aligned in ten characters, and blanks mean
        // no memo. A record is 1 + 8 + 8 + 10 = 27 bytes.
        records.push_back(std::string(" ") + Padded("fox", 8) + Padded("   12.50", 8) +
                          Padded(r % 2 ? "         8" : "          ", 10));
    }
    std::ofstream(out / "seed-fp", std::ios::binary)
        << Input(FoxProTable(0xF5, fox, records), FoxProMemos({{1, std::string(300, 'x')}}), "");
}

// Seeds: tables the driver writes, with and without memos, as inputs of this target.
void MakeSeeds(const std::filesystem::path& out) {
    std::filesystem::create_directories(out);
    char recordNum[] = "RecordNum", name[] = "NAME", amount[] = "AMOUNT", notes[] = "NOTES",
         picture[] = "PICTURE";
    XbaseFieldDef defs[] = {{recordNum, 'N', 8, 0},
                            {name, 'C', 12, 0},
                            {amount, 'F', 20, 5},
                            {notes, 'M', 10, 0},
                            {picture, 'B', 10, 0}};
    XbaseFieldDef* fields[5] = {&defs[0], &defs[1], &defs[2], &defs[3], &defs[4]};
    XbaseFieldDef key = defs[0];
    XbaseFieldDef* keys = &key;
    XbaseTagDef tagDef{recordNum, 12, 1, &keys};
    XbaseTagDef* tags = &tagDef;
    for (int variant = 0; variant < 3; ++variant) {
        // Variant 0 stops before NOTES and so has no memo field; variants 1 and 2 use all five
        // fields.
        const int fieldCount = variant == 0 ? 3 : 5;
        const int records = variant == 2 ? 200 : 12;
        const std::filesystem::path dbf = Folder() / "seed.dbf";
        char message[QUEX_MESSAGE_BUFFER_SIZE];
        if (XDBCreateTableNIndex(dbf.string().c_str(), fieldCount, fields, 0, 1, &tags,
                                 fieldCount > 3) < 0) {
            std::abort();
        }
        std::int32_t data = -1, memo = -1, index = -1, tag = -1, record = 0;
        XDBOpenForWriteAndRead(dbf.string().c_str(), nullptr, nullptr, "RecordNum", &data, &memo,
                               &index, &tag, 1, message);
        for (int r = 1; r <= records; ++r) {
            const double n = r, money = r * 2.5;
            XDBPutFieldData(data, memo, &n, 'N', 0, 0, message);
            XDBPutFieldData(data, memo, "name", 'C', 1, 0, message);
            XDBPutFieldData(data, memo, &money, 'N', 2, 0, message);
            if (fieldCount > 3) {
                const std::string text(static_cast<std::size_t>(r * 40), 'm');
                // For a B value the last argument carries the byte count in, as decimal text:
                // BMabcd has 6 bytes.
                char length[] = "6";
                XDBPutFieldData(data, memo, text.c_str(), 'M', 3, 0, message);
                XDBPutFieldData(data, memo, "BMabcd", 'B', 4, 0, length);
            }
            XDBInsertRecordAndTag(data, 0, &record, 0, tag, message);
        }
        // Closed before the files are read back, so that nothing the driver still holds is missing
        // from the seed.
        XDBCloseDataFile(&data, &index, &memo, &tag, message);
        const std::string d = Read(dbf), m = Read(Folder() / "seed.dbt"),
                          x = Read(Folder() / "seed.mdx");
        std::ofstream(out / ("seed" + std::to_string(variant)), std::ios::binary) << Input(d, m, x);
        // Keeps one variant's memos out of the next. A missing file is no error for remove, so
        // variant 0 passes here too.
        std::filesystem::remove(Folder() / "seed.dbt");
    }
    MakeFoxProSeeds(out);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = std::getenv("XBASE_FUZZ_SEEDS")) {
        MakeSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    // Too short to hold the two lengths, so there is nothing to cut.
    if (size < 4) return 0;
    std::size_t dbfLength = bytes[0] | (bytes[1] << 8);
    std::size_t dbtLength = bytes[2] | (bytes[3] << 8);
    bytes += 4;
    size -= 4;
    if (dbfLength > size) dbfLength = size;
    // The table's length must be clipped first, or this unsigned difference could wrap. With 100
    // bytes left and lengths of 80 and 50, the table gets 80, the memo file 20 and the index none.
    if (dbtLength > size - dbfLength) dbtLength = size - dbfLength;
    const std::filesystem::path dbf = Folder() / "t.dbf";
    // All four files are written anew for each input, since the driver has changed the last ones
    // by appending; otherwise a result would depend on the inputs before it.
    Write(dbf, bytes, dbfLength);
    Write(Folder() / "t.dbt", bytes + dbfLength, dbtLength);
    Write(Folder() / "t.fpt", bytes + dbfLength, dbtLength);
    Write(Folder() / "t.mdx", bytes + dbfLength + dbtLength, size - dbfLength - dbtLength);
    Exercise(dbf);
    return 0;
}
