# Installs the build into a fresh temporary prefix and checks that the
# install wrote nothing outside it.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<prefix> -P install_prefix.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
# As UTF-8: by default file(STRINGS) keeps ASCII only and cuts a path at its
# first other letter (a prefix under "Téléchargements").
file(STRINGS "${BUILD_DIR}/install_manifest.txt" installed ENCODING UTF-8)
list(LENGTH installed count)
if(count EQUAL 0)
  message(FATAL_ERROR "nothing was installed")
endif()
foreach(path IN LISTS installed)
  string(FIND "${path}" "${PREFIX}/" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "installed outside the prefix: ${path}")
  endif()
endforeach()
message(STATUS "${count} files installed under ${PREFIX}")
