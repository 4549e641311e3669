# Folders that come and go as the system grows join the build by their presence,
# so that adding one never means editing a shared list.

function(kivra_add_optional_subdir dir)
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
    add_subdirectory(${dir})
  endif()
endfunction()

# Adds every child folder of `dir` that has a CMakeLists.txt, in name order.
function(kivra_add_child_subdirs dir)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      file(RELATIVE_PATH rel "${CMAKE_CURRENT_SOURCE_DIR}" "${child}")
      add_subdirectory(${rel})
    endif()
  endforeach()
endfunction()

# A GoogleTest executable from every *.cpp of a tests folder, compiled the
# tests' fast way (kivra_fast_test: QT, QTEST and UNITY_EXCLUDE go there).
function(kivra_add_gtest name)
  cmake_parse_arguments(ARG "QT;QTEST" "DIR" "LIBS;UNITY_EXCLUDE;ONE_BY_ONE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  # The test support every tree's tests share.
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/testsupport")
  set(fast_args)
  foreach(flag IN ITEMS QT QTEST)
    if(ARG_${flag})
      list(APPEND fast_args ${flag})
    endif()
  endforeach()
  kivra_fast_test(${name} ${fast_args} UNITY_EXCLUDE ${ARG_UNITY_EXCLUDE})
  # One variable only: a list here would be split into separate properties.
  # Widget tests set QT_QPA_PLATFORM themselves (testsupport/qt_gtest_main.cpp).
  # Labelled with the program's name: ctest -L <name> runs its tests alone.
  # A suite an entry, but for ONE_BY_ONE's (KivraTestSuites.cmake).
  kivra_discover_suites(${name} ONE_BY_ONE ${ARG_ONE_BY_ONE}
    PROPERTIES ENVIRONMENT "KIVRA_TEST_DATA=${CMAKE_SOURCE_DIR}" LABELS ${name})
endfunction()
