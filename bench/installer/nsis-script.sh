#!/bin/sh
# Writes an NSIS 3 script that installs the files named in LIST (paths
# relative to CORPUS, one a line) at the same relative paths below the install
# folder: one SetOutPath per folder, one File per file.
#   nsis-script.sh LIST CORPUS OUT.exe 'zlib' | '/SOLID lzma' > bench.nsi
set -eu
list=${1:?usage: nsis-script.sh LIST CORPUS OUT.exe COMPRESSOR}
corpus=${2:?}
out=${3:?}
compressor=${4:?}
awk -v corpus="$corpus" -v out="$out" -v compressor="$compressor" '
  # NSIS expands $ in strings; $$ is a literal dollar sign.
  function q(s) { gsub(/\$/, "$$", s); return "\"" s "\"" }
  BEGIN {
    print "Unicode true"
    print "Name \"Bench\""
    print "OutFile " q(out)
    print "InstallDir \"$PROGRAMFILES\\Bench\""
    print "SetCompressor " compressor
    print "Section"
    last = ""
  }
  {
    dir = $0
    sub(/\/[^\/]*$/, "", dir)
    if (dir != last) {
      win = dir
      gsub(/\//, "\\", win)
      gsub(/\$/, "$$", win)
      print "  SetOutPath \"$INSTDIR\\" win "\""
      last = dir
    }
    print "  File " q(corpus "/" $0)
  }
  END { print "SectionEnd" }' "$list"
