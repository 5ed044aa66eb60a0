# Sources of the installer's portable core, listed once for the host library
# (core/CMakeLists.txt), the cross-compiled stub (win/CMakeLists.txt) and
# the fuzz target.
set(QSFX_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/control_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flags.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pathvars.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pathsafe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmdline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/elevation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pe_certificate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/payload.cpp
  ${CMAKE_CURRENT_LIST_DIR}/install.cpp
  ${CMAKE_CURRENT_LIST_DIR}/log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/manifest.cpp)
# Host only: the archiver's s writes the installer's version block with it,
# and the stub's build writes the stub's own (the stub never changes it).
set(QSFX_HOST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/version_block.cpp)
set(QSFX_CORE_DIR ${CMAKE_CURRENT_LIST_DIR})
