// session_settings.h: ALTER SESSION SET name = value ..., read and checked.
//
// NLS_DATE_FORMAT sets the date format of the session (used for every DATE fetched as text and
// by TO_DATE and TO_CHAR without a format). SQL_TRACE and OPTIMIZER_GOAL are accepted and have
// no effect here. Any other name is ORA-02248, a date format that is no model ORA-01821.
#ifndef OCIW32_SESSION_SETTINGS_H
#define OCIW32_SESSION_SETTINGS_H

#include <optional>

#include "format/date_format.h"
#include "oracle_errors.h"
#include "sql/sql_tokens.h"

namespace ociw32 {

struct SessionSettings {
    std::optional<DateFormat> dateFormat;
};

OraCode ReadSessionSettings(const Nodes& nodes, SessionSettings* out);

}  // namespace ociw32

#endif  // OCIW32_SESSION_SETTINGS_H
