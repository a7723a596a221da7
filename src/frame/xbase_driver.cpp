// xbase_driver.cpp: calls through the functions found by name in the loaded driver module.
#include "frame/xbase_driver.h"

#include "frame/library_state.h"

namespace quex::xdb {

namespace detail {

constinit FunctionTable functionTable{};

void* Address(Function function, const char* name) {
    FunctionTable& table = functionTable;
    platform::Module module = Library().xbaseModule;
    if (module == nullptr) return nullptr;
    if (table.module != module) {
        table = FunctionTable{};
        table.module = module;
    }
    if (!table.looked[function]) {
        table.address[function] = platform::FindModuleSymbol(module, name);
        table.looked[function] = true;
    }
    return table.address[function];
}

}  // namespace detail

namespace {

using detail::Current;
using detail::Function;
using enum detail::Function;

template <typename Fn, typename... Args>
std::int32_t Call(Function function, const char* name, Args... args) {
    auto address = reinterpret_cast<Fn>(Current(function, name));
    if (address == nullptr) return kFunctionMissing;
    return address(args...);
}

}  // namespace

void ForgetFunctions() { detail::functionTable = detail::FunctionTable{}; }

std::int32_t InitXbase(std::intptr_t startArgument) {
    return Call<XdbInitXbaseFn>(kInit, "XDBInitXbase", startArgument);
}

std::int32_t TermXbase(char* message) {
    return Call<XdbTermXbaseFn>(kTerm, "XDBTermXbase", message);
}

// XbaseMessagePath takes a result of 0 to mean that the driver has no text for the code.
std::int32_t GetMsgFromResource(std::int32_t code, char* message) {
    return Call<XdbGetMsgFromResourceFn>(kGetMsg, "XDBGetMsgFromResource", code, message);
}

std::int32_t CreateTableNIndex(const char* dataPath, std::int32_t fieldCount,
                               XbaseFieldDef** fields, std::int32_t reserved, std::int32_t tagCount,
                               XbaseTagDef** tags, std::int16_t memoFlag) {
    return Call<XdbCreateTableNIndexFn>(kCreate, "XDBCreateTableNIndex", dataPath, fieldCount,
                                        fields, reserved, tagCount, tags, memoFlag);
}

std::int32_t OpenForWriteAndRead(const char* dataPath, const char* memoPath, const char* indexPath,
                                 const char* tagName, std::int32_t* data, std::int32_t* memo,
                                 std::int32_t* index, std::int32_t* tag, std::int32_t mode,
                                 char* message) {
    return Call<XdbOpenForWriteAndReadFn>(kOpen, "XDBOpenForWriteAndRead", dataPath, memoPath,
                                          indexPath, tagName, data, memo, index, tag, mode,
                                          message);
}

// The handles come in the order data, index, memo, tag, while OpenForWriteAndRead has data, memo,
// index, tag. All are pointers to the same type, so the compiler accepts a swapped pair.
std::int32_t CloseDataFile(std::int32_t* data, std::int32_t* index, std::int32_t* memo,
                           std::int32_t* tag, char* message) {
    return Call<XdbCloseDataFileFn>(kClose, "XDBCloseDataFile", data, index, memo, tag, message);
}

std::int32_t DropTable(std::int32_t* data, char* message) {
    return Call<XdbDropTableFn>(kDrop, "XDBDropTable", data, message);
}

std::int32_t PutFieldData(std::int32_t data, std::int32_t memo, const void* value,
                          std::int32_t kind, std::uint16_t fieldIndex, std::int32_t reserved,
                          char* message) {
    return Call<XdbPutFieldDataFn>(kPut, "XDBPutFieldData", data, memo, value, kind, fieldIndex,
                                   reserved, message);
}

std::int32_t InsertRecordAndTag(std::int32_t data, std::int32_t reserved, std::int32_t* recordOut,
                                std::int16_t reserved2, std::int32_t tag, char* message) {
    return Call<XdbInsertRecordAndTagFn>(kInsert, "XDBInsertRecordAndTag", data, reserved,
                                         recordOut, reserved2, tag, message);
}

std::int32_t FetchDataFileInfo(std::int32_t* data, std::int32_t* fieldCount, std::int32_t* reserved,
                               XbaseFieldDef*** descriptors, char* message) {
    return Call<XdbFetchDataFileInfoFn>(kFetchInfo, "XDBFetchDataFileInfo", data, fieldCount,
                                        reserved, descriptors, message);
}

std::int32_t FreeDataFileInfo(std::int32_t fieldCount, XbaseFieldDef** descriptors, char* message) {
    return Call<XdbFreeSavedDataInfoFn>(kFreeInfo, "XDBFreeSavedDataInfo", fieldCount, descriptors,
                                        message);
}

std::int32_t NRecurringRecordsToRead(std::int32_t data, std::int32_t* count, char* message) {
    return Call<XdbNRecurringRecordsToReadFn>(kCount, "XDBNRecurringRecordsToRead", data, count,
                                              message);
}

std::int32_t ReadRecordByRecnoOrKey(std::int32_t* data, std::int32_t* tag, void* key1, void* key2,
                                    void* key3, std::int16_t* reserved, void* recordArea,
                                    FieldMapEntry** entries, std::int32_t areaSize,
                                    std::int32_t* recordNumber, std::int16_t* flag) {
    return Call<XdbReadRecordByRecnoOrKeyFn>(kRead, "XDBReadRecordByRecnoOrKey", data, tag, key1,
                                             key2, key3, reserved, recordArea, entries, areaSize,
                                             recordNumber, flag);
}

std::int32_t FetchPersistentMemoField(std::int32_t memo, std::int32_t reference, void** data,
                                      char* message) {
    return Call<XdbFetchPersistentMemoFieldFn>(kFetchMemo, "XDBFetchPersistentMemoField", memo,
                                               reference, data, message);
}

std::int32_t FreePersistentMemoField(void** data, char* message, std::int32_t binary) {
    return Call<XdbFreePersistentMemoFieldFn>(kFreeMemo, "XDBFreePersistentMemoField", data,
                                              message, binary);
}

}  // namespace quex::xdb
