# The layer check against a small made-up tree: each broken manifest must fail with its own
# message, the clean one must pass.
#   cmake -DCHECK=<CheckLayers.cmake> -DWORK=<scratch folder> -P checklayers_test.cmake
#
# The tree: an engine library pos_a (src/a), its windows pos_a_ui (src/a/ui, whose header
# includes the engine's) and pos_b (src/b), whose .cpp includes the engine's header and
# <QWidget>. Archives are lists of undefined symbols, read with cat; QtWidgets/ stands for the
# folder of the widget headers.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/src/a/a.h" "#pragma once\n")
file(WRITE "${WORK}/src/a/a.cpp" "#include \"a/a.h\"\n")
file(WRITE "${WORK}/src/a/ui/w.h" "#pragma once\n#include \"a/a.h\"\n")
file(WRITE "${WORK}/src/b/b.cpp" "#include \"a/a.h\"\n#include <QWidget>\n")
file(WRITE "${WORK}/QtWidgets/QWidget" "")
file(WRITE "${WORK}/core.txt" "                 U QString::QString(char const*)\n")
file(WRITE "${WORK}/widgets.txt" "                 U QString::QString(char const*)\n                 U QWidget::show()\n")

set(clean "set(POS_TARGETS \"pos_a;pos_a_ui;pos_b\")
set(POS_pos_a_ENGINE ON)
set(POS_pos_a_ARCHIVE \"${WORK}/core.txt\")
set(POS_pos_a_DIR \"${WORK}/src/a\")
set(POS_pos_a_SOURCES \"a.h;a.cpp\")
set(POS_pos_a_LINKS \"Qt6::Core\")
set(POS_pos_a_PUBLIC \"Qt6::Core\")
set(POS_pos_a_ui_ENGINE OFF)
set(POS_pos_a_ui_DIR \"${WORK}/src/a/ui\")
set(POS_pos_a_ui_SOURCES \"w.h\")
set(POS_pos_a_ui_LINKS \"pos_a;Qt6::Widgets\")
set(POS_pos_a_ui_PUBLIC \"pos_a\")
set(POS_pos_b_ENGINE OFF)
set(POS_pos_b_DIR \"${WORK}/src/b\")
set(POS_pos_b_SOURCES \"${WORK}/src/b/b.cpp\")
set(POS_pos_b_LINKS \"::@(0x1);pos_a\")
set(POS_pos_b_PUBLIC \"\")
")

# Each case: its name, what it changes in the clean manifest, the message it must give ("" for
# a pass).
set(cases "")
macro(add_case name change expected)
  list(APPEND cases "${name}")
  set("change_${name}" "${change}")
  set("expected_${name}" "${expected}")
endmacro()
add_case(clean "" "")
add_case(engine-links-widgets "set(POS_pos_a_LINKS \"Qt6::Core;Qt6::Widgets\")"
         "pos_a is an engine library and links Qt6::Widgets")
add_case(engine-links-windows "set(POS_pos_b_ENGINE ON)\nset(POS_pos_b_ARCHIVE \"${WORK}/core.txt\")\nset(POS_pos_b_LINKS \"pos_a;pos_a_ui\")"
         "pos_b is an engine library and links the windows library pos_a_ui")
add_case(engine-uses-widgets "set(POS_pos_a_ARCHIVE \"${WORK}/widgets.txt\")"
         "pos_a is an engine library and uses widgets: U QWidget::show()")
add_case(engine-includes-widget-header "set(POS_pos_b_ENGINE ON)\nset(POS_pos_b_ARCHIVE \"${WORK}/core.txt\")"
         "pos_b is an engine library and src/b/b.cpp includes <QWidget>")
add_case(include-without-link "set(POS_pos_b_LINKS \"\")"
         "pos_b does not link pos_a (src/b/b.cpp includes src/a/a.h)")
add_case(link-without-include "set(POS_pos_b_LINKS \"pos_a;pos_a_ui\")"
         "pos_b links pos_a_ui but includes none of its headers")
add_case(public-link-no-header-needs "set(POS_pos_b_PUBLIC \"pos_a\")"
         "pos_b links pos_a publicly but none of its headers includes one of pos_a")

set(failed "")
foreach(name IN LISTS cases)
  set(change "${change_${name}}")
  set(expected "${expected_${name}}")
  file(WRITE "${WORK}/manifest.cmake" "${clean}${change}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${WORK}/manifest.cmake -DSOURCE_DIR=${WORK}
                          -DNM=cat -DNM_ARGS= -DWIDGETS_DIR=${WORK}/QtWidgets -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected STREQUAL "")
    if(NOT rc EQUAL 0)
      string(APPEND failed "${name}: should pass, said\n${err}\n")
    endif()
  else()
    string(FIND "${err}" "${expected}" at)
    if(rc EQUAL 0 OR at EQUAL -1)
      string(APPEND failed "${name}: should fail with \"${expected}\", said\n${out}${err}\n")
    endif()
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
