# How the tree compiles quickly: a compiler cache when installed, unity
# builds of the program's libraries and of the test programs, precompiled
# headers for the test programs (the C++ library, Qt Widgets, GoogleTest),
# tests compiled without optimisation or debug information, and lld when
# installed. The program, its libraries and the benchmarks keep the build
# type's optimisation (-O2 for RelWithDebInfo); the program's libraries keep
# line tables only (KIVRA_PROGRAM_DEBUG_INFO).
#
# Switches (cmake -D...):
#   CMAKE_DISABLE_PRECOMPILE_HEADERS=ON  no precompiled headers anywhere
#   KIVRA_UNITY_BUILD=OFF                every file compiles on its own
#   KIVRA_TEST_COMPILE_OPTIONS="..."     the tests' own flags (e.g. "-O2;-g"
#                                        to debug an optimised test)
#   KIVRA_PROGRAM_DEBUG_INFO=-g          full debug information for the
#                                        program's libraries

option(KIVRA_UNITY_BUILD "Compile the program's libraries and the test programs as unity batches" ON)
set(KIVRA_UNITY_BATCH_SIZE 8 CACHE STRING "Test files merged into one unity batch")
set(KIVRA_PROGRAM_UNITY_BATCH_SIZE 16 CACHE STRING "Program files merged into one unity batch")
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

# lld links the program and the test programs, with their debug information,
# several times faster than the default linker. Used when installed and
# accepted by the compiler; a linker chosen by the user is kept.
include(CheckLinkerFlag)
if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-fuse-ld=" AND NOT CMAKE_SHARED_LINKER_FLAGS MATCHES "-fuse-ld=")
  check_linker_flag(CXX "-fuse-ld=lld" KIVRA_HAVE_LLD)
  if(KIVRA_HAVE_LLD)
    add_link_options("-fuse-ld=lld")
  endif()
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

# The headers precompiled for the test programs. Only system headers: a project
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

# kivra_fast_test(target [QT] [QTEST] [OWN_PCH] [UNITY_EXCLUDE file...])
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
  cmake_parse_arguments(ARG "QT;QTEST;OWN_PCH" "" "UNITY_EXCLUDE" ${ARGN})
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
  # The test programs of one folder with the same headers have the same flags,
  # so the first one's precompiled header serves them all (the kivraw folder
  # has eleven), rather than each compiling its own.
  # Without precompiled headers nothing is reused: REUSE_FROM would still make
  # this program wait for the donor and everything the donor links. With
  # OWN_PCH the program compiles its own, for the same reason.
  set(donor_key "KIVRA_PCH_DONOR_${CMAKE_CURRENT_SOURCE_DIR}_${ARG_QT}_${ARG_QTEST}")
  get_property(donor GLOBAL PROPERTY "${donor_key}")
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
  elseif(ARG_OWN_PCH)
    target_precompile_headers(${target} PRIVATE ${headers})
  elseif(donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  else()
    target_precompile_headers(${target} PRIVATE ${headers})
    set_property(GLOBAL PROPERTY "${donor_key}" ${target})
  endif()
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

# The program's files that cannot share a unity batch (relative to the top).
# A batch compiles its files as one, so a name defined at file scope (in an
# anonymous namespace, or static) in two files of one library clashes there:
# give such helpers names of their own (kFindHelpContext, PposWindow), or use
# the shared one (Util::kPi, Messages::Text, Param::Int). A clash shows as a
# "redefinition" or "ambiguous" error in a unity_N_cxx.cxx. A file named here
# compiles on its own; none needs to today.
set(KIVRA_PROGRAM_UNITY_EXCLUDE)

# kivra_unity_library(target)
# The library's files compile as unity batches (of KIVRA_PROGRAM_UNITY_BATCH_SIZE),
# so the headers they share are parsed once per batch rather than once per
# file; the files of KIVRA_PROGRAM_UNITY_EXCLUDE compile on their own. The
# code keeps the build type's optimisation.
function(kivra_unity_library target)
  if(NOT KIVRA_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE ${KIVRA_PROGRAM_UNITY_BATCH_SIZE})
  get_target_property(sources ${target} SOURCES)
  foreach(file IN LISTS KIVRA_PROGRAM_UNITY_EXCLUDE)
    set(path "${PROJECT_SOURCE_DIR}/${file}")
    if(path IN_LIST sources)
      set_source_files_properties("${path}" TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# Line tables only (-g1) for the program's libraries in RelWithDebInfo: a
# backtrace and a profile still show functions and lines, and each batch
# compiles about a fifth faster, with objects a quarter of the size, than
# with the full -g (variables and types). Set "-g" to debug the program.
set(KIVRA_PROGRAM_DEBUG_INFO "-g1" CACHE STRING
  "Debug information of the program's libraries in RelWithDebInfo builds")

# kivra_program_library_speed(target)
# Every build-speed setting of a library of the program (kivraw_core, or one
# library per layer of it, Helvo, the platform layer, Reset's library): unity
# batches (kivra_unity_library) and KIVRA_PROGRAM_DEBUG_INFO. No precompiled
# header: with the program's -g it was over 200 MB, and loading it cost each
# file more system time (about 6 s under load) than it saved in parsing
# (about 2 s), while a unity batch parses the headers once anyway.
function(kivra_program_library_speed target)
  kivra_unity_library(${target})
  target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo>:${KIVRA_PROGRAM_DEBUG_INFO}>")
endfunction()
