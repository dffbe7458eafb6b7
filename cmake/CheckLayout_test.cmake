# The layout check (CheckLayout.cmake) on small trees that are right or wrong in one way each: a
# build tree inside the source tree, whatever its name, is no folder of code; a folder of code in
# no layer, an include that points up and a folder of more than 45 code files are refused, each
# named; a folder of 45, and sub-folders that hold more than 45 between them, pass.
# Usage: cmake -DROOT=<source dir> -DWORK=<scratch folder> -P CheckLayout_test.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT OR NOT WORK)
  message(FATAL_ERROR "CheckLayout_test: ROOT and WORK must be set")
endif()
set(failures 0)

# tree(name files...): a scratch source tree with the real layers, the files given as
# "path=text" (texts without ";", which would split the list; an empty links file: no library links another), and the check run on it; sets rc
# and out.
function(tree name)
  set(top "${WORK}/${name}")
  file(REMOVE_RECURSE "${top}")
  file(MAKE_DIRECTORY "${top}/cmake")
  file(COPY "${ROOT}/cmake/Layers.cmake" DESTINATION "${top}/cmake")
  foreach(item IN LISTS ARGN)
    string(FIND "${item}" "=" at)
    string(SUBSTRING "${item}" 0 ${at} path)
    math(EXPR from "${at} + 1")
    string(SUBSTRING "${item}" ${from} -1 text)
    file(WRITE "${top}/${path}" "${text}\n")
  endforeach()
  file(WRITE "${top}/links.txt" "")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${top} -DLINKS=${top}/links.txt -P ${ROOT}/cmake/CheckLayout.cmake
                  RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(rc "${code}" PARENT_SCOPE)
  set(out "${text}" PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/CheckTestExpect.cmake)

set(good "ktools/base/a.hpp=#pragma once" "ktools/io/b.cpp=#include \"ktools/io/b.hpp\"")
foreach(dir build build-rel out)
  tree(build_tree_${dir} ${good} "${dir}/CMakeCache.txt=# a build tree" "${dir}/generated/x.cpp=int x()")
  expect(build_tree_${dir} TRUE "points down")
endforeach()
tree(stray_folder ${good} "stray/x.cpp=int x()")
expect(stray_folder FALSE "stray/ holds code but is in no layer")
tree(include_up ${good} "ktools/base/c.cpp=#include \"kcl/kcl.hpp\"")
expect(include_up FALSE "ktools/base/c.cpp includes \"kcl/kcl.hpp\", which ktools/base/ may not use")

set(crowded "")
foreach(n RANGE 1 46)
  list(APPEND crowded "display/math/part${n}.hpp=#pragma once")
endforeach()
tree(crowded_folder ${good} ${crowded})
expect(crowded_folder FALSE "display/math/ holds 46 code files (at most 45)")
list(POP_BACK crowded)
tree(full_folder ${good} ${crowded})
expect(full_folder TRUE "no folder holds more than 45 code files")
set(split "")
foreach(n RANGE 1 30)
  list(APPEND split "display/math/part${n}.hpp=#pragma once" "display/math/sub/part${n}.hpp=#pragma once")
endforeach()
tree(split_folder ${good} ${split})
expect(split_folder TRUE "no folder holds more than 45 code files")

if(failures GREATER 0)
  message(FATAL_ERROR "CheckLayout_test: ${failures} case(s) failed")
endif()
