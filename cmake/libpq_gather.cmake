# Gathers what the client needs from a cross build of libpq (cmake -P, from QuexLibpq.cmake):
# libpq's objects as one static archive, the src/common and src/port parts it calls, and the
# three headers a caller includes. Inputs: BUILD (PostgreSQL's build folder), SOURCE (its
# source folder), OUT (where lib/ and include/ are written) and AR.
#
# The archive takes every object of src/interfaces/libpq but the DLL's version resource, which
# would give OCIW32.dll libpq's version; a missing object shows as an undefined symbol when
# OCIW32.dll is linked.

set(libpq ${BUILD}/src/interfaces/libpq)
file(GLOB objects ${libpq}/*.o)
list(FILTER objects EXCLUDE REGEX "/win32ver\\.o$")
if(NOT objects)
  message(FATAL_ERROR "no libpq objects in ${libpq}")
endif()
file(MAKE_DIRECTORY ${OUT}/lib ${OUT}/include)
file(REMOVE ${OUT}/lib/libquex_pq.a)
execute_process(COMMAND ${AR} crs ${OUT}/lib/libquex_pq.a ${objects} RESULT_VARIABLE ar_result)
if(NOT ar_result EQUAL 0)
  message(FATAL_ERROR "${AR} could not archive the libpq objects (${ar_result})")
endif()
file(COPY ${BUILD}/src/common/libpgcommon_shlib.a ${BUILD}/src/port/libpgport_shlib.a
     DESTINATION ${OUT}/lib)
file(COPY ${SOURCE}/src/interfaces/libpq/libpq-fe.h ${SOURCE}/src/include/postgres_ext.h
     ${BUILD}/src/include/pg_config_ext.h DESTINATION ${OUT}/include)
