// live_records.cpp: finding the live records of a data file by their deletion bytes.
#include "live_records.h"

#include <algorithm>

#include "dbf_format.h"
#include "failure.h"

namespace quex::xbase {
namespace {

// A run holds whole records, so a buffer is usually a little smaller than this.
constexpr std::size_t kRunBytes = 256 * 1024;  // records read at a time while scanning

}  // namespace

// Starts after scannedTo_, which moves only once a whole run has been examined. After a failed
// read the next call therefore continues there with holes_ and live_ intact, and adds no record
// twice.
std::int32_t LiveRecords::Scan(DataFile& data) {
    const std::uint32_t total = data.RecordCount();
    const std::uint32_t length = data.RecordLength();
    // With 100-byte records a run is 2621 records. A record longer than kRunBytes still gets a run
    // of one, since a count of 0 would never advance the loop.
    const std::uint32_t most = std::max<std::uint32_t>(1, kRunBytes / length);
    std::vector<std::uint8_t> run;
    for (std::uint32_t first = scannedTo_ + 1; first <= total;) {
        const std::uint32_t count = std::min(most, total - first + 1);
        run.resize(static_cast<std::size_t>(count) * length);
        std::int32_t rc = data.ReadRun(first, count, run.data());
        if (rc != kOk) return rc;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t record = first + i;
            const bool deleted = run[static_cast<std::size_t>(i) * length] == dbf::kDeletedRecord;
            if (deleted && !holes_) {
                // The first hole: every record before it was live.
                holes_ = true;
                live_.reserve(total);
                // If record 4 is the first deleted one, this adds 1, 2 and 3; later live records
                // are appended as they are met, which keeps live_ ascending.
                for (std::uint32_t r = 1; r < record; ++r) live_.push_back(r);
            } else if (!deleted && holes_) {
                live_.push_back(record);
            }
        }
        first += count;
        scannedTo_ = first - 1;
    }
    scanned_ = true;
    return kOk;
}

std::int32_t LiveRecords::Count(DataFile& data, std::uint32_t* count) {
    if (!scanned_) {
        std::int32_t rc = Scan(data);
        if (rc != kOk) return rc;
    }
    *count = holes_ ? static_cast<std::uint32_t>(live_.size()) : data.RecordCount();
    return kOk;
}

// Out-of-range k is no failure: it gives record 0 with kOk. With record 2 of 4 deleted, live_ is
// 1, 3, 4 and k = 2 gives 3; without holes k is itself the record number.
std::int32_t LiveRecords::Find(DataFile& data, std::uint32_t k, std::uint32_t* record) {
    std::uint32_t count = 0;
    std::int32_t rc = Count(data, &count);
    if (rc != kOk) return rc;
    *record = k == 0 || k > count ? 0 : holes_ ? live_[k - 1] : k;
    return kOk;
}

void LiveRecords::Appended(std::uint32_t record) {
    if (!scanned_) return;  // the scan, when it comes, reads it
    // Without holes no entry is needed, because Count then takes the data file's own record count.
    if (holes_) live_.push_back(record);
    scannedTo_ = record;
}

}  // namespace quex::xbase
