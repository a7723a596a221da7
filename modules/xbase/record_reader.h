// record_reader.h: one record of a table written into the host's record area.
//
// The host lays out its area with a field map (FieldMapEntry, quex.h): for each field an
// offset, a slot size and a value type. Read writes each field at its entry's offset by the
// entry's value type: 4 a 32-bit integer, 6 an 8-byte double, 13 and 14 a signed 32-bit memo
// reference (the memo's first block, positive for a text memo, negative for a binary one, 0
// for none), and every other type the field's text, cut to the slot and terminated when the
// slot has room; the text of a memo field is the memo's text. Nothing is written outside
// [0, areaSize) nor outside an entry's slot; entries that are null, name no field or whose
// slot lies outside the area are skipped.
#ifndef QUEX_XBASE_RECORD_READER_H
#define QUEX_XBASE_RECORD_READER_H

#include <cstdint>
#include <vector>

#include "data_file.h"
#include "memo_file.h"
#include "quex/quex.h"

namespace quex::xbase {

class RecordReader {
public:
    // fields are numbered as the host numbers them; one whose offset is negative stands for
    // the record number, which is number. record is the record's place in the file. entries
    // has one pointer per field. memo is null without a memo file.
    std::int32_t Read(DataFile& data, MemoFile* memo, const std::vector<Field>& fields,
                      std::uint32_t record, std::uint32_t number, std::uint8_t* area,
                      std::int32_t areaSize, FieldMapEntry* const* entries);

private:
    std::vector<std::uint8_t> record_;
};

}  // namespace quex::xbase

#endif  // QUEX_XBASE_RECORD_READER_H
