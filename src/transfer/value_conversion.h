// value_conversion.h: handing the values of the cursor's current row to the Xbase driver.
#ifndef QUEX_TRANSFER_VALUE_CONVERSION_H
#define QUEX_TRANSFER_VALUE_CONVERSION_H

#include "frame/xbase_driver.h"
#include "oracle/cursor.h"
#include "quex/quex.h"
#include "saved/row_layout.h"

namespace quex {

// Puts the current row's value of every result column (field-map entries 1 onward, in the
// order of layout, made from the map) into the record under construction in the open table,
// each through put (made for the handle's data and memo files): numbers as 8-byte floating
// point (absent: 0), read by the driver where the client fetched them; texts as terminated
// texts (absent: the empty text); long texts as memo texts; long raw values as binary data
// with their length; and empty or absent long values as a memo of one blank. A text goes to
// the driver straight from the cursor's array when it ends within its slot's size, and is cut
// into its slot of the layout's record area only when the client left it without a terminator
// there; a text whose slot lies outside the record size is put as the empty text. Stops at
// the first failure, leaving the later fields unset: QUEX_OK, the Oracle message path's
// status when a long value cannot be read, or the Xbase message path's when the driver
// refuses a value.
QuexStatus ConvertRow(const RowLayout& layout, const xdb::FieldPutter& put, Cursor& cursor,
                      char* message);

}  // namespace quex

#endif  // QUEX_TRANSFER_VALUE_CONVERSION_H
