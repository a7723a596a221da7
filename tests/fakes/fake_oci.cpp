// fake_oci.cpp: the scripted Oracle client, a test double of the seven operations the library
// imports. What it promises is in fake_oci.h.
//
// The state is one process-wide statement: the scripted select list and rows, the defines of
// the last parse, the position of the next row to deliver and the recorded calls. The buffers
// named by odefin belong to the caller, which must keep them alive until the next oparse or
// FakeOciReset; the double writes exactly the rows it delivers into them, so a caller that
// asks for more rows than its buffers hold shows up as an overflow under the sanitizers.
#include "fakes/fake_oci.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "fakes/scripted_results.h"

// The seven operations are this module's exports.
#pragma GCC visibility push(default)
#include "ociw32/oci7.h"
#pragma GCC visibility pop

namespace {


constexpr std::uint16_t kInvalidStatement = 900;
constexpr std::uint16_t kInconsistentTypes = 932;
constexpr std::uint16_t kFetchOutOfSequence = 1002;
constexpr std::uint16_t kNoStatementParsed = 1003;

struct Column {
    std::string name;
    std::int16_t oracleType;
    std::int32_t maxSize;
    std::int16_t precision;
    std::int16_t scale;
};

struct Value {
    enum Kind { kNull, kBytes, kDouble } kind = kNull;
    std::string bytes;
    double number = 0;

    // The value as text: the bytes, or the number written out.
    std::string Text() const {
        if (kind != kDouble) return bytes;
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", number);
        return text;
    }
    double Number() const { return kind == kDouble ? number : std::strtod(bytes.c_str(), nullptr); }
};

struct Define {
    char* buffer;
    int length;
    int externalType;
    std::int16_t* indicators;
    std::uint16_t* returnedLength;
    std::uint16_t* returnCodes;
};

struct CallEntry {
    FakeOciCallRecord record;
    std::string statement;
};

struct State {
    fakes::ScriptedResults results{"oparse", "odescr", "odefin", "oexfet", "ofen", "oflng"};
    std::vector<Column> columns;
    std::vector<std::vector<Value>> rows;
    std::map<int, std::string> messages;
    std::deque<CallEntry> calls;  // a deque keeps each entry's statement text in place

    bool parsed = false;
    bool executed = false;
    std::map<int, Define> defines;
    std::size_t nextRow = 0;      // index of the next row to deliver
    long currentRow = -1;         // the last row delivered, for oflng
    std::uint32_t rowsProcessed = 0;
    bool unterminatedTexts = false;  // FakeOciSetUnterminatedTexts
};

State& S() {
    static State state;
    return state;
}

void WriteArea(OciCursorArea* cursor, std::uint16_t returnCode) {
    if (cursor == nullptr) return;
    std::memcpy(cursor->bytes + OCI7_RETURN_CODE_OFFSET, &returnCode, sizeof returnCode);
    std::memcpy(cursor->bytes + OCI7_ROWS_PROCESSED_OFFSET, &S().rowsProcessed,
                sizeof S().rowsProcessed);
}

// Starts the record of a call; the operation fills in its arguments.
FakeOciCallRecord& Record(const char* operation, const void* cursor) {
    CallEntry& entry = S().calls.emplace_back();
    entry.record = FakeOciCallRecord{};
    entry.record.operation = operation;
    entry.record.cursor = cursor;
    return entry.record;
}

// Ends a call: stores the return code in the area and in the record, returns the result.
int Finish(FakeOciCallRecord& record, OciCursorArea* cursor, std::uint16_t returnCode) {
    WriteArea(cursor, returnCode);
    record.returnCode = returnCode;
    record.result = returnCode;
    return returnCode;
}

// The failure scripted for the call under way, 0 for none.
std::uint16_t ScriptedFailure(const FakeOciCallRecord& record) {
    return static_cast<std::uint16_t>(S().results.Next(record.operation));
}

const Value& ValueAt(std::size_t row, int position) {
    static const Value null;
    const auto& values = S().rows[row];
    return static_cast<std::size_t>(position - 1) < values.size() ? values[position - 1] : null;
}

std::int16_t LengthIndicator(std::size_t length) {
    return length > 32767 ? std::int16_t{-2} : static_cast<std::int16_t>(length);
}

// Writes one value into slot of a defined column, with its indicator and column return code.
void Fill(const Define& define, std::size_t slot, const Value& value) {
    char* out = define.buffer + slot * define.length;
    std::int16_t indicator = 0;
    std::uint16_t code = 0;
    std::uint16_t returned = 0;
    if (value.kind == Value::kNull) {
        indicator = -1;
        code = OCI7_NULL_FETCHED;
    } else if (define.externalType == OCI7_EXT_FLOAT) {
        double number = value.Number();
        if (define.length < 8) {
            code = OCI7_TRUNCATED;
            indicator = 8;
        } else {
            std::memcpy(out, &number, 8);
        }
    } else if (define.externalType == OCI7_EXT_INTEGER) {
        long long number = std::llround(value.Number());
        if (define.length == 2 || define.length == 4 || define.length == 8) {
            std::int16_t n16 = static_cast<std::int16_t>(number);
            std::int32_t n32 = static_cast<std::int32_t>(number);
            std::int64_t n64 = number;
            const void* source = define.length == 2 ? static_cast<const void*>(&n16)
                                 : define.length == 4 ? static_cast<const void*>(&n32)
                                                      : static_cast<const void*>(&n64);
            std::memcpy(out, source, define.length);
        } else {
            code = OCI7_TRUNCATED;
            indicator = 8;
        }
    } else {
        // 5 keeps room for the terminator; 8 and 24 fill the whole buffer.
        bool terminated = define.externalType == OCI7_EXT_STRING;
        std::string text = value.Text();
        if (terminated && S().unterminatedTexts &&
            text.size() >= static_cast<std::size_t>(define.length)) {
            text.resize(static_cast<std::size_t>(std::max(define.length, 0)));
            terminated = false;
        }
        std::size_t room = std::max(define.length - (terminated ? 1 : 0), 0);
        std::size_t copied = std::min(text.size(), room);
        std::memcpy(out, text.data(), copied);
        if (terminated && define.length > 0) out[copied] = '\0';
        if (copied < text.size()) {
            code = OCI7_TRUNCATED;
            indicator = LengthIndicator(text.size());
        }
        returned = static_cast<std::uint16_t>(copied);
    }
    if (define.indicators != nullptr) define.indicators[slot] = indicator;
    if (define.returnCodes != nullptr) define.returnCodes[slot] = code;
    // One returned-length location per column, as the library defines long columns.
    if (define.returnedLength != nullptr) *define.returnedLength = returned;
}

// Delivers up to requested rows from the next row on: 0, or 1403 for a short batch.
std::uint16_t Deliver(long requested) {
    State& s = S();
    std::size_t wanted = requested > 0 ? static_cast<std::size_t>(requested) : 0;
    std::size_t count = std::min(wanted, s.rows.size() - s.nextRow);
    for (std::size_t slot = 0; slot < count; ++slot) {
        for (const auto& [position, define] : s.defines)
            Fill(define, slot, ValueAt(s.nextRow + slot, position));
    }
    s.nextRow += count;
    s.rowsProcessed += static_cast<std::uint32_t>(count);
    s.currentRow = count > 0 ? static_cast<long>(s.nextRow) - 1 : -1;
    return count < wanted ? OCI7_NO_DATA_FOUND : 0;
}

bool ValidPosition(int position) {
    return position >= 1 && static_cast<std::size_t>(position) <= S().columns.size();
}

void AddValue(Value value) {
    if (S().rows.empty()) S().rows.emplace_back();
    S().rows.back().push_back(std::move(value));
}

}  // namespace

// ---- The seven operations ------------------------------------------------------------------

extern "C" int OCI7_CALL oparse(OciCursorArea* cursor, const char* statement,
                                   std::int32_t length, int deferred, std::uint32_t language) {
    State& s = S();
    FakeOciCallRecord& record = Record("oparse", cursor);
    CallEntry& entry = s.calls.back();
    if (statement != nullptr)
        entry.statement = length < 0 ? std::string(statement) : std::string(statement, length);
    record.statement = statement != nullptr ? entry.statement.c_str() : nullptr;
    record.statementLength = length;
    record.deferred = deferred;
    record.language = static_cast<std::int32_t>(language);

    // A new parse forgets the defines and the rows delivered for the previous statement.
    s.defines.clear();
    s.executed = false;
    s.rowsProcessed = 0;
    s.currentRow = -1;
    s.parsed = false;
    if (std::uint16_t code = ScriptedFailure(record)) return Finish(record, cursor, code);
    if (statement == nullptr) return Finish(record, cursor, kInvalidStatement);
    s.parsed = true;
    return Finish(record, cursor, 0);
}

extern "C" int OCI7_CALL odescr(OciCursorArea* cursor, int position, std::int32_t* maxSize,
                                   std::int16_t* oracleType, char* name,
                                   std::int32_t* nameLength, std::int32_t* displaySize,
                                   std::int16_t* precision, std::int16_t* scale,
                                   std::int16_t* nullOk) {
    State& s = S();
    FakeOciCallRecord& record = Record("odescr", cursor);
    record.position = position;
    if (std::uint16_t code = ScriptedFailure(record)) return Finish(record, cursor, code);
    if (!s.parsed) return Finish(record, cursor, kNoStatementParsed);
    if (!ValidPosition(position)) return Finish(record, cursor, OCI7_VARIABLE_NOT_IN_LIST);

    const Column& column = s.columns[position - 1];
    if (maxSize != nullptr) *maxSize = column.maxSize;
    if (oracleType != nullptr) *oracleType = column.oracleType;
    if (nameLength != nullptr) {
        // Like the real client: the name is cut to the room given and not terminated.
        std::size_t room = *nameLength > 0 ? static_cast<std::size_t>(*nameLength) : 0;
        std::size_t copied = std::min(column.name.size(), room);
        if (name != nullptr) std::memcpy(name, column.name.data(), copied);
        *nameLength = static_cast<std::int32_t>(copied);
    }
    if (displaySize != nullptr) *displaySize = column.maxSize;
    if (precision != nullptr) *precision = column.precision;
    if (scale != nullptr) *scale = column.scale;
    if (nullOk != nullptr) *nullOk = 1;
    return Finish(record, cursor, 0);
}

extern "C" int OCI7_CALL odefin(OciCursorArea* cursor, int position, void* buffer,
                                   int bufferLength, int externalType, int scale,
                                   std::int16_t* indicators, const char* /*format*/,
                                   int /*formatLength*/, int /*formatType*/,
                                   std::uint16_t* returnedLength,
                                   std::uint16_t* returnCodes) {
    State& s = S();
    FakeOciCallRecord& record = Record("odefin", cursor);
    record.position = position;
    record.buffer = buffer;
    record.bufferLength = bufferLength;
    record.externalType = externalType;
    record.scale = scale;
    record.returnedLength = returnedLength;
    if (std::uint16_t code = ScriptedFailure(record)) return Finish(record, cursor, code);
    if (!s.parsed) return Finish(record, cursor, kNoStatementParsed);
    if (!ValidPosition(position)) return Finish(record, cursor, OCI7_VARIABLE_NOT_IN_LIST);
    switch (externalType) {
        case OCI7_EXT_INTEGER:
        case OCI7_EXT_FLOAT:
        case OCI7_EXT_STRING:
        case OCI7_EXT_LONG:
        case OCI7_EXT_LONG_RAW:
            break;
        default:
            return Finish(record, cursor, kInconsistentTypes);
    }
    if (buffer == nullptr || bufferLength <= 0) return Finish(record, cursor, kInconsistentTypes);
    s.defines[position] = Define{static_cast<char*>(buffer), bufferLength, externalType,
                                 indicators, returnedLength, returnCodes};
    return Finish(record, cursor, 0);
}

extern "C" int OCI7_CALL oexfet(OciCursorArea* cursor, std::uint32_t rows, int cancel,
                                   int exact) {
    State& s = S();
    FakeOciCallRecord& record = Record("oexfet", cursor);
    record.rows = static_cast<std::int32_t>(rows);
    record.cancel = cancel;
    record.exact = exact;
    // An execution starts again from the first row, also when it fails.
    s.rowsProcessed = 0;
    s.nextRow = 0;
    s.currentRow = -1;
    s.executed = false;
    if (std::uint16_t code = ScriptedFailure(record)) return Finish(record, cursor, code);
    if (!s.parsed) return Finish(record, cursor, kNoStatementParsed);
    s.executed = true;
    return Finish(record, cursor, Deliver(static_cast<long>(rows)));
}

extern "C" int OCI7_CALL ofen(OciCursorArea* cursor, int rows) {
    State& s = S();
    FakeOciCallRecord& record = Record("ofen", cursor);
    record.rows = rows;
    // A failed fetch leaves the position and the rows-processed count as they were.
    if (std::uint16_t code = ScriptedFailure(record)) return Finish(record, cursor, code);
    if (!s.executed) return Finish(record, cursor, kFetchOutOfSequence);
    return Finish(record, cursor, Deliver(rows));
}

extern "C" int OCI7_CALL oflng(OciCursorArea* cursor, int position, void* buffer,
                                  std::int32_t bufferLength, int dataType,
                                  std::uint32_t* returnedLength, std::int32_t offset) {
    State& s = S();
    FakeOciCallRecord& record = Record("oflng", cursor);
    record.position = position;
    record.buffer = buffer;
    record.bufferLength = bufferLength;
    record.externalType = dataType;
    record.returnedLength = returnedLength;
    record.offset = offset;
    if (std::uint16_t code = ScriptedFailure(record)) return Finish(record, cursor, code);
    if (s.currentRow < 0) return Finish(record, cursor, kFetchOutOfSequence);
    if (!ValidPosition(position)) return Finish(record, cursor, OCI7_VARIABLE_NOT_IN_LIST);

    std::string text = ValueAt(static_cast<std::size_t>(s.currentRow), position).Text();
    std::size_t start = std::min(static_cast<std::size_t>(std::max(offset, 0)), text.size());
    std::size_t room = bufferLength > 0 ? static_cast<std::size_t>(bufferLength) : 0;
    std::size_t copied = std::min(room, text.size() - start);
    if (buffer != nullptr) std::memcpy(buffer, text.data() + start, copied);
    if (returnedLength != nullptr) *returnedLength = static_cast<std::uint32_t>(copied);
    return Finish(record, cursor, 0);
}

extern "C" int OCI7_CALL oerhms(OciLoginArea* login, std::int16_t returnCode, char* buffer,
                                   int bufferSize) {
    State& s = S();
    FakeOciCallRecord& record = Record("oerhms", nullptr);
    record.login = login;
    record.messageCode = returnCode;
    record.bufferLength = bufferSize;

    std::string text;
    auto scripted = s.messages.find(returnCode);
    if (scripted != s.messages.end()) {
        text = scripted->second;
    } else {
        char standard[64];
        std::snprintf(standard, sizeof standard, "ORA-%05d: scripted client error", returnCode);
        text = standard;
    }
    int written = 0;
    if (buffer != nullptr && bufferSize > 0) {
        written = static_cast<int>(std::min(text.size(), static_cast<std::size_t>(bufferSize - 1)));
        std::memcpy(buffer, text.data(), written);
        buffer[written] = '\0';
    }
    record.result = written;
    return written;
}

// ---- Control functions ---------------------------------------------------------------------

extern "C" {

void FakeOciReset(void) {
    State& s = S();
    s.results.Clear();
    s.columns.clear();
    s.rows.clear();
    s.messages.clear();
    s.calls.clear();
    s.parsed = false;
    s.executed = false;
    s.defines.clear();
    s.nextRow = 0;
    s.currentRow = -1;
    s.rowsProcessed = 0;
    s.unterminatedTexts = false;
}

void FakeOciAddColumn(const char* name, int oracleType, int32_t maxSize, int precision,
                      int scale) {
    S().columns.push_back(Column{name != nullptr ? name : "", static_cast<std::int16_t>(oracleType),
                                 maxSize, static_cast<std::int16_t>(precision),
                                 static_cast<std::int16_t>(scale)});
}

void FakeOciAddRow(void) { S().rows.emplace_back(); }

void FakeOciAddText(const char* text) {
    AddValue(Value{Value::kBytes, text != nullptr ? text : "", 0});
}

void FakeOciAddBytes(const void* data, int32_t length) {
    const char* bytes = static_cast<const char*>(data);
    AddValue(Value{Value::kBytes, std::string(bytes, bytes != nullptr ? std::max(length, 0) : 0), 0});
}

void FakeOciAddDouble(double value) { AddValue(Value{Value::kDouble, {}, value}); }

void FakeOciAddNull(void) { AddValue(Value{}); }

void FakeOciSetUnterminatedTexts(int on) { S().unterminatedTexts = on != 0; }

void FakeOciSetMessage(int code, const char* text) {
    S().messages[code] = text != nullptr ? text : "";
}

int FakeOciScriptResult(const char* operation, int code) {
    return S().results.Append(operation, code) ? 0 : -1;
}

int FakeOciFailCall(const char* operation, int n, int code) {
    return S().results.SetNth(operation, n, code) ? 0 : -1;
}

int FakeOciCallCount(const char* operation) {
    const auto& calls = S().calls;
    if (operation == nullptr) return static_cast<int>(calls.size());
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const CallEntry& call) {
        return std::strcmp(call.record.operation, operation) == 0;
    }));
}

int FakeOciGetCall(const char* operation, int index, FakeOciCallRecord* record) {
    for (const CallEntry& call : S().calls) {
        if (operation != nullptr && std::strcmp(call.record.operation, operation) != 0) continue;
        if (index-- == 0) {
            if (record != nullptr) *record = call.record;
            return 1;
        }
    }
    return 0;
}

}  // extern "C"
