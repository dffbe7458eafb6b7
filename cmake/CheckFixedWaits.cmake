# Fixed-wait check, run as a test: a test that waits a fixed time for the program and then asserts
# passes on an idle machine and fails on a busy one, where the toolkit's idle work, a timer, a
# window or a process comes later. In test sources (files named *_test.cpp, *_test.py, *_test.sh
# and everything under testsupport/) every fixed wait (PumpFor, usleep, sleep_for, sleep_until,
# nanosleep, sleep, Sleep, a shell's `sleep N`) fails the check unless a comment on its line or on
# one of the two lines above says "fixed wait:" and why time itself is right there (the pause
# between two looks of a condition wait, a check that something does not happen, a stand-in slow
# on purpose, the elapsed time being what is measured). Everything else waits for its condition
# with a generous deadline (KitWindowTest::WaitFor, PumpUntil). There are no exemptions.
# Usage: cmake -DROOT=<source dir> -P CheckFixedWaits.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT OR NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "CheckFixedWaits: ROOT must be the source dir")
endif()

file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/*.cpp" "${ROOT}/*.hpp" "${ROOT}/*.py" "${ROOT}/*.sh")
include(${CMAKE_CURRENT_LIST_DIR}/SourceLines.cmake)
set(tests "")
foreach(file IN LISTS sources)
  if(file MATCHES "(^|/)build[^/]*/" OR file MATCHES "(^|/)\\.")
    continue()
  endif()
  if(file MATCHES "_test\\.(cpp|py|sh)$" OR file MATCHES "^testsupport/")
    list(APPEND tests "${file}")
  endif()
endforeach()

set(call "(^|[^A-Za-z0-9_])(PumpFor|usleep|sleep_for|sleep_until|nanosleep|sleep|Sleep)[ \t]*\\(")
set(shellSleep "(^|[;&|(][ \t]*|^[ \t]*)sleep[ \t]+[0-9.$]")
set(bare 0)
foreach(file IN LISTS tests)
  file(READ "${ROOT}/${file}" text)
  if(NOT text MATCHES "[Ss]leep|PumpFor")
    continue()
  endif()
  set(script FALSE)
  if(file MATCHES "\\.(py|sh)$")
    set(script TRUE)
  endif()
  kel_source_lines("${text}" text)
  set(before1 "")
  set(before2 "")
  set(number 0)
  foreach(line IN LISTS text)
    math(EXPR number "${number} + 1")
    # Only code waits: a comment that names a wait is no wait.
    set(code "${line}")
    string(FIND "${code}" "//" at)
    if(at GREATER -1)
      string(SUBSTRING "${code}" 0 ${at} code)
    endif()
    if(script)
      string(FIND "${code}" "#" at)
      if(at GREATER -1)
        string(SUBSTRING "${code}" 0 ${at} code)
      endif()
    endif()
    string(REGEX REPLACE "^\\|" "" code "${code}")
    set(wait FALSE)
    if(code MATCHES "${call}")
      set(wait TRUE)
    elseif(script AND code MATCHES "${shellSleep}")
      set(wait TRUE)
    endif()
    if(wait AND NOT "${before2}\n${before1}\n${line}" MATCHES "fixed wait:[ \t]*[A-Za-z]")
      message(SEND_ERROR "${file}:${number}: a fixed wait; wait for the condition itself with a generous "
                         "deadline (WaitFor, PumpUntil), or say why time itself is right in a comment "
                         "\"fixed wait: <reason>\" on its line or the two above")
      math(EXPR bare "${bare} + 1")
    endif()
    set(before2 "${before1}")
    set(before1 "${line}")
  endforeach()
endforeach()

if(bare GREATER 0)
  message(FATAL_ERROR "CheckFixedWaits: ${bare} fixed wait(s) in tests without their reason")
endif()
