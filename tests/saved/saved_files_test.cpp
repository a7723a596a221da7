// Companion file names of a saved-data set and the existence test.
#include "saved/saved_files.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/allocation.h"
#include "support/test_files.h"
#include "support/allocation_failures.h"

namespace quex {
namespace {

// Checks how the memo and index names are derived from a data path, and what counts as an existing
// file. The extension after the last dot of the final path component is replaced, or one is
// appended when there is no dot, so sales.2024.dbf keeps sales.2024. The other tests cover long
// paths, failed allocations and the existence test on a scratch folder.
TEST(SavedFiles, CompanionNamesTakeTheFileNamesPlace) {
    struct Case {
        const char* data;
        const char* memo;
        const char* index;
    };
    const Case cases[] = {
        {"/data/sales.tmp", "/data/sales.dbt", "/data/sales.mdx"},
        {"/data/sales.dbf", "/data/sales.dbt", "/data/sales.mdx"},
        {"/data/sales.2024.dbf", "/data/sales.2024.dbt", "/data/sales.2024.mdx"},
        {"/a.b/data", "/a.b/data.dbt", "/a.b/data.mdx"},  // a folder's dot is not the file's
        {"/data/sales", "/data/sales.dbt", "/data/sales.mdx"},
        {"sales", "sales.dbt", "sales.mdx"},
        {"x.", "x.dbt", "x.mdx"},
#if defined(_WIN32)
        {"C:\\data\\sales.tmp", "C:\\data\\sales.dbt", "C:\\data\\sales.mdx"},
        {"C:\\a.b\\data", "C:\\a.b\\data.dbt", "C:\\a.b\\data.mdx"},
        {"C:\\a.b/data", "C:\\a.b/data.dbt", "C:\\a.b/data.mdx"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_STREQ(MemoPathOf(c.data).get(), c.memo);
        EXPECT_STREQ(IndexPathOf(c.data).get(), c.index);
    }
}

TEST(SavedFiles, PathsLongerThanAnyFixedBufferKeepWhole) {
    // The folder name alone has 600 characters, so a result cut to a buffer of MAX_PATH size would
    // fail the comparison.
    std::string folder(600, 'f');
    EXPECT_EQ(std::string(MemoPathOf((folder + "/t.dbf").c_str()).get()), folder + "/t.dbt");
    EXPECT_EQ(std::string(IndexPathOf((folder + "/t").c_str()).get()), folder + "/t.mdx");
}

TEST(SavedFiles, NamesThatCannotBeAllocatedAreNull) {
    {
        // The braces end this failure before the next one is set up, so each call meets its own
        // failing first allocation.
        test::FailingAllocations fail(1);
        EXPECT_EQ(MemoPathOf("a.dbf"), nullptr);
    }
    test::FailingAllocations fail(1);
    EXPECT_EQ(IndexPathOf("a.dbf"), nullptr);
}

TEST(SavedFiles, FoldersCountAsExisting) {
    test::ScratchDirectory scratch;
    test::WriteFile(scratch.path() / "t.dbf", "x");
    EXPECT_TRUE(FileExists((scratch / "t.dbf").c_str()));
    EXPECT_TRUE(FileExists(scratch.path().string().c_str()));
    EXPECT_FALSE(FileExists((scratch / "t.dbt").c_str()));
    EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace quex
