# Decoders of the older methods (-lh1-, -lz4/5/s-, -pm0-) and other tools'
# self-extractor layouts. Part of lha_core only: the installer stub reads
# just what we write and does not build these.
set(LHA_LEGACY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/older_methods.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lh1_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/larc_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/locate_archive.cpp)
