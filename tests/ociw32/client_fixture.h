// client_fixture.h: a logged-on session with one cursor, and helpers that drive the seven
// operations the way a host does, for the tests of the Oracle client over SQLite.
#ifndef QUEX_TESTS_OCIW32_CLIENT_FIXTURE_H
#define QUEX_TESTS_OCIW32_CLIENT_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ociw32/ociw32.h"
#include "ociw32/oci7.h"

namespace ociw32_test {

using Cell = std::optional<std::string>;  // nullopt: NULL
using Row = std::vector<Cell>;
using Rows = std::vector<Row>;

inline std::uint16_t ReturnCode(const OciCursorArea& area) {
    std::uint16_t code;
    std::memcpy(&code, area.bytes + OCI7_RETURN_CODE_OFFSET, sizeof code);
    return code;
}

inline std::uint32_t RowsProcessed(const OciCursorArea& area) {
    std::uint32_t rows;
    std::memcpy(&rows, area.bytes + OCI7_ROWS_PROCESSED_OFFSET, sizeof rows);
    return rows;
}

// The text oerhms gives for a code.
inline std::string MessageText(int code, int size = 255) {
    std::vector<char> buffer(static_cast<size_t>(size) + 8, 'x');
    oerhms(nullptr, static_cast<std::int16_t>(code), buffer.data(), size);
    return buffer.data();
}

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override { LogOn(":memory:"); }

    void TearDown() override {
        OciCloseCursor(&cursor_);
        OciLogOff(&login_);
    }

    void LogOn(const char* connect) {
        ASSERT_EQ(OciLogOn(&login_, connect), 0);
        ASSERT_EQ(OciOpenCursor(&cursor_, &login_), 0);
    }

    OciCursorArea* cursor() { return &cursor_; }
    OciLoginArea* login() { return reinterpret_cast<OciLoginArea*>(&login_); }

    // Parses (not deferred) and executes a statement that returns no rows; the Oracle code.
    int Run(const std::string& sql, OciCursorArea* area = nullptr) {
        OciCursorArea* c = area != nullptr ? area : &cursor_;
        int code = oparse(c, sql.c_str(), -1, 0, 2);
        if (code != 0) return code;
        return oexfet(c, 1, 0, 0);
    }

    void MustRun(const std::string& sql) {
        int code = Run(sql);
        ASSERT_EQ(code, 0) << sql << "\n" << MessageText(code) << "\n" << Detail();
    }

    std::string Detail() {
        char text[512];
        OciErrorDetail(&login_, text, sizeof text);
        return text;
    }

    // Runs a query with every column defined as a terminated string of `width` bytes, fetching
    // `batch` rows a call, and gives the rows. *code gets the code that ended the fetch.
    Rows Query(const std::string& sql, int* code = nullptr, std::uint32_t batch = 7,
               int width = 4001) {
        Rows rows;
        int last = oparse(&cursor_, sql.c_str(), -1, 1, 2);
        int columns = 0;
        if (last == 0) {
            for (;;) {
                std::int32_t size = 0, nameLength = 35;
                std::int16_t type = 0, precision = 0, scale = 0;
                char name[40];
                if (odescr(&cursor_, columns + 1, &size, &type, name, &nameLength, nullptr,
                           &precision, &scale, nullptr) != 0) {
                    last = ReturnCode(cursor_) == OCI7_VARIABLE_NOT_IN_LIST ? 0 : ReturnCode(cursor_);
                    break;
                }
                ++columns;
            }
        }
        std::vector<std::vector<char>> data(static_cast<size_t>(columns));
        std::vector<std::vector<std::int16_t>> indicators(static_cast<size_t>(columns));
        for (int c = 0; c < columns && last == 0; ++c) {
            data[static_cast<size_t>(c)].assign(static_cast<size_t>(width) * batch, 0);
            indicators[static_cast<size_t>(c)].assign(batch, 0);
            last = odefin(&cursor_, c + 1, data[static_cast<size_t>(c)].data(), width, 5, -1,
                          indicators[static_cast<size_t>(c)].data(), nullptr, -1, -1, nullptr,
                          nullptr);
        }
        std::uint32_t seen = 0;
        if (last == 0) {
            last = oexfet(&cursor_, batch, 0, 0);
            for (;;) {
                std::uint32_t total = RowsProcessed(cursor_);
                for (std::uint32_t r = 0; r < total - seen; ++r) {
                    Row row;
                    for (int c = 0; c < columns; ++c) {
                        if (indicators[static_cast<size_t>(c)][r] == -1) {
                            row.push_back(std::nullopt);
                        } else {
                            row.push_back(std::string(data[static_cast<size_t>(c)].data() + r * static_cast<size_t>(width)));
                        }
                    }
                    rows.push_back(std::move(row));
                }
                seen = total;
                if (last != 0) break;
                last = ofen(&cursor_, static_cast<int>(batch));
            }
            if (last == OCI7_NO_DATA_FOUND) last = 0;
        }
        if (code != nullptr) {
            *code = last;
        } else {
            EXPECT_EQ(last, 0) << sql << "\n" << MessageText(last) << "\n" << Detail();
        }
        return rows;
    }

    OciLoginArea login_{};
    OciCursorArea cursor_{};
};

// Rows written compactly: each row's cells joined by '|', NULL as "~".
inline std::vector<std::string> Flatten(const Rows& rows) {
    std::vector<std::string> out;
    for (const Row& row : rows) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) {
            if (i > 0) line += '|';
            line += row[i] ? *row[i] : "~";
        }
        out.push_back(line);
    }
    return out;
}

}  // namespace ociw32_test

#endif  // QUEX_TESTS_OCIW32_CLIENT_FIXTURE_H
