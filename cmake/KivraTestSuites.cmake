# Test programs as CTest entries of a test suite each, not of a test each.
#
# Most of a short test's time as an entry of its own is the start of its
# process: the dynamic loader, the toolkit, the fonts, GoogleTest. The chart
# tests took 24.6 s of CPU time as 149 entries and 5.0 s in one process, the
# orbital-element tests 58 s and 12.5 s. A suite's tests therefore run in one
# process, an entry named after the suite ("LayerTest.*"); its output names
# each test that failed. The suites whose tests wait (on a simulated mount, a
# local server, a time-out made to happen) are named ONE_BY_ONE: each of
# their tests stays an entry of its own, so that they run side by side.
#
# kivra_discover_suites(target [TEST_PREFIX prefix] [TEST_FILTER filter]
#   [EXTRA_ARGS arg...] [ONE_BY_ONE suite...] [PROPERTIES name value...])
# As gtest_discover_tests, and listed the same way, after each build of the
# target. TEST_FILTER may only leave whole suites out ("-Suite.*:Other.*"):
# a suite's entry runs all of it.

set(KIVRA_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/KivraTestSuitesAdd.cmake")

function(kivra_discover_suites target)
  cmake_parse_arguments(ARG "" "TEST_PREFIX;TEST_FILTER" "EXTRA_ARGS;ONE_BY_ONE;PROPERTIES" ${ARGN})
  if(ARG_TEST_FILTER AND NOT ARG_TEST_FILTER MATCHES "^-")
    message(FATAL_ERROR "kivra_discover_suites(${target}): TEST_FILTER may only leave suites out")
  endif()
  # A target may be listed several times (once per resolution, say).
  get_property(count TARGET ${target} PROPERTY KIVRA_SUITE_LISTS)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR count "${count} + 1")
  set_property(TARGET ${target} PROPERTY KIVRA_SUITE_LISTS ${count})
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites${count}")
  # The properties travel as one argument: a list's ";" would split them,
  # so it is written "<sep>" on the way.
  string(REPLACE ";" "<sep>" properties "${ARG_PROPERTIES}")
  string(REPLACE ";" "<sep>" extra_args "${ARG_EXTRA_ARGS}")
  string(REPLACE ";" "<sep>" one_by_one "${ARG_ONE_BY_ONE}")
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS "${base}.cmake"
    COMMAND "${CMAKE_COMMAND}"
      "-DTEST_EXECUTABLE=$<TARGET_FILE:${target}>"
      "-DTEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
      "-DTEST_PREFIX=${ARG_TEST_PREFIX}"
      "-DTEST_FILTER=${ARG_TEST_FILTER}"
      "-DTEST_EXTRA_ARGS=${extra_args}"
      "-DTEST_ONE_BY_ONE=${one_by_one}"
      "-DTEST_PROPERTIES=${properties}"
      "-DCTEST_FILE=${base}.cmake"
      -P "${KIVRA_TEST_SUITES_SCRIPT}"
    VERBATIM)
  file(WRITE "${base}_include.cmake"
    "if(EXISTS \"${base}.cmake\")\n"
    "  include(\"${base}.cmake\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
