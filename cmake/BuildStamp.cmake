# The build stamp every program and module of one build carries: the build number (the commit
# count of the source tree, 0 outside a git checkout) right-aligned in six characters, and the
# date the build was configured, a blank first (" Thu Apr 30 09:19:15 2026"; SOURCE_DATE_EPOCH,
# when set, fixes it). Written once at configure time into kel_build_stamp.hpp, which the
# interface target KelBuildStamp puts on the include path of whoever links it.
set(_stamp_count 0)
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE _stamp_out RESULT_VARIABLE _stamp_rc ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(_stamp_rc EQUAL 0 AND _stamp_out MATCHES "^[0-9]+$")
    set(_stamp_count ${_stamp_out})
  endif()
endif()
string(LENGTH "${_stamp_count}" _stamp_len)
set(KEL_BUILD_NUMBER "${_stamp_count}")
while(_stamp_len LESS 6)
  string(PREPEND KEL_BUILD_NUMBER " ")
  math(EXPR _stamp_len "${_stamp_len} + 1")
endwhile()
string(TIMESTAMP KEL_BUILD_DATE " %a %b %d %H:%M:%S %Y")

set(_stamp_dir "${CMAKE_BINARY_DIR}/generated/build_stamp")
file(CONFIGURE OUTPUT "${_stamp_dir}/kel_build_stamp.hpp" CONTENT [=[
#pragma once
// The stamp of this build, written when the build was configured: the build number
// right-aligned in six characters and the build date with a blank before it.
namespace KelBuild {
inline constexpr char kBuildNumber[] = "@KEL_BUILD_NUMBER@";
inline constexpr char kBuildDate[] = "@KEL_BUILD_DATE@";
}  // namespace KelBuild
]=] @ONLY)
add_library(KelBuildStamp INTERFACE)
target_include_directories(KelBuildStamp INTERFACE "${_stamp_dir}")
