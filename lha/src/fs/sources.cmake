set(LHA_FS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/file_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/temp_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/write_lock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/folder_file.cpp)
