# Which switches build the tests: the source tree is configured in a scratch
# folder with each switch off (CTest's BUILD_TESTING, which packagers set,
# and KIVRA_BUILD_TESTS), and then with the defaults. The configured targets
# are read through CMake's file API; a test program is a target named
# *_test(s) or one that links GoogleTest. Off, none may be there, nor a
# CTest test list; with the
# defaults they must be, or the check itself would see nothing.
#
# Each configure is a CTest entry of its own (CASE), so that the three run
# side by side:
#
# cmake -DCASE=BUILD_TESTING|KIVRA_BUILD_TESTS|defaults
#       -DSOURCE_DIR=... -DSCRATCH_DIR=... -DGENERATOR=... [-DMAKE_PROGRAM=...]
#       [-DC_COMPILER=... -DCXX_COMPILER=...] [-DLIBRARY_ARCHITECTURE=...]
#       -P test_switches.cmake

foreach(var CASE SOURCE_DIR SCRATCH_DIR GENERATOR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not given")
  endif()
endforeach()

# The test programs among the configured targets of `dir`, into `out`.
function(kivra_test_programs dir out)
  file(GLOB indexes "${dir}/.cmake/api/v1/reply/index-*.json")
  list(LENGTH indexes count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${dir}: ${count} file-API replies, not one")
  endif()
  file(READ "${indexes}" index)
  string(JSON codemodelFile GET "${index}" reply "codemodel-v2" jsonFile)
  file(READ "${dir}/.cmake/api/v1/reply/${codemodelFile}" codemodel)
  string(JSON targetCount LENGTH "${codemodel}" configurations 0 targets)
  set(found "")
  math(EXPR last "${targetCount} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${codemodel}" configurations 0 targets ${i} name)
    string(JSON targetFile GET "${codemodel}" configurations 0 targets ${i} jsonFile)
    file(READ "${dir}/.cmake/api/v1/reply/${targetFile}" target)
    string(JSON type GET "${target}" type)
    set(links "")
    string(JSON fragments ERROR_VARIABLE noLink GET "${target}" link commandFragments)
    if(NOT noLink)
      set(links "${fragments}")
    endif()
    if(name MATCHES "_tests?$" OR (type STREQUAL "EXECUTABLE" AND links MATCHES "gtest"))
      list(APPEND found "${name}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(kivra_configure label)
  set(dir "${SCRATCH_DIR}/${label}")
  file(REMOVE_RECURSE "${dir}")
  file(WRITE "${dir}/.cmake/api/v1/query/codemodel-v2" "")
  set(args -S "${SOURCE_DIR}" -B "${dir}" -G "${GENERATOR}" ${ARGN})
  if(MAKE_PROGRAM)
    list(APPEND args "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
  endif()
  if(C_COMPILER)
    list(APPEND args "-DCMAKE_C_COMPILER=${C_COMPILER}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}")
  endif()
  # The build's own: CMake reads the compiler's link line as a list, and a
  # "[" in the path of a temporary file (a TMPDIR under "[set]") loses the
  # library architecture and with it every package under /usr/lib/<arch>.
  if(LIBRARY_ARCHITECTURE)
    list(APPEND args "-DCMAKE_LIBRARY_ARCHITECTURE=${LIBRARY_ARCHITECTURE}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" ${args} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "configure with ${ARGN} failed:\n${output}")
  endif()
endfunction()

set(failures "")
if(CASE STREQUAL "defaults")
  kivra_configure(defaults)
  kivra_test_programs("${SCRATCH_DIR}/defaults" programs)
  list(LENGTH programs count)
  if(count EQUAL 0)
    string(APPEND failures "the defaults build no test program: the check sees none\n")
  else()
    message(STATUS "defaults: ${count} test programs")
  endif()
elseif(CASE STREQUAL "BUILD_TESTING" OR CASE STREQUAL "KIVRA_BUILD_TESTS")
  kivra_configure(${CASE}-off "-D${CASE}=OFF")
  kivra_test_programs("${SCRATCH_DIR}/${CASE}-off" programs)
  if(EXISTS "${SCRATCH_DIR}/${CASE}-off/CTestTestfile.cmake")
    list(APPEND programs "CTest's test list")
  endif()
  if(programs)
    list(JOIN programs ", " shown)
    string(APPEND failures "-D${CASE}=OFF still builds: ${shown}\n")
  else()
    message(STATUS "-D${CASE}=OFF: no test program")
  endif()
else()
  message(FATAL_ERROR "CASE ${CASE} is none of BUILD_TESTING, KIVRA_BUILD_TESTS, defaults")
endif()

file(REMOVE_RECURSE "${SCRATCH_DIR}")
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
