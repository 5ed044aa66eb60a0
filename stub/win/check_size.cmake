# Fails the stub's build when the stub is larger than the layout allows.
#   cmake -DSTUB=quorin-sfx.exe -DLAYOUT=payload_layout.h -P check_size.cmake
file(STRINGS ${LAYOUT} line REGEX "kMaxStubBytes = ")
if(NOT line MATCHES "kMaxStubBytes = ([0-9 *]+)")
  message(FATAL_ERROR "stub size check: no kMaxStubBytes in ${LAYOUT}")
endif()
math(EXPR limit "${CMAKE_MATCH_1}")
file(SIZE ${STUB} size)
if(size GREATER limit)
  message(FATAL_ERROR "stub size check: ${STUB} is ${size} bytes, more than the ${limit} the installer layout allows")
endif()
message(STATUS "stub size: ${size} of ${limit} bytes")
