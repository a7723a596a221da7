// floor_writer.h: the least work a transfer of the six-column benchmark statement can do.
//
// WriteFloor steps the statement with SQLite's C API, formats each row into the record bytes
// that the library's saved data holds for it (RecordNum N(8), then F(20,5), C(40), C(30),
// F(20,5), C(22) for the date in DD-MON-YY, F(20,5)), writes the whole data file (header,
// records, end mark) through one buffered stream, and builds the RecordNum index as it goes:
// full leaves are written as they fill, the levels above them at the end. It knows nothing
// but this one layout; the benchmarks check that its data file is byte for byte the one the
// library writes.
#ifndef QUEX_BENCH_SAVED_FLOOR_WRITER_H
#define QUEX_BENCH_SAVED_FLOOR_WRITER_H

#include <sqlite3.h>

namespace quex::bench {

// Writes dataPath and indexPath for the rows of query on db; the rows, or -1 on a failure.
long WriteFloor(sqlite3* db, const char* query, const char* dataPath, const char* indexPath);

}  // namespace quex::bench

#endif  // QUEX_BENCH_SAVED_FLOOR_WRITER_H
