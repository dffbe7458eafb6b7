# Layout check, run as a test: every include of the tree points down. A file of a product library
# folder includes headers of its own folder and of the folders its library links; tests, the test
# support and the programs above it include any folder of the layers before theirs, and tests the
# test support too (the layers: cmake/Layers.cmake; the links: layout_links.txt, written at
# configure time).
# No folder holds more than KEL_FOLDER_MAX_FILES code files (.cpp, .hpp, .h, .c; tests included),
# but those of KEL_FOLDERS_WAITING_SPLIT below.
# Usage: cmake -DROOT=<source dir> -DLINKS=<build dir>/layout_links.txt -P CheckLayout.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT OR NOT LINKS)
  message(FATAL_ERROR "CheckLayout: ROOT and LINKS must be set")
endif()
if(NOT EXISTS "${LINKS}")
  message(FATAL_ERROR "CheckLayout: ${LINKS} is missing; configure the build first")
endif()
include("${ROOT}/cmake/Layers.cmake")

# A folder over this many code files is split by topic into sub-folders, each a library of its
# own in the layer list.
set(KEL_FOLDER_MAX_FILES 45)
# The folders still over the limit, each waiting for its split into topics. Take a folder off the
# list once it is split: the check fails on a listed folder that no longer needs its place here.
set(KEL_FOLDERS_WAITING_SPLIT
  ktools/fem
  translators/abaqus
  bench)

file(STRINGS "${LINKS}" linkLines)
foreach(line IN LISTS linkLines)
  string(REPLACE "|" ";" parts "${line}")
  list(GET parts 0 folder)
  list(SUBLIST parts 1 -1 allowed)
  kel_folder_id(id "${folder}")
  set(ALLOW_${id} ${allowed})
endforeach()
list(FIND KEL_LAYERS "${KEL_LAYERS_OPEN_FROM}" openFrom)

set(tops "")
foreach(layer IN LISTS KEL_LAYERS)
  string(REGEX REPLACE "/.*$" "" top "${layer}")
  list(APPEND tops "${top}")
endforeach()
list(REMOVE_DUPLICATES tops)

set(violations 0)

# Every top folder of the tree that holds code is a layer. A build tree inside the source tree
# (any name: build, build-rel, out...) is known by its CMakeCache.txt and holds generated code.
file(GLOB entries RELATIVE "${ROOT}" "${ROOT}/*")
foreach(e IN LISTS entries)
  if(IS_DIRECTORY "${ROOT}/${e}" AND NOT e IN_LIST tops AND NOT e MATCHES "^(build|cmake|docs|testdata|\\..*)$"
     AND NOT EXISTS "${ROOT}/${e}/CMakeCache.txt")
    file(GLOB_RECURSE code "${ROOT}/${e}/*.cpp" "${ROOT}/${e}/*.hpp" "${ROOT}/${e}/*.h" "${ROOT}/${e}/*.c")
    if(code)
      message("layout: ${e}/ holds code but is in no layer")
      math(EXPR violations "${violations} + 1")
    endif()
  endif()
endforeach()

set(files 0)
set(folders "")
foreach(top IN LISTS tops)
  file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${top}/*.cpp" "${ROOT}/${top}/*.hpp" "${ROOT}/${top}/*.h"
       "${ROOT}/${top}/*.c")
  foreach(rel IN LISTS found)
    math(EXPR files "${files} + 1")
    get_filename_component(dir "${rel}" DIRECTORY)
    kel_folder_id(did "d_${dir}")
    if(NOT DEFINED COUNT_${did})
      set(COUNT_${did} 0)
      list(APPEND folders "${dir}")
    endif()
    math(EXPR COUNT_${did} "${COUNT_${did}} + 1")
    if(NOT DEFINED LAYER_${did})
      kel_layer_of(LAYER_${did} "${dir}")
    endif()
    set(own "${LAYER_${did}}")
    if(own STREQUAL "")
      message("layout: ${rel} is in no layer")
      math(EXPR violations "${violations} + 1")
      continue()
    endif()
    list(FIND KEL_LAYERS "${own}" ownIndex)
    kel_folder_id(ownId "${own}")
    set(isTest FALSE)
    if(rel MATCHES "_test\\.(cpp|c)$")
      set(isTest TRUE)
    endif()
    set(open FALSE)
    if(isTest OR ownIndex GREATER_EQUAL openFrom)
      set(open TRUE)
    endif()
    file(STRINGS "${ROOT}/${rel}" incs REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS incs)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" inc "${line}")
      if(NOT inc MATCHES "/")
        continue()  # a header beside the file
      endif()
      string(REGEX REPLACE "/.*$" "" incTop "${inc}")
      if(NOT incTop IN_LIST tops)
        continue()  # not one of ours
      endif()
      get_filename_component(incDir "${inc}" DIRECTORY)
      kel_folder_id(iid "d_${incDir}")
      if(NOT DEFINED LAYER_${iid})
        kel_layer_of(LAYER_${iid} "${incDir}")
      endif()
      set(target "${LAYER_${iid}}")
      set(ok FALSE)
      if(target STREQUAL own)
        set(ok TRUE)
      elseif(NOT target STREQUAL "")
        list(FIND KEL_LAYERS "${target}" targetIndex)
        if(open)
          if(targetIndex LESS ownIndex OR (isTest AND target MATCHES "^testsupport"))
            set(ok TRUE)
          endif()
        elseif(target IN_LIST ALLOW_${ownId})
          set(ok TRUE)
        endif()
      endif()
      if(NOT ok)
        message("layout: ${rel} includes \"${inc}\", which ${own}/ may not use")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

# The size of each folder.
set(crowded 0)
foreach(dir IN LISTS folders)
  kel_folder_id(did "d_${dir}")
  if(COUNT_${did} GREATER KEL_FOLDER_MAX_FILES AND NOT dir IN_LIST KEL_FOLDERS_WAITING_SPLIT)
    message("layout: ${dir}/ holds ${COUNT_${did}} code files (at most ${KEL_FOLDER_MAX_FILES}): split it by topic into sub-folders")
    math(EXPR crowded "${crowded} + 1")
  endif()
endforeach()
foreach(dir IN LISTS KEL_FOLDERS_WAITING_SPLIT)
  kel_folder_id(did "d_${dir}")
  if(NOT DEFINED COUNT_${did} OR NOT COUNT_${did} GREATER KEL_FOLDER_MAX_FILES)
    message("layout: ${dir}/ is on the list of folders waiting for their split but is not over ${KEL_FOLDER_MAX_FILES} code files: take it off the list")
    math(EXPR crowded "${crowded} + 1")
  endif()
endforeach()

if(violations GREATER 0 OR crowded GREATER 0)
  message(FATAL_ERROR "layout: ${violations} include(s) point the wrong way, ${crowded} folder(s) out of size")
endif()
message("layout: every include of the ${files} files points down; no folder holds more than ${KEL_FOLDER_MAX_FILES} code files but the ones waiting for their split")
