# Refuses an include in the address book that names its way to a header by a
# path instead of going through the include directories its library has.
# Each library's folder is its one include directory, so a header of a
# library it does not link is not found; but the compiler first looks beside
# the including file, so "../search/search.h" from features/groups/ would
# compile all the same. So no include of the address book may climb with
# "..", go through ".", or start at the root.
#
#   cmake -DAPP_DIR=<app folder> [-DSTAMP=<file>] -P CheckIncludes.cmake
#
# Lists every refused include as "file:line: ... (reason)" and fails; on
# success touches STAMP, if given, so the build runs it only after a change.
cmake_minimum_required(VERSION 3.22)

if(NOT APP_DIR)
  message(FATAL_ERROR "CheckIncludes.cmake: APP_DIR is not set")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false "${APP_DIR}/*.h" "${APP_DIR}/*.hpp" "${APP_DIR}/*.cpp")
list(SORT files)

set(refused "")
set(checked 0)
foreach(file ${files})
  file(READ "${file}" text)
  # One list element per line: semicolons and square brackets would split
  # or join elements of a CMake list, so they are taken out first.
  string(REPLACE ";" " " text "${text}")
  string(REPLACE "[" " " text "${text}")
  string(REPLACE "]" " " text "${text}")
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  file(RELATIVE_PATH shown "${APP_DIR}" "${file}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include(_next)?[ \t]*[<\"]([^\">]*)[\">]")
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    string(STRIP "${CMAKE_MATCH_2}" path)
    set(reason "")
    if(path MATCHES "^/" OR path MATCHES "^[A-Za-z]:")
      set(reason "an absolute path")
    elseif(path MATCHES "(^|/)\\.\\.(/|$)")
      set(reason "climbs out of the including folder with ..")
    elseif(path MATCHES "(^|/)\\.(/|$)")
      set(reason "a path through .")
    endif()
    if(reason)
      string(STRIP "${line}" shownLine)
      list(APPEND refused "${shown}:${number}: ${shownLine} (${reason})")
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "CheckIncludes.cmake: no include found under ${APP_DIR}")
endif()
if(refused)
  list(LENGTH refused count)
  string(REPLACE ";" "\n  " listed "${refused}")
  message(FATAL_ERROR
    "${count} include(s) of the address book name a header by a path; name it by its file name, found "
    "through the include directories of the libraries its own library links:\n  ${listed}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
