// sql_script.h: a SQL*Plus script taken apart into the statements it sends to the server.
//
// The rules are SQL*Plus's: a SQL statement ends with a ";" at the end of a line (outside
// strings and comments) or with a line holding only "/"; a PL/SQL block (BEGIN, DECLARE, or
// CREATE [OR REPLACE] PROCEDURE / FUNCTION / PACKAGE / TRIGGER / TYPE) ends only with a "/"
// line, its semicolons being its own. Lines that start with a SQL*Plus command (REM, PROMPT,
// SET, SPOOL, DEFINE, COLUMN, WHENEVER, CONNECT, @script, ... in any of their abbreviations)
// are skipped when no statement is open, and EXIT or QUIT ends the script. EXECUTE x is the
// block BEGIN x; END;. Unlike SQL*Plus, a blank line inside a statement is part of it (as with
// SET SQLBLANKLINES ON, which scripts written for newer versions assume) and a "/" line with no
// statement open runs nothing again.
#ifndef QUEX_TOOL_SQL_SCRIPT_H
#define QUEX_TOOL_SQL_SCRIPT_H

#include <string>
#include <vector>

namespace quex::tool {

struct ScriptStatement {
    int line = 0;      // where the statement starts, from 1
    std::string text;  // without the ending ";" of a SQL statement (a block keeps its own)
};

std::vector<ScriptStatement> SplitScript(const std::string& script);

}  // namespace quex::tool

#endif
