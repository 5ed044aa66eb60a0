#!/bin/sh
# Writes the quorin-build pack list (.qrnl, UTF-8, CR LF) for the files named
# in LIST (paths relative to CORPUS, one a line): each file goes to the same
# relative path below the install folder.
#   packlist.sh LIST CORPUS OUTDIR OUTNAME > bench.qrnl
set -eu
list=${1:?usage: packlist.sh LIST CORPUS OUTDIR OUTNAME}
corpus=${2:?}
outdir=${3:?}
outname=${4:?}
awk -v corpus="$corpus" -v outdir="$outdir" -v outname="$outname" '
  BEGIN { printf "[FILE]\r\n" }
  {
    rel = $0
    gsub(/\//, "\\", rel)
    printf "%s/%s=%s\r\n", corpus, $0, rel
  }
  END {
    printf "[SET]\r\n$WindowTitle=Quorin installer benchmark\r\n"
    printf "$InstallDir=%%ProgramFiles%%\\Bench\r\n"
    printf "[PACK]\r\nNAME=%s\r\nPATH=%s\r\n", outname, outdir
  }' "$list"
