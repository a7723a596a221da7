// A language module whose text 104 is "100" beside the library: a VARCHAR2 of 150 characters
// then becomes a memo field of the saved data, and one of 99 stays a character field. Runs in
// a folder of its own with the library, the Oracle client over SQLite, the Xbase driver and
// the module.
#include <gtest/gtest.h>

#include <string>

#include "ociw32/ociw32.h"
#include "quex/quex.h"
#include "support/host_records.h"
#include "support/saved_data_reader.h"
#include "support/test_files.h"
#include "support/windows_settings.h"

namespace quex {
namespace {

TEST(LanguageModule, ItsThresholdMakesMemoFields) {
    test::WindowsSettings settings;
    settings.SetLanguage("ENU");  // ZUNEVEN sits beside the library here
    char message[QUEX_MESSAGE_BUFFER_SIZE] = {};
    ASSERT_EQ(InitQuexLib(0), QUEX_OK);

    test::ScratchDirectory scratch;
    test::HostRecords host;
    ASSERT_EQ(OciLogOn(host.login, (scratch / "db.sqlite").c_str()), 0);
    ASSERT_EQ(OciOpenCursor(host.CursorArea(), host.login), 0);
    auto* cursor = reinterpret_cast<OciCursorArea*>(host.CursorArea());
    std::string text150(150, 'x');
    std::string text99(99, 'y');
    for (std::string sql :
         {std::string("CREATE TABLE T (LONGER VARCHAR2(150), SHORTER VARCHAR2(99))"),
          "INSERT INTO T VALUES ('" + text150 + "', '" + text99 + "')"}) {
        ASSERT_EQ(oparse(cursor, sql.c_str(), -1, 0, 2), 0) << sql;
        ASSERT_EQ(oexfet(cursor, 1, 0, 0), 0) << sql;
    }

    QueryHandle* query = nullptr;
    SavedDataHandle* saved = nullptr;
    SavedDataDescriptor descriptor = test::DescriptorOf(scratch / "saved.dbf");
    ASSERT_EQ(QueryExecuteSQL(&host.connection, &query, "SELECT LONGER, SHORTER FROM T", message),
              QUEX_OK) << message;
    ASSERT_EQ(CreateSavedData(query, &descriptor, &saved, message), QUEX_OK) << message;
    std::int16_t appended = 0;
    EXPECT_EQ(ReadNextDynaSetRecord(query, saved, &appended, message), QUEX_OK);
    EXPECT_EQ(appended, 1);
    EXPECT_EQ(ReadNextDynaSetRecord(query, saved, &appended, message), QUEX_OK);
    EXPECT_EQ(appended, 0);
    CloseSQLQuery(&query, message);
    EXPECT_EQ(DisconnectDataSource(saved, message), QUEX_OK);

    SavedDataHandle* opened = nullptr;
    ASSERT_EQ(OpenSavedData(&descriptor, &opened, message), QUEX_OK) << message;
    FieldMap* map = nullptr;
    ASSERT_EQ(FetchSavedDataInfo(&descriptor, opened, &map, message), QUEX_OK);
    ASSERT_EQ(map->count, 3);
    EXPECT_EQ(map->entries[1]->valueType, QUEX_VALUE_MEMO);
    EXPECT_EQ(map->entries[2]->valueType, QUEX_VALUE_TEXT);
    EXPECT_EQ(map->entries[2]->declaredWidth, 99);
    std::vector<test::SavedRecord> records = test::ReadAllRecords(opened, nullptr, message);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].values[0], test::Cell::Text(text150));
    EXPECT_EQ(records[0].values[1], test::Cell::Text(text99));

    EXPECT_EQ(CloseSavedData(&descriptor, &opened, message), QUEX_OK);
    SavedDataDescriptor nowhere = test::DescriptorOf(scratch / "none/none.dbf");
    EXPECT_EQ(CloseSavedData(&nowhere, &saved, message), QUEX_OK);
    OciCloseCursor(host.CursorArea());
    OciLogOff(host.login);
    EXPECT_EQ(TermQuexLib(message), QUEX_OK);
}

}  // namespace
}  // namespace quex
