# The engine's include check against trees made here: an engine whose
# includes go through the include paths passes; each include that names its
# way into another layer's folder fails the check, which names the file, the
# line and the include. The files are written at test time, so the project
# holds no file with such an include.
#
#   cmake -DCHECKER=<engine/CheckIncludes.cmake> -DWORK=<empty folder> -P include_check_test.cmake
cmake_minimum_required(VERSION 3.22)

set(failures "")

# Writes a tree with a clean storage layer plus `file` holding `line`, runs
# the check and returns its exit code and output.
function(run_check name file line rc_var out_var)
  set(root "${WORK}/${name}")
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/src/storage/TableStore.h" "#pragma once\n#include <cstdint>\n#include \"store/Codec.h\"\n")
  file(WRITE "${root}/src/storage/TableStore.cpp"
       "// a storage file\n#include \"TableStore.h\"\n\n#include <sys/stat.h>\n#include <cryptopp/aes.h>\n"
       "#include \"RecordCipher.h\"\n#include \"store/Errors.h\"\nint x[2]; // [brackets]; and semicolons\n")
  file(WRITE "${root}/include/base/store/Errors.h" "#pragma once\n#include <string>\n")
  if(file)
    file(WRITE "${root}/${file}" "// line 1\n// line 2\n${line}\n")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DENGINE_DIR=${root} -P ${CHECKER}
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
  "src/storage/Loop.cpp|#include \"../index/IndexList.h\"|climbs out"
  "src/storage/Loop.h|#include \"../../src/index/IndexList.h\"|climbs out"
  "src/storage/Back.cpp|#include \"..\\index\\IndexList.h\"|climbs out"
  "src/storage/Spaced.cpp|  #  include   \"../table/StoreTableCursor.h\"|climbs out"
  "src/codec/Up.cpp|#include \"../../include/table/store/StoreTable.h\"|climbs out"
  "src/storage/Folder.cpp|#include \"index/IndexList.h\"|folder 'index'"
  "src/storage/Source.cpp|#include \"src/index/IndexList.h\"|folder 'src'"
  "src/base/Angle.cpp|#include <table/store/StoreTable.h>|folder 'table'"
  "src/dataset/Engine.cpp|#include \"engine/src/storage/TableStore.h\"|folder 'engine'"
  "src/query/Deep.cpp|#include \"sub/Inner.h\"|store/<file>"
  "src/index/Root.cpp|#include \"/work/engine/src/table/StoreTableCursor.h\"|absolute path"
  "include/base/store/Public.h|#include \"../../../src/index/IndexList.h\"|climbs out"
  "src/storage/Dot.cpp|#include \"./TableStore.h\"|path through .")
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
