# How the tree compiles quickly: a compiler cache when installed, precompiled
# headers for the heavy common headers (the C++ library, Qt Widgets,
# GoogleTest), unity builds of the test programs, and tests compiled without
# optimisation or debug information. The program, its libraries and the
# benchmarks keep the build type's flags (-O2 -g for RelWithDebInfo).
#
# Switches (cmake -D...):
#   CMAKE_DISABLE_PRECOMPILE_HEADERS=ON  no precompiled headers anywhere
#   KIVRA_UNITY_BUILD=OFF                every test file compiles on its own
#   KIVRA_TEST_COMPILE_OPTIONS="..."     the tests' own flags (e.g. "-O2;-g"
#                                        to debug an optimised test)

option(KIVRA_UNITY_BUILD "Compile the test programs as unity batches" ON)
set(KIVRA_UNITY_BATCH_SIZE 8 CACHE STRING "Test files merged into one unity batch")
# The tests check the program's and libraries' code, which keeps its own
# optimised flags; the test code itself compiles fastest unoptimised. A test
# that fails can be debugged by reconfiguring with "-O0;-g".
set(KIVRA_TEST_COMPILE_OPTIONS "-O0;-g0" CACHE STRING "Compiler flags of the test programs")

# ccache, when installed. Objects compiled with a precompiled header are
# cached only with the sloppiness pch_defines and time_macros, which are added
# to whatever the user's configuration has.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  execute_process(COMMAND "${CCACHE_PROGRAM}" --get-config sloppiness
    OUTPUT_VARIABLE kivra_sloppiness OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE kivra_ccache_status ERROR_QUIET)
  if(NOT kivra_ccache_status EQUAL 0)
    set(kivra_sloppiness "")
  endif()
  string(REPLACE " " "" kivra_sloppiness "${kivra_sloppiness}")
  string(REPLACE "," ";" kivra_sloppiness_list "${kivra_sloppiness}")
  set(kivra_sloppiness_missing FALSE)
  foreach(item IN ITEMS pch_defines time_macros)
    if(NOT item IN_LIST kivra_sloppiness_list)
      list(APPEND kivra_sloppiness_list ${item})
      set(kivra_sloppiness_missing TRUE)
    endif()
  endforeach()
  if(kivra_sloppiness_missing)
    list(JOIN kivra_sloppiness_list "," kivra_sloppiness)
    set(kivra_launcher "${CMAKE_COMMAND}" -E env "CCACHE_SLOPPINESS=${kivra_sloppiness}" "${CCACHE_PROGRAM}")
  else()
    set(kivra_launcher "${CCACHE_PROGRAM}")
  endif()
  set(CMAKE_C_COMPILER_LAUNCHER ${kivra_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${kivra_launcher})
endif()

# No target's moc needs another target's generated files (the tree has no .ui
# forms or generated headers), so a target's moc and compile need not wait
# until the libraries it links are built: the tests compile alongside the
# program's library.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)

# Clang stamps a precompiled header with its headers' times, which a cached
# copy would not match.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
endif()

# The headers precompiled once per target. Only system headers: a project
# header in a precompiled header would rebuild every file of the target on
# each edit, and would hide a missing #include.
set(KIVRA_PCH_STD
  <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <map> <memory> <optional> <set> <sstream> <string>
  <string_view> <utility> <vector>)
set(KIVRA_PCH_QT
  <QString> <QStringList> <QByteArray> <QList> <QFile> <QFileInfo> <QDir> <QLocale>
  <QPointer> <QTimer> <QImage> <QColor> <QFont> <QPainter>
  <QApplication> <QWidget> <QDialog> <QLabel> <QPushButton> <QLineEdit> <QCheckBox>
  <QRadioButton> <QComboBox> <QGroupBox> <QListWidget> <QToolButton> <QVBoxLayout>
  <QHBoxLayout> <QGridLayout> <QKeyEvent> <QCloseEvent> <QTemporaryDir>)
set(KIVRA_PCH_GTEST <gtest/gtest.h>)
set(KIVRA_PCH_QTEST <QTest>)

# kivra_precompile(target STD|QT)
# STD: the C++ library headers; QT: those and Qt Widgets' (the target must
# see Qt Widgets).
function(kivra_precompile target kind)
  set(headers ${KIVRA_PCH_STD})
  if(kind STREQUAL "QT")
    list(APPEND headers ${KIVRA_PCH_QT})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# kivra_fast_test(target [QT] [QTEST] [UNITY_EXCLUDE file...])
# The test program's flags, its precompiled headers (the C++ library and
# GoogleTest; with QT also Qt Widgets', with QTEST Qt Test's) and its unity
# batches. A program of one or two files gets neither: a precompiled header
# costs a compile of its own.
#
# A unity batch compiles several test files as one, so two files of the same
# target that define the same name at file scope (a helper in an anonymous
# namespace, a static function, a using-declaration) clash there. Such a file
# is named in UNITY_EXCLUDE (a path relative to the calling CMakeLists.txt, or
# absolute) and then compiles on its own.
function(kivra_fast_test target)
  cmake_parse_arguments(ARG "QT;QTEST" "" "UNITY_EXCLUDE" ${ARGN})
  target_compile_options(${target} PRIVATE ${KIVRA_TEST_COMPILE_OPTIONS})
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count LESS 3)
    return()
  endif()
  set(headers ${KIVRA_PCH_STD} ${KIVRA_PCH_GTEST})
  if(ARG_QT)
    list(APPEND headers ${KIVRA_PCH_QT})
  endif()
  if(ARG_QTEST)
    list(APPEND headers ${KIVRA_PCH_QTEST})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
  if(KIVRA_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE ${KIVRA_UNITY_BATCH_SIZE})
    # GCC takes a batch's test files for headers and warns of every test
    # fixture in an anonymous namespace, which is right in a test file.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    if(ARG_UNITY_EXCLUDE)
      set_source_files_properties(${ARG_UNITY_EXCLUDE} TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endif()
endfunction()
