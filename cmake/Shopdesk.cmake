# Helpers shared by every area.
#
# pos_add_library(<target> [ENGINE] DIRS <dir>... [PUBLIC <target>...] [PRIVATE <target>...])
#   A static library from every .cpp/.h in the given folders (relative to the caller).
#   ENGINE: the library computes, checks and writes but uses no widget and shows no box (it
#   is compiled against the shared precompiled header all the same, and links no widgets).
#   PUBLIC: what the library's own headers include; PRIVATE: what only its .cpp files use.
#   Files are globbed with CONFIGURE_DEPENDS so that a new source file needs no edit here.
#   Each area is two libraries: the engine pos_<area> (src/<area>/) and its windows
#   pos_<area>_ui (src/<area>/ui/). The layer check (below) holds both to it.
#
# pos_add_test(<target> DIRS <dir>... LINKS <target>...)
#   A GoogleTest executable with the shared test main, registered with CTest.

# Unity builds: the files of a library or test executable compile a few at a time as one unit
# (a batch), so each batch pays once for the headers it includes. Which files share a batch
# changes whenever a file is added, so the rule for new code holds across the whole target:
# within one library (and within one test executable) these must be unique
#   - names in anonymous namespaces, and `static` functions and variables at file level (give a
#     helper a name that says what it is for; a constant that many files need, such as
#     vb::vbCrLf, belongs in a header once);
#   - macros #defined in a .cpp file (#undef them at the end of the file);
# and a `using namespace` at file level must not make a name ambiguous in a neighbouring file.
# Configure with -DCMAKE_UNITY_BUILD=OFF to compile file by file (quicker to rebuild one file
# while editing; the default build, and CI, use the batches).
function(pos_use_unity target batch)
  if(NOT DEFINED CMAKE_UNITY_BUILD OR CMAKE_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    # Types from a file's anonymous namespace then sit in an included file, which GCC warns
    # about when a class uses them.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

function(pos_add_library target)
  cmake_parse_arguments(ARG "ENGINE" "" "DIRS;PUBLIC;PRIVATE" ${ARGN})
  set(srcs)
  foreach(d IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.h)
    list(APPEND srcs ${found})
  endforeach()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  pos_use_unity(${target} 8)
  if(ARG_ENGINE)
    pos_use_pch(${target} CORE_ONLY)
  else()
    pos_use_pch(${target})
  endif()
  pos_record_layer(${target} "${ARG_ENGINE}" "${ARG_PUBLIC}")
endfunction()

# What the layer check (cmake/CheckLayers.cmake, run by CTest as "layers") reads: every library
# and test executable, whether it is an engine library, its sources, its direct links and those
# of them its public headers need. The manifest is written at generate time.
set_property(GLOBAL PROPERTY POS_LAYER_TARGETS "")
function(pos_record_layer target engine public)
  set_property(GLOBAL APPEND PROPERTY POS_LAYER_TARGETS ${target})
  if(engine)
    set_property(TARGET ${target} PROPERTY POS_ENGINE ON)
  else()
    set_property(TARGET ${target} PROPERTY POS_ENGINE OFF)
  endif()
  set_property(TARGET ${target} PROPERTY POS_PUBLIC "${public}")
endfunction()

function(pos_write_layer_manifest file)
  get_property(targets GLOBAL PROPERTY POS_LAYER_TARGETS)
  set(text "set(POS_TARGETS \"${targets}\")\n")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    set(archive "")
    if(type STREQUAL "STATIC_LIBRARY")
      set(archive "$<TARGET_FILE:${t}>")
    endif()
    string(APPEND text
      "set(POS_${t}_ENGINE $<TARGET_PROPERTY:${t},POS_ENGINE>)\n"
      "set(POS_${t}_ARCHIVE \"${archive}\")\n"
      "set(POS_${t}_DIR \"$<TARGET_PROPERTY:${t},SOURCE_DIR>\")\n"
      "set(POS_${t}_SOURCES \"$<TARGET_PROPERTY:${t},SOURCES>\")\n"
      "set(POS_${t}_LINKS \"$<TARGET_PROPERTY:${t},LINK_LIBRARIES>\")\n"
      "set(POS_${t}_PUBLIC \"$<TARGET_PROPERTY:${t},POS_PUBLIC>\")\n")
  endforeach()
  file(GENERATE OUTPUT ${file} CONTENT "${text}")
endfunction()

# Qt's headers are large. One precompiled header serves every library and one (with
# GoogleTest and Qt Test) every test executable: built once, reused by each target, instead of
# one per target. An engine library (CORE_ONLY here) is compiled against the same header
# (it sees the widget headers but includes none: the layer check holds it to that) and links
# no widgets.
set(POS_PCH_HEADERS <QString> <QStringList> <QVariant> <QDateTime> <QHash> <QMap> <QVector>
                    <QObject> <QPointer> <QWidget> <QDialog> <QLineEdit> <QLabel> <QPushButton>
                    <vector> <memory> <functional> <optional> <map>)

function(pos_add_shared_pch)
  file(WRITE ${CMAKE_BINARY_DIR}/pos_pch.cpp "// The translation unit that builds the shared precompiled header.\n")
  add_library(pos_pch OBJECT ${CMAKE_BINARY_DIR}/pos_pch.cpp)
  set_target_properties(pos_pch PROPERTIES AUTOMOC OFF)
  target_link_libraries(pos_pch PRIVATE Qt6::Widgets)
  target_precompile_headers(pos_pch PRIVATE ${POS_PCH_HEADERS})
endfunction()

function(pos_use_pch target)
  cmake_parse_arguments(ARG "CORE_ONLY" "" "" ${ARGN})
  if(ARG_CORE_ONLY)
    target_include_directories(${target} PRIVATE
      $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>
      $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
      $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_COMPILE_DEFINITIONS>
      $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_COMPILE_DEFINITIONS>)
  endif()
  target_precompile_headers(${target} REUSE_FROM pos_pch)
  pos_moc_without_pch(${target})
endfunction()

# Loading a precompiled header costs a few CPU seconds (it is well over 100 MB), more than the
# moc output of a target needs: most targets have no moc output at all, and the rest include a
# few headers. The moc file of each target is therefore compiled without it.
function(pos_moc_without_pch target)
  get_target_property(bin ${target} BINARY_DIR)
  set_source_files_properties(${bin}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The test header: the library header's contents with GoogleTest and Qt Test, built with
# pos_testing and reused by every test executable.
set(POS_TEST_PCH_HEADERS ${POS_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h> <QTest> <QSignalSpy>
                         <QTemporaryDir> <QApplication>)

# Qt Test defines QT_TESTCASE_BUILDDIR as the absolute build folder (for QFINDTESTDATA, which
# the tests do not use). That path in every test compile, and in the test header, would keep
# ccache from reusing a test object in another build folder; a fixed value lets it.
function(pos_test_defines target)
  set_target_properties(${target} PROPERTIES QT_TESTCASE_BUILDDIR ".")
endfunction()

function(pos_add_test target)
  cmake_parse_arguments(ARG "" "" "DIRS;LINKS" ${ARGN})
  set(srcs)
  foreach(d IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.h)
    list(APPEND srcs ${found})
  endforeach()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE pos_testing ${ARG_LINKS})
  pos_record_layer(${target} OFF "")
  pos_test_defines(${target})
  target_precompile_headers(${target} REUSE_FROM pos_testing)
  pos_moc_without_pch(${target})
  # The test files of an area compile as a few large units: each pays for its headers once.
  pos_use_unity(${target} 8)
  # One CTest entry per executable keeps the run short; --gtest_brief keeps the log readable.
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;TZ=Asia/Shanghai"
    TIMEOUT 900)
endfunction()

# Qt Test defines QT_TESTCASE_SOURCEDIR as the absolute source folder of each test target (for
# QFINDTESTDATA, which the tests do not use). A path of the checkout in a definition keeps
# ccache from sharing a test object between two checkouts: the tests get a fixed value instead.
if(TARGET Qt6::Test)
  get_target_property(pos_qttest_defs Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
  list(FILTER pos_qttest_defs EXCLUDE REGEX "^QT_TESTCASE_SOURCEDIR=")
  list(APPEND pos_qttest_defs "QT_TESTCASE_SOURCEDIR=\".\"")
  set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${pos_qttest_defs}")
endif()
