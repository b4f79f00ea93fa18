# qv_module(NAME SOURCES... DEPS ...): one engine or game library with the house warnings.
function(qv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
endfunction()
