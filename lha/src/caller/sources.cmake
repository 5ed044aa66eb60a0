# What a caller of the library sets or reads beside the commands, through the
# optional entry points: the last command's problem, the time limit, syncing.
set(LHA_CALLER_SOURCES ${CMAKE_CURRENT_LIST_DIR}/problem.cpp ${CMAKE_CURRENT_LIST_DIR}/time_limit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/durability.cpp)
