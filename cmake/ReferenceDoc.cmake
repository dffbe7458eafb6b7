# The reference page docs/reference.md, checked: the generator kel_reference writes it from the
# program's own tables into OUT, and the committed page must be that text (CommittedPage.cmake
# names every line where they differ).
# Usage: cmake -DGENERATOR=<kel_reference> -DROOT=<source dir> -DOUT=<page to write>
#              -DCOMMITTED=<page to compare with> -P ReferenceDoc.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT GENERATOR OR NOT ROOT OR NOT OUT OR NOT COMMITTED)
  message(FATAL_ERROR "ReferenceDoc: GENERATOR, ROOT, OUT and COMMITTED must be set")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/CommittedPage.cmake")
file(REMOVE "${OUT}")
execute_process(COMMAND "${GENERATOR}" "${OUT}" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS "${OUT}")
  message(FATAL_ERROR "ReferenceDoc: ${GENERATOR} failed (${rc}): ${err}")
endif()
file(READ "${OUT}" page)
kel_check_committed(ReferenceDoc "${COMMITTED}" "${page}" "${OUT}"
                    "build/tools/kel_reference docs/reference.md (from the source root)")
