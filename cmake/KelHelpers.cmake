# kel_add_library(name SOURCES a.cpp b.cpp HEADERS a.hpp LINKS other [PART_OF whole])
# One library per folder; every header it lists is also compiled alone.
# A library PART_OF `whole` is an object library whose objects go into the archive of `whole`, a
# library of a folder above the parts, made after them, which links every part. This is for a
# class whose members are defined over several folders (KCore::KELCore): its definitions call
# each other across the folders and its virtual table names them all, so their objects must be
# one archive, whose members the linker resolves among each other, while each folder stays a
# layer whose includes and links point down. What links `whole` gets every part; a part's tests
# link `whole`.
set_property(GLOBAL PROPERTY KEL_ALL_HEADERS "")

function(kel_add_library name)
  cmake_parse_arguments(ARG "" "PART_OF" "SOURCES;HEADERS;LINKS" ${ARGN})
  if(ARG_PART_OF)
    add_library(${name} OBJECT ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES KEL_PART_OF ${ARG_PART_OF})
    set_property(GLOBAL APPEND PROPERTY KEL_PARTS_OF_${ARG_PART_OF} ${name})
  else()
    # Shared objects in the sanitized build (KEL_SHARED_LIBS, CMakeLists.txt), archives otherwise.
    set(kind STATIC)
    if(KEL_SHARED_LIBS)
      set(kind SHARED)
    endif()
    add_library(${name} ${kind} ${ARG_SOURCES})
    get_property(parts GLOBAL PROPERTY KEL_PARTS_OF_${name})
    if(parts)
      target_link_libraries(${name} PUBLIC ${parts})
    endif()
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_LINKS)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  endif()
  set_property(GLOBAL APPEND PROPERTY KEL_ALL_LIBS ${name})
  foreach(hdr IN LISTS ARG_HEADERS)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/${hdr}")
    set_property(GLOBAL APPEND PROPERTY KEL_ALL_HEADERS "${rel}")
  endforeach()
endfunction()

# kel_add_tests(library test1.cpp test2.cpp ... [ONE_PROCESS_SUITES suite ...]): one gtest
# executable per library folder, each suite in a process of its own: one ctest test "<suite>.*"
# whose failure output names the failing tests. A program starts in about half a second under the
# sanitizers, most of its tests take a few milliseconds, so a process for each test spent most of
# the test time starting programs. The suites whose tests take seconds keep a process for each test
# (cmake/TestProcesses.cmake), so that they run side by side, and so do the suites of a source that
# may skip a test, so that a skip shows. A suite named after ONE_PROCESS_SUITES builds its model once
# for all its tests (SetUpTestSuite): it runs in one process whatever the table says. A few tests
# run whole jobs through ccx under the sanitizers; with every core busy they take minutes, so each
# test has fifteen.
function(kel_add_tests lib)
  if(NOT KEL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "ONE_PROCESS_SUITES" ${ARGN})
  set(exe ${lib}_tests)
  add_executable(${exe} ${ARG_UNPARSED_ARGUMENTS})
  # The tests of a part link the whole library it is part of (kel_add_library).
  get_target_property(tested ${lib} KEL_PART_OF)
  if(NOT tested)
    set(tested ${lib})
  endif()
  target_link_libraries(${exe} PRIVATE ${tested} kel_testsupport GTest::gtest GTest::gtest_main)
  kel_discover_gtests(${exe} SUITE_PROCESSES SOURCES ${ARG_UNPARSED_ARGUMENTS}
                      ONE_PROCESS_SUITES ${ARG_ONE_PROCESS_SUITES} PROPERTIES TIMEOUT 900)
endfunction()

# kel_per_test_suites(exe suite ...): suites of the program exe that keep a process for each test
# where its other suites run in one process each (kel_discover_gtests SUITE_PROCESSES).
function(kel_per_test_suites exe)
  set_property(GLOBAL APPEND PROPERTY KEL_PER_TEST_SUITES_${exe} ${ARGN})
endfunction()

# _kel_suites_that_may_skip(out sources...): the suites of the test sources that may skip a test:
# the suite of the test a GTEST_SKIP stands in, or every suite of its file when it stands above
# them all (a helper). A skip this misses fails its suite's process (cmake/SuiteTests.cmake).
function(_kel_suites_that_may_skip out)
  set(found "")
  foreach(src IN LISTS ARGN)
    if(NOT IS_ABSOLUTE "${src}")
      set(src "${CMAKE_CURRENT_SOURCE_DIR}/${src}")
    endif()
    if(NOT src MATCHES "[.]cpp$" OR NOT EXISTS "${src}")
      continue()
    endif()
    file(READ "${src}" text)
    if(NOT text MATCHES "GTEST_SKIP")
      continue()
    endif()
    string(REGEX MATCHALL "GTEST_SKIP|(TYPED_TEST_P|TYPED_TEST|TEST_F|TEST_P|TEST)[ ]*\\([ \n]*[A-Za-z_][A-Za-z0-9_]*"
           marks "${text}")
    set(suite "")
    set(all "")
    set(orphan FALSE)
    foreach(mark IN LISTS marks)
      if(mark STREQUAL "GTEST_SKIP")
        if(suite STREQUAL "")
          set(orphan TRUE)
        else()
          list(APPEND found "${suite}")
        endif()
      else()
        string(REGEX REPLACE ".*\\([ \n]*" "" suite "${mark}")
        list(APPEND all "${suite}")
      endif()
    endforeach()
    if(orphan)
      list(APPEND found ${all})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# kel_discover_gtests(exe [SUITE_PROCESSES [SOURCES a_test.cpp ...]] [ONE_PROCESS_SUITES suite ...]
#                     [PROPERTIES name value ...]): the ctest tests of a gtest program, run in the
# folder it is built in. Without SUITE_PROCESSES, one for each gtest test; with it, one for each
# suite (cmake/SuiteTests.cmake), except the suites kept a process for each test
# (kel_per_test_suites) and those of a source in SOURCES that may skip a test. The tests of a suite
# named after ONE_PROCESS_SUITES run together as one ctest test "<suite>.*" in either case. An entry
# with a '.' in it is a gtest filter of its own (its patterns joined by ':') and names its ctest
# test: the tests of several suites, or a few of one, that read one job solved once in their
# process. The properties go to every one; a suite's TIMEOUT covers each of its tests.
function(kel_discover_gtests exe)
  cmake_parse_arguments(ARG "SUITE_PROCESSES" "" "SOURCES;ONE_PROCESS_SUITES;PROPERTIES" ${ARGN})
  include(GoogleTest)
  set(filter "")
  set(named "")
  foreach(suite IN LISTS ARG_ONE_PROCESS_SUITES)
    if(suite MATCHES "[.]")
      set(tests "${suite}")
    else()
      set(tests "${suite}.*")
      list(APPEND named "${suite}")
    endif()
    if(filter STREQUAL "")
      set(filter "${tests}")
    else()
      string(APPEND filter ":${tests}")
    endif()
    if(NOT ARG_SUITE_PROCESSES OR suite MATCHES "[.]")
      add_test(NAME ${tests} COMMAND ${exe} --gtest_filter=${tests}
               WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      set_tests_properties(${tests} PROPERTIES ${ARG_PROPERTIES})
    endif()
  endforeach()
  if(NOT ARG_SUITE_PROCESSES)
    if(filter STREQUAL "")
      gtest_discover_tests(${exe} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60
                           PROPERTIES ${ARG_PROPERTIES})
    else()
      gtest_discover_tests(${exe} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60
                           TEST_FILTER "-${filter}" PROPERTIES ${ARG_PROPERTIES})
    endif()
    return()
  endif()

  # The suites' own processes: the filters registered above are left out of the listing, the
  # suites named in ONE_PROCESS_SUITES are written there with the rest.
  set(explicit "")
  foreach(suite IN LISTS ARG_ONE_PROCESS_SUITES)
    if(suite MATCHES "[.]")
      list(APPEND explicit "${suite}")
    endif()
  endforeach()
  list(JOIN explicit ":" explicit)
  get_property(per_test GLOBAL PROPERTY KEL_PER_TEST_SUITES_${exe})
  foreach(suite IN LISTS named)
    if(suite IN_LIST per_test)
      message(FATAL_ERROR "${exe}: the suite ${suite} runs in one process (ONE_PROCESS_SUITES) and is "
                          "kept a process for each test (cmake/TestProcesses.cmake)")
    endif()
  endforeach()
  _kel_suites_that_may_skip(may_skip ${ARG_SOURCES})
  if(named OR per_test)
    list(REMOVE_ITEM may_skip ${named} ${per_test})
  endif()
  set(timeout 900)
  set(properties "")
  set(props ${ARG_PROPERTIES})
  while(props)
    list(POP_FRONT props key value)
    if(key STREQUAL "TIMEOUT")
      set(timeout "${value}")
    else()
      list(APPEND properties "${key}" "${value}")
    endif()
  endwhile()
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites.cmake")
  add_custom_command(TARGET ${exe} POST_BUILD
    BYPRODUCTS "${ctest_file}"
    COMMAND "${CMAKE_COMMAND}"
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${exe}>"
            -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
            -D "CTEST_FILE=${ctest_file}"
            -D "EXCLUDE_FILTER=${explicit}"
            -D "PER_TEST=${per_test}"
            -D "MAY_SKIP=${may_skip}"
            -D "TEST_EXECUTOR=$<TARGET_PROPERTY:${exe},CROSSCOMPILING_EMULATOR>"
            -D "TEST_PROPERTIES=${properties}"
            -D "TEST_TIMEOUT=${timeout}"
            -D "DISCOVERY_TIMEOUT=60"
            -P "${PROJECT_SOURCE_DIR}/cmake/SuiteTests.cmake"
    VERBATIM)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites_include.cmake")
  file(WRITE "${include_file}"
       "if(EXISTS \"${ctest_file}\")\n"
       "  include(\"${ctest_file}\")\n"
       "else()\n"
       "  add_test(${exe}_suites_NOT_BUILT ${exe}_NOT_BUILT)\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")

  # The suites kept a process for each test, and those that may skip (as an instance
  # "<prefix>/<suite>" or a typed "<suite>/<n>" too), one ctest test each.
  set(apart "")
  foreach(suite IN LISTS per_test)
    list(APPEND apart "${suite}.*")
  endforeach()
  foreach(suite IN LISTS may_skip)
    list(APPEND apart "${suite}.*" "*/${suite}.*" "${suite}/*.*")
  endforeach()
  if(apart)
    list(JOIN apart ":" apart)
    if(NOT explicit STREQUAL "")
      string(APPEND apart "-${explicit}")
    endif()
    gtest_discover_tests(${exe} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60
                         TEST_FILTER "${apart}" PROPERTIES ${ARG_PROPERTIES})
  endif()
endfunction()

# kel_display_tests(target SOURCES a_display_test.cpp ... LINKS lib ...): the window-test program
# of a GUI folder, linked with the folder's libraries and the window test support, its tests
# registered by kel_window_tests. The toolkit's own reachable blocks at exit are listed in
# gui/app/toolkit_leaks.supp. Nothing is made without tests or sources.
function(kel_display_tests target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  if(NOT KEL_TESTS OR NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} kel_testsupport kel_testsupport_gl
                        GTest::gtest GTest::gtest_main)
  kel_window_tests(${target})
  target_compile_definitions(${target} PRIVATE
                             KEL_TOOLKIT_LEAKS="${PROJECT_SOURCE_DIR}/gui/app/toolkit_leaks.supp")
endfunction()

# kel_window_test_launcher(target): a window-test program runs on an X server of its own, through
# the tracer crash retry below.
function(kel_window_test_launcher target)
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
                        "${CMAKE_CROSSCOMPILING_EMULATOR};${PROJECT_SOURCE_DIR}/cmake/own_x_server.sh;${PROJECT_SOURCE_DIR}/cmake/tracer_crash_retry.sh")
endfunction()

# kel_window_tests(target): registers the tests of a program that opens windows (label gui), each
# in its own process on a virtual X server of its own (cmake/own_x_server.sh), so that window tests
# run side by side, with the software rasterizer's threads kept few. The leak checker's own guess at the GL driver's dynamic
# thread-local blocks (taken from each call of __tls_get_addr) is switched off there: it now and
# then recorded a block at a nonsense address, and scanning that crashed its tracer at exit after
# the test had passed. The blocks stay reachable through each thread's own block list, so no leak
# goes unreported. Each test runs through tracer_crash_retry.sh, which repeats a run only when
# that tracer crashed after the test. The time limit is a hang's, not a pace: a machine loaded at
# twice its cores runs a window test many times slower than an idle one.
function(kel_window_tests target)
  kel_window_test_launcher(${target})
  include(GoogleTest)
  gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 600 LABELS gui
                                  ENVIRONMENT "LP_NUM_THREADS=2"
                                  ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::intercept_tls_get_addr=0")
endfunction()

# Every header compiles on its own: stops include-order bugs.
function(kel_header_check)
  get_property(headers GLOBAL PROPERTY KEL_ALL_HEADERS)
  set(sources "")
  foreach(hdr IN LISTS headers)
    string(MAKE_C_IDENTIFIER "${hdr}" id)
    set(f "${CMAKE_BINARY_DIR}/hdrcheck/${id}.cpp")
    if(NOT EXISTS "${f}")
      file(WRITE "${f}" "#include \"${hdr}\"\n")
    endif()
    list(APPEND sources "${f}")
  endforeach()
  if(sources)
    add_library(kel_header_check OBJECT ${sources})
    # The libraries' usage requirements: our include folders, and those of outside packages
    # (imported targets such as the GUI toolkit's) as system folders, whose warnings are not ours.
    get_property(libs GLOBAL PROPERTY KEL_ALL_LIBS)
    target_link_libraries(kel_header_check PRIVATE ${libs})
  endif()
endfunction()

# The layout check. At configure time every library of the tree must lie in a layer
# (cmake/Layers.cmake) and link only libraries of its own folder or of the layers below it; the
# folders each library folder may include (its own and those its libraries link, transitively) go
# to layout_links.txt, which the test LayoutIncludes (cmake/CheckLayout.cmake) checks every
# include of the tree against.
function(_kel_collect_targets out dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _kel_collect_targets(more "${sub}")
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(kel_layout_check)
  include(Layers)
  _kel_collect_targets(all "${PROJECT_SOURCE_DIR}")
  set(libs "")
  foreach(t IN LISTS all)
    get_target_property(type ${t} TYPE)
    if((t MATCHES "^kel_" OR type STREQUAL "MODULE_LIBRARY") AND NOT t STREQUAL "kel_header_check" AND type MATCHES "LIBRARY$")
      get_target_property(dir ${t} SOURCE_DIR)
      file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${dir}")
      kel_layer_of(folder "${rel}")
      if(folder STREQUAL "")
        message(FATAL_ERROR "layout: ${t} is built in ${rel}/, which is in no layer of cmake/Layers.cmake")
      endif()
      set(folder_${t} "${folder}")
      list(APPEND libs ${t})
    endif()
  endforeach()
  # Direct links point down.
  foreach(t IN LISTS libs)
    get_target_property(type ${t} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${t} LINK_LIBRARIES)
    endif()
    get_target_property(ilinks ${t} INTERFACE_LINK_LIBRARIES)
    set(deps_${t} "")
    foreach(d IN LISTS links ilinks)
      if(d IN_LIST libs AND NOT d IN_LIST deps_${t})
        list(APPEND deps_${t} ${d})
        list(FIND KEL_LAYERS "${folder_${t}}" ti)
        list(FIND KEL_LAYERS "${folder_${d}}" di)
        if(di GREATER ti)
          message(FATAL_ERROR "layout: ${t} (${folder_${t}}/) links ${d} (${folder_${d}}/), which lies above it")
        endif()
      endif()
    endforeach()
  endforeach()
  # What each folder may include: the folders of its libraries' link closure.
  set(text "")
  foreach(folder IN LISTS KEL_LAYERS)
    set(allowed "${folder}")
    foreach(t IN LISTS libs)
      if(folder_${t} STREQUAL folder)
        set(stack ${t})
        set(seen "")
        while(stack)
          list(POP_BACK stack cur)
          if(NOT cur IN_LIST seen)
            list(APPEND seen ${cur})
            list(APPEND allowed "${folder_${cur}}")
            list(APPEND stack ${deps_${cur}})
          endif()
        endwhile()
      endif()
    endforeach()
    list(REMOVE_DUPLICATES allowed)
    string(APPEND text "${folder}|${allowed}\n")
  endforeach()
  file(WRITE "${CMAKE_BINARY_DIR}/layout_links.txt" "${text}")
  if(KEL_TESTS)
    add_test(NAME LayoutIncludes
             COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DLINKS=${CMAKE_BINARY_DIR}/layout_links.txt
                     -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayout.cmake)
    add_test(NAME LayoutIncludesRefusals
             COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DWORK=${CMAKE_BINARY_DIR}/layout_check_test
                     -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayout_test.cmake)
    # Every exception class of the product under KTools::ExceptBase, and every catch-all with its
    # reason beside it (cmake/CheckExceptions.cmake).
    add_test(NAME ExceptionRoots
             COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/CheckExceptions.cmake)
    add_test(NAME ExceptionRootsRefusals
             COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DWORK=${CMAKE_BINARY_DIR}/exception_check_test
                     -P ${PROJECT_SOURCE_DIR}/cmake/CheckExceptions_test.cmake)
    # No test waits a fixed time for the program and then asserts: each fixed wait of a test says
    # why time itself is right there (cmake/CheckFixedWaits.cmake).
    add_test(NAME FixedWaits
             COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/CheckFixedWaits.cmake)
    add_test(NAME FixedWaitsRefusals
             COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DWORK=${CMAKE_BINARY_DIR}/fixed_wait_check_test
                     -P ${PROJECT_SOURCE_DIR}/cmake/CheckFixedWaits_test.cmake)
    # The tests of a program whose suites each run in one process, as ctest reads them
    # (cmake/SuiteTests.cmake).
    add_test(NAME SuiteTests
             COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DWORK=${CMAKE_BINARY_DIR}/suite_tests_test
                     -P ${PROJECT_SOURCE_DIR}/cmake/SuiteTests_test.cmake)
    # docs/layout.md regenerated into the build tree from the layers and their descriptions; the
    # test fails, naming the lines, when the committed page differs.
    add_test(NAME LayoutDoc
             COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DOUT=${CMAKE_BINARY_DIR}/layout.md
                     -DCOMMITTED=${PROJECT_SOURCE_DIR}/docs/layout.md -P ${PROJECT_SOURCE_DIR}/cmake/LayoutDoc.cmake)
    add_test(NAME LayoutDocRefusals
             COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DWORK=${CMAKE_BINARY_DIR}/layout_doc_test
                     -P ${PROJECT_SOURCE_DIR}/cmake/LayoutDoc_test.cmake)
  endif()
endfunction()

# kel_link_closure_pic(target): builds `target` and every kel_ static or object library of its link
# closure position-independent, for the Python extension modules, which are shared objects.
function(kel_link_closure_pic target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
    set_property(TARGET ${target} PROPERTY POSITION_INDEPENDENT_CODE ON)
  endif()
  set(links "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${target} LINK_LIBRARIES)
  endif()
  get_target_property(ilinks ${target} INTERFACE_LINK_LIBRARIES)
  foreach(d IN LISTS links ilinks)
    if(d MATCHES "^kel_" AND TARGET ${d})
      get_target_property(done ${d} POSITION_INDEPENDENT_CODE)
      if(NOT done)
        kel_link_closure_pic(${d})
      endif()
    endif()
  endforeach()
endfunction()

# kel_python_sanitizer_env(out): what the system python3 needs in its environment to load an
# extension module of this build. The interpreter itself is not instrumented, so in a sanitizer
# build the sanitizer runtimes must come first (LD_PRELOAD), and the interpreter's own
# allocations at exit are not ours to report. Empty otherwise. `${out}_PRELOAD` is the runtimes'
# list alone, for a test that starts the interpreter itself.
function(kel_python_sanitizer_env out)
  set(env "")
  set(preload "")
  if(KEL_SANITIZE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so OUTPUT_VARIABLE asan
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so OUTPUT_VARIABLE ubsan
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(preload "${asan}:${ubsan}")
    set(env "LD_PRELOAD=${preload}" "ASAN_OPTIONS=detect_leaks=0")
  endif()
  set(${out} "${env}" PARENT_SCOPE)
  set(${out}_PRELOAD "${preload}" PARENT_SCOPE)
endfunction()

# kel_check_test_memory_table(): every program cmake/test_memory.txt names (the measured memory
# of the test programs that hold more than the default share) is a target, so that a renamed
# program does not lose its figure unseen.
function(kel_check_test_memory_table)
  file(STRINGS "${KEL_TEST_MEMORY_TABLE}" lines)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    if(line MATCHES "^[ \t]*([^ \t]+)[ \t]+([0-9]+)[ \t]*$")
      if(NOT TARGET ${CMAKE_MATCH_1})
        message(FATAL_ERROR "${KEL_TEST_MEMORY_TABLE} names ${CMAKE_MATCH_1}, which is no target of the build")
      endif()
    elseif(NOT line MATCHES "^[ \t]*$")
      message(FATAL_ERROR "${KEL_TEST_MEMORY_TABLE}: a line is a program and its MB, not '${line}'")
    endif()
  endforeach()
endfunction()

# kel_launched(out [MB]): the command words that start a script's test through the test launcher
# (cmake/test_memory.txt lists programs, not scripts: a script test names its need here).
function(kel_launched out)
  set(mb ${KEL_TEST_MEMORY_MB})
  if(ARGC GREATER 1)
    set(mb ${ARGV1})
  endif()
  set(${out} "${KEL_TEST_LAUNCHER};--mb;${mb};--" PARENT_SCOPE)
endfunction()

# The suites that keep a process for each test.
include(TestProcesses)
