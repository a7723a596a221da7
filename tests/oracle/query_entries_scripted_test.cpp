// Tests of QueryExecuteSQL, CloseSQLQuery and the field-name list against the scripted Oracle
// client: what reaches the client, what the host's records and slot hold afterwards, and every
// failure status, allocation failures included.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fakes/fake_oci.h"
#include "frame/library_state.h"
#include "oracle/field_name_list.h"
#include "oracle/query_handle.h"
#include "quex/quex.h"
#include "sqlgen/query_fixture.h"
#include "sqlgen/statement_builder.h"
#include "support/allocation_failures.h"

namespace quex {
namespace {

// Checks the query entries and the field-name list by calling them on prepared host records while
// a scripted client logs what it receives. The common fixture resets that client, declares three
// result columns and marks the message buffer; a test then scripts a failure if it needs one,
// calls an entry and looks at the status, the handle slot, the message and the call log. The
// field-name list is state of the library and not of a handle, so it is released around each test.
// The allocation tests repeat one call and refuse the first allocation, then the second and so on,
// until a run meets no refusal.
constexpr const char* kSelect = "SELECT A, B, C FROM T";

// The host's records as a host fills them: a connection naming its server record, whose
// cursor record holds an open cursor area, and an option block.
struct HostRecords {
    // The fill patterns must go in before the fields are set, since memset covers the whole
    // record. They give the reserved bytes non-zero contents, so a copy that leaves them out fails
    // the memcmp checks. The records point at members of this same object, so a copied HostRecords
    // would still point into the first one.
    HostRecords() {
        std::memset(&server, 0x5a, sizeof server);
        server.cursor.loginArea = &login;
        server.cursor.connected = 1;
        std::memset(&connection, 0x33, sizeof connection);
        connection.server = &server;
        connection.options = &options;
        options = OptionBlock{7, {1, 2, 3, 4, 5}};
    }
    ServerRecord server;
    ConnectionRecord connection;
    OptionBlock options;
    char login[64] = {};
};

class QueryEntries : public ::testing::Test {
protected:
    void SetUp() override {
        FakeOciReset();
        // The list outlives a fixture, so one left by an earlier test is dropped here.
        ReleaseFieldNameList();
        FakeOciAddColumn("A", 2, 22, 10, 0);
        FakeOciAddColumn("B", 1, 10, 0, 0);
        FakeOciAddColumn("C", 12, 7, 0, 0);
        std::memset(message_, 'x', sizeof message_);
    }
    // Closing an empty slot is allowed, so a test may leave its handle open or close it itself. A
    // test that stores a pointer which is not a handle must clear the slot before it ends.
    void TearDown() override {
        CloseSQLQuery(&handle_, nullptr);
        ReleaseFieldNameList();
    }

    // Looks at the first byte only, which SetUp set to 'x'. Even an empty message would show,
    // because its terminator would replace that byte.
    bool MessageUntouched() const { return message_[0] == 'x'; }

    HostRecords host_;
    QueryHandle* handle_ = nullptr;
    char message_[QUEX_MESSAGE_BUFFER_SIZE + 1];
};

TEST_F(QueryEntries, ExecutesOnceOnItsOwnCopiesAndCountsTheColumns) {
    // The records are saved as raw bytes, so a write to a reserved field is noticed as well as one
    // to a named field.
    std::vector<unsigned char> serverBefore(sizeof host_.server), connectionBefore(sizeof(ConnectionRecord));
    std::memcpy(serverBefore.data(), &host_.server, sizeof host_.server);
    std::memcpy(connectionBefore.data(), &host_.connection, sizeof host_.connection);
    OptionBlock optionsBefore = host_.options;

    ASSERT_EQ(QueryExecuteSQL(&host_.connection, &handle_, kSelect, message_), QUEX_OK);
    ASSERT_NE(handle_, nullptr);
    EXPECT_TRUE(MessageUntouched());
    EXPECT_EQ(handle_->cursor.GetColumnCount(), 3);
    // The login area is shared, not copied: the handle's cursor points at the host's own, which
    // therefore has to outlive the handle's use of it.
    EXPECT_EQ(handle_->cursor.GetLoginArea(), reinterpret_cast<OciLoginArea*>(host_.login));

    // The client worked on the handle's copy of the cursor area, never on the host's.
    FakeOciCallRecord parse, execute;
    // The two records are not initialised, so the lookups are asserted before their fields are
    // read.
    ASSERT_EQ(FakeOciGetCall("oparse", 0, &parse), 1);
    ASSERT_EQ(FakeOciGetCall("oexfet", 0, &execute), 1);
    EXPECT_STREQ(parse.statement, kSelect);
    // A deferred parse is not checked by the server until the execute, which is why the tests of
    // rejected statements script their error on oexfet.
    EXPECT_EQ(parse.deferred, 1);
    EXPECT_EQ(parse.language, 2);
    EXPECT_EQ(execute.rows, 150);
    EXPECT_NE(parse.cursor, static_cast<const void*>(host_.server.cursor.cursorArea));
    EXPECT_EQ(execute.cursor, parse.cursor);
    EXPECT_EQ(FakeOciCallCount("odefin"), 0);  // no column buffers yet
    EXPECT_EQ(std::memcmp(serverBefore.data(), &host_.server, sizeof host_.server), 0);
    EXPECT_EQ(std::memcmp(connectionBefore.data(), &host_.connection, sizeof host_.connection), 0);
    EXPECT_EQ(std::memcmp(&optionsBefore, &host_.options, sizeof optionsBefore), 0);

    // The handle's copies: the record byte for byte but for its own option block.
    const ConnectionRecord& copy = *handle_->connectionCopy;
    EXPECT_NE(&copy, &host_.connection);
    EXPECT_EQ(std::memcmp(copy.reserved1, host_.connection.reserved1, sizeof copy.reserved1), 0);
    EXPECT_EQ(std::memcmp(copy.reserved2, host_.connection.reserved2, sizeof copy.reserved2), 0);
    // Only the option block gets a copy of its own. The server pointer is carried over as it is,
    // so the copy and the host's record name the same server record.
    EXPECT_EQ(copy.server, host_.connection.server);
    ASSERT_NE(copy.options, nullptr);
    EXPECT_NE(copy.options, &host_.options);
    EXPECT_EQ(std::memcmp(copy.options, &host_.options, sizeof(OptionBlock)), 0);

    EXPECT_EQ(CloseSQLQuery(&handle_, message_), QUEX_OK);
    EXPECT_EQ(handle_, nullptr);
    EXPECT_TRUE(MessageUntouched());
    // Parse, execute and four describes (the last past the list); closing sends nothing.
    EXPECT_EQ(FakeOciCallCount(nullptr), 6);
}

TEST_F(QueryEntries, NoOptionBlockIsStatus12WithAnEmptySlot) {
    host_.connection.options = nullptr;
    handle_ = reinterpret_cast<QueryHandle*>(&host_);  // whatever the host left there
    EXPECT_EQ(QueryExecuteSQL(&host_.connection, &handle_, kSelect, message_),
              QUEX_STATUS_NO_OPTIONS);
    // The slot is cleared although the call is refused, and its old contents are not treated as a
    // handle. BuildAndExecuteSQLQuery differs here: it leaves the slot alone in the same case.
    EXPECT_EQ(handle_, nullptr);
    EXPECT_TRUE(MessageUntouched());
    EXPECT_EQ(FakeOciCallCount(nullptr), 0);
}

TEST_F(QueryEntries, AStatementTheServerRejectsIsStatus1WithItsText) {
    FakeOciScriptResult("oexfet", 942);
    FakeOciSetMessage(942, "ORA-00942: table or view does not exist");
    EXPECT_EQ(QueryExecuteSQL(&host_.connection, &handle_, kSelect, message_),
              QUEX_STATUS_FAILED);
    EXPECT_EQ(handle_, nullptr);
    EXPECT_STREQ(message_, "ORA-00942: table or view does not exist");
    FakeOciCallRecord call;
    ASSERT_EQ(FakeOciGetCall("oerhms", 0, &call), 1);
    // The error text is asked for with the host's login area, the same one the handle's cursor
    // uses.
    EXPECT_EQ(call.login, host_.login);
    EXPECT_EQ(call.bufferLength, 255);
}

TEST_F(QueryEntries, ACursorNotConnectedExecutesAndReports1001) {
    FakeOciSetMessage(1001, "ORA-01001: invalid cursor");
    // The first pass has a server record that is marked as not connected, the second no server
    // record at all. Both must skip the parse yet still execute, so that the client supplies the
    // error code and its text.
    for (bool noServer : {false, true}) {
        SCOPED_TRACE(noServer);
        // Without the reset the second pass would count the execute of the first one too. The
        // message is scripted again after it.
        FakeOciReset();
        FakeOciSetMessage(1001, "ORA-01001: invalid cursor");
        host_.server.cursor.connected = 0;
        if (noServer) host_.connection.server = nullptr;
        EXPECT_EQ(QueryExecuteSQL(&host_.connection, &handle_, kSelect, message_),
                  QUEX_STATUS_FAILED);
        EXPECT_EQ(handle_, nullptr);
        EXPECT_EQ(FakeOciCallCount("oparse"), 0);
        EXPECT_EQ(FakeOciCallCount("oexfet"), 1);  // fails: nothing was parsed
        EXPECT_STREQ(message_, "ORA-01001: invalid cursor");
    }
}

TEST_F(QueryEntries, ColumnsThatCannotBeCountedAreStatus7WithTheHandleKept) {
    // The second describe fails with a real error instead of the end of the select list, so the
    // number of columns stays unknown. The statement has already run by then, which is why the
    // handle is kept: the caller must close it although the status is not QUEX_OK.
    FakeOciFailCall("odescr", 2, 3113);
    EXPECT_EQ(QueryExecuteSQL(&host_.connection, &handle_, kSelect, message_),
              QUEX_STATUS_CANNOT_COUNT);
    ASSERT_NE(handle_, nullptr);
    EXPECT_TRUE(MessageUntouched());
    EXPECT_EQ(FakeOciCallCount("oerhms"), 0);
    EXPECT_EQ(CloseSQLQuery(&handle_, message_), QUEX_OK);
    EXPECT_EQ(handle_, nullptr);
}

TEST_F(QueryEntries, EveryAllocationFailureIsStatus2WithAnEmptySlot) {
    int failAt = 1;
    // A run in which nothing was refused has passed the last allocation, and ends the loop. Its
    // handle is left to TearDown.
    for (;; ++failAt) {
        SCOPED_TRACE(failAt);
        // The reset also drops the columns of SetUp, so one is declared again. It makes the call
        // count below cover this pass alone.
        FakeOciReset();
        FakeOciAddColumn("A", 2, 22, 10, 0);
        std::memset(message_, 'x', sizeof message_);
        test::FailingAllocations failing(failAt);
        QuexStatus status = QueryExecuteSQL(&host_.connection, &handle_, kSelect, message_);
        if (!failing.Refused()) {
            EXPECT_EQ(status, QUEX_OK);
            break;
        }
        EXPECT_TRUE(MessageUntouched());
        if (failAt <= 3) {
            // The handle, the connection copy, the option copy.
            EXPECT_EQ(status, QUEX_STATUS_NO_MEMORY);
            EXPECT_EQ(handle_, nullptr);
            EXPECT_EQ(FakeOciCallCount(nullptr), 0);
        } else {
            // The statement's copy: the handle runs, but cannot run the statement again.
            EXPECT_EQ(status, QUEX_OK);
            ASSERT_NE(handle_, nullptr);
            // A handle without its statement text is usable for what has already run, but
            // Reexecute has nothing to parse or run and returns 1019.
            EXPECT_EQ(handle_->cursor.Reexecute(), 1019);
        }
        CloseSQLQuery(&handle_, nullptr);
    }
    // Four allocations are refused one by one, so the fifth pass is the first without a refusal.
    // An allocation added to or removed from QueryExecuteSQL changes this number and the bound of
    // 3 above.
    EXPECT_EQ(failAt, 5);
}

// ---- The field-name list -------------------------------------------------------------------

struct Description {
    explicit Description(std::vector<SelectField> fields) : fields_(std::move(fields)) {
        // The addresses are taken after the vector has its final place and size, since growing it
        // would move the fields. The description points into this object's vectors and is valid
        // only while the object lives; a copy would still point at the original's.
        for (SelectField& field : fields_) pointers_.push_back(&field);
        description.selectCount = static_cast<std::uint16_t>(fields_.size());
        description.selectFields = pointers_.data();
    }
    QueryDescription description{};

private:
    std::vector<SelectField> fields_;
    std::vector<SelectField*> pointers_;
};

// The casts only satisfy the record's non-const members. The texts are string literals, so code
// given such a field may read them but must not write to them.
SelectField Field(const char* text, const char* heading) {
    SelectField field{};
    field.text = const_cast<char*>(text);
    field.heading = const_cast<char*>(heading);
    return field;
}

TEST_F(QueryEntries, FieldNamesAreHeadingsElseTextsSizedExactly) {
    Description d({Field("x", "A"), Field("yy", ""), Field("z", nullptr)});
    // Refuses nothing and just records sizes. It is created after the description, so that the
    // allocations made for the vectors come before the counting.
    test::FailingAllocations counting;
    ASSERT_TRUE(BuildFieldNameList(d.description, nullptr));
    EXPECT_STREQ(FieldNameList(), "A\nyy\nz");
    ASSERT_EQ(counting.Sizes().size(), 1u);
    // Four characters of names, two line feeds between them and the terminator: 1 + 1 + 2 + 1 + 1
    // + 1 = 7.
    EXPECT_EQ(counting.Sizes()[0], 7u);
    // The accessor hands out the library's own pointer, not a copy.
    EXPECT_EQ(FieldNameList(), Library().fieldNameList);
}

TEST_F(QueryEntries, FieldNameListEdgeCases) {
    struct Case {
        std::vector<SelectField> fields;
        const char* list;
    };
    // No fields give an empty string, not a null list. A field with neither heading nor text gives
    // an empty entry but keeps its line feed, so "\nb" still has b in second place. Quotes go in
    // unchanged.
    const Case cases[] = {
        {{Field("only", nullptr)}, "only"},
        {{}, ""},
        {{Field(nullptr, nullptr), Field("b", "")}, "\nb"},
        {{Field("a", "Sales \"2024\""), Field("SUM(x)", "")}, "Sales \"2024\"\nSUM(x)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        Description d(c.fields);
        ASSERT_TRUE(BuildFieldNameList(d.description, nullptr));
        EXPECT_STREQ(FieldNameList(), c.list);
    }
}

TEST_F(QueryEntries, AFailedListBuildKeepsTheOldList) {
    Description first({Field("a", nullptr)});
    ASSERT_TRUE(BuildFieldNameList(first.description, nullptr));
    Description second({Field("b", nullptr)});
    // Set up only after the first list exists, so the refusal hits the second build. The old list
    // survives because it is not given up before the new one has its memory.
    test::FailingAllocations failing(1);
    EXPECT_FALSE(BuildFieldNameList(second.description, nullptr));
    EXPECT_STREQ(FieldNameList(), "a");
}

TEST_F(QueryEntries, CloseReleasesTheListEvenWithAnEmptySlot) {
    Description d({Field("a", nullptr)});
    ASSERT_TRUE(BuildFieldNameList(d.description, nullptr));
    // Another statement run on its own leaves the list in place.
    ASSERT_EQ(QueryExecuteSQL(&host_.connection, &handle_, kSelect, message_), QUEX_OK);
    EXPECT_STREQ(FieldNameList(), "a");
    // This slot never held a handle, and handle_ is still open while the list goes: the release
    // does not depend on which handle is closed.
    QueryHandle* empty = nullptr;
    EXPECT_EQ(CloseSQLQuery(&empty, message_), QUEX_OK);
    EXPECT_EQ(FieldNameList(), nullptr);
    EXPECT_EQ(CloseSQLQuery(&empty, message_), QUEX_OK);
    EXPECT_EQ(CloseSQLQuery(&handle_, message_), QUEX_OK);
    EXPECT_EQ(handle_, nullptr);
    EXPECT_EQ(CloseSQLQuery(&handle_, message_), QUEX_OK);
    EXPECT_TRUE(MessageUntouched());
}

// ---- BuildAndExecuteSQLQuery ---------------------------------------------------------------

// Three select fields of one table whose alias has a blank, with the headings A, "" and none
// and the texts x, yy and z.
struct ThreeFields {
    ThreeFields() {
        fixture.Table("SALES", "s x");
        fixture.Select("s x", "x")->heading = fixture.Text("A");
        fixture.Select("s x", "yy")->heading = fixture.Text("");
        fixture.Select("s x", "z");
    }
    QueryDescription* Description() { return &fixture.Description(); }
    test::QueryFixture fixture;
};

class BuiltQuery : public QueryEntries {
protected:
    // The text the statement builder makes for a fresh copy of the description.
    static std::string ExpectedStatement() {
        // Building changes the description, for instance the alias with its blank, so the expected
        // text comes from a separate one and query_ is still unbuilt when the test runs.
        ThreeFields fresh;
        char* text = nullptr;
        EXPECT_EQ(sqlgen::BuildStatement(*fresh.Description(), &text), QUEX_OK);
        // A failed build gives an empty string, which the caller asserts against. The text is
        // copied before it is released.
        std::string statement = text != nullptr ? text : "";
        sqlgen::ReleaseStatement(text);
        return statement;
    }

    ThreeFields query_;
};

TEST_F(BuiltQuery, RunsTheBuiltStatementAndKeepsTheFieldNames) {
    std::string expected = ExpectedStatement();
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(BuildAndExecuteSQLQuery(&host_.connection, query_.Description(), &handle_,
                                      message_),
              QUEX_OK);
    ASSERT_NE(handle_, nullptr);
    EXPECT_TRUE(MessageUntouched());
    FakeOciCallRecord parse;
    ASSERT_EQ(FakeOciGetCall("oparse", 0, &parse), 1);
    EXPECT_EQ(parse.statement, expected);
    EXPECT_EQ(FakeOciCallCount("oexfet"), 1);
    EXPECT_EQ(handle_->cursor.GetColumnCount(), 3);
    EXPECT_STREQ(FieldNameList(), "A\nyy\nz");
    // The cursor kept its own copy of the statement, which it runs again without a parse.
    EXPECT_EQ(handle_->cursor.Reexecute(), 0);
    EXPECT_EQ(FakeOciCallCount("oparse"), 1);

    // A second build replaces the list; closing releases both.
    ThreeFields other;
    other.fixture.Select("s x", "w");
    // The second description has four fields, and the entry refuses a statement whose column count
    // differs, so the client must report a fourth column too.
    FakeOciAddColumn("D", 2, 22, 0, 0);
    QueryHandle* second = nullptr;
    ASSERT_EQ(BuildAndExecuteSQLQuery(&host_.connection, other.Description(), &second,
                                      message_),
              QUEX_OK);
    EXPECT_STREQ(FieldNameList(), "A\nyy\nz\nw");
    EXPECT_EQ(CloseSQLQuery(&second, message_), QUEX_OK);
    // The first handle is still open, but its names went when the second build replaced the list.
    EXPECT_EQ(FieldNameList(), nullptr);
}

TEST_F(BuiltQuery, ColumnsOtherThanTheFieldsAreRefused) {
    // An expression field may hold a list of columns: more result columns than fields, and
    // the saved data would lose the last ones. Fewer is as wrong.
    for (bool more : {true, false}) {
        SCOPED_TRACE(more ? "more columns" : "fewer columns");
        // Drops the three columns of SetUp, which would match the three fields.
        FakeOciReset();
        FakeOciAddColumn("A", 2, 22, 10, 0);
        FakeOciAddColumn("B", 1, 10, 0, 0);
        if (more) {
            FakeOciAddColumn("C", 12, 7, 0, 0);
            FakeOciAddColumn("D", 2, 22, 0, 0);
        }
        EXPECT_EQ(BuildAndExecuteSQLQuery(&host_.connection, query_.Description(), &handle_,
                                          message_),
                  QUEX_STATUS_FAILED);
        // The count is known only once the statement has run, so a handle existed by then; it is
        // not passed on to the caller.
        EXPECT_EQ(handle_, nullptr);
        const std::string expected = std::string("The statement has ") + (more ? "4" : "2") +
                                     " result columns where the description selects 3 fields.";
        EXPECT_EQ(message_, expected);
    }
}

TEST_F(BuiltQuery, NoOptionBlockBuildsNothingAndLeavesTheSlot) {
    host_.connection.options = nullptr;
    auto* sentinel = reinterpret_cast<QueryHandle*>(&host_);
    handle_ = sentinel;
    EXPECT_EQ(BuildAndExecuteSQLQuery(&host_.connection, query_.Description(), &handle_,
                                      message_),
              QUEX_STATUS_NO_OPTIONS);
    EXPECT_EQ(handle_, sentinel);
    // The slot holds the address of the host's records, which TearDown would otherwise close as a
    // handle.
    handle_ = nullptr;
    EXPECT_STREQ(query_.fixture.tables()[0]->alias, "s x");  // not built: the alias is as it was
    EXPECT_EQ(FakeOciCallCount(nullptr), 0);
    EXPECT_TRUE(MessageUntouched());
}

TEST_F(BuiltQuery, FailuresLeaveTheEarlierFieldNames) {
    Description earlier({Field("kept", nullptr)});
    struct Case {
        const char* operation;
        int call;
        int code;
        QuexStatus status;
        bool handleKept;
    };
    const Case cases[] = {
        {"oexfet", 1, 942, QUEX_STATUS_FAILED, false},
        {"odescr", 1, 3113, QUEX_STATUS_CANNOT_COUNT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        ThreeFields fresh;
        // Made again in each pass, because the closes at the end of the loop release it.
        ASSERT_TRUE(BuildFieldNameList(earlier.description, nullptr));
        FakeOciFailCall(c.operation, c.call, c.code);
        EXPECT_EQ(BuildAndExecuteSQLQuery(&host_.connection, fresh.Description(),
                                          &handle_, message_),
                  c.status);
        EXPECT_EQ(handle_ != nullptr, c.handleKept);
        // The list is replaced only when the whole call succeeds. With status 7 the caller thus
        // holds a handle whose columns the current list does not describe.
        EXPECT_STREQ(FieldNameList(), "kept");
        QueryHandle* empty = nullptr;
        CloseSQLQuery(&empty, nullptr);
        CloseSQLQuery(&handle_, nullptr);
    }
}

TEST_F(BuiltQuery, EveryAllocationFailureIsStatus2WithAnEmptySlot) {
    Description earlier({Field("kept", nullptr)});
    // The allocations in order: the statement builder's text, handle, connection copy, option
    // copy, the cursor's copy of the text (which only makes a re-execution impossible), then
    // the field-name list.
    int failAt = 1;
    for (;; ++failAt) {
        SCOPED_TRACE(failAt);
        // The client is not reset between passes, so the parse count before the call is kept for
        // comparison.
        int parses = FakeOciCallCount("oparse");
        ThreeFields fresh;
        ASSERT_TRUE(BuildFieldNameList(earlier.description, nullptr));
        // Starts after the fresh description and the earlier list are made, so the count begins
        // with the entry's own allocations.
        test::FailingAllocations failing(failAt);
        QuexStatus status = BuildAndExecuteSQLQuery(
            &host_.connection, fresh.Description(), &handle_, message_);
        if (!failing.Refused()) {
            EXPECT_EQ(status, QUEX_OK);
            EXPECT_STREQ(FieldNameList(), "A\nyy\nz");
            CloseSQLQuery(&handle_, nullptr);
            break;
        }
        EXPECT_TRUE(MessageUntouched());
        if (failAt == 5) {
            EXPECT_EQ(status, QUEX_OK);
            ASSERT_NE(handle_, nullptr);
            EXPECT_EQ(handle_->cursor.Reexecute(), 1019);
        } else {
            // This covers the sixth allocation as well: the statement has run by then, yet without
            // its names the call fails and gives no handle.
            EXPECT_EQ(status, QUEX_STATUS_NO_MEMORY);
            EXPECT_EQ(handle_, nullptr);
            EXPECT_STREQ(FieldNameList(), "kept");
        }
        // Without its statement text nothing reaches the client.
        if (failAt == 1) {
            EXPECT_EQ(FakeOciCallCount("oparse"), parses);
        }
        CloseSQLQuery(&handle_, nullptr);
    }
    // Six allocations can be refused, so the seventh pass is the first to run through.
    EXPECT_EQ(failAt, 7);
}

}  // namespace
}  // namespace quex
