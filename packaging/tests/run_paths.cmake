# Checks the run path of each program given: present, and without an empty
# entry, which the dynamic loader would take for the current folder.
#   cmake -DREADELF=<readelf> -DPROGRAMS=<program|...> -P run_paths.cmake
string(REPLACE "|" ";" programs "${PROGRAMS}")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${READELF}" -d "${program}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${READELF} could not read ${program}")
  endif()
  string(REGEX MATCH "(RUNPATH|RPATH)[^[]*\\[([^]]*)\\]" found "${dynamic}")
  if(NOT found)
    message(FATAL_ERROR "${program} has no run path")
  endif()
  set(path "${CMAKE_MATCH_2}")
  if(path MATCHES "^:" OR path MATCHES ":$" OR path MATCHES "::")
    message(FATAL_ERROR "${program}: the run path \"${path}\" has an empty entry (the current folder)")
  endif()
  message(STATUS "${program}: ${path}")
endforeach()
