# Refuses an include in the engine that names its way into another layer's
# folder instead of going through the include paths the layer's target has.
# The include paths alone enforce the direction of the layers (a layer sees
# only the folders of the layers below it), but a relative path such as
# "../index/IndexList.h" from storage/ compiles all the same, because the
# compiler first looks beside the including file. So every include of the
# engine's own headers must be a bare file name (the layer's own inner
# headers, or those of a layer below, found through the include paths) or
# "store/<file>" (a public header); no include may climb with "..", start
# at the root, or begin with a folder of the engine's tree.
#
#   cmake -DENGINE_DIR=<engine folder> [-DSTAMP=<file>] -P CheckIncludes.cmake
#
# Lists every refused include as "file:line: ... (reason)" and fails; on
# success touches STAMP, if given, so the build runs it only after a change.
cmake_minimum_required(VERSION 3.22)

if(NOT ENGINE_DIR)
  message(FATAL_ERROR "CheckIncludes.cmake: ENGINE_DIR is not set")
endif()

# The first folder of an include path that reaches into the engine's tree.
set(engine_folders base codec storage index dataset query table src include engine)

file(GLOB_RECURSE files LIST_DIRECTORIES false
  "${ENGINE_DIR}/src/*.h" "${ENGINE_DIR}/src/*.hpp" "${ENGINE_DIR}/src/*.cpp" "${ENGINE_DIR}/src/*.inc"
  "${ENGINE_DIR}/include/*.h" "${ENGINE_DIR}/include/*.hpp" "${ENGINE_DIR}/include/*.inc")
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
  file(RELATIVE_PATH shown "${ENGINE_DIR}" "${file}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include(_next)?[ \t]*([<\"])([^\">]*)[\">]")
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    set(quote "${CMAKE_MATCH_2}")
    set(path "${CMAKE_MATCH_3}")
    string(STRIP "${path}" path)
    set(reason "")
    string(REPLACE "/" ";" parts "${path}")
    list(GET parts 0 first)
    list(LENGTH parts depth)
    if(path MATCHES "^/" OR path MATCHES "^[A-Za-z]:")
      set(reason "an absolute path")
    elseif("${path}" MATCHES "(^|/)\\.\\.(/|$)")
      set(reason "climbs out of the including folder with ..")
    elseif("${path}" MATCHES "(^|/)\\.(/|$)")
      set(reason "a path through .")
    elseif(first IN_LIST engine_folders)
      set(reason "reaches the engine's folder '${first}' by a path")
    elseif(quote STREQUAL "\"" AND depth GREATER 1 AND NOT (depth EQUAL 2 AND first STREQUAL "store"))
      set(reason "an engine header is named by its file name or as store/<file>")
    endif()
    if(reason)
      string(STRIP "${line}" shownLine)
      list(APPEND refused "${shown}:${number}: ${shownLine} (${reason})")
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "CheckIncludes.cmake: no include found under ${ENGINE_DIR}/src and ${ENGINE_DIR}/include")
endif()
if(refused)
  list(LENGTH refused count)
  string(REPLACE ";" "\n  " listed "${refused}")
  message(FATAL_ERROR
    "${count} include(s) of the engine reach another layer's folder by a path; include a public header as "
    "store/<file> or an inner one by its file name, through the layer's include paths:\n  ${listed}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
