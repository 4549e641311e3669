# Run after each build of a test program (KivraTestSuites.cmake): lists its
# tests and writes CTEST_FILE, an entry per suite, or per test of the suites
# in TEST_ONE_BY_ONE.
cmake_minimum_required(VERSION 3.25)

foreach(var IN ITEMS TEST_EXTRA_ARGS TEST_ONE_BY_ONE TEST_PROPERTIES)
  string(REPLACE "<sep>" ";" ${var} "${${var}}")
endforeach()

set(filter_arg)
if(TEST_FILTER)
  set(filter_arg "--gtest_filter=${TEST_FILTER}")
endif()
# A sanitizer build's program lists its tests without the leak check: the
# toolkit's and fontconfig's own leaks would fail the listing, and the build
# with it. The test runs keep the check (scripts/sanitize.sh sets it then).
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests ${filter_arg}
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} could not list its tests (${status}):\n${listing}\n${errors}")
endif()

# A parameterised test's listing ends in its parameter ("  # GetParam() = ..."),
# which may hold any character: only the names are kept.
string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

function(quoted out value)
  set(${out} "[==[${value}]==]" PARENT_SCOPE)
endfunction()

set(property_args)
foreach(item IN LISTS TEST_PROPERTIES)
  quoted(q "${item}")
  string(APPEND property_args " ${q}")
endforeach()
set(extra_args)
foreach(item IN LISTS TEST_EXTRA_ARGS)
  quoted(q "${item}")
  string(APPEND extra_args " ${q}")
endforeach()
quoted(executable "${TEST_EXECUTABLE}")
quoted(workdir "${TEST_WORKING_DIR}")

set(content "")
macro(add_entry name filter)
  quoted(qname "${name}")
  quoted(qfilter "--gtest_filter=${filter}")
  string(APPEND content "add_test(${qname} ${executable} ${qfilter}${extra_args})\n")
  string(APPEND content "set_tests_properties(${qname} PROPERTIES WORKING_DIRECTORY ${workdir}${property_args})\n")
endmacro()

set(suite "")
set(negative "")
if(TEST_FILTER MATCHES "^-(.*)")
  set(negative "-${CMAKE_MATCH_1}")
endif()
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    set(one_by_one FALSE)
    if(suite IN_LIST TEST_ONE_BY_ONE)
      set(one_by_one TRUE)
    elseif(NOT suite MATCHES "^(.*/)?DISABLED_")
      add_entry("${TEST_PREFIX}${suite}.*" "${suite}.*${negative}")
    endif()
  elseif(one_by_one AND line MATCHES "^  ([A-Za-z0-9_/]+)$")
    set(test "${CMAKE_MATCH_1}")
    add_entry("${TEST_PREFIX}${suite}.${test}" "${suite}.${test}")
    quoted(qname "${TEST_PREFIX}${suite}.${test}")
    # As gtest_discover_tests: a skipped test is told as skipped, a disabled
    # one is listed and not run.
    string(APPEND content "set_tests_properties(${qname} PROPERTIES SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
    if(test MATCHES "^DISABLED_|/DISABLED_")
      string(APPEND content "set_tests_properties(${qname} PROPERTIES DISABLED TRUE)\n")
    endif()
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
