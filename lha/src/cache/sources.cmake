# The member cache: compressed members kept between commands, keyed by what
# decides their bytes (the content's SHA-256, the method, the encoder).
set(LHA_CACHE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/sha256.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cache_key.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cache_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cache_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cache_setting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/batch_cache.cpp)
