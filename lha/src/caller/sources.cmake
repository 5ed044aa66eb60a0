# What a caller of the library sets or reads beside the commands, through the
# optional entry points: the last command's problem and the time limit.
set(LHA_CALLER_SOURCES ${CMAKE_CURRENT_LIST_DIR}/problem.cpp ${CMAKE_CURRENT_LIST_DIR}/time_limit.cpp)
