# What `cmake --install` puts under the prefix, and the CMake and pkg-config packages.
#
# POSIX:                               Windows (unpacked beside the host):
#   bin/quex                             quex.dll OCIW32.dll morvab.dll ZUNEV*.dll quex.exe
#   lib/libquex.so libociw32.so          lib/libquex.dll.a lib/libOCIW32.dll.a
#       morvab.so ZUNEV*.so                  lib/quex.def lib/OCIW32.def
#   include/quex include/ociw32 ...      include/quex include/ociw32 ...
#   lib/cmake/quex, lib/pkgconfig        lib/cmake/quex
#   share/quex/sales.db, examples/       share/quex/sales.db, examples/, README.txt
# The library finds the driver and the language modules beside itself; the tool finds the
# library beside itself (Windows) or through its run path (POSIX), and the sample database in
# share/quex.
include(CMakePackageConfigHelpers)

if(WIN32)
  set(QUEX_INSTALL_BINDIR .)
else()
  set(QUEX_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
endif()
set(QUEX_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR})
set(QUEX_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/quex)
set(QUEX_INSTALL_CMAKEDIR ${QUEX_INSTALL_LIBDIR}/cmake/quex)
# Where run-time modules go: beside the library that loads them.
if(WIN32)
  set(QUEX_INSTALL_MODULEDIR ${QUEX_INSTALL_BINDIR})
else()
  set(QUEX_INSTALL_MODULEDIR ${QUEX_INSTALL_LIBDIR})
endif()

set_target_properties(quex PROPERTIES EXPORT_NAME quex)
set_target_properties(ociw32 PROPERTIES EXPORT_NAME ociw32)
install(TARGETS quex ociw32 EXPORT quexTargets
  RUNTIME DESTINATION ${QUEX_INSTALL_BINDIR}
  LIBRARY DESTINATION ${QUEX_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${QUEX_INSTALL_LIBDIR})
if(NOT WIN32)
  # The tool's run path reaches the library from bin/ as well as beside it in the build tree.
  set_property(TARGET quex_tool APPEND PROPERTY INSTALL_RPATH "$ORIGIN/../${QUEX_INSTALL_LIBDIR}")
endif()
install(TARGETS quex_tool RUNTIME DESTINATION ${QUEX_INSTALL_BINDIR})
# Loaded by name at run time: no import library, no export.
install(PROGRAMS $<TARGET_FILE:xbase_driver> $<TARGET_FILE:language_DEU>
        DESTINATION ${QUEX_INSTALL_MODULEDIR})

install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h")
if(WIN32)
  # For hosts built with other compilers: an import library is made from these (lib /def:).
  install(FILES ${CMAKE_SOURCE_DIR}/src/quex.def DESTINATION ${QUEX_INSTALL_LIBDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/modules/ociw32/ociw32.def DESTINATION ${QUEX_INSTALL_LIBDIR}
          RENAME OCIW32.def)
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/package/README-windows.txt DESTINATION .
          RENAME README.txt)
endif()

if(TARGET sample_database)
  install(FILES ${QUEX_SAMPLE_DATABASE} DESTINATION ${QUEX_INSTALL_DATADIR})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${QUEX_INSTALL_DATADIR}/examples
        FILES_MATCHING PATTERN "*.json" PATTERN "*.py")

# find_package(quex): quex::quex and quex::ociw32.
install(EXPORT quexTargets NAMESPACE quex:: DESTINATION ${QUEX_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/package/quexConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/quexConfig.cmake
  INSTALL_DESTINATION ${QUEX_INSTALL_CMAKEDIR}
  PATH_VARS QUEX_INSTALL_DATADIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/quexConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/quexConfig.cmake
              ${CMAKE_BINARY_DIR}/package/quexConfigVersion.cmake
        DESTINATION ${QUEX_INSTALL_CMAKEDIR})

# pkg-config: quex.pc and ociw32.pc, relative to their own folder so the prefix can move.
if(NOT WIN32)
  set(pc_dir ${QUEX_INSTALL_LIBDIR}/pkgconfig)
  file(RELATIVE_PATH QUEX_PC_PREFIX_FROM_PCDIR /prefix/${pc_dir} /prefix)
  foreach(pc quex ociw32)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/package/${pc}.pc.in
                   ${CMAKE_BINARY_DIR}/package/${pc}.pc @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/package/${pc}.pc DESTINATION ${pc_dir})
  endforeach()
endif()
