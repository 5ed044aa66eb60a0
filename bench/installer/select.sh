#!/bin/sh
# Prints the corpus files (paths relative to CORPUS, sorted) whose base names
# are unique without regard to ASCII case: the archiver stores each file under
# its bare name first, so two files of one name cannot go into one installer.
#   select.sh CORPUS
set -eu
corpus=${1:?usage: select.sh CORPUS}
cd "$corpus"
find bin include -type f | LC_ALL=C sort | awk -F/ '
  { n = tolower($NF); count[n]++; path[NR] = $0; name[NR] = n }
  END { for (i = 1; i <= NR; i++) if (count[name[i]] == 1) print path[i] }'
