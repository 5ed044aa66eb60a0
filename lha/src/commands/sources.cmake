set(LHA_COMMANDS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/progress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/archive_index.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmd_write.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmd_read.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmd_sfx.cpp)
