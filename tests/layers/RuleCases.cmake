# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the layer check on a one-file tree per case: the refusals name the rule, the file and
# the include; what a layer may include passes.
cmake_minimum_required(VERSION 3.25)

# layer | file | its include lines, separated by "&" | the refusal, or nothing when it passes
set(cases
  "ledger|ledger/Foo.cpp|#include \"ui/Budgdata.h\"|ledger/ may include only the standard library: ledger/Foo.cpp includes ui/Budgdata.h"
  "ledger|ledger/Foo.h|#include <QString>|ledger/ may include only the standard library: ledger/Foo.h includes <QString>"
  "ledger|ledger/Foo.cpp|#include <unistd.h>|ledger/ may include only the standard library: ledger/Foo.cpp includes <unistd.h>"
  "ledger|ledger/Foo.cpp|#  include FOO_HEADER|ledger/ may include only the standard library: ledger/Foo.cpp includes FOO_HEADER"
  "ledger|ledger/Foo.cpp|#include <storage/Csv.h>|ledger/ may include only the standard library: ledger/Foo.cpp includes <storage/Csv.h>"
  "ledger|ledger/Foo.cpp|#include \"ledger/Amount.h\"&#include <string_view>&// #include \"ui/Budgdata.h\"|"
  "ledger|ledger/Foo.cpp|#include <ledger/Amount.h>|"
  "storage|storage/Foo.cpp|#include \"forms/Form.h\"|storage/ may include only ledger/, the standard library and POSIX: storage/Foo.cpp includes forms/Form.h"
  "storage|storage/Foo.cpp|#include <QtCore/QString>|storage/ may include only ledger/, the standard library and POSIX: storage/Foo.cpp includes <QtCore/QString>"
  "storage|storage/Foo.cpp|#include <ui/Budgdata.h>|storage/ may include only ledger/, the standard library and POSIX: storage/Foo.cpp includes <ui/Budgdata.h>"
  "storage|storage/Foo.cpp|#include \"ledger/CategoryTable.h\"&#include <sys/stat.h>&#include <queue>|"
  "storage|storage/Foo.cpp|#include <ledger/CategoryTable.h>&#include <linux/fs.h>|"
  "forms|forms/Foo.cpp|#include \"storage/Csv.h\"|forms/ may include only Qt, the standard library and ledger/Windows1252.h: forms/Foo.cpp includes storage/Csv.h"
  "forms|forms/Foo.cpp|#include \"ledger/CategoryTable.h\"|forms/ may include only Qt, the standard library and ledger/Windows1252.h: forms/Foo.cpp includes ledger/CategoryTable.h"
  "forms|forms/Foo.cpp|#include <storage/Csv.h>|forms/ may include only Qt, the standard library and ledger/Windows1252.h: forms/Foo.cpp includes <storage/Csv.h>"
  "forms|forms/Foo.cpp|#include \"ledger/Windows1252.h\"&#include <QWidget>|"
  "forms|forms/Foo.cpp|#include <ledger/Windows1252.h>&#include <forms/Form.h>|"
  "ui|ui/Foo.cpp|#include \"app/CommandLine.h\"|ui/ may include only ledger/, storage/, forms/, Qt and the standard library: ui/Foo.cpp includes app/CommandLine.h"
  "ui|ui/Foo.cpp|#include \"storage/../app/CommandLine.h\"|ui/ may include only ledger/, storage/, forms/, Qt and the standard library: ui/Foo.cpp includes storage/../app/CommandLine.h"
  "ui|ui/charts/Foo.cpp|#include \"app/CommandLine.h\"|ui/ may include only ledger/, storage/, forms/, Qt and the standard library: ui/charts/Foo.cpp includes app/CommandLine.h"
  "ui|ui/Foo.cpp|#include <app/CommandLine.h>|ui/ may include only ledger/, storage/, forms/, Qt and the standard library: ui/Foo.cpp includes <app/CommandLine.h>"
  "ui|ui/Foo.cpp|#include <storage/../app/CommandLine.h>|ui/ may include only ledger/, storage/, forms/, Qt and the standard library: ui/Foo.cpp includes <storage/../app/CommandLine.h>"
  "ui|ui/Foo.cpp|#include <tests/support/Files.h>|ui/ may include only ledger/, storage/, forms/, Qt and the standard library: ui/Foo.cpp includes <tests/support/Files.h>"
  "ui|ui/Foo.cpp|#include \"storage/BudgetFile.h\"&#include \"forms/Form.h\"&#include <QChartView>|"
  "app|app/Foo.cpp|#include \"storage/Csv.h\"|app/ may include only ui/, forms/, storage/DataFolder.h, storage/BudgetFile.h, Qt and the standard library: app/Foo.cpp includes storage/Csv.h"
  "app|app/Foo.cpp|#include <ledger/Amount.h>|app/ may include only ui/, forms/, storage/DataFolder.h, storage/BudgetFile.h, Qt and the standard library: app/Foo.cpp includes <ledger/Amount.h>"
  "app|app/Foo.cpp|#include \"storage/BudgetFile.h\"&#include <storage/DataFolder.h>|"
  "app|app/Foo.cpp|#include \"ui/Budgdata.h\"&#include <QApplication>|"
)

set(failures "")
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 layer)
  list(GET fields 1 file)
  list(GET fields 2 includes)
  list(LENGTH fields count)
  set(refusal "")
  if(count GREATER 3)
    list(GET fields 3 refusal)
  endif()
  string(REPLACE "&" "\n" text "${includes}")
  set(tree "${WORK}/${index}")
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/${file}" "${text}\nint x;\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DLAYER=${layer} "-DSOURCE_DIR=${tree}"
                          "-DSTAMP=${tree}/checked" -P "${CHECK}"
                  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
  if(refusal STREQUAL "")
    if(NOT result EQUAL 0 OR NOT EXISTS "${tree}/checked")
      string(APPEND failures "case ${index} (${includes}) was refused:\n${errors}\n")
    endif()
  else()
    string(FIND "${errors}" "${refusal}\n" at)
    if(result EQUAL 0 OR at EQUAL -1 OR EXISTS "${tree}/checked")
      string(APPEND failures "case ${index} (${includes}) did not fail with \"${refusal}\":\n${errors}\n")
    endif()
  endif()
  math(EXPR index "${index} + 1")
endforeach()
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
