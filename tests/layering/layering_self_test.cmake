# Proves that check_layering.cmake catches what it is for: it runs the check on a small tree of
# allowed includes, which must pass, and on one with a violation of each kind, which must fail
# and name every offending file.
#
#   cmake -DWORK_DIR=<scratch folder> -DWIDGETS_HEADERS=<Qt's QtWidgets folder> -P layering_self_test.cmake

set(check "${CMAKE_CURRENT_LIST_DIR}/check_layering.cmake")

function(write_tree root)
  file(REMOVE_RECURSE "${root}")
  set(files ${ARGN})
  while(files)
    list(POP_FRONT files path content)
    file(WRITE "${root}/${path}" "${content}\n")
  endwhile()
endfunction()

function(run_check root result output)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -DSOURCE_ROOT=${root} -DWIDGETS_HEADERS=${WIDGETS_HEADERS}
            -P "${check}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result} "${rc}" PARENT_SCOPE)
  set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

# What the rules allow.
write_tree("${WORK_DIR}/allowed"
  "src/core/store.h" "#include <QString>\n#include <QtCore/QObject>\n#include \"core/db/database.h\""
  "src/gsm/modem.cpp" "#include <QIODevice>\n// #include <QWidget> is only mentioned here"
  "src/io/mail.cpp" "#include <QtNetwork/QTcpSocket>"
  "src/ui/main/main_window.cpp" "#include \"main_window.h\"\n#include <QMainWindow>"
  "src/ui/main/shared_dialogs.cpp" "#include \"ui/main/main_window.h\""
  "src/app/main.cpp" "#include \"ui/main/main_window.h\"\n#include <QApplication>"
  "src/ui/pupils/register_window.cpp" "#include <QDialog>\n#include \"ui/shell/status_panels.h\"")
run_check("${WORK_DIR}/allowed" rc out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The check refused allowed includes:\n${out}")
endif()

# One violation of each kind.
write_tree("${WORK_DIR}/broken"
  "src/core/fine.h" "#include <QString>"
  "src/core/dialog_in_core.h" "#include <QDialog>"
  "src/io/widget_in_io.cpp" "#  include <QtWidgets/QWidget>"
  "src/gsm/module_in_gsm.cpp" "#include <QtWidgets>"
  "src/core/lowercase_in_core.cpp" "#include \"qpushbutton.h\""
  "src/ui/pupils/register_window.cpp" "#include \"ui/main/main_window.h\""
  "src/cli/main.cpp" "#include <ui/main/main_window.h>")
run_check("${WORK_DIR}/broken" rc out)
if(rc EQUAL 0)
  message(FATAL_ERROR "The check passed a tree that breaks the layering:\n${out}")
endif()
foreach(expected
    "src/core/dialog_in_core.h includes QDialog"
    "src/io/widget_in_io.cpp includes QtWidgets/QWidget"
    "src/gsm/module_in_gsm.cpp includes QtWidgets,"
    "src/core/lowercase_in_core.cpp includes qpushbutton.h"
    "src/ui/pupils/register_window.cpp includes ui/main/main_window.h"
    "src/cli/main.cpp includes ui/main/main_window.h")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The check did not report '${expected}':\n${out}")
  endif()
endforeach()
string(FIND "${out}" "fine.h" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "The check reported an allowed include:\n${out}")
endif()
message(STATUS "The layering check passes allowed includes and reports each violation")
