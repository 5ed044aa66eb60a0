# Sources of the decode half, listed here so the installer stub's own
# (cross-compiled) build can include this file and compile them itself.
set(LHA_DECODE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/common.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crc16.cpp
  ${CMAKE_CURRENT_LIST_DIR}/header_parse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lzh_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/archive_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/find_archive.cpp)
get_filename_component(LHA_INCLUDE_DIR ${CMAKE_CURRENT_LIST_DIR}/../../include ABSOLUTE)
