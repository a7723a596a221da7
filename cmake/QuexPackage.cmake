# cpack: a ZIP for Windows, unpacked beside the host; a .tar.gz and a .deb for Linux. Each holds
# what `cmake --install` puts under the prefix (QuexInstall.cmake).
set(CPACK_PACKAGE_NAME quex)
set(CPACK_PACKAGE_VENDOR "quex")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Query library for a report engine: Oracle 7 statements into dBASE IV saved data")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES OFF)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_GENERATOR "TGZ;DEB")
  set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "quex developers")
  set(CPACK_DEBIAN_PACKAGE_SECTION libs)
  # The run-time dependencies are read from the binaries (dpkg-shlibdeps). The client loads
  # libpq only for a PostgreSQL server's connect string, so no binary names it: SQLite runs need
  # no libpq, and the server back end needs Debian's libpq5, which apt installs by default.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libpq5)
endif()
include(CPack)
