// xbase_driver.h: calls into the Xbase driver module, each function looked up by name in the
// module that InitQuexLib loaded, once while that module stays loaded.
//
// A function that the module lacks (or no module at all) gives kFunctionMissing, a negative
// code that XbaseMessagePath explains; nothing is ever called through a null address.
#ifndef QUEX_FRAME_XBASE_DRIVER_H
#define QUEX_FRAME_XBASE_DRIVER_H

#include <climits>
#include <cstdint>

#include "frame/library_state.h"
#include "platform/platform.h"
#include "xbase/xdb.h"

namespace quex::xdb {

constexpr std::int32_t kFunctionMissing = INT32_MIN;

namespace detail {

// The driver's functions, in the order of the function table.
enum Function {
    kInit,
    kTerm,
    kGetMsg,
    kCreate,
    kOpen,
    kClose,
    kDrop,
    kPut,
    kInsert,
    kFetchInfo,
    kFreeInfo,
    kCount,
    kRead,
    kFetchMemo,
    kFreeMemo,
    kFunctionCount
};

// Addresses found in the module they were looked up in. A loaded module keeps its functions
// where they are, so each name is looked up once per loaded module rather than on every call
// of a transfer's rows. A missing function is remembered as missing. A different module at
// the call, or ForgetFunctions (when the library loads or releases the driver, whose next
// load may reuse the handle), starts the table afresh.
struct FunctionTable {
    platform::Module module = nullptr;
    void* address[kFunctionCount] = {};
    bool looked[kFunctionCount] = {};
};

extern constinit FunctionTable functionTable;

// Looks function up in the module held now (once per module), or null without a module.
void* Address(Function function, const char* name);

// The address of function in the module held now, or null. Inline: the row transfer asks for
// its two functions at every row.
inline void* Current(Function function, const char* name) {
    void* found = functionTable.address[function];
    if (found == nullptr || functionTable.module != Library().xbaseModule) {
        found = Address(function, name);
    }
    return found;
}

}  // namespace detail

// Drops every address found so far; called whenever the library loads or releases the
// driver module, so that a module loaded later is asked afresh.
void ForgetFunctions();

std::int32_t InitXbase(std::intptr_t startArgument);
std::int32_t TermXbase(char* message);
std::int32_t GetMsgFromResource(std::int32_t code, char* message);
std::int32_t CreateTableNIndex(const char* dataPath, std::int32_t fieldCount,
                               XbaseFieldDef** fields, std::int32_t reserved, std::int32_t tagCount,
                               XbaseTagDef** tags, std::int16_t memoFlag);
std::int32_t OpenForWriteAndRead(const char* dataPath, const char* memoPath, const char* indexPath,
                                 const char* tagName, std::int32_t* data, std::int32_t* memo,
                                 std::int32_t* index, std::int32_t* tag, std::int32_t mode,
                                 char* message);
std::int32_t CloseDataFile(std::int32_t* data, std::int32_t* index, std::int32_t* memo,
                           std::int32_t* tag, char* message);
std::int32_t DropTable(std::int32_t* data, char* message);
std::int32_t PutFieldData(std::int32_t data, std::int32_t memo, const void* value,
                          std::int32_t kind, std::uint16_t fieldIndex, std::int32_t reserved,
                          char* message);

// The puts and the insert of one record into one open table: XDBPutFieldData and
// XDBInsertRecordAndTag are found when the putter is made, in the module held then. Every put
// calls that address with the table's data and memo handles and 0 as the reserved argument;
// the insert passes the data handle, 0, a place for the driver's 32-bit result (not read), 0
// and the tag handle. Only the library loads and releases the module, never between the
// calls of a record, so each call reaches the function that a look-up at the call would find;
// a missing function gives kFunctionMissing at every call of it.
class FieldPutter {
public:
    FieldPutter(std::int32_t data, std::int32_t memo)
        : put_(reinterpret_cast<XdbPutFieldDataFn>(
              detail::Current(detail::kPut, "XDBPutFieldData"))),
          insert_(reinterpret_cast<XdbInsertRecordAndTagFn>(
              detail::Current(detail::kInsert, "XDBInsertRecordAndTag"))),
          data_(data),
          memo_(memo) {}

    std::int32_t Put(const void* value, std::int32_t kind, std::uint16_t fieldIndex,
                     char* message) const {
        if (put_ == nullptr) return kFunctionMissing;
        return put_(data_, memo_, value, kind, fieldIndex, 0, message);
    }
    std::int32_t Insert(std::int32_t tag, char* message) const {
        if (insert_ == nullptr) return kFunctionMissing;
        std::int32_t appended = 0;  // the driver's, not read
        return insert_(data_, 0, &appended, 0, tag, message);
    }

private:
    XdbPutFieldDataFn put_;
    XdbInsertRecordAndTagFn insert_;
    std::int32_t data_;
    std::int32_t memo_;
};
std::int32_t InsertRecordAndTag(std::int32_t data, std::int32_t reserved, std::int32_t* recordOut,
                                std::int16_t reserved2, std::int32_t tag, char* message);
std::int32_t FetchDataFileInfo(std::int32_t* data, std::int32_t* fieldCount, std::int32_t* reserved,
                               XbaseFieldDef*** descriptors, char* message);
std::int32_t FreeDataFileInfo(std::int32_t fieldCount, XbaseFieldDef** descriptors, char* message);
std::int32_t NRecurringRecordsToRead(std::int32_t data, std::int32_t* count, char* message);
std::int32_t ReadRecordByRecnoOrKey(std::int32_t* data, std::int32_t* tag, void* key1, void* key2,
                                    void* key3, std::int16_t* reserved, void* recordArea,
                                    FieldMapEntry** entries, std::int32_t areaSize,
                                    std::int32_t* recordNumber, std::int16_t* flag);
std::int32_t FetchPersistentMemoField(std::int32_t memo, std::int32_t reference, void** data,
                                      char* message);
std::int32_t FreePersistentMemoField(void** data, char* message, std::int32_t binary);

}  // namespace quex::xdb

#endif  // QUEX_FRAME_XBASE_DRIVER_H
