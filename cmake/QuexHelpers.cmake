# Helpers shared by the build of the library, its modules and its tests.

# quex_module(<target> <output name> SOURCES ... [DEF file.def])
# A shared module loaded at run time or linked by name: no "lib" prefix, placed in bin/, and on
# Windows exported through its .def file (stdcall names without decoration).
function(quex_module target output)
  cmake_parse_arguments(ARG "" "DEF;DIRECTORY" "SOURCES" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${output})
  if(ARG_DIRECTORY)
    set_target_properties(${target} PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${ARG_DIRECTORY} LIBRARY_OUTPUT_DIRECTORY ${ARG_DIRECTORY})
  endif()
  if(WIN32 AND ARG_DEF)
    target_sources(${target} PRIVATE ${ARG_DEF})
  endif()
  # Modules see only the public contracts in include/, never the library's sources.
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/include)
endfunction()

# quex_string_table(<target> <file.rc>)
# Gives a module its string table: on Windows the .rc file becomes a resource; on POSIX the
# STRINGTABLE block of the same file is turned into the exported array QuexStringTable.
function(quex_string_table target rc)
  get_filename_component(rc_abs ${rc} ABSOLUTE)
  if(WIN32)
    target_sources(${target} PRIVATE ${rc_abs})
  else()
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_string_table.cpp)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DRC=${rc_abs} -DOUT=${out} -P ${CMAKE_SOURCE_DIR}/cmake/rc_to_table.cmake
      DEPENDS ${rc_abs} ${CMAKE_SOURCE_DIR}/cmake/rc_to_table.cmake
      COMMENT "String table of ${target}")
    target_sources(${target} PRIVATE ${out})
  endif()
endfunction()

# quex_test(<name> SOURCES ... [LIBS ...] [DIRECTORY dir])
# A GoogleTest executable, registered with CTest (through Wine on the win32 build).
function(quex_test name)
  cmake_parse_arguments(ARG "" "DIRECTORY" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/include
                             ${CMAKE_SOURCE_DIR}/tests)
  if(ARG_DIRECTORY)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ARG_DIRECTORY})
    set(workdir ${ARG_DIRECTORY})
  else()
    set(workdir ${QUEX_BIN_DIR})
  endif()
  if(NOT WIN32)
    # Test executables in a sub-folder of bin/ also reach the library and modules in bin/.
    set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN;$ORIGIN/..")
  endif()
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${workdir})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "WINEDEBUG=-all;QUEX_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# quex_copy_beside(<test target> <dir> TARGETS <target>...)
# Keeps copies of the files of the given targets in dir, brought up to date whenever one of
# them is rebuilt, before the test target is built.
function(quex_copy_beside test dir)
  cmake_parse_arguments(ARG "" "" "TARGETS" ${ARGN})
  set(outputs "")
  foreach(target IN LISTS ARG_TARGETS)
    # The output names a stamp: target file names are not known when outputs are declared.
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${test}_${target}.copied)
    list(APPEND outputs ${stamp})
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${dir}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${target} $<TARGET_FILE:${target}>
      VERBATIM)
  endforeach()
  add_custom_target(${test}_copies DEPENDS ${outputs})
  add_dependencies(${test} ${test}_copies)
endfunction()

# quex_windows_directory_tests(<test>...)
# Tests that change the Windows directory or win.ini take turns. Under Wine that directory is the
# prefix's own and every test that starts the library searches it for the driver and reads its
# language setting, so there they also run alone: a driver placed there by one test would be
# loaded by another running beside it.
function(quex_windows_directory_tests)
  set_tests_properties(${ARGN} PROPERTIES RESOURCE_LOCK windows_directory)
  if(WIN32)
    set_tests_properties(${ARGN} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()
