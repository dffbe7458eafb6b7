# The layout page docs/layout.md, generated: one table row per folder of KEL_LAYERS
# (cmake/Layers.cmake) in layer order, each with its line of cmake/LayerDescriptions.txt. The
# folder list lives in Layers.cmake alone; a layer with no description, a description of a folder
# that is no layer, a folder described twice, or a description that is empty, longer than 200
# characters or holds a "|" (it would split the table row) fails, naming the folder, and writes
# nothing. With COMMITTED set, the page written to OUT is compared with that file and every line
# where they differ is named.
# Usage: cmake -DROOT=<source dir> -DOUT=<page to write> [-DDESCRIPTIONS=<file>]
#              [-DCOMMITTED=<page to compare with>] -P LayoutDoc.cmake
# Regenerate the committed page from the source root: cmake -DROOT=. -DOUT=docs/layout.md -P cmake/LayoutDoc.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT OR NOT OUT)
  message(FATAL_ERROR "LayoutDoc: ROOT and OUT must be set")
endif()
if(NOT DESCRIPTIONS)
  set(DESCRIPTIONS "${ROOT}/cmake/LayerDescriptions.txt")
endif()
if(NOT EXISTS "${DESCRIPTIONS}")
  message(FATAL_ERROR "LayoutDoc: the descriptions file ${DESCRIPTIONS} is missing")
endif()
include("${ROOT}/cmake/Layers.cmake")
if(NOT KEL_LAYERS)
  message(FATAL_ERROR "LayoutDoc: ${ROOT}/cmake/Layers.cmake sets no KEL_LAYERS")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/CommittedPage.cmake")

set(errors "")
file(READ "${DESCRIPTIONS}" rest)
set(lineNo 0)
while(NOT rest STREQUAL "")
  take_line(rest line)
  math(EXPR lineNo "${lineNo} + 1")
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  string(REGEX MATCH "^([^ \t]+)(.*)$" _ "${line}")
  set(folder "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" desc)
  set(where "${DESCRIPTIONS}:${lineNo}")
  kel_folder_id(id "${folder}")
  if(NOT folder IN_LIST KEL_LAYERS)
    string(APPEND errors "  ${where}: ${folder} is no folder of KEL_LAYERS (cmake/Layers.cmake)\n")
  elseif(DEFINED SEEN_${id})
    string(APPEND errors "  ${where}: ${folder} is described twice (first at line ${SEEN_${id}})\n")
  elseif(desc STREQUAL "")
    string(APPEND errors "  ${where}: ${folder} has an empty description\n")
  else()
    string(LENGTH "${desc}" len)
    string(FIND "${desc}" "|" bar)
    if(len GREATER 200)
      string(APPEND errors "  ${where}: the description of ${folder} is ${len} characters long (at most 200)\n")
    elseif(NOT bar EQUAL -1)
      string(APPEND errors "  ${where}: the description of ${folder} holds a \"|\"\n")
    else()
      set(DESC_${id} "${desc}")
    endif()
  endif()
  if(NOT DEFINED SEEN_${id})
    set(SEEN_${id} ${lineNo})
  endif()
endwhile()
foreach(folder IN LISTS KEL_LAYERS)
  kel_folder_id(id "${folder}")
  if(NOT DEFINED SEEN_${id})
    string(APPEND errors "  ${DESCRIPTIONS}: no description of the layer ${folder}\n")
  endif()
endforeach()
if(NOT errors STREQUAL "")
  message(FATAL_ERROR "LayoutDoc: ${OUT} not written:\n${errors}")
endif()

set(page [=[
# Layout

This page is generated from `cmake/Layers.cmake` (the folders and their order) and
`cmake/LayerDescriptions.txt` (a line on each) by `cmake/LayoutDoc.cmake`; do not edit it by hand.
Regenerate it from the source root with `cmake -DROOT=. -DOUT=docs/layout.md -P cmake/LayoutDoc.cmake`.
The test `LayoutDoc` fails when it differs from what the generator writes.

| folder | what it holds |
|---|---|
]=])
foreach(folder IN LISTS KEL_LAYERS)
  kel_folder_id(id "${folder}")
  string(APPEND page "| `${folder}/` | ${DESC_${id}} |\n")
endforeach()
string(APPEND page [=[

The table lists the folders in their layer order: a library links only libraries of the folders
above it in the table, which configuring checks, and a file includes only its own folder's headers
and those of the libraries its library links (topology, say, only base and io); tests, the test
support and the programs may include any folder above theirs, tests the test support too. The test
`LayoutIncludes` fails on an include that points the other way, and on a folder of more than 45
code files (`.cpp`, `.hpp`, `.h`, `.c`, tests included): a folder that grows past that is split by
topic into sub-folders, each a library of its own in the layer order. Tests sit beside the code as
`name_test.cpp`; their fixtures are under `testdata/` (small fixtures of the tests) and their
helpers under `testsupport/`. `cmake/` holds the CMake helpers (`kel_add_library`,
`kel_add_tests`, the header self-containment check, the layout check and this page's generator).
]=])
file(WRITE "${OUT}" "${page}")

if(COMMITTED)
  kel_check_committed(LayoutDoc "${COMMITTED}" "${page}" "${OUT}"
                      "cmake -DROOT=. -DOUT=docs/layout.md -P cmake/LayoutDoc.cmake")
endif()
