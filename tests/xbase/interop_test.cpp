// interop_test.cpp: tables that other programs read and write. Python's dbfread reads a
// table the driver writes with the same values; a table written by Python's dbf package reads
// correctly through the driver. Both packages are Debian's, under /usr/bin/python3.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "driver.h"

namespace quex::test {
namespace {

// Without QUEX_SOURCE_DIR the path is relative, so the tests must then run from the top of the
// source tree.
std::string Script(const char* name) {
    const char* source = std::getenv("QUEX_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/xbase/interop/" + name;
}

// Runs a Python script with Debian's interpreter and returns its exit status.
int RunPython(const std::string& script, const std::string& arguments) {
    // The script's path is quoted for the shell here, but arguments are pasted in as they are:
    // callers quote their own paths.
    const std::string command = "/usr/bin/python3 '" + script + "' " + arguments;
    // The callers only compare this with 0, the one value that means the script ran and succeeded.
    return std::system(command.c_str());
}

// Runs a Python script and gives what it printed, without the final line break.
std::string PythonOutput(const std::string& script, const std::string& arguments) {
    const std::string command = "/usr/bin/python3 '" + script + "' " + arguments;
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        // The script's status is dropped, so a failed script shows up only as output that does not
        // match.
        pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Two digits per byte keep tabs, line breaks and zero bytes in a value from upsetting the
// tab-separated files.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Read as unsigned, since a signed 0xE9 would be negative and its shift would index before the
    // digits.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Takes whole pairs only, so a lone character such as - gives an empty string. A pair that does
// not start with a hex digit makes stoi throw, which fails the test.
std::string Unhex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return out;
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> parts;
    std::stringstream in(line);
    std::string part;
    while (std::getline(in, part, '\t')) parts.push_back(part);
    // getline yields nothing after a final tab, so the empty last field is added by hand: "a",
    // tab, "b", tab gives three parts, not two.
    if (!line.empty() && line.back() == '\t') parts.push_back("");
    return parts;
}

// While the table is filled, report.tsv notes what each record should hold, and the Python script
// then gets both paths and compares them. The fields are left out at different intervals, so
// blanks turn up in many combinations.
TEST(InteropTest, DbfreadReadsWhatTheDriverWrites) {
    ScratchDirectory dir;
    const std::string path = dir / "report.dbf";
    TableSpec spec({{"NAME", 'C', 30}, {"AMOUNT", 'F', 20, 5}, {"COUNT", 'N', 10},
                    {"NOTES", 'M', 10}, {"DATA", 'B', 10}});
    XDB_OK(spec.Create(path));
    OpenTable t;
    XDB_OK(t.Open(path));
    std::ofstream expected(dir / "report.tsv");
    const char high[] = "\xE9\xFC\xDF\xF1\x80";  // e-acute, u-umlaut, sharp s, n-tilde, euro
    for (int i = 1; i <= 10500; ++i) {
        XDB_OK(t.PutNumber(0, i));
        std::string name;
        // Every tenth record sets no name; a value carried over from the record before would show
        // up as a mismatch.
        if (i % 10 != 0) {
            name = "row " + std::to_string(i);
            // Record 7 becomes "row 7 " and three times high[2], as 7 % 4 is 3 and 7 % 5 is 2.
            if (i % 4) name += " " + std::string(static_cast<std::size_t>(i % 4), high[i % 5]);
            XDB_OK(t.PutText(1, name));
        }
        std::string amount = "-";
        // Tested before the 17, so record 221 = 13 * 17 gets the large number rather than a blank.
        if (i % 13 == 0) {
            // Too wide for fixed notation: written in exponent form, which dbfread reads too.
            XDB_OK(t.PutNumber(2, 1e20));
            amount = "1e20";
        } else if (i % 17 != 0) {
            const double v = i % 2 ? i / 3.0 - 1000 : (i % 1000) * 1.25 - 300.5;
            XDB_OK(t.PutNumber(2, v));
            char text[64];
            // Five decimals, as the field is declared: record 1 gives 1 / 3 - 1000, written as
            // -999.66667.
            std::snprintf(text, sizeof text, "%.5f", v);
            amount = text;
        }
        std::string count = "-";
        if (i % 19 != 0) {
            // Odd records are negative. The largest size is 10500 * 97 = 1018500, which fits the
            // ten characters with its sign.
            const int v = (i % 2 ? -1 : 1) * i * 97;
            XDB_OK(t.PutNumber(3, v));
            count = std::to_string(v);
        }
        std::string notes = "-";
        if (i % 7 != 0) {
            // Ordinary notes have 1 to 1500 bytes, 14 in record 1. Every 2500th has 70000, more
            // than a 16-bit length can express.
            const std::size_t size = i % 2500 == 0 ? 70000 : static_cast<std::size_t>(i * 13 % 1500 + 1);
            std::string text(size, ' ');
            for (std::size_t k = 0; k < size; ++k) {
                text[k] = k % 50 == 49 ? high[k % 5] : static_cast<char>('!' + (i + k) % 90);
            }
            XDB_OK(t.PutText(4, text, 'M'));
            notes = Hex(text);
        }
        std::string data = "-";
        if (i % 5 != 0) {
            const std::size_t size = i % 3000 == 0 ? 66000 : static_cast<std::size_t>(i * 17 % 900 + 1);
            std::string bytes(size, '\0');
            for (std::size_t k = 0; k < size; ++k) {
                // As 13 is odd, 256 bytes in a row pass through every value once, zero included,
                // so a reader or writer that stops at a zero byte is found out.
                const int b = static_cast<int>((i * 7 + k * 13) % 256);
                bytes[k] = static_cast<char>(b == 0x1F ? 0x20 : b);  // dbfread ends memos at 0x1F
            }
            XDB_OK(t.PutBytes(5, bytes));
            data = Hex(bytes);
        }
        XDB_OK(t.Insert());
        expected << i << '\t' << Hex(name) << '\t' << amount << '\t' << count << '\t' << notes
                 << '\t' << data << '\n';
    }
    // Both files must be closed before the script starts, or it could miss buffered lines or
    // records.
    expected.close();
    XDB_OK(t.Close());
    EXPECT_EQ(RunPython(Script("read_with_dbfread.py"), "'" + path + "' '" + (dir / "report.tsv") + "'"), 0);
}

TEST(InteropTest, TablesThatDbfWritesReadCorrectlyThroughTheDriver) {
    ScratchDirectory dir;
    ASSERT_EQ(RunPython(Script("write_with_dbf.py"), "'" + dir.path().string() + "'"), 0);
    OpenTable t;
    XDB_OK(t.Open(dir / "people.dbf"));
    EXPECT_EQ(t.index, -1);  // the package writes no production index

    std::int32_t count = 0, unused = 0;
    XbaseFieldDef** defs = nullptr;
    XDB_OK(Driver::Get().FetchInfo(&t.data, &count, &unused, &defs, t.message));
    // Stops here on a wrong count, since the loop below indexes the seven expected fields by it.
    ASSERT_EQ(count, 7);
    struct Expected {
        const char* name;
        int type, width, decimals;
    } fields[] = {{"RecordNum", 'N', 10, 0}, {"NAME", 'C', 20, 0}, {"AMOUNT", 'N', 10, 2},
                  {"RATIO", 'F', 12, 4},     {"WHEN", 'D', 8, 0},  {"OK", 'L', 1, 0},
                  {"NOTES", 'M', 10, 0}};
    for (int i = 0; i < count; ++i) {
        EXPECT_STREQ(defs[i]->name, fields[i].name);
        EXPECT_EQ(defs[i]->type, fields[i].type);
        EXPECT_EQ(defs[i]->width, fields[i].width);
        EXPECT_EQ(defs[i]->decimals, fields[i].decimals);
    }
    XDB_OK(Driver::Get().FreeInfo(count, defs, t.message));

    // RecordNum, NAME text, AMOUNT and RATIO as doubles, WHEN as text, OK as text, NOTES.
    FieldMapOf map({{QUEX_VALUE_INTEGER, 10}, {QUEX_VALUE_TEXT, 21}, {QUEX_VALUE_DOUBLE, 10},
                    {QUEX_VALUE_DOUBLE, 12}, {QUEX_VALUE_DATE, 9}, {QUEX_VALUE_LOGICAL, 2},
                    {QUEX_VALUE_MEMO, 10}});
    std::ifstream in(dir / "people.tsv");
    std::string line;
    std::int32_t record = 0;
    while (std::getline(in, line)) {
        ++record;
        SCOPED_TRACE("record " + std::to_string(record));
        const std::vector<std::string> want = SplitTabs(line);
        // Six values for seven fields: the record number is not in the file but follows from the
        // line's position.
        ASSERT_EQ(want.size(), 6u);
        std::vector<std::uint8_t> area;
        std::int16_t flag = 0;
        XDB_OK(ReadRecord(t, map, record, &area, &flag));
        ASSERT_EQ(flag, 1);
        // The slots lie back to back in the map's order, so the offsets are running sums of its
        // sizes: 0, 10, 31, 41, 53, 62 and 64. Changing one size moves all offsets after it.
        EXPECT_EQ(Int32At(area, 0), record);
        EXPECT_EQ(TextAt(area, 10), Unhex(want[0]));
        // A blank number is expected to arrive as 0.0, not as a failure.
        EXPECT_EQ(DoubleAt(area, 31), want[1] == "-" ? 0.0 : std::stod(want[1]));
        EXPECT_EQ(DoubleAt(area, 41), want[2] == "-" ? 0.0 : std::stod(want[2]));
        EXPECT_EQ(TextAt(area, 53), want[3] == "-" ? "" : want[3]);
        EXPECT_EQ(TextAt(area, 62), want[4] == "?" ? "?" : want[4]);
        EXPECT_EQ(FetchMemo(t, Int32At(area, 64)), Unhex(want[5]));
    }
    // Also catches a people.tsv that did not open, for which the loop would have checked nothing.
    EXPECT_EQ(record, 300);
    EXPECT_EQ(t.Count(), 300);

    // A record appended here keeps the table a dBASE III one that dbfread reads: its memo
    // goes into the memo file the dBASE III way.
    const std::string memo(1300, 'q');
    XDB_OK(t.PutText(1, "appended"));
    XDB_OK(t.PutNumber(2, 12.25));
    // 1300 = 2 * 512 + 276, so the memo reaches into a third block of a dBASE III memo file.
    XDB_OK(t.PutText(6, memo));
    XDB_OK(t.Insert());
    XDB_OK(t.Close());
    const std::string table = dir / "people.dbf";
    EXPECT_EQ(PythonOutput(Script("dbfread_value.py"), "'" + table + "' 301 NAME"), Hex("appended"));
    EXPECT_EQ(PythonOutput(Script("dbfread_value.py"), "'" + table + "' 301 AMOUNT"), Hex("12.25"));
    EXPECT_EQ(PythonOutput(Script("dbfread_value.py"), "'" + table + "' 301 NOTES"), Hex(memo));
    // 140000 hex digits are 70000 bytes: the long memo of an older record is still whole after the
    // append.
    EXPECT_EQ(PythonOutput(Script("dbfread_value.py"), "'" + table + "' 150 NOTES").size(), 140000u);
}

}  // namespace
}  // namespace quex::test
