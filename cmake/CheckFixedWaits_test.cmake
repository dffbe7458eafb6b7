# The fixed-wait check (CheckFixedWaits.cmake) on small trees of one file each: a fixed wait of a
# test passes with its reason in a "fixed wait:" comment on its line or on one of the two lines
# above, and is refused, named by file and line, with none there, in C++, Python and shell tests
# and in test support; a wait named in a comment, a condition wait and product code are no
# fixed waits of a test.
# Usage: cmake -DROOT=<source dir> -DWORK=<scratch folder> -P CheckFixedWaits_test.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT OR NOT WORK)
  message(FATAL_ERROR "CheckFixedWaits_test: ROOT and WORK must be set")
endif()
set(failures 0)
include(${CMAKE_CURRENT_LIST_DIR}/CheckTestExpect.cmake)

# check(name path text wantPass expected): a scratch tree holding `path` with `text`, the check
# run on it; it must pass (or fail) and say `expected`.
function(check name path text wantPass expected)
  set(top "${WORK}/${name}")
  file(REMOVE_RECURSE "${top}")
  file(WRITE "${top}/${path}" "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${top} -P ${ROOT}/cmake/CheckFixedWaits.cmake
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  expect(${name} ${wantPass} "${expected}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

set(above "int v[2];\nconst char* s = \"\\\\\";\n")
check(pump_then_assert gui/a_display_test.cpp "${above}TEST(A, B) {\n  PumpFor(100);\n  EXPECT_TRUE(x);\n}\n" FALSE
      "gui/a_display_test.cpp:4: a fixed wait")
check(usleep_in_loop ktools/io/b_test.cpp "while (!done()) ::usleep(1000);\n" FALSE "ktools/io/b_test.cpp:1: a fixed wait")
check(sleep_for core/c_test.cpp "std::this_thread::sleep_for(std::chrono::milliseconds(5));\n" FALSE
      "core/c_test.cpp:1: a fixed wait")
check(python_sleep python/d_test.py "import time\ntime.sleep(0.5)\nassert done\n" FALSE "python/d_test.py:2: a fixed wait")
check(shell_sleep tools/e_test.sh "#!/bin/sh\nrun &\nsleep 2\ntest -f out\n" FALSE "tools/e_test.sh:3: a fixed wait")
check(support_header testsupport/windows/f.hpp "void Settle() { PumpFor(50); }\n" FALSE
      "testsupport/windows/f.hpp:1: a fixed wait")
check(reason_on_line gui/a_test.cpp "PumpFor(200);  // fixed wait: nothing may open\nEXPECT_FALSE(open);\n" TRUE "")
check(reason_above ktools/io/b_test.cpp "// fixed wait: the pause between two looks\n\nwhile (!done()) ::usleep(1000);\n" TRUE "")
check(reason_too_far ktools/io/b_test.cpp "// fixed wait: too far up\n\n\n::usleep(1000);\n" FALSE
      "ktools/io/b_test.cpp:4: a fixed wait")
check(reason_empty gui/a_test.cpp "PumpFor(200);  // fixed wait:\n" FALSE "gui/a_test.cpp:1: a fixed wait")
check(python_reason python/d_test.py "time.sleep(30)  # fixed wait: the stand-in is slow on purpose\n" TRUE "")
check(named_in_comment gui/a_test.cpp "// PumpFor(100) would race the idle refresh\nEXPECT_TRUE(WaitFor(done, \"x\"));\n"
      TRUE "")
check(condition_wait gui/a_test.cpp "EXPECT_TRUE(PumpUntil([&] { return shown; }));\n" TRUE "")
check(product_code gui/a.cpp "void Idle() { ::usleep(1000); }\n" TRUE "")

if(failures GREATER 0)
  message(FATAL_ERROR "CheckFixedWaits_test: ${failures} case(s) failed")
endif()
