# libpq for the win32 build, compiled with the cross compiler from Debian's PostgreSQL source
# package. Natively the client links Debian's libpq-dev; the cross build has none, and nothing
# of PostgreSQL is kept in this repository.
#
# Configure time: the source package is taken from Debian's archive by `apt-get source`, which
# checks the files against the archive's signed Sources index (a `deb-src` entry is needed:
# scripts/setup.sh adds it). The three files must also have the hashes pinned here. They are
# kept in <build>/_deps/postgresql-package, so a later configure needs no archive, and unpacked
# with Debian's patches by `dpkg-source -x`.
#   QUEX_LIBPQ_PACKAGE_DIR may name a folder that already holds the three files (same hashes).
#
# Build time: an ExternalProject runs PostgreSQL's own configure for i686-w64-mingw32, without
# SSL, GSSAPI, LDAP, readline, zlib, ICU, LZ4, Zstandard or NLS, makes src/interfaces/libpq
# (which makes the src/port and src/common parts it needs), and gathers libpq's objects into a
# static archive (PostgreSQL's own libpq.a on Windows is the DLL's import library).
#
# Result: the target quex_libpq (libpq-fe.h and the static libraries with the Windows libraries
# they import), linked into OCIW32.dll and the tests that talk to the server themselves. The
# PostgreSQL licence asks that its notice go with every copy, so the package carries the
# COPYRIGHT file of the source package beside the binaries.

include(ExternalProject)

set(QUEX_LIBPQ_SOURCE_PACKAGE postgresql-15)
set(QUEX_LIBPQ_DEBIAN_VERSION 15.18-0+deb12u1)
set(QUEX_LIBPQ_UPSTREAM_VERSION 15.18)
set(QUEX_LIBPQ_FILES
  postgresql-15_15.18-0+deb12u1.dsc
  postgresql-15_15.18.orig.tar.bz2
  postgresql-15_15.18-0+deb12u1.debian.tar.xz)
set(QUEX_LIBPQ_SHA256
  d940b57dd029ef0712212164410fcb51854c883f3fc0c3a11486acdfd2ca5947
  11df0df97fe3ea4ba9a791faaf39cee1d2fe571e78885b5b55d8517d27c323b4
  efe6fc2007229a2cc7b087d75cb1213d49e275ec47c4b896d5e0880b4904f8b3)

set(QUEX_LIBPQ_PACKAGE_DIR "" CACHE PATH
  "Folder holding the PostgreSQL source package files for the win32 libpq (default: fetched)")
set(QUEX_LIBPQ_JOBS 4 CACHE STRING "Parallel jobs of the make that builds the win32 libpq")

# Sets result to TRUE when dir holds the three package files with their pinned hashes.
function(quex_libpq_package_valid dir result)
  set(${result} FALSE PARENT_SCOPE)
  foreach(file hash IN ZIP_LISTS QUEX_LIBPQ_FILES QUEX_LIBPQ_SHA256)
    if(NOT EXISTS ${dir}/${file})
      return()
    endif()
    file(SHA256 ${dir}/${file} actual)
    if(NOT actual STREQUAL hash)
      message(WARNING "${dir}/${file} has SHA-256 ${actual}, not the pinned ${hash}")
      return()
    endif()
  endforeach()
  set(${result} TRUE PARENT_SCOPE)
endfunction()

function(quex_fetch_libpq_package dest)
  quex_libpq_package_valid(${dest} cached)
  if(cached)
    return()
  endif()
  set(package ${QUEX_LIBPQ_SOURCE_PACKAGE}=${QUEX_LIBPQ_DEBIAN_VERSION})
  set(hint "Run scripts/setup.sh (it adds Debian's deb-src entries) and configure once with \
access to Debian's archive, or set QUEX_LIBPQ_PACKAGE_DIR to a folder holding ${QUEX_LIBPQ_FILES}.")
  find_program(QUEX_APT_GET apt-get)
  if(NOT QUEX_APT_GET)
    message(FATAL_ERROR "PostgreSQL source for the win32 libpq: apt-get was not found. ${hint}")
  endif()
  set(work ${CMAKE_BINARY_DIR}/_deps/postgresql-download)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  message(STATUS "Fetching Debian's source package ${package}")
  execute_process(
    COMMAND ${QUEX_APT_GET} source --download-only -qq ${package}
    WORKING_DIRECTORY ${work}
    RESULT_VARIABLE apt_result OUTPUT_VARIABLE apt_output ERROR_VARIABLE apt_error
    TIMEOUT 900)
  if(NOT apt_result EQUAL 0)
    message(FATAL_ERROR "PostgreSQL source for the win32 libpq: `apt-get source ${package}` "
      "failed (${apt_result}):\n${apt_error}\n${hint}")
  endif()
  quex_libpq_package_valid(${work} fetched)
  if(NOT fetched)
    message(FATAL_ERROR "PostgreSQL source for the win32 libpq: the files apt-get fetched into "
      "${work} are not ${QUEX_LIBPQ_FILES} with the pinned hashes. ${hint}")
  endif()
  file(MAKE_DIRECTORY ${dest})
  foreach(file IN LISTS QUEX_LIBPQ_FILES)
    file(COPY ${work}/${file} DESTINATION ${dest})
  endforeach()
  file(REMOVE_RECURSE ${work})
endfunction()

# Unpacks the package with Debian's patches into dest, once: a stamp names what was unpacked.
function(quex_unpack_libpq_package package_dir dest)
  set(stamp ${dest}.unpacked)
  set(want "${QUEX_LIBPQ_SOURCE_PACKAGE} ${QUEX_LIBPQ_DEBIAN_VERSION}")
  if(EXISTS ${stamp} AND EXISTS ${dest}/configure)
    file(READ ${stamp} have)
    if(have STREQUAL want)
      return()
    endif()
  endif()
  find_program(QUEX_DPKG_SOURCE dpkg-source)
  if(NOT QUEX_DPKG_SOURCE)
    message(FATAL_ERROR "PostgreSQL source for the win32 libpq: dpkg-source (Debian's dpkg-dev) "
      "was not found")
  endif()
  file(REMOVE_RECURSE ${dest} ${stamp})
  list(GET QUEX_LIBPQ_FILES 0 dsc)
  message(STATUS "Unpacking ${dsc}")
  execute_process(
    COMMAND ${QUEX_DPKG_SOURCE} --no-copy -x ${package_dir}/${dsc} ${dest}
    RESULT_VARIABLE unpack_result OUTPUT_VARIABLE unpack_output ERROR_VARIABLE unpack_error)
  if(NOT unpack_result EQUAL 0 OR NOT EXISTS ${dest}/configure)
    message(FATAL_ERROR "PostgreSQL source for the win32 libpq: `dpkg-source -x ${dsc}` failed "
      "(${unpack_result}):\n${unpack_error}")
  endif()
  file(WRITE ${stamp} "${want}")
endfunction()

if(QUEX_LIBPQ_PACKAGE_DIR)
  set(libpq_package_dir ${QUEX_LIBPQ_PACKAGE_DIR})
  quex_libpq_package_valid(${libpq_package_dir} given_valid)
  if(NOT given_valid)
    message(FATAL_ERROR "QUEX_LIBPQ_PACKAGE_DIR=${libpq_package_dir} does not hold "
      "${QUEX_LIBPQ_FILES} with the pinned hashes")
  endif()
else()
  set(libpq_package_dir ${CMAKE_BINARY_DIR}/_deps/postgresql-package)
  quex_fetch_libpq_package(${libpq_package_dir})
endif()
set(libpq_source_dir ${CMAKE_BINARY_DIR}/_deps/postgresql-${QUEX_LIBPQ_UPSTREAM_VERSION})
quex_unpack_libpq_package(${libpq_package_dir} ${libpq_source_dir})

find_program(QUEX_MAKE NAMES make gmake REQUIRED)
set(libpq_build_dir ${CMAKE_BINARY_DIR}/_deps/libpq-build)
set(libpq_out_dir ${CMAKE_BINARY_DIR}/_deps/libpq)
set(libpq_libraries
  ${libpq_out_dir}/lib/libquex_pq.a
  ${libpq_out_dir}/lib/libpgcommon_shlib.a
  ${libpq_out_dir}/lib/libpgport_shlib.a)
ExternalProject_Add(quex_libpq_build
  SOURCE_DIR ${libpq_source_dir}
  BINARY_DIR ${libpq_build_dir}
  DOWNLOAD_COMMAND ""
  CONFIGURE_COMMAND ${libpq_source_dir}/configure --quiet --host=${QUEX_MINGW_PREFIX}
    CC=${CMAKE_C_COMPILER} CFLAGS=-O2
    --without-openssl --without-gssapi --without-ldap --without-readline --without-zlib
    --without-icu --without-lz4 --without-zstd --disable-nls
  BUILD_COMMAND ${QUEX_MAKE} -s -j${QUEX_LIBPQ_JOBS} -C src/interfaces/libpq
  COMMAND ${CMAKE_COMMAND} -DBUILD=${libpq_build_dir} -DSOURCE=${libpq_source_dir}
    -DOUT=${libpq_out_dir} -DAR=${CMAKE_AR} -P ${CMAKE_SOURCE_DIR}/cmake/libpq_gather.cmake
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${libpq_libraries}
  LOG_CONFIGURE ON LOG_BUILD ON LOG_OUTPUT_ON_FAILURE ON)

file(MAKE_DIRECTORY ${libpq_out_dir}/include)
add_library(quex_libpq INTERFACE)
add_dependencies(quex_libpq quex_libpq_build)
target_include_directories(quex_libpq SYSTEM INTERFACE ${libpq_out_dir}/include)
# libpq's sockets, its Windows authentication (SSPI), the folder of its password file, and the
# random bytes of SCRAM.
target_link_libraries(quex_libpq INTERFACE ${libpq_libraries} ws2_32 secur32 shell32 advapi32)

install(FILES ${libpq_source_dir}/COPYRIGHT DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/libpq
        RENAME COPYRIGHT.txt)
