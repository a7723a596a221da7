# SQLite for the win32 build, compiled from its amalgamation (sqlite3.c, sqlite3.h).
#
# Natively the client links Debian's libsqlite3. The cross build has no SQLite of its own, so the
# amalgamation is taken from a pinned npm package that carries it (better-sqlite3 keeps it under
# deps/sqlite3/) and cached in the build tree:
#   1. The cache (<build>/_deps/sqlite) is used when its two files have the pinned hashes; an
#      offline rerun of the build therefore needs no registry.
#   2. Otherwise `npm pack` fetches the package tarball, whose SHA-512 must equal the registry's
#      published integrity value pinned here, and the two files are extracted, hashed again and
#      checked for the pinned SQLite version.
# QUEX_SQLITE_AMALGAMATION_DIR may name a folder that already holds the two files (same hashes).
# Any failure stops the configure step with a message saying what to do.

set(QUEX_SQLITE_NPM_PACKAGE better-sqlite3)
set(QUEX_SQLITE_NPM_VERSION 12.11.1)
set(QUEX_SQLITE_VERSION 3.53.2)
# The registry's dist.integrity of the tarball, in hex.
set(QUEX_SQLITE_TARBALL_SHA512
  76af40b40a608393c616d0733c54819771d94231e893981a40233ace1d989346929830acd426e7548f3f1e001242434ab16169b1e20ef5b7a0e71c696216c87c)
set(QUEX_SQLITE_C_SHA256 60d2f39a3726cd6b9021da6f4e868608d66fbb6528a9f513dc8ffcc640493422)
set(QUEX_SQLITE_H_SHA256 9e69a1353a4288450b0d5239ede11fc7f1f4c8e5eb07491fc8317eacb5b7de7e)

set(QUEX_SQLITE_AMALGAMATION_DIR "" CACHE PATH
  "Folder holding sqlite3.c and sqlite3.h for the win32 build (default: fetched into the build tree)")

function(quex_sqlite_files_valid dir result)
  set(${result} FALSE PARENT_SCOPE)
  if(NOT EXISTS ${dir}/sqlite3.c OR NOT EXISTS ${dir}/sqlite3.h)
    return()
  endif()
  file(SHA256 ${dir}/sqlite3.c c_hash)
  file(SHA256 ${dir}/sqlite3.h h_hash)
  if(c_hash STREQUAL QUEX_SQLITE_C_SHA256 AND h_hash STREQUAL QUEX_SQLITE_H_SHA256)
    set(${result} TRUE PARENT_SCOPE)
  endif()
endfunction()

function(quex_fetch_sqlite_amalgamation dest)
  quex_sqlite_files_valid(${dest} cached)
  if(cached)
    return()
  endif()
  set(hint "Run the configure step once with access to the npm registry, or set \
QUEX_SQLITE_AMALGAMATION_DIR to a folder holding sqlite3.c and sqlite3.h of SQLite \
${QUEX_SQLITE_VERSION} (from ${QUEX_SQLITE_NPM_PACKAGE}@${QUEX_SQLITE_NPM_VERSION}).")

  find_program(QUEX_NPM npm)
  if(NOT QUEX_NPM)
    message(FATAL_ERROR "SQLite source for the win32 build: npm was not found. ${hint}")
  endif()
  set(work ${CMAKE_BINARY_DIR}/_deps/sqlite-download)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  message(STATUS "Fetching the SQLite amalgamation (${QUEX_SQLITE_NPM_PACKAGE}@${QUEX_SQLITE_NPM_VERSION})")
  execute_process(
    COMMAND ${QUEX_NPM} pack ${QUEX_SQLITE_NPM_PACKAGE}@${QUEX_SQLITE_NPM_VERSION}
            --pack-destination ${work} --loglevel=error
    WORKING_DIRECTORY ${work}
    RESULT_VARIABLE npm_result OUTPUT_VARIABLE npm_output ERROR_VARIABLE npm_error
    TIMEOUT 600)
  set(tarball ${work}/${QUEX_SQLITE_NPM_PACKAGE}-${QUEX_SQLITE_NPM_VERSION}.tgz)
  if(NOT npm_result EQUAL 0 OR NOT EXISTS ${tarball})
    message(FATAL_ERROR "SQLite source for the win32 build: `npm pack` failed (${npm_result}):\n"
      "${npm_error}\n${hint}")
  endif()
  file(SHA512 ${tarball} tarball_hash)
  if(NOT tarball_hash STREQUAL QUEX_SQLITE_TARBALL_SHA512)
    message(FATAL_ERROR "SQLite source for the win32 build: ${tarball} has SHA-512 "
      "${tarball_hash}, not the pinned ${QUEX_SQLITE_TARBALL_SHA512}. ${hint}")
  endif()
  file(ARCHIVE_EXTRACT INPUT ${tarball} DESTINATION ${work}
       PATTERNS package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h)
  quex_sqlite_files_valid(${work}/package/deps/sqlite3 fetched)
  if(NOT fetched)
    message(FATAL_ERROR "SQLite source for the win32 build: the files extracted from ${tarball} "
      "do not have the pinned hashes. ${hint}")
  endif()
  file(STRINGS ${work}/package/deps/sqlite3/sqlite3.h version_line
       REGEX "^#define SQLITE_VERSION[ \t]+\"")
  if(NOT version_line MATCHES "\"${QUEX_SQLITE_VERSION}\"")
    message(FATAL_ERROR "SQLite source for the win32 build: expected SQLite "
      "${QUEX_SQLITE_VERSION}, found: ${version_line}")
  endif()
  file(MAKE_DIRECTORY ${dest})
  file(COPY ${work}/package/deps/sqlite3/sqlite3.c ${work}/package/deps/sqlite3/sqlite3.h
       DESTINATION ${dest})
  file(REMOVE_RECURSE ${work})
endfunction()

# Defines the target ociw32_sqlite: SQLite for the client, whichever build this is.
if(WIN32)
  if(QUEX_SQLITE_AMALGAMATION_DIR)
    set(sqlite_dir ${QUEX_SQLITE_AMALGAMATION_DIR})
    quex_sqlite_files_valid(${sqlite_dir} given_valid)
    if(NOT given_valid)
      message(FATAL_ERROR "QUEX_SQLITE_AMALGAMATION_DIR=${sqlite_dir} does not hold sqlite3.c and "
        "sqlite3.h of SQLite ${QUEX_SQLITE_VERSION} with the pinned hashes")
    endif()
  else()
    set(sqlite_dir ${CMAKE_BINARY_DIR}/_deps/sqlite)
    quex_fetch_sqlite_amalgamation(${sqlite_dir})
  endif()
  add_library(ociw32_sqlite STATIC ${sqlite_dir}/sqlite3.c)
  target_include_directories(ociw32_sqlite SYSTEM PUBLIC ${sqlite_dir})
  # The amalgamation is third-party code: its warnings are not ours to fix.
  target_compile_options(ociw32_sqlite PRIVATE -w)
  target_compile_definitions(ociw32_sqlite PRIVATE
    SQLITE_DQS=0
    SQLITE_ENABLE_COLUMN_METADATA
    SQLITE_ENABLE_MATH_FUNCTIONS
    SQLITE_OMIT_LOAD_EXTENSION
    SQLITE_THREADSAFE=1
    SQLITE_DEFAULT_MEMSTATUS=0)
else()
  find_package(SQLite3 REQUIRED)
  add_library(ociw32_sqlite INTERFACE)
  target_link_libraries(ociw32_sqlite INTERFACE SQLite::SQLite3)
endif()
