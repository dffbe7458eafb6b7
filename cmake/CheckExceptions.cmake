# Exception check, run as a test: every exception class of the product derives from
# KTools::ExceptBase (ktools/base/except.hpp), so that one handler of the root sees every failure
# of ours. A class of product code (no test, no test support, no benchmark or fuzz driver) fails
# the check when it derives from a standard exception directly, is named ...Error or
# ...Exception and has no base at all, or is thrown somewhere and has no base. The signals that are deliberately no failure (a stop the
# user asked for) and the few that cannot take the root are listed below with their reason.
# A catch-all (catch (...)) of product code fails the check unless a comment on its line or on
# one of the two lines above says why catching everything is right there; it has no exemptions.
# A copy over a file in place (std::filesystem's overwrite_existing or update_existing) fails it
# too, named by file and line: such copies go through the atomic write.
# Usage: cmake -DROOT=<source dir> -P CheckExceptions.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT OR NOT EXISTS "${ROOT}/ktools/base/except.hpp")
  message(FATAL_ERROR "CheckExceptions: ROOT must be the source dir")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/SourceLines.cmake)

# <file>|<class>: why it stays outside the root.
set(exempt
  # The root itself.
  "ktools/base/except.hpp|ExceptBase"
  # The user's Cancel in a progress window: no error handler may take it for a failure.
  "gui/app/kelvane_object.hpp|CancelException"
  # A playback's stop: no command's error handling may take it for its own.
  "kcl/language/kcl_support.hpp|KclPlaybackStopped"
  # The user's stop of a long read, mesh or run (KELCore::CancelException), and of a life
  # integration: the command that asked for the work ends with it, no error handler on the way.
  "ktools/io/platform.hpp|WorkCancelled"
  "fracture/growth/step_integrator.hpp|UserCancel"
  # A growth step without the point data its integration or prediction needs: the results and
  # growth-table commands say so in their own box, while the core's handlers of the root on the
  # same paths (the automatic growth's failed step, the playback's error report, the static
  # analysis' error box) would take it for a core error with a code it does not have.
  "fracture/growth/step_integrator.hpp|MissingData"
  "fracture/growth/step_predictor.hpp|MissingData"
  # Bases of the word errors, which are section read errors as well: a second ExceptBase in
  # them would make a handler of the root miss them.
  "mesh_common/template_params.hpp|FormatException"
  "fracture/front_fit/growth_plan.hpp|FormatException"
  # Out-parameters and jump buffers named like errors, never thrown.
  "gui/app/entry_options.hpp|KelOptionError"
  "gui/bcs/models/crop_panel_state.hpp|RetainedFileError"
  "gui/command_logic/image_writers.cpp|JpegError"
  "gui/kit/plots/plot_manager.cpp|JpegError")

file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/*.cpp" "${ROOT}/*.hpp")
set(product "")
foreach(file IN LISTS sources)
  if(NOT file MATCHES "(^|/)(build[^/]*|testsupport|bench|fuzz|testdata|docs)/" AND NOT file MATCHES "_test\\.cpp$"
     AND NOT file MATCHES "^\\.")
    list(APPEND product "${file}")
  endif()
endforeach()

# The names product code throws, each without its scopes: a class of one of them that has no
# base is an exception outside the root whatever it is named.
set(thrown "")
foreach(file IN LISTS product)
  file(STRINGS "${ROOT}/${file}" throws REGEX "throw +[A-Za-z_]")
  foreach(line IN LISTS throws)
    string(REGEX MATCHALL "throw +[A-Za-z_][A-Za-z_0-9:]*" hits "${line}")
    foreach(hit IN LISTS hits)
      string(REGEX REPLACE "^throw +([A-Za-z_0-9]+::)*" "" thrownName "${hit}")
      list(APPEND thrown "${thrownName}")
    endforeach()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES thrown)

set(violations 0)
foreach(file IN LISTS product)
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*(class|struct)[ \t]+[A-Za-z_0-9]+")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*(class|struct)[ \t]+([A-Za-z_0-9]+)[ \t]*(final[ \t]*)?([:{].*)?$")
      continue()
    endif()
    set(name "${CMAKE_MATCH_2}")
    set(rest "${CMAKE_MATCH_4}")
    set(bad "")
    if(rest MATCHES "^:[^{]*std::(exception|runtime_error|logic_error|invalid_argument|out_of_range|range_error)")
      set(bad "derives from a standard exception")
    elseif(name MATCHES "(Error|Exception)$" AND rest MATCHES "^{")
      set(bad "has no base")
    elseif(rest MATCHES "^{" AND name IN_LIST thrown)
      set(bad "is thrown and has no base")
    endif()
    if(bad AND NOT "${file}|${name}" IN_LIST exempt)
      message(SEND_ERROR "${file}: exception class ${name} ${bad}; derive it from KTools::ExceptBase "
                         "(KTools::TextError for one whose text is what())")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()

# A catch-all hides which failure it took: its reason is written beside it.
set(silent 0)
foreach(file IN LISTS product)
  file(READ "${ROOT}/${file}" text)
  if(NOT text MATCHES "catch[ \t]*\\([ \t]*\\.\\.\\.[ \t]*\\)")
    continue()
  endif()
  kel_source_lines("${text}" text)
  set(before1 "")
  set(before2 "")
  set(number 0)
  foreach(line IN LISTS text)
    math(EXPR number "${number} + 1")
    if(line MATCHES "catch[ \t]*\\([ \t]*\\.\\.\\.[ \t]*\\)"
       AND NOT "${before2}${before1}${line}" MATCHES "//|/\\*")
      message(SEND_ERROR "${file}:${number}: catch (...) without a comment on its line or the two above "
                         "saying why it catches everything; catch KTools::ExceptBase or std::exception "
                         "where a failure of ours is meant")
      math(EXPR silent "${silent} + 1")
    endif()
    set(before2 "${before1}")
    set(before1 "${line}")
  endforeach()
endforeach()

# A copy over a file in place (the copy options overwrite_existing and update_existing) truncates
# the file before it writes: a full disk, an I/O error or a kill in the middle leaves the user's
# file empty or cut. Product code copies over a file through KTools::AtomicFile::CopyFile, which
# writes a temporary beside it and renames it into the file's place.
set(inPlace 0)
foreach(file IN LISTS product)
  file(READ "${ROOT}/${file}" text)
  if(NOT text MATCHES "(overwrite|update)_existing")
    continue()
  endif()
  kel_source_lines("${text}" text)
  set(number 0)
  foreach(line IN LISTS text)
    math(EXPR number "${number} + 1")
    if(line MATCHES "(overwrite|update)_existing")
      message(SEND_ERROR "${file}:${number}: a copy over a file in place (${CMAKE_MATCH_1}_existing) leaves it cut "
                         "when the copy fails; copy with KTools::AtomicFile::CopyFile")
      math(EXPR inPlace "${inPlace} + 1")
    endif()
  endforeach()
endforeach()

if(violations GREATER 0 OR silent GREATER 0 OR inPlace GREATER 0)
  message(FATAL_ERROR "CheckExceptions: ${violations} exception class(es) outside KTools::ExceptBase, "
                      "${silent} catch-all(s) without their reason, ${inPlace} copy(ies) over a file in place")
endif()
