// live_records.h: which records of a data file are live, and the k-th live one.
//
// Readers see only live records: a record whose deletion byte is '*' is skipped, and record k
// is the k-th live one. The deletion bytes are read once, on the first question (a table that
// is only appended to never pays for it); a table without deleted records keeps no list. A
// record appended afterwards is live and counted at once.
#ifndef QUEX_XBASE_LIVE_RECORDS_H
#define QUEX_XBASE_LIVE_RECORDS_H

#include <cstdint>
#include <vector>

#include "data_file.h"

namespace quex::xbase {

class LiveRecords {
public:
    // The number of live records of data.
    std::int32_t Count(DataFile& data, std::uint32_t* count);
    // The file's record number of live record k (from 1); 0 past the last live record.
    std::int32_t Find(DataFile& data, std::uint32_t k, std::uint32_t* record);
    // record (the file's number) was just appended.
    void Appended(std::uint32_t record);

private:
    std::int32_t Scan(DataFile& data);

    bool scanned_ = false;
    bool holes_ = false;               // some record up to scannedTo_ is deleted
    std::uint32_t scannedTo_ = 0;      // records whose deletion byte has been read
    std::vector<std::uint32_t> live_;  // the file's numbers of the live records, when holes_
};

}  // namespace quex::xbase

#endif  // QUEX_XBASE_LIVE_RECORDS_H
