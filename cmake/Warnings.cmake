# Warnings for every target of the project; third-party headers come in as
# system headers and stay quiet.
function(quorin_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
      -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)
  endif()
endfunction()
