# Which folders of the address book each of its libraries sees, as the
# compiler finds headers with the include directories the build gives that
# library: its own folder and those of the libraries it links, nothing else.
# For every library and every folder a probe asks __has_include for a header
# of that folder (one whose name no other folder has) and must get the answer
# the table below gives. So a link added the wrong way (search linking
# editing, core linking ui) fails here by name, as a feature folder added
# under app/features/ is probed as soon as it is there.
#
#   cmake -DCXX=<compiler> -DAPP_DIR=<app folder> -DWORK=<empty folder>
#         -DLIBRARIES=<name|...> -DINCLUDES_<name>=<dir|dir|...> ...
#         -P library_directions_test.cmake
#
# <name> is a library's folder under app/ with "/" as "_" (core, ui, main,
# features_search, ...); its include directories are joined by "|".
cmake_minimum_required(VERSION 3.22)

foreach(variable CXX APP_DIR WORK LIBRARIES)
  if(NOT ${variable})
    message(FATAL_ERROR "library_directions_test.cmake: ${variable} is not set")
  endif()
endforeach()

# The folders that are libraries: the fixed ones and every feature.
set(folders core office ui main)
file(GLOB features LIST_DIRECTORIES true RELATIVE "${APP_DIR}" "${APP_DIR}/features/*")
foreach(feature IN LISTS features)
  if(IS_DIRECTORY "${APP_DIR}/${feature}")
    list(APPEND folders "${feature}")
  endif()
endforeach()

# What each library may see besides its own folder: core nothing of the
# address book's windows, office nothing, ui core, a feature ui and core
# (letters the word processor too), main everything.
function(allowed folder out)
  if(folder STREQUAL "core" OR folder STREQUAL "office")
    set(seen "")
  elseif(folder STREQUAL "ui")
    set(seen core)
  elseif(folder STREQUAL "main")
    set(seen ${folders})
  elseif(folder STREQUAL "features/letters")
    set(seen ui core office)
  else()
    set(seen ui core)
  endif()
  set(${out} ${folder} ${seen} PARENT_SCOPE)
endfunction()

# A header for each folder whose name no other folder has (compared without
# case, so that settings.h does not stand for Settings.h).
set(all_headers "")
foreach(folder IN LISTS folders)
  file(GLOB headers RELATIVE "${APP_DIR}/${folder}" "${APP_DIR}/${folder}/*.h")
  set(headers_${folder} ${headers})
  foreach(header IN LISTS headers)
    string(TOLOWER "${header}" lower)
    list(APPEND all_headers "${lower}")
  endforeach()
endforeach()
foreach(folder IN LISTS folders)
  set(probe_${folder} "")
  list(SORT headers_${folder})
  foreach(header IN LISTS headers_${folder})
    string(TOLOWER "${header}" lower)
    string(REPLACE "." "\\." pattern "${lower}")
    set(copies ${all_headers})
    list(FILTER copies INCLUDE REGEX "^${pattern}$")
    list(LENGTH copies count)
    if(count EQUAL 1)
      set(probe_${folder} "${header}")
      break()
    endif()
  endforeach()
  if(NOT probe_${folder})
    message(FATAL_ERROR "app/${folder} has no header of a name of its own to probe it with")
  endif()
endforeach()

string(REPLACE "|" ";" libraries "${LIBRARIES}")
set(failures "")
set(probes 0)
file(REMOVE_RECURSE "${WORK}")
foreach(folder IN LISTS folders)
  string(REPLACE "/" "_" name "${folder}")
  list(FIND libraries "${name}" known)
  if(known EQUAL -1)
    list(APPEND failures "app/${folder} is a folder of the address book but no library of its build")
    continue()
  endif()
  allowed(${folder} seen)
  set(source "")
  foreach(other IN LISTS folders)
    set(header "${probe_${other}}")
    list(FIND seen "${other}" may)
    if(may EQUAL -1)
      string(APPEND source "#if __has_include(\"${header}\")\n#error \"sees ${header} of app/${other}\"\n#endif\n")
    else()
      string(APPEND source "#if !__has_include(\"${header}\")\n#error \"does not see ${header} of app/${other}\"\n#endif\n")
    endif()
    math(EXPR probes "${probes} + 1")
  endforeach()
  # The probe lies apart from the address book, so that only the include
  # directories can find a header.
  set(probe "${WORK}/${name}.cpp")
  file(WRITE "${probe}" "${source}")
  string(REPLACE "|" ";" includes "${INCLUDES_${name}}")
  # Only the address book's own folders count; the system's folders stay out
  # (-nostdinc), where search.h is a header of the C library.
  set(flags "")
  foreach(dir IN LISTS includes)
    string(FIND "${dir}/" "${APP_DIR}/" at)
    if(at EQUAL 0)
      list(APPEND flags "-I${dir}")
    endif()
  endforeach()
  execute_process(COMMAND "${CXX}" -std=c++20 -E -nostdinc ${flags} "${probe}"
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(REGEX MATCHALL "error: #error \"[^\"]*\"" said "${err}")
    if(said)
      string(REPLACE "error: #error " "" said "${said}")
      string(REPLACE ";" "\n    " said "${said}")
      list(APPEND failures "the library of app/${folder}:\n    ${said}")
    else()
      list(APPEND failures "the probe of app/${folder} did not run:\n${err}")
    endif()
  endif()
endforeach()

if(failures)
  string(REPLACE ";" "\n" listed "${failures}")
  message(FATAL_ERROR "${listed}")
endif()
list(LENGTH folders count)
message(STATUS "library directions: ${count} libraries, ${probes} probes, each sees what it may and no more")
