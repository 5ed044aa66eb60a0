set(LHA_ENCODE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/huffman.cpp
  ${CMAKE_CURRENT_LIST_DIR}/match_finder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lzh_block.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lzh_parse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lzh_encoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/part_arena.cpp)
