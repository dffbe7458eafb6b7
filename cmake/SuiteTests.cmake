# The ctest tests of a gtest program whose suites each run in one process (kel_discover_gtests
# SUITE_PROCESSES), written after the program is built: it lists its tests and writes to CTEST_FILE
# one test "<suite>.*" for each suite, run with --gtest_filter=<suite>.*.
#
#   cmake -D TEST_EXECUTABLE=... -D TEST_WORKING_DIR=... -D CTEST_FILE=...
#         [-D EXCLUDE_FILTER=a.*:b.c]     tests registered elsewhere (one-process filters), left out
#         [-D PER_TEST=s1;s2]             suites whose tests keep a process each, left out; each must
#                                         be in the program, so that a renamed suite is not lost
#         [-D MAY_SKIP=s1;s2]             suites of a source that may skip a test, left out (also
#                                         as an instance "<prefix>/s1" or a typed "s1/<n>")
#         [-D TEST_EXECUTOR=launcher;arg;...] the words each test's command starts with
#         [-D TEST_PROPERTIES=name;value;...] [-D TEST_TIMEOUT=seconds] [-D TIMEOUT_EACH=seconds]
#         [-D DISCOVERY_TIMEOUT=seconds] -P SuiteTests.cmake
#
# A suite of n tests gets TEST_TIMEOUT + (n - 1) * TIMEOUT_EACH seconds: the first test the limit
# of one, each further test a share of its own, so that a hang still ends the run.
# A test that skips fails its suite's test: the suites of a source that may skip a test (GTEST_SKIP)
# run a process for each test, where a skip shows as one; a skip elsewhere would otherwise pass
# unseen with the rest of its suite.
# A test named DISABLED_ does not run in its suite's process; it is registered as a disabled test
# of its own (as gtest_discover_tests does), so that ctest's count of disabled tests still shows it.
cmake_minimum_required(VERSION 3.25)

foreach(var TEST_EXECUTABLE TEST_WORKING_DIR CTEST_FILE)
  if("${${var}}" STREQUAL "")
    message(FATAL_ERROR "SuiteTests.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT DISCOVERY_TIMEOUT)
  set(DISCOVERY_TIMEOUT 60)
endif()
if(NOT TEST_TIMEOUT)
  set(TEST_TIMEOUT 1500)
endif()
if(NOT TIMEOUT_EACH)
  set(TIMEOUT_EACH 30)
endif()

set(filter "")
if(NOT "${EXCLUDE_FILTER}" STREQUAL "")
  set(filter "--gtest_filter=-${EXCLUDE_FILTER}")
endif()
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests ${filter}
                WORKING_DIRECTORY "${TEST_WORKING_DIR}"
                TIMEOUT ${DISCOVERY_TIMEOUT}
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "SuiteTests.cmake: ${TEST_EXECUTABLE} --gtest_list_tests ${filter} failed (${rc}):\n"
                      "${listing}\n${errors}")
endif()

# The listing: a suite line "Suite." (a parameterized one followed by "  # TypeParam = ..."), then
# its tests, indented ("  Test" or "  Test/0  # GetParam() = ..."). Semicolons and brackets in
# the parameter comments are dropped with the comments, before the text becomes a list.
string(REGEX REPLACE "[ ]+#[^\n]*" "" listing "${listing}")
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(tests_${suite} "")
  elseif(line MATCHES "^  +([^ ]+)$" AND NOT suite STREQUAL "")
    list(APPEND tests_${suite} "${CMAKE_MATCH_1}")
  endif()
endforeach()

foreach(kept IN LISTS PER_TEST)
  list(FIND suites "${kept}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "SuiteTests.cmake: the suite ${kept}, kept a process for each test "
                        "(cmake/TestProcesses.cmake), is not a suite of ${TEST_EXECUTABLE}")
  endif()
endforeach()

# A bracket argument that no name or filter can close.
function(kel_quoted out text)
  set(eq "=")
  while("${text}" MATCHES "][${eq}]")
    string(APPEND eq "=")
  endwhile()
  set(${out} "[${eq}[${text}]${eq}]" PARENT_SCOPE)
endfunction()

set(properties "")
foreach(item IN LISTS TEST_PROPERTIES)
  kel_quoted(q "${item}")
  string(APPEND properties " ${q}")
endforeach()
kel_quoted(exe "${TEST_EXECUTABLE}")
set(executor "")
foreach(word IN LISTS TEST_EXECUTOR)
  kel_quoted(quoted "${word}")
  string(APPEND executor "${quoted} ")
endforeach()
set(exe "${executor}${exe}")
kel_quoted(dir "${TEST_WORKING_DIR}")

set(script "")
foreach(suite IN LISTS suites)
  set(skip FALSE)
  if(suite IN_LIST PER_TEST)
    set(skip TRUE)
  endif()
  foreach(may IN LISTS MAY_SKIP)
    if(suite STREQUAL may OR suite MATCHES "/${may}$" OR suite MATCHES "^${may}/")
      set(skip TRUE)
    endif()
  endforeach()
  if(skip)
    continue()
  endif()
  set(run 0)
  foreach(test IN LISTS tests_${suite})
    if(suite MATCHES "^DISABLED_" OR test MATCHES "^DISABLED_")
      string(REGEX REPLACE "^DISABLED_" "" shown_suite "${suite}")
      string(REGEX REPLACE "^DISABLED_" "" shown_test "${test}")
      kel_quoted(name "${shown_suite}.${shown_test}")
      kel_quoted(only "--gtest_filter=${suite}.${test}")
      string(APPEND script "add_test(${name} ${exe} ${only} --gtest_also_run_disabled_tests)\n"
                           "set_tests_properties(${name} PROPERTIES DISABLED TRUE WORKING_DIRECTORY ${dir})\n")
    else()
      math(EXPR run "${run} + 1")
    endif()
  endforeach()
  if(run EQUAL 0)
    continue()
  endif()
  math(EXPR limit "${TEST_TIMEOUT} + (${run} - 1) * ${TIMEOUT_EACH}")
  kel_quoted(name "${suite}.*")
  kel_quoted(only "--gtest_filter=${suite}.*")
  string(APPEND script "add_test(${name} ${exe} ${only})\n"
                       "set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${dir}${properties} TIMEOUT ${limit}\n"
                       "  FAIL_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
