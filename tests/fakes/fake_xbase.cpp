// fake_xbase.cpp: the scripted Xbase driver, a test double of the fifteen XDB functions that
// the library looks up by name. What it promises is in fake_xbase.h.
//
// The state is process-wide: the scripted results and out-values, the recorded lines, and the
// descriptor arrays and memo data handed out, each owned here until the caller gives it back
// (or FakeXdbReset).
#include "fakes/fake_xbase.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "fakes/scripted_results.h"
#include "xbase/xdb.h"

namespace {


// One scripted field. It owns its name, so the caller's string may go away after FakeXdbAddField;
// every fetch copies it again into a fresh DescriptorBlock.
struct Field {
    std::string name;
    std::int32_t type;
    std::int32_t width;
    std::int32_t decimals;
};

// A descriptor array as XDBFetchDataFileInfo hands it out.
struct DescriptorBlock {
    // The defs point into the characters of these strings, so this vector must be complete before
    // the first def is built: a reallocation would move short strings and leave the name pointers
    // dangling.
    std::vector<std::string> names;
    // The pointers hold addresses of these elements, so the same rule applies one level up: no def
    // may be added once the first pointer is taken.
    std::vector<XbaseFieldDef> defs;
    // The address of the first element is what the caller receives, and also the key under which
    // the block is kept in descriptorsOut.
    std::vector<XbaseFieldDef*> pointers;
};

// What the control functions put in here, the XDB functions read; what those record or hand out,
// the control functions count, show and free.
struct State {
    // XDBGetMsgFromResource is left out of this list on purpose of its contract: scripting it is
    // refused, and its result depends on whether a text is set for the code.
    fakes::ScriptedResults results{
        "XDBInitXbase", "XDBTermXbase", "XDBCreateTableNIndex", "XDBOpenForWriteAndRead",
        "XDBCloseDataFile", "XDBDropTable", "XDBPutFieldData", "XDBInsertRecordAndTag",
        "XDBFetchDataFileInfo", "XDBFreeSavedDataInfo", "XDBNRecurringRecordsToRead",
        "XDBReadRecordByRecnoOrKey", "XDBFetchPersistentMemoField",
        "XDBFreePersistentMemoField"};
    // FakeXdbCall returns pointers into these strings, which appending to a deque leaves valid.
    std::deque<std::string> calls;  // a deque keeps each line in place
    // In the order data, memo, index, tag, as XDBOpenForWriteAndRead takes its addresses.
    // XDBCloseDataFile takes index before memo.
    std::int32_t handles[4] = {1, 2, 3, 4};
    std::vector<Field> fields;
    // Set on its own and not derived from records, so a test can script a count that differs from
    // the number of records added.
    std::int32_t recordCount = 0;
    // Record number n is at index n - 1.
    std::vector<std::string> records;
    std::map<std::int32_t, std::string> memos;
    std::map<std::int32_t, std::string> messages;
    // Keyed by the address the caller holds. An entry exists exactly as long as the block is
    // handed out, so membership alone decides between "ours" and "unknown".
    std::map<const void*, std::unique_ptr<DescriptorBlock>> descriptorsOut;
    // Works like descriptorsOut, with the address of the first byte as the key.
    std::map<const void*, std::unique_ptr<std::vector<char>>> memosOut;
};

// Built on first use, so it is ready even for a call made while other static objects are still
// being constructed. No lock guards it afterwards; callers take turns.
State& S() {
    static State state;
    return state;
}

// ---- Recording ---------------------------------------------------------------------------

std::string Text(const char* text) {
    // Without quotes, a null pointer stays distinct from the text "null", which is written with
    // them.
    if (text == nullptr) return "null";
    std::string out = "\"";
    // The bytes are read as unsigned: a signed char 0xE9 would be negative, fail to match its own
    // code and print as FFFFFFE9 instead of E9.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        // A backslash or a quote lies in this range and is written as it is, so a path keeps its
        // single backslashes in the line.
        if (*c >= 32 && *c <= 126) {
            out += static_cast<char>(*c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", *c);
            out += escaped;
        }
    }
    return out + "\"";
}

std::string Number(double value) {
    // The shortest form that reads back to the same double has at most 24 characters, so the
    // buffer suffices and the error code need not be looked at. The result does not depend on the
    // locale.
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Reads the value at the moment of the call. The XDB functions record before they write, so the
// line shows what the caller passed in, not what it got back.
template <typename T>
std::string Value(const T* address) {
    return address == nullptr ? "null" : std::to_string(*address);
}

// Real addresses differ from run to run; these two words keep the lines comparable with fixed
// text.
std::string Pointer(const void* address) { return address == nullptr ? "null" : "ptr"; }

// A type or kind letter: the character when it is one, else its number.
std::string Letter(std::int32_t code) {
    // Codes 33 to 126 give the character: 78 gives N. A space or a control code would be invisible
    // in the line, so 32 gives "32" and 0 gives "0".
    return code > 32 && code < 127 ? std::string(1, static_cast<char>(code)) : std::to_string(code);
}

// Gives for example "AMOUNT F 20 5". The name is neither quoted nor escaped, unlike the texts that
// go through Text.
std::string Definition(const XbaseFieldDef* def) {
    if (def == nullptr) return "null";
    return (def->name != nullptr ? std::string(def->name) : "null") + " " + Letter(def->type) +
           " " + std::to_string(def->width) + " " + std::to_string(def->decimals);
}

// An array of count elements written by item, as "{a, b}".
template <typename T, typename Item>
std::string List(T* const* array, std::int32_t count, Item item) {
    // A null array is written as null whatever the count says; otherwise the array must hold count
    // elements. A count of zero or less gives "{}".
    if (array == nullptr) return "null";
    std::string out = "{";
    for (std::int32_t i = 0; i < count; ++i) out += (i ? ", " : "") + item(array[i]);
    return out + "}";
}

// The key fields are a list inside the tag, so one tag on one field reads "RecordNum 12 1
// {RecordNum N 8 0}".
std::string Tag(const XbaseTagDef* tag) {
    if (tag == nullptr) return "null";
    return (tag->name != nullptr ? std::string(tag->name) : "null") + " " +
           std::to_string(tag->fixedValue) + " " + std::to_string(tag->keyFieldCount) + " " +
           List(tag->keyFields, tag->keyFieldCount, Definition);
}

// Records one call: name(argument, argument, ...).
void Record(const char* function, std::initializer_list<std::string> arguments) {
    std::string line = std::string(function) + "(";
    bool first = true;
    for (const std::string& argument : arguments) {
        line += (first ? "" : ", ") + argument;
        first = false;
    }
    // The XDB functions call Record before they fetch their scripted result, so a call that fails
    // is on record too.
    S().calls.push_back(line + ")");
}

void WriteMessage(char* message, const std::string& text) {
    if (message == nullptr) return;
    // 254 characters and the terminator fill a 255-byte buffer. The caller's buffer must have room
    // for that; a text of 300 characters is cut to 254.
    std::size_t length = std::min<std::size_t>(text.size(), 254);
    std::memcpy(message, text.data(), length);
    message[length] = '\0';
}

// The value of a put as the line shows it.
std::string PutValue(const void* value, std::int32_t kind, const char* message) {
    // For binary data the message buffer is an input: it carries the byte count as decimal text,
    // since the bytes themselves may contain zeros.
    if (kind == 'B') {
        char* end = nullptr;
        long length = message != nullptr ? std::strtol(message, &end, 10) : -1;
        // end equals message when no digits were found. Without a usable length the value is not
        // read at all and shows as "?".
        if (message == nullptr || end == message || length < 0) return "B ? " + Text(message);
        if (value == nullptr) return "B null " + Text(message);
        std::string hex;
        const unsigned char* bytes = static_cast<const unsigned char*>(value);
        // The bytes 00 FF 41 with the length text "3" give 00ff41, so the full value reads B
        // 00ff41 "3".
        for (long i = 0; i < length; ++i) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
            hex += pair;
        }
        return "B " + hex + " " + Text(message);
    }
    if (value == nullptr) return Letter(kind) + " null";
    if (kind == 'N') {
        double number;
        // Copying the bytes works for an address that is not aligned for a double, where reading
        // through a cast pointer might not.
        std::memcpy(&number, value, sizeof number);
        return "N " + Number(number);
    }
    if (kind == 'C' || kind == 'M') return Letter(kind) + " " + Text(static_cast<const char*>(value));
    // The layout behind another kind is not known here, so the value is not read.
    return Letter(kind) + " ptr";
}

// How a pointer given back compares with what was handed out: "ours", "unknown" or "null".
template <typename Map>
const char* Known(const Map& out, const void* pointer) {
    if (pointer == nullptr) return "null";
    // The pointer is only looked up, never followed, so one that was already freed can be passed
    // here.
    return out.count(pointer) != 0 ? "ours" : "unknown";
}

// Frees a pointer given back, unless a failure is scripted or the pointer is not ours.
template <typename Map>
std::int32_t GiveBack(Map& out, const void* pointer, std::int32_t result) {
    // The entry stays in the map after a scripted failure, so FakeXdbOutstanding goes on counting
    // it and the caller can try again.
    if (result < 0) return result;
    if (std::strcmp(Known(out, pointer), "unknown") == 0) return FAKE_XDB_UNKNOWN_POINTER;
    // Dropping the entry frees the memory. A null pointer also gets here; it is never a key, so
    // nothing is erased and the scripted result is returned.
    out.erase(pointer);
    return result;
}

bool IsCallOf(const std::string& line, const char* function) {
    // The opening parenthesis makes the name match whole: "XDBPut(" is not the start of a line for
    // XDBPutFieldData. Searching backwards from position 0 tests the start of the line only.
    return function == nullptr || line.rfind(std::string(function) + "(", 0) == 0;
}

}  // namespace

// ---- The fifteen functions ---------------------------------------------------------------

#define FAKE_XDB(name) extern "C" FAKE_EXPORT std::int32_t XDB_CALL name

FAKE_XDB(XDBInitXbase)(std::intptr_t startArgument) {
    Record("XDBInitXbase", {std::to_string(startArgument)});
    return S().results.Next("XDBInitXbase");
}

FAKE_XDB(XDBTermXbase)(char* /*message*/) {
    Record("XDBTermXbase", {});
    return S().results.Next("XDBTermXbase");
}

FAKE_XDB(XDBGetMsgFromResource)(std::int32_t code, char* message) {
    Record("XDBGetMsgFromResource", {std::to_string(code)});
    auto text = S().messages.find(code);
    // The buffer is left as it was, so a caller that ignores the 0 sees its old contents.
    if (text == S().messages.end()) return 0;
    WriteMessage(message, text->second);
    return 1;
}

FAKE_XDB(XDBCreateTableNIndex)(const char* dataPath, std::int32_t fieldCount,
                               XbaseFieldDef** fields, std::int32_t reserved,
                               std::int32_t tagCount, XbaseTagDef** tags,
                               std::int16_t memoFlag) {
    // The two counts say how many elements are read from the arrays, so they must not exceed what
    // the caller provides.
    Record("XDBCreateTableNIndex",
           {Text(dataPath), std::to_string(fieldCount), List(fields, fieldCount, Definition),
            std::to_string(reserved), std::to_string(tagCount), List(tags, tagCount, Tag),
            std::to_string(memoFlag)});
    return S().results.Next("XDBCreateTableNIndex");
}

FAKE_XDB(XDBOpenForWriteAndRead)(const char* dataPath, const char* memoPath,
                                 const char* indexPath, const char* tagName, std::int32_t* data,
                                 std::int32_t* memo, std::int32_t* index, std::int32_t* tag,
                                 std::int32_t mode, char* /*message*/) {
    // Recording comes first so that the line holds the caller's handle values from before the
    // open.
    Record("XDBOpenForWriteAndRead",
           {Text(dataPath), Text(memoPath), Text(indexPath), Text(tagName), Value(data),
            Value(memo), Value(index), Value(tag), std::to_string(mode)});
    std::int32_t result = S().results.Next("XDBOpenForWriteAndRead");
    if (result < 0) return result;
    // Must match the order of State::handles, because the loop pairs the two by index.
    std::int32_t* out[4] = {data, memo, index, tag};
    for (int i = 0; i < 4; ++i) {
        if (out[i] != nullptr) *out[i] = S().handles[i];
    }
    return result;
}

FAKE_XDB(XDBCloseDataFile)(std::int32_t* data, std::int32_t* index, std::int32_t* memo,
                           std::int32_t* tag, char* /*message*/) {
    // Follows the parameter order, index before memo: the default handles, passed correctly, read
    // 1, 3, 2, 4.
    Record("XDBCloseDataFile", {Value(data), Value(index), Value(memo), Value(tag)});
    return S().results.Next("XDBCloseDataFile");
}

FAKE_XDB(XDBDropTable)(std::int32_t* data, char* /*message*/) {
    Record("XDBDropTable", {Value(data)});
    return S().results.Next("XDBDropTable");
}

FAKE_XDB(XDBPutFieldData)(std::int32_t data, std::int32_t memo, const void* value,
                          std::int32_t kind, std::uint16_t fieldIndex, std::int32_t reserved,
                          char* message) {
    // The message goes into PutValue because a binary put carries its length there; nothing is
    // written to it.
    Record("XDBPutFieldData", {std::to_string(data), std::to_string(memo),
                               PutValue(value, kind, message), std::to_string(fieldIndex),
                               std::to_string(reserved)});
    return S().results.Next("XDBPutFieldData");
}

FAKE_XDB(XDBInsertRecordAndTag)(std::int32_t data, std::int32_t reserved,
                                std::int32_t* recordOut, std::int16_t reserved2,
                                std::int32_t tag, char* /*message*/) {
    // The record number address is only noted as given or null. Nothing is stored through it, so
    // the caller's variable keeps its value.
    Record("XDBInsertRecordAndTag", {std::to_string(data), std::to_string(reserved),
                                     Pointer(recordOut), std::to_string(reserved2),
                                     std::to_string(tag)});
    return S().results.Next("XDBInsertRecordAndTag");
}

FAKE_XDB(XDBFetchDataFileInfo)(std::int32_t* data, std::int32_t* fieldCount,
                               std::int32_t* reserved, XbaseFieldDef*** descriptors,
                               char* /*message*/) {
    Record("XDBFetchDataFileInfo",
           {Value(data), Value(fieldCount), Pointer(reserved), Pointer(descriptors)});
    std::int32_t result = S().results.Next("XDBFetchDataFileInfo");
    if (result < 0) return result;

    auto block = std::make_unique<DescriptorBlock>();
    // A separate pass fills the names before any def takes the address of one.
    for (const Field& field : S().fields) block->names.push_back(field.name);
    for (std::size_t i = 0; i < S().fields.size(); ++i) {
        const Field& field = S().fields[i];
        block->defs.push_back(
            XbaseFieldDef{block->names[i].data(), field.type, field.width, field.decimals});
    }
    // A null array would also be taken for "null" instead of "ours" when it is given back.
    block->pointers.reserve(block->defs.size() + 1);  // never a null array, even for no field
    for (auto& def : block->defs) block->pointers.push_back(&def);

    // Moving the block into the map below moves only its owner, not the block, so this address
    // stays valid.
    XbaseFieldDef** array = block->pointers.data();
    if (fieldCount != nullptr) *fieldCount = static_cast<std::int32_t>(block->defs.size());
    // Without an address to write to, the block is freed on return and does not count as
    // outstanding; the field count is still reported.
    if (descriptors != nullptr) {
        *descriptors = array;
        S().descriptorsOut[array] = std::move(block);
    }
    return result;
}

FAKE_XDB(XDBFreeSavedDataInfo)(std::int32_t fieldCount, XbaseFieldDef** descriptors,
                               char* /*message*/) {
    State& s = S();
    // The pointer is judged before GiveBack erases it, so the first return of an array reads
    // "ours" and a second one "unknown". The field count is recorded but not compared.
    Record("XDBFreeSavedDataInfo", {std::to_string(fieldCount), Known(s.descriptorsOut, descriptors)});
    // Next runs before the pointer is checked, so a return of an unknown pointer uses up a
    // scripted result as well.
    return GiveBack(s.descriptorsOut, descriptors, s.results.Next("XDBFreeSavedDataInfo"));
}

FAKE_XDB(XDBNRecurringRecordsToRead)(std::int32_t data, std::int32_t* count,
                                     char* /*message*/) {
    Record("XDBNRecurringRecordsToRead", {std::to_string(data), Pointer(count)});
    std::int32_t result = S().results.Next("XDBNRecurringRecordsToRead");
    if (result >= 0 && count != nullptr) *count = S().recordCount;
    return result;
}

FAKE_XDB(XDBReadRecordByRecnoOrKey)(std::int32_t* data, std::int32_t* tag, void* key1,
                                    void* key2, void* key3, std::int16_t* reserved,
                                    void* recordArea, FieldMapEntry** entries,
                                    std::int32_t areaSize, std::int32_t* recordNumber,
                                    std::int16_t* flag) {
    Record("XDBReadRecordByRecnoOrKey",
           {Value(data), Value(tag), Pointer(key1), Pointer(key2), Pointer(key3), Value(reserved),
            Pointer(recordArea), Pointer(entries), std::to_string(areaSize), Value(recordNumber),
            Value(flag)});
    std::int32_t result = S().results.Next("XDBReadRecordByRecnoOrKey");
    if (result < 0) return result;

    const auto& records = S().records;
    // A missing record number counts as 0, which is no record.
    std::int32_t number = recordNumber != nullptr ? *recordNumber : 0;
    // Testing for less than 1 first keeps a negative number out of the unsigned comparison and of
    // the index below.
    if (number < 1 || static_cast<std::size_t>(number) > records.size()) {
        // The result stays the scripted one; the flag alone tells that there is no such record. It
        // is not touched when the record is found, so the caller has to set it beforehand.
        if (flag != nullptr) *flag = 0;
        return result;
    }
    const std::string& record = records[number - 1];
    // The shorter of record and area is copied, with no terminator and no padding: a record of 6
    // bytes leaves the last 2 of an 8-byte area as they were.
    if (recordArea != nullptr && areaSize > 0)
        std::memcpy(recordArea, record.data(),
                    std::min(record.size(), static_cast<std::size_t>(areaSize)));
    return result;
}

FAKE_XDB(XDBFetchPersistentMemoField)(std::int32_t memo, std::int32_t reference, void** data,
                                      char* message) {
    Record("XDBFetchPersistentMemoField",
           {std::to_string(memo), std::to_string(reference), Pointer(data)});
    std::int32_t result = S().results.Next("XDBFetchPersistentMemoField");
    if (result < 0 || data == nullptr) return result;

    auto found = S().memos.find(reference);
    std::string bytes = found != S().memos.end() ? found->second : std::string();
    // One byte more than the data: the terminator of a text memo, harmless after binary data.
    auto copy = std::make_unique<std::vector<char>>(bytes.begin(), bytes.end());
    // Thanks to this byte, empty data too has an address of its own and must be given back like
    // any other.
    copy->push_back('\0');
    *data = copy->data();
    // std::move is only a cast; copy gives up its vector in the assignment, after the key has been
    // read from it.
    S().memosOut[copy->data()] = std::move(copy);
    // A binary memo of 5 bytes writes "5". For a text memo the message buffer is left alone.
    if (reference <= 0) WriteMessage(message, std::to_string(bytes.size()));
    return result;
}

FAKE_XDB(XDBFreePersistentMemoField)(void** data, char* /*message*/, std::int32_t binary) {
    State& s = S();
    // A null address and an address holding null are treated alike. The caller's pointer is not
    // cleared after the release.
    const void* pointer = data != nullptr ? *data : nullptr;
    Record("XDBFreePersistentMemoField", {Known(s.memosOut, pointer), std::to_string(binary)});
    return GiveBack(s.memosOut, pointer, s.results.Next("XDBFreePersistentMemoField"));
}

#undef FAKE_XDB

// The definitions above have exactly the types the library calls through.
XDB_CHECK_FUNCTION_TYPES()

// ---- Control functions -------------------------------------------------------------------

extern "C" {

void FakeXdbReset(void) {
    State& s = S();
    s.results.Clear();
    s.calls.clear();
    std::int32_t handles[4] = {1, 2, 3, 4};
    // The array is a member and cannot be assigned as a whole, hence the copy.
    std::copy(handles, handles + 4, s.handles);
    s.fields.clear();
    s.recordCount = 0;
    s.records.clear();
    s.memos.clear();
    s.messages.clear();
    // Frees the arrays even if a caller still holds them, so pointers fetched before a reset must
    // not be used after it; the same goes for the memos.
    s.descriptorsOut.clear();
    s.memosOut.clear();
}

int FakeXdbScriptResult(const char* function, int32_t result) {
    return S().results.Append(function, result) ? 0 : -1;
}

int FakeXdbFailCall(const char* function, int n, int32_t result) {
    // Refuses a call number of 0 as well as an unknown name, since n counts from 1.
    return S().results.SetNth(function, n, result) ? 0 : -1;
}

void FakeXdbSetHandles(int32_t data, int32_t memo, int32_t index, int32_t tag) {
    std::int32_t handles[4] = {data, memo, index, tag};
    std::copy(handles, handles + 4, S().handles);
}

void FakeXdbAddField(const char* name, int type, int32_t width, int32_t decimals) {
    // A null name becomes an empty one, because a std::string must not be built from a null
    // pointer.
    S().fields.push_back(Field{name != nullptr ? name : "", type, width, decimals});
}

void FakeXdbSetRecordCount(int32_t count) { S().recordCount = count; }

void FakeXdbAddRecord(const void* bytes, int32_t length) {
    const char* begin = static_cast<const char*>(bytes);
    // The explicit length lets a record contain zero bytes. Null bytes or a negative length add an
    // empty record, which still takes up a record number.
    S().records.emplace_back(begin, begin != nullptr ? std::max(length, 0) : 0);
}

void FakeXdbSetMemo(int32_t reference, const void* bytes, int32_t length) {
    const char* begin = static_cast<const char*>(bytes);
    // A second call for the same reference replaces the data. Copies already handed out do not
    // change.
    S().memos[reference] = std::string(begin, begin != nullptr ? std::max(length, 0) : 0);
}

void FakeXdbSetMessage(int32_t code, const char* text) {
    S().messages[code] = text != nullptr ? text : "";
}

int FakeXdbCallCount(const char* function) {
    const auto& calls = S().calls;
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& line) {
        return IsCallOf(line, function);
    }));
}

const char* FakeXdbCall(const char* function, int index) {
    for (const std::string& line : S().calls) {
        // The index is decremented only on matching lines, because the name is tested first. With
        // index 1 the first match leaves 0 and the second is returned; a negative index finds
        // nothing.
        if (IsCallOf(line, function) && index-- == 0) return line.c_str();
    }
    return nullptr;
}

int FakeXdbOutstanding(void) {
    return static_cast<int>(S().descriptorsOut.size() + S().memosOut.size());
}

}  // extern "C"
