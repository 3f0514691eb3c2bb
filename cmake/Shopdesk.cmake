# Helpers shared by every area.
#
# pos_add_library(<target> DIRS <dir>... [LINKS <target>...])
#   A static library from every .cpp/.h in the given folders (relative to the caller).
#   CORE_ONLY: the library uses no widgets (precompiled headers from QtCore only).
#   Files are globbed with CONFIGURE_DEPENDS so that a new source file needs no edit here.
#
# pos_add_test(<target> DIRS <dir>... LINKS <target>...)
#   A GoogleTest executable with the shared test main, registered with CTest.

function(pos_add_library target)
  cmake_parse_arguments(ARG "CORE_ONLY" "" "DIRS;LINKS" ${ARGN})
  set(srcs)
  foreach(d IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.h)
    list(APPEND srcs ${found})
  endforeach()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  if(ARG_CORE_ONLY)
    pos_use_pch(${target} CORE_ONLY)
  else()
    pos_use_pch(${target})
  endif()
endfunction()

# Qt's headers are large; each target precompiles the ones every window pulls in.
# Libraries without widgets (CORE_ONLY) get the QtCore part only.
function(pos_use_pch target)
  cmake_parse_arguments(ARG "CORE_ONLY" "" "" ${ARGN})
  set(headers <QString> <QStringList> <QVariant> <QDateTime> <QHash> <QMap> <QVector>
              <vector> <memory> <functional> <optional>)
  if(NOT ARG_CORE_ONLY)
    list(APPEND headers <QWidget> <QDialog> <QLineEdit> <QLabel> <QPushButton>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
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
  pos_use_pch(${target})
  # One CTest entry per executable keeps the run short; --gtest_brief keeps the log readable.
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;TZ=Asia/Shanghai"
    TIMEOUT 900)
endfunction()
