# expect(name wantPass expected), shared by the tests of the build's source checks: the check run
# last (its exit status in `rc`, its output in `out`) passed, or failed, as wanted and said
# `expected`; a miss is counted in `failures`.
function(expect name wantPass expected)
  set(passed FALSE)
  if(rc EQUAL 0)
    set(passed TRUE)
  endif()
  string(FIND "${out}" "${expected}" at)
  if(NOT passed STREQUAL wantPass OR at EQUAL -1)
    message("FAIL ${name}: exit ${rc}, expected ${wantPass} saying \"${expected}\":\n${out}")
    math(EXPR failures "${failures} + 1")
  else()
    message("ok ${name}")
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()
