set(LHA_ARCHIVE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/header_write.cpp
  ${CMAKE_CURRENT_LIST_DIR}/member_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/segment_pool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rename_in_place.cpp)
