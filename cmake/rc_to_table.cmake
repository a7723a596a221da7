# Turns the STRINGTABLE of a resource script into the string table a POSIX module exports.
# Only lines of the form   <number> "<text>"   inside STRINGTABLE ... END are read; the text
# keeps the resource compiler's escapes (\", \\, \n, \t, "" for a quote).
file(STRINGS ${RC} lines)
set(inside FALSE)
set(entries "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line MATCHES "^STRINGTABLE")
    set(inside TRUE)
  elseif(inside AND line MATCHES "^END")
    set(inside FALSE)
  elseif(inside AND line MATCHES "^([0-9]+)[ \t,]+\"(.*)\"$")
    set(id ${CMAKE_MATCH_1})
    set(text "${CMAKE_MATCH_2}")
    string(REPLACE "\"\"" "\\\"" text "${text}")
    string(APPEND entries "    {${id}, \"${text}\"},\n")
  endif()
endforeach()
file(WRITE ${OUT}.tmp
"// Generated from ${RC}; do not edit.\n"
"#include \"quex/language_module.h\"\n"
"extern \"C\" __attribute__((visibility(\"default\")))\n"
"const QuexStringTableEntry QuexStringTable[] = {\n${entries}    {0, nullptr},\n};\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
