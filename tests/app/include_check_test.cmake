# The address book's include check against trees made here: a tree whose
# includes go through the include directories passes; each include by a path
# fails the check, which names the file, the line and the include. The files
# are written at test time, so the project holds no file with such an
# include.
#
#   cmake -DCHECKER=<app/CheckIncludes.cmake> -DWORK=<empty folder> -P include_check_test.cmake
cmake_minimum_required(VERSION 3.22)

set(failures "")

# Writes a tree with a clean feature plus `file` holding `line`, runs the
# check and returns its exit code and output.
function(run_check name file line rc_var out_var)
  set(root "${WORK}/${name}")
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/features/search/search.cpp"
       "#include \"search.h\"\n\n#include <QDialog>\n#include \"AppContext.h\"\n#include \"store/StoreTable.h\"\n"
       "#include \"ui/ErrorGuard.h\"\n#include \"ui_search.h\"\nint x[2]; // [brackets]; and semicolons\n")
  file(WRITE "${root}/features/search/search.h" "#pragma once\n#include <memory>\n")
  if(file)
    file(WRITE "${root}/${file}" "// line 1\n// line 2\n${line}\n")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DAPP_DIR=${root} -P ${CHECKER}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${rc_var} "${rc}" PARENT_SCOPE)
  set(${out_var} "${out}${err}" PARENT_SCOPE)
endfunction()

run_check(clean "" "" rc out)
if(NOT rc EQUAL 0)
  list(APPEND failures "a clean tree was refused:\n${out}")
endif()

# file | include line | what the message must name
set(cases
  "features/groups/Reach.cpp|#include \"../search/search.h\"|climbs out"
  "features/groups/Up.h|#include \"../../main/main.h\"|climbs out"
  "ui/Back.cpp|#include \"..\\features\\search\\search.h\"|climbs out"
  "core/Spaced.cpp|  #  include   \"../ui/AnsiText.h\"|climbs out"
  "core/Angle.cpp|#include <../main/Program.h>|climbs out"
  "main/Root.cpp|#include \"/work/app/features/search/search.h\"|absolute path"
  "office/Dot.cpp|#include \"./Automation.h\"|path through .")
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  list(GET parts 2 reason)
  string(MAKE_C_IDENTIFIER "${file}" name)
  run_check(${name} "${file}" "${line}" rc out)
  string(STRIP "${line}" stripped)
  string(REPLACE "\\" "/" stripped "${stripped}")
  if(rc EQUAL 0)
    list(APPEND failures "${file}: '${line}' passed the check")
  elseif(NOT out MATCHES "${file}:3: " OR NOT out MATCHES "${reason}")
    list(APPEND failures "${file}: '${line}' refused without naming ${file}:3 and '${reason}':\n${out}")
  else()
    string(FIND "${out}" "${stripped}" at)
    if(at EQUAL -1)
      list(APPEND failures "${file}: the message does not show the include '${stripped}':\n${out}")
    endif()
  endif()
endforeach()

if(failures)
  string(REPLACE ";" "\n" listed "${failures}")
  message(FATAL_ERROR "${listed}")
endif()
list(LENGTH cases count)
message(STATUS "include check: a clean tree passes, ${count} includes by a path are refused")
