// Reading saved data back through the six reading entries, against the scripted driver: the
// field map rebuilt from a table's descriptors, record counts, records, and memo contents.
#include "saved/saved_reading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fakes/fake_xbase.h"
#include "saved/saved_data_handle.h"
#include "saved/saved_table.h"
#include "support/library_scope.h"
#include "support/allocation_failures.h"

namespace quex {
namespace {

// Exercises the reading entries by scripting what the driver returns and checking what reaches the
// caller. A fixture test starts with an open table and an empty driver log, adds fields, records,
// memos or failing results, calls an entry, then compares status, out parameters, message text and
// the logged driver calls. The field map is cached on the handle, so a test that needs a fresh
// read must start without one or release it first. Teardown checks that the driver's data was
// given back. The header search and the null-handle refusals run without the fixture.
constexpr unsigned kBinaryFlags =
    platform::kGmemMoveable | platform::kGmemZeroInit | platform::kGmemDdeShare;

// Holds one open handle per test. Tests that leave driver data outstanding on purpose must call
// FakeXdbReset before they end, or TearDown reports it.
class SavedReading : public ::testing::Test {
protected:
    // The table is opened between two resets: the second drops the calls made by opening, so call
    // 0 in a test is the first one made by the reading code. The text for -5 is set last because a
    // reset would drop it. Handles 21 to 24 reappear in the expected call strings.
    void SetUp() override {
        FakeXdbReset();
        ASSERT_EQ(MakeSavedDataHandle(&handle_), QUEX_OK);
        FakeXdbSetHandles(21, 22, 23, 24);
        ASSERT_EQ(OpenSavedTable(handle_, "t.dbf", message_), QUEX_OK);
        FakeXdbReset();
        FakeXdbSetMessage(-5, "driver says no");
    }
    // The handle goes first, so that anything its destruction gives back is already counted when
    // the balance is checked.
    void TearDown() override {
        DestroySavedDataHandle(handle_);
        EXPECT_EQ(FakeXdbOutstanding(), 0) << "the driver's data was not all given back";
    }

    // A valid layout of four fields with the record number first, for tests that don't care about
    // the details. The count of 4 is relied on where the cached map is checked.
    void AddTypicalFields() {
        FakeXdbAddField("RecordNum", 'N', 8, 0);
        FakeXdbAddField("NAME", 'C', 20, 0);
        FakeXdbAddField("AMOUNT", 'F', 20, 5);
        FakeXdbAddField("NOTE", 'M', 10, 0);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it spans both the
    // opening and the destruction of the handle.
    test::DriverScope driver_;
    SavedDataHandle* handle_ = nullptr;
    char message_[QUEX_MESSAGE_BUFFER_SIZE] = {};
};

// ---- Field map -------------------------------------------------------------------------------

TEST_F(SavedReading, RebuiltMapFollowsTheTypeLetters) {
    // One row holds a driver descriptor (name, letter, width) and the map entry expected from it.
    struct Field {
        const char* name;
        char letter;
        std::int32_t width;
        std::int16_t valueType;
        std::int16_t slot;
        std::int16_t sourceType;
    };
    // The slot equals the field width, except that C and L take one byte more: NAME goes from 20
    // to 21 and OK from 1 to 2. The lower-case rows repeat the upper-case ones with the same
    // expectations, so the letter's case must not matter.
    const Field fields[] = {
        {"RecordNum", 'N', 8, 4, 8, 0},
        {"PIC", 'B', 10, 14, 10, -1},   {"NAME", 'C', 20, 11, 21, 1},
        {"BORN", 'D', 8, 9, 8, 9},      {"AMOUNT", 'F', 20, 6, 20, 8},
        {"OK", 'L', 1, 0, 2, -6},       {"NOTE", 'M', 10, 13, 10, -1},
        {"COUNT", 'N', 9, 4, 9, 4},     {"STAMP", 'T', 14, 10, 14, 10},
        {"pic", 'b', 10, 14, 10, -1},   {"name", 'c', 20, 11, 21, 1},
        {"born", 'd', 8, 9, 8, 9},      {"amount", 'f', 20, 6, 20, 8},
        {"ok", 'l', 1, 0, 2, -6},       {"note", 'm', 10, 13, 10, -1},
        {"count", 'n', 9, 4, 9, 4},     {"stamp", 't', 14, 10, 14, 10},
    };
    for (const Field& f : fields) FakeXdbAddField(f.name, f.letter, f.width, 0);

    FieldMap* map = nullptr;
    ASSERT_EQ(FetchSavedDataInfo(nullptr, handle_, &map, message_), QUEX_OK);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->count, std::size(fields));
    // Slots lie back to back without padding, so each expected offset is the sum of the slots
    // before it.
    std::int16_t offset = 0;
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        SCOPED_TRACE(fields[i].name);
        const FieldMapEntry* entry = map->entries[i];
        EXPECT_STREQ(entry->name, fields[i].name);
        EXPECT_EQ(entry->valueType, fields[i].valueType);
        EXPECT_EQ(entry->slotSize, fields[i].slot);
        EXPECT_EQ(entry->sourceType, fields[i].sourceType);
        EXPECT_EQ(entry->declaredWidth, fields[i].width);
        // Positions count from zero and include the record number, which therefore has position 0.
        EXPECT_EQ(entry->columnPosition, static_cast<std::int16_t>(i));
        EXPECT_EQ(entry->offset, offset);
        offset = static_cast<std::int16_t>(offset + fields[i].slot);
    }
    // Widths 8+10+20+8+20+1+10+9+14 twice, plus one for each C and L field.
    EXPECT_EQ(map->recordSize, offset);
    // 8 + 2 x 92 + 4 = 196 bytes.
    EXPECT_EQ(map->recordSize, 8 + 2 * (10 + 20 + 8 + 20 + 1 + 10 + 9 + 14) + 4);
    EXPECT_STREQ(FakeXdbCall("XDBFetchDataFileInfo", 0), "XDBFetchDataFileInfo(21, 0, ptr, ptr)");
    // The driver gets its descriptors back with their full count: the record number and two sets
    // of eight fields make 17.
    EXPECT_STREQ(FakeXdbCall("XDBFreeSavedDataInfo", 0),
                 "XDBFreeSavedDataInfo(17, ours)");
}

// Every slot holds the whole value of its type, however narrow the field, and an N field
// whose numbers an integer cannot hold (decimals, more than 9 digits) is read as a double.
TEST_F(SavedReading, NumericAndMemoSlotsHoldTheirWholeValue) {
    // Here the expected slot is the larger of the field width and the room its value type needs;
    // the source type is left unchecked.
    struct Field {
        const char* name;
        char letter;
        std::int32_t width, decimals;
        std::int16_t valueType, slot;
    };
    // An integer needs at least 4 bytes, a double 8 and a date with time 14: N1 gets 4, N9 keeps
    // 9, N3D1 gets 8 and T8 gets 14. N10 turns into a double because ten digits can exceed
    // 2147483647, the largest 32-bit integer. Text still adds one byte, so V needs 13.
    const Field fields[] = {
        {"RecordNum", 'N', 2, 0, QUEX_VALUE_INTEGER, 4},
        {"N1", 'N', 1, 0, QUEX_VALUE_INTEGER, 4},     {"N9", 'N', 9, 0, QUEX_VALUE_INTEGER, 9},
        {"N10", 'N', 10, 0, QUEX_VALUE_DOUBLE, 10},   {"N15", 'N', 15, 0, QUEX_VALUE_DOUBLE, 15},
        {"AREA", 'N', 18, 5, QUEX_VALUE_DOUBLE, 18},  {"N3D1", 'N', 3, 1, QUEX_VALUE_DOUBLE, 8},
        {"F1", 'F', 1, 0, QUEX_VALUE_DOUBLE, 8},      {"F7", 'F', 7, 2, QUEX_VALUE_DOUBLE, 8},
        {"F12", 'F', 12, 4, QUEX_VALUE_DOUBLE, 12},   {"I", 'I', 4, 0, QUEX_VALUE_INTEGER, 4},
        {"Y", 'Y', 8, 4, QUEX_VALUE_DOUBLE, 8},       {"M4", 'M', 4, 0, QUEX_VALUE_MEMO, 4},
        {"G4", 'G', 4, 0, QUEX_VALUE_BINARY, 4},      {"T8", 'T', 8, 0, QUEX_VALUE_DATETIME, 14},
        {"V", 'V', 12, 0, QUEX_VALUE_TEXT, 13},
    };
    for (const Field& f : fields) FakeXdbAddField(f.name, f.letter, f.width, f.decimals);
    FieldMap* map = nullptr;
    ASSERT_EQ(FetchSavedDataInfo(nullptr, handle_, &map, message_), QUEX_OK);
    ASSERT_EQ(map->count, std::size(fields));
    std::int16_t offset = 0;
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        SCOPED_TRACE(fields[i].name);
        const FieldMapEntry* entry = map->entries[i];
        EXPECT_EQ(entry->valueType, fields[i].valueType);
        EXPECT_EQ(entry->slotSize, fields[i].slot);
        EXPECT_EQ(entry->declaredWidth, fields[i].width);
        EXPECT_EQ(entry->offset, offset);
        offset = static_cast<std::int16_t>(offset + fields[i].slot);
    }
    // The sixteen slots add up to 143 bytes, although several fields are narrower than their
    // slots.
    EXPECT_EQ(map->recordSize, offset);
}

// The first entry is forced to be an integer named RecordNum, even for a character field called
// ID. Its slot stays 6, without the extra byte that text would get, so the next field starts at 6
// and not at 7.
TEST_F(SavedReading, FirstFieldIsTheRecordNumberWhateverTheTableSays) {
    FakeXdbAddField("ID", 'C', 6, 0);
    FakeXdbAddField("X", 'N', 5, 0);
    FieldMap* map = nullptr;
    ASSERT_EQ(FetchSavedDataInfo(nullptr, handle_, &map, message_), QUEX_OK);
    const FieldMapEntry* first = map->entries[0];
    EXPECT_STREQ(first->name, "RecordNum");
    EXPECT_EQ(first->valueType, QUEX_VALUE_INTEGER);
    EXPECT_EQ(first->slotSize, 6);
    EXPECT_EQ(first->declaredWidth, 6);
    EXPECT_EQ(first->sourceType, 0);
    EXPECT_EQ(map->entries[1]->offset, 6);
}

// The unknown field gets no slot, yet its 7 bytes still count in the layout: it starts at 8, NAME
// at 8 + 7 = 15, and NAME's slot of 5 ends the record at 20.
TEST_F(SavedReading, UnknownLetterIsTextWithoutASlotWhileTheOffsetGrows) {
    FakeXdbAddField("RecordNum", 'N', 8, 0);
    FakeXdbAddField("ODD", 'X', 7, 0);
    FakeXdbAddField("NAME", 'C', 4, 0);
    FieldMap* map = nullptr;
    ASSERT_EQ(FetchSavedDataInfo(nullptr, handle_, &map, message_), QUEX_OK);
    const FieldMapEntry* odd = map->entries[1];
    EXPECT_EQ(odd->valueType, QUEX_VALUE_TEXT);
    EXPECT_EQ(odd->slotSize, 0);
    EXPECT_EQ(odd->sourceType, 0);
    EXPECT_EQ(odd->offset, 8);
    EXPECT_EQ(odd->declaredWidth, 7);
    EXPECT_EQ(map->entries[2]->offset, 15);
    EXPECT_EQ(map->recordSize, 20);
}

// Only the start of a field has to fit the signed 16-bit offset; the end of the record may lie
// beyond it.
TEST_F(SavedReading, TableWhoseFieldsStartBeyondTheSignedOffsetIsRefused) {
    // A table written elsewhere: 140 character fields of 255 bytes after the record number's
    // 8. The 129th starts at 8 + 128 x 256 = 32776, beyond the host's signed offset.
    for (int fields : {140, 128}) {
        // The refused table comes first, so the second round also shows that a refusal leaves the
        // handle usable for another fetch.
        SCOPED_TRACE(fields);
        FakeXdbReset();
        FakeXdbAddField("RecordNum", 'N', 8, 0);
        for (int i = 0; i < fields; ++i) FakeXdbAddField("TEXT", 'C', 255, 0);
        FieldMap* map = nullptr;
        QuexStatus status = FetchSavedDataInfo(nullptr, handle_, &map, message_);
        if (fields == 128) {
            ASSERT_EQ(status, QUEX_OK) << message_;
            // The last of 128 text fields starts at 8 + 127 x 256 = 32520, which fits, although
            // the record ends at 32776. Entry 0 is the record number, so index 128 is the 128th
            // text field.
            EXPECT_EQ(map->entries[128]->offset, 32520);
            continue;
        }
        EXPECT_EQ(status, QUEX_STATUS_FAILED);
        EXPECT_NE(std::strstr(message_, "32767"), nullptr) << message_;
        EXPECT_EQ(map, nullptr);
        // Nothing is cached on a refusal; otherwise the next fetch would hand out a map with wrong
        // offsets.
        EXPECT_EQ(handle_->fieldMap, nullptr);
        EXPECT_EQ(FakeXdbCallCount("XDBFreeSavedDataInfo"), 1);
    }
}

TEST_F(SavedReading, TableWithoutFieldsIsAFailureWithoutAMap) {
    // The value 0x1 is only a marker and is never dereferenced. Finding it unchanged afterwards
    // proves that the failing call did not write to the caller's slot.
    FieldMap* map = reinterpret_cast<FieldMap*>(0x1);
    EXPECT_EQ(FetchSavedDataInfo(nullptr, handle_, &map, message_), QUEX_STATUS_FAILED);
    EXPECT_NE(std::strstr(message_, "no fields"), nullptr);
    EXPECT_EQ(map, reinterpret_cast<FieldMap*>(0x1));
    EXPECT_EQ(handle_->fieldMap, nullptr);
    // Even an empty layout has to be given back to the driver.
    EXPECT_EQ(FakeXdbCallCount("XDBFreeSavedDataInfo"), 1);
}

// The handle owns the map, so both callers share one object, and freeing it through either pointer
// ends it for both.
TEST_F(SavedReading, SecondFetchReturnsTheSameMapWithoutTheDriver) {
    AddTypicalFields();
    FieldMap* first = nullptr;
    FieldMap* second = nullptr;
    ASSERT_EQ(FetchSavedDataInfo(nullptr, handle_, &first, message_), QUEX_OK);
    ASSERT_EQ(FetchSavedDataInfo(nullptr, handle_, &second, message_), QUEX_OK);
    EXPECT_EQ(first, second);
    EXPECT_EQ(FakeXdbCallCount("XDBFetchDataFileInfo"), 1);
}

TEST_F(SavedReading, DriverFailuresWhileReadingTheLayout) {
    AddTypicalFields();
    FieldMap* map = nullptr;
    // A scripted result serves one call, so the next fetch below gets past this step and reaches
    // the give-back.
    FakeXdbScriptResult("XDBFetchDataFileInfo", -5);
    EXPECT_EQ(FetchSavedDataInfo(nullptr, handle_, &map, message_), QUEX_STATUS_FAILED);
    EXPECT_STREQ(message_, "driver says no");
    EXPECT_EQ(map, nullptr);
    // With nothing cached, a later fetch asks the driver again instead of returning an incomplete
    // map.
    EXPECT_EQ(handle_->fieldMap, nullptr);

    // A failed give-back keeps the complete map, which the next fetch hands out.
    FakeXdbScriptResult("XDBFreeSavedDataInfo", -5);
    EXPECT_EQ(FetchSavedDataInfo(nullptr, handle_, &map, message_), QUEX_STATUS_FAILED);
    ASSERT_NE(handle_->fieldMap, nullptr);
    EXPECT_EQ(handle_->fieldMap->count, 4);
    EXPECT_EQ(FetchSavedDataInfo(nullptr, handle_, &map, message_), QUEX_OK);
    EXPECT_EQ(map, handle_->fieldMap);
    FakeXdbReset();  // the failed give-back left the descriptors with the caller
}

// Fails each allocation of a fetch in turn. Whichever one it is, the fetch must undo its partial
// map and still give the driver's descriptors back.
TEST_F(SavedReading, EveryFailedAllocationGivesStatusTwoAndNoMap) {
    AddTypicalFields();
    FieldMap* map = nullptr;
    int allocations = 0;
    {
        // Without an argument nothing fails; this run only counts how many allocations a
        // successful fetch makes.
        test::FailingAllocations count;
        ASSERT_EQ(FetchSavedDataInfo(nullptr, handle_, &map, message_), QUEX_OK);
        allocations = count.Count();
    }
    // The map from the counting run must go, or the fetches below would return the cached one
    // without allocating anything.
    FreeSavedDataInfo(handle_, &map, message_);
    // Guards the sweep against passing with too few rounds: a layout of four fields is expected to
    // take more than four allocations.
    ASSERT_GT(allocations, 4);
    for (int n = 1; n <= allocations; ++n) {
        SCOPED_TRACE(n);
        test::FailingAllocations fail(n);
        map = nullptr;
        EXPECT_EQ(FetchSavedDataInfo(nullptr, handle_, &map, message_), QUEX_STATUS_NO_MEMORY);
        EXPECT_EQ(map, nullptr);
        EXPECT_EQ(handle_->fieldMap, nullptr);
        EXPECT_EQ(FakeXdbOutstanding(), 0);
    }
}

TEST_F(SavedReading, FreeSavedDataInfoReleasesTheHandlesMap) {
    AddTypicalFields();
    FieldMap* map = reinterpret_cast<FieldMap*>(0x1);
    EXPECT_EQ(FreeSavedDataInfo(handle_, &map, message_), QUEX_OK);
    EXPECT_EQ(map, reinterpret_cast<FieldMap*>(0x1));  // no map: the slot is not touched
    ASSERT_EQ(FetchSavedDataInfo(nullptr, handle_, &map, message_), QUEX_OK);
    EXPECT_EQ(FreeSavedDataInfo(handle_, &map, message_), QUEX_OK);
    EXPECT_EQ(map, nullptr);
    // Clearing the handle's own pointer matters as much as clearing the caller's, since a later
    // fetch would otherwise return freed memory.
    EXPECT_EQ(handle_->fieldMap, nullptr);
}

// ---- Counts and records ----------------------------------------------------------------------

TEST_F(SavedReading, RecordCountFromTheHandleOrTheDriver) {
    // On a freshly opened handle the count comes from the driver.
    FakeXdbSetRecordCount(42);
    std::int32_t count = -1;
    EXPECT_EQ(GetNRecordsInSavedData(nullptr, handle_, &count, message_), QUEX_OK);
    EXPECT_EQ(count, 42);
    EXPECT_STREQ(FakeXdbCall("XDBNRecurringRecordsToRead", 0),
                 "XDBNRecurringRecordsToRead(21, ptr)");

    // The handle's counter runs one ahead of the number of records, so 6 means 5, and the driver
    // is not asked: its call count stays at 1.
    handle_->appendedRecords = 6;
    EXPECT_EQ(GetNRecordsInSavedData(nullptr, handle_, &count, message_), QUEX_OK);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(FakeXdbCallCount("XDBNRecurringRecordsToRead"), 1);

    // A counter of 1 stands for no appended records, so the driver is asked again and its failure
    // shows.
    handle_->appendedRecords = 1;
    FakeXdbScriptResult("XDBNRecurringRecordsToRead", -5);
    EXPECT_EQ(GetNRecordsInSavedData(nullptr, handle_, &count, message_), QUEX_STATUS_FAILED);
    // The failure overwrites the 5 from the call before with zero, so no stale count remains.
    EXPECT_EQ(count, 0);
    EXPECT_STREQ(message_, "driver says no");
}

TEST_F(SavedReading, ReadSavedDataHandsTheHostsAreasToTheDriver) {
    AddTypicalFields();
    FieldMap* map = nullptr;
    ASSERT_EQ(FetchSavedDataInfo(nullptr, handle_, &map, message_), QUEX_OK);
    FakeXdbAddRecord("first", 5);
    FakeXdbAddRecord("second", 6);
    // The area is larger than the size passed and starts zeroed. Only 4 bytes may be written, and
    // the untouched fifth ends the string "seco".
    char area[16] = {};
    std::int16_t more = 7;
    EXPECT_EQ(ReadSavedData(nullptr, handle_, 2, area, 4, &more, message_), QUEX_OK);
    EXPECT_EQ(std::string(area), "seco");
    EXPECT_EQ(more, 1);
    // 21 and 24 are the first and last handles set in SetUp. The 4 is the size of the host's area
    // and the 2 the record number, which counts from one.
    EXPECT_STREQ(FakeXdbCall("XDBReadRecordByRecnoOrKey", 0),
                 "XDBReadRecordByRecnoOrKey(21, 24, null, null, null, 0, ptr, ptr, 4, 2, 1)");

    // Asking for record 3 of 2 is not an error: the status stays OK and only the flag tells the
    // host to stop.
    EXPECT_EQ(ReadSavedData(nullptr, handle_, 3, area, 16, &more, message_), QUEX_OK);
    EXPECT_EQ(more, 0);  // past the last record

    // Cleared first to show that the call itself sets the flag. After a failure it still reads 1,
    // so a reading loop must test the status before the flag.
    more = 0;
    FakeXdbScriptResult("XDBReadRecordByRecnoOrKey", -5);
    EXPECT_EQ(ReadSavedData(nullptr, handle_, 1, area, 16, &more, message_), QUEX_STATUS_FAILED);
    EXPECT_EQ(more, 1);  // set before the driver saw it
    EXPECT_STREQ(message_, "driver says no");
}

// With no map on the handle, the read fetches the layout itself, once, and leaves it cached there.
TEST_F(SavedReading, ReadSavedDataReadsALayoutThatWasReleased) {
    AddTypicalFields();
    FakeXdbAddRecord("r", 1);
    char area[64] = {};
    std::int16_t more = 0;
    EXPECT_EQ(ReadSavedData(nullptr, handle_, 1, area, sizeof area, &more, message_), QUEX_OK);
    EXPECT_NE(handle_->fieldMap, nullptr);
    EXPECT_EQ(FakeXdbCallCount("XDBFetchDataFileInfo"), 1);
}

// ---- Memo fields -----------------------------------------------------------------------------

TEST_F(SavedReading, TextMemoIsTheLibrarysOwnCopy) {
    // A positive reference names a text memo; the bitmap tests below use a negative one.
    FakeXdbSetMemo(5, "a long note", 11);
    std::int32_t reference = 5;
    void* data = nullptr;
    ASSERT_EQ(FetchSDPersistentMemoField(handle_, &reference, &data, message_), QUEX_OK);
    EXPECT_STREQ(static_cast<char*>(data), "a long note");
    // Memo calls go to handle 22, not to the table's 21.
    EXPECT_STREQ(FakeXdbCall("XDBFetchPersistentMemoField", 0),
                 "XDBFetchPersistentMemoField(22, 5, ptr)");
    // The driver's text goes back within the fetch, and the last argument is 0 for text and 1 for
    // a bitmap. The host keeps a separate copy.
    EXPECT_STREQ(FakeXdbCall("XDBFreePersistentMemoField", 0),
                 "XDBFreePersistentMemoField(ours, 0)");
    // The copy belongs to the library, so it is freed without a saved-data handle or message
    // buffer. The pointer is cleared, which makes the second call harmless.
    EXPECT_EQ(FreeSDPersistentMemoField(nullptr, &data, nullptr), QUEX_OK);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(FreeSDPersistentMemoField(nullptr, &data, nullptr), QUEX_OK);
}

TEST_F(SavedReading, TextMemoFailures) {
    FakeXdbSetMemo(5, "note", 4);
    std::int32_t reference = 5;
    void* data = reinterpret_cast<void*>(0x1);
    FakeXdbScriptResult("XDBFetchPersistentMemoField", -5);
    EXPECT_EQ(FetchSDPersistentMemoField(handle_, &reference, &data, message_), QUEX_STATUS_FAILED);
    // A failed fetch leaves the host's pointer as it was, so a host must not free it without
    // checking the status.
    EXPECT_EQ(data, reinterpret_cast<void*>(0x1));

    {
        test::FailingAllocations fail(1);
        EXPECT_EQ(FetchSDPersistentMemoField(handle_, &reference, &data, message_),
                  QUEX_STATUS_NO_MEMORY);
        EXPECT_EQ(data, reinterpret_cast<void*>(0x1));
        EXPECT_EQ(FakeXdbOutstanding(), 0);
    }

    // The copy stays with the host when the driver cannot take its text back.
    FakeXdbScriptResult("XDBFreePersistentMemoField", -5);
    EXPECT_EQ(FetchSDPersistentMemoField(handle_, &reference, &data, message_), QUEX_STATUS_FAILED);
    // Here a failed status still comes with a valid copy that the host has to free, unlike the
    // bitmap case, where nothing is handed out.
    EXPECT_STREQ(static_cast<char*>(data), "note");
    FreeSDPersistentMemoField(nullptr, &data, nullptr);
    // The scripted failure left the driver's text outstanding; this clears it before TearDown
    // checks the balance.
    FakeXdbReset();
}

// A bitmap file of total bytes with the signature at position: header bytes 'H', content
// bytes counting up from 1.
std::string BitmapMemo(std::size_t position, std::size_t total) {
    std::string bytes(total, '\0');
    // Content bytes run from 1 to 250 and are never zero, so they can be told from the zero fill
    // at the end of a block. They rise one by one, so 'B' is followed by 'C' and no second
    // signature can appear.
    for (std::size_t i = 0; i < total; ++i)
        bytes[i] = static_cast<char>(i < position + 14 ? 'H' : i % 250 + 1);
    // The signature is written only if both letters fit, which keeps the writes within the string.
    if (position + 1 < total) {
        bytes[position] = 'B';
        bytes[position + 1] = 'M';
    }
    return bytes;
}

// A copy of a global block that stays valid after the block is unlocked or freed.
struct Block {
    std::size_t size = 0;
    std::string bytes;
};

// Copies by length rather than up to a terminator, so zero bytes are compared too. If the lock
// gives null, the size is kept and the bytes stay empty, which makes the caller's comparison fail
// instead of reading through null.
Block Contents(void* handle) {
    Block block;
    block.size = platform::GlobalBlockSize(handle);
    const char* bytes = static_cast<const char*>(platform::GlobalBlockLock(handle));
    block.bytes.assign(bytes != nullptr ? bytes : "", bytes != nullptr ? block.size : 0);
    platform::GlobalBlockUnlock(handle);
    return block;
}

TEST_F(SavedReading, BinaryMemoIsTheBitmapWithoutItsFileHeader) {
    struct Case {
        std::size_t position;
        std::size_t total;
    };
    // The signature at the very start, after leading bytes, and at 99, the last position searched.
    const Case cases[] = {{0, 300}, {20, 300}, {99, 300}};
    std::int32_t reference = -3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        std::string memo = BitmapMemo(c.position, c.total);
        FakeXdbSetMemo(-3, memo.data(), static_cast<std::int32_t>(memo.size()));
        void* data = nullptr;
        ASSERT_EQ(FetchSDPersistentMemoField(handle_, &reference, &data, message_), QUEX_OK);
        ASSERT_NE(data, nullptr);
        Block block = Contents(data);
        // The size is the whole memo less 14, wherever the signature is. Bytes before the
        // signature aren't subtracted, so they become zero fill: at 20 the content takes 300 - 34
        // = 266 of the 286 bytes and 20 zeros follow; at 99 there are 187 bytes and 99 zeros.
        EXPECT_EQ(block.size, c.total - 14);
        std::string expected = memo.substr(c.position + 14);
        expected.resize(c.total - 14, '\0');
        EXPECT_EQ(block.bytes, expected);
        EXPECT_EQ(platform::GlobalBlockFree(data), nullptr);  // the host's to release
    }
    EXPECT_STREQ(FakeXdbCall("XDBFreePersistentMemoField", 0),
                 "XDBFreePersistentMemoField(ours, 1)");
}

// Having no bitmap is a normal result: the status is OK and the host's pointer is set to null,
// replacing the marker, whereas a failed fetch leaves a text memo's pointer alone.
TEST_F(SavedReading, BinaryMemoWithoutABitmapGivesNothing) {
    const std::string memos[] = {
        std::string(300, 'x'),
        std::string(100, 'x') + "BM" + std::string(100, 'x'),  // signature past position 99
        std::string(99, 'x') + "B",                            // its 'M' would lie past the data
        std::string(),
    };
    std::int32_t reference = -3;
    for (const std::string& memo : memos) {
        SCOPED_TRACE(memo.size());
        FakeXdbSetMemo(-3, memo.data(), static_cast<std::int32_t>(memo.size()));
        void* data = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(FetchSDPersistentMemoField(handle_, &reference, &data, message_), QUEX_OK);
        EXPECT_EQ(data, nullptr);
    }
}

TEST_F(SavedReading, BinaryMemoTooShortForItsHeaderGivesAnEmptyBlock) {
    struct Case {
        std::string memo;
        std::size_t blockSize;
    };
    // In the last case the memo has 35 bytes, so the block gets 21. The content would start at 30
    // + 14 = 44, past the end, so nothing may be copied and the block stays zero.
    const Case cases[] = {
        {"BM", 14},                          // shorter than a header: a block of 14
        {"xxBMxxxxxxxxxxxx", 2},             // 16 bytes, signature at 2: no content after it
        {std::string(30, 'x') + "BM" + "123", 21},
    };
    std::int32_t reference = -3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memo);
        FakeXdbSetMemo(-3, c.memo.data(), static_cast<std::int32_t>(c.memo.size()));
        void* data = nullptr;
        ASSERT_EQ(FetchSDPersistentMemoField(handle_, &reference, &data, message_), QUEX_OK);
        ASSERT_NE(data, nullptr);
        Block block = Contents(data);
        EXPECT_EQ(block.size, c.blockSize);
        EXPECT_EQ(block.bytes, std::string(c.blockSize, '\0'));
        platform::GlobalBlockFree(data);
    }
}

// Whatever step fails, the host gets no block, so it has nothing to release after a failed bitmap
// fetch.
TEST_F(SavedReading, BinaryMemoFailures) {
    std::string memo = BitmapMemo(0, 64);
    FakeXdbSetMemo(-3, memo.data(), 64);
    std::int32_t reference = -3;
    void* data = nullptr;

    FakeXdbScriptResult("XDBFetchPersistentMemoField", -5);
    EXPECT_EQ(FetchSDPersistentMemoField(handle_, &reference, &data, message_), QUEX_STATUS_FAILED);
    EXPECT_STREQ(message_, "driver says no");

    // No block: the driver's data goes back, status 2, or the give-back's failure.
    {
        test::FailingAllocations fail(1);
        EXPECT_EQ(FetchSDPersistentMemoField(handle_, &reference, &data, message_),
                  QUEX_STATUS_NO_MEMORY);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(FakeXdbOutstanding(), 0);
    }
    {
        // Two failures at once: the block can't be allocated and the driver refuses its data back.
        // The driver's failure decides the status, not the lack of memory.
        test::FailingAllocations fail(1);
        FakeXdbScriptResult("XDBFreePersistentMemoField", -5);
        EXPECT_EQ(FetchSDPersistentMemoField(handle_, &reference, &data, message_),
                  QUEX_STATUS_FAILED);
    }
    // Clears the data left outstanding by the refused give-back. The reset also drops the memo and
    // the message text, so both are set again.
    FakeXdbReset();
    FakeXdbSetMemo(-3, memo.data(), 64);
    FakeXdbSetMessage(-5, "driver says no");

    // A failed give-back after the copy: the block is not handed out (nor leaked).
    data = nullptr;
    FakeXdbScriptResult("XDBFreePersistentMemoField", -5);
    EXPECT_EQ(FetchSDPersistentMemoField(handle_, &reference, &data, message_), QUEX_STATUS_FAILED);
    EXPECT_STREQ(message_, "driver says no");
    EXPECT_EQ(data, nullptr);
    // The same when the driver has no text for its failure.
    FakeXdbScriptResult("XDBFreePersistentMemoField", -77);
    EXPECT_EQ(FetchSDPersistentMemoField(handle_, &reference, &data, message_), QUEX_STATUS_FAILED);
    EXPECT_EQ(data, nullptr);
    FakeXdbReset();
}

// Zero is answered with a null pointer before the driver is involved, so an empty memo field costs
// no driver call.
TEST_F(SavedReading, ReferenceZeroNamesNoMemo) {
    std::int32_t reference = 0;
    void* data = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(FetchSDPersistentMemoField(handle_, &reference, &data, message_), QUEX_OK);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(FakeXdbCallCount(nullptr), 0);
}

// Positions 0 to 99 are searched, and both signature letters must lie within the given length. A
// negative length or null data gives -1, the same as no match.
TEST(FindBitmapHeader, SearchesTheFirstHundredPositionsWithinTheData) {
    std::string at99 = std::string(99, 'x') + "BM";
    const auto* bytes = reinterpret_cast<const unsigned char*>(at99.data());
    // The string has 101 bytes, with 'B' at 99 and 'M' at 100, so a length of 101 just includes
    // both.
    EXPECT_EQ(FindBitmapHeader(bytes, 101), 99);
    EXPECT_EQ(FindBitmapHeader(bytes, 100), -1);  // the 'M' lies past the data
    std::string at100 = std::string(100, 'x') + "BM";
    EXPECT_EQ(FindBitmapHeader(reinterpret_cast<const unsigned char*>(at100.data()), 102), -1);
    EXPECT_EQ(FindBitmapHeader(reinterpret_cast<const unsigned char*>("BM"), 2), 0);
    EXPECT_EQ(FindBitmapHeader(reinterpret_cast<const unsigned char*>("BM"), 1), -1);
    EXPECT_EQ(FindBitmapHeader(reinterpret_cast<const unsigned char*>("BM"), -4), -1);
    EXPECT_EQ(FindBitmapHeader(nullptr, 50), -1);
}

// Entries that need the table fail on a null handle, while the two that release something return
// OK because there is nothing to release.
TEST(NullHandles, ReadingEntriesRefuseThemWithAMessage) {
    char message[QUEX_MESSAGE_BUFFER_SIZE] = {};
    FieldMap* map = nullptr;
    std::int32_t count = 0;
    std::int16_t more = 0;
    std::int32_t reference = 1;
    void* data = nullptr;
    EXPECT_EQ(FetchSavedDataInfo(nullptr, nullptr, &map, message), QUEX_STATUS_FAILED);
    EXPECT_NE(std::strstr(message, "handle"), nullptr);
    EXPECT_EQ(FreeSavedDataInfo(nullptr, &map, message), QUEX_OK);
    EXPECT_EQ(GetNRecordsInSavedData(nullptr, nullptr, &count, message), QUEX_STATUS_FAILED);
    EXPECT_EQ(ReadSavedData(nullptr, nullptr, 1, nullptr, 0, &more, message), QUEX_STATUS_FAILED);
    EXPECT_EQ(FetchSDPersistentMemoField(nullptr, &reference, &data, message), QUEX_STATUS_FAILED);
    EXPECT_EQ(FreeSDPersistentMemoField(nullptr, nullptr, nullptr), QUEX_OK);
}

}  // namespace
}  // namespace quex
