# The exception check (CheckExceptions.cmake) on small trees of one file each: a catch-all of
# product code passes with its reason in a comment on its line or on one of the two lines above,
# and is refused, named by file and line, with none there; the lines above may hold semicolons,
# brackets and backslashes. A copy over a file in place is refused in product code by file and line.
# Tests, test support, benchmarks and fuzz drivers are not product code.
# Usage: cmake -DROOT=<source dir> -DWORK=<scratch folder> -P CheckExceptions_test.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT OR NOT WORK)
  message(FATAL_ERROR "CheckExceptions_test: ROOT and WORK must be set")
endif()
set(failures 0)
include(${CMAKE_CURRENT_LIST_DIR}/CheckTestExpect.cmake)

# check(name path text wantPass expected): a scratch tree holding the root's header and `path`
# with `text`, the check run on it; it must pass (or fail) and say `expected`.
function(check name path text wantPass expected)
  set(top "${WORK}/${name}")
  file(REMOVE_RECURSE "${top}")
  file(WRITE "${top}/ktools/base/except.hpp" "#pragma once\n")
  file(WRITE "${top}/${path}" "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${top} -P ${ROOT}/cmake/CheckExceptions.cmake
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  expect(${name} ${wantPass} "${expected}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

set(above "int v[2];\nconst char* s = \"\\\\\";\n")
set(silent "void f() {\n  try { g(); } catch (...) {\n  }\n}\n")
check(reason_on_line gui/a.cpp "void f() {\n  try { g(); } catch (...) {  // a toolkit handler\n  }\n}\n" TRUE "")
check(reason_above gui/a.cpp "// a thread's boundary\ntry { g(); }\ncatch(...) { }\n" TRUE "")
check(reason_too_far gui/a.cpp "// too far up\n\n\ntry { g(); } catch ( ... ) { }\n" FALSE
      "gui/a.cpp:4: catch (...) without a comment")
check(none_after_odd_lines python/b.cpp "${above}${silent}" FALSE "python/b.cpp:4: catch (...) without a comment")
check(none_in_header viewer/c.hpp "${silent}" FALSE "viewer/c.hpp:2: catch (...) without a comment")
check(specific_catch gui/a.cpp "try { g(); } catch (const std::exception&) { }\n" TRUE "")
foreach(path gui/a_test.cpp testsupport/a.cpp bench/a.cpp fuzz/a.cpp)
  string(MAKE_C_IDENTIFIER "${path}" id)
  check(not_product_${id} ${path} "${silent}" TRUE "")
endforeach()

# A copy over a file in place is refused in product code, named by file and line, however the
# options are spelt or spread over lines; a copy that may not replace a file, and one in a test, pass.
set(inPlace "void f() {\n  fs::copy_file(a, b,\n                fs::copy_options::overwrite_existing, ec);\n}\n")
check(copy_in_place translators/a.cpp "${inPlace}" FALSE "translators/a.cpp:3: a copy over a file in place")
check(update_in_place core/b.hpp "${above}auto o = std::filesystem::copy_options::update_existing;\n" FALSE
      "core/b.hpp:3: a copy over a file in place (update_existing)")
check(copy_new_file gui/a.cpp "void f() { fs::copy_file(a, b, ec); }\n" TRUE "")
check(copy_in_place_in_test gui/a_test.cpp "${inPlace}" TRUE "")

if(failures GREATER 0)
  message(FATAL_ERROR "CheckExceptions_test: ${failures} case(s) failed")
endif()
