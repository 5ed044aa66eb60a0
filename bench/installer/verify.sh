#!/bin/sh
# Unpacks INSTALLER with 7-Zip into a scratch folder and checks that it holds
# exactly the files named in LIST (paths relative to CORPUS), at the same
# relative paths and with the same bytes. Quorin's control files "$" and "!"
# are not counted.
#   verify.sh INSTALLER.exe LIST CORPUS
set -eu
exe=${1:?usage: verify.sh INSTALLER.exe LIST CORPUS}
list=${2:?}
corpus=${3:?}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! 7z x -y -o"$scratch/x" -- "$exe" > "$scratch/log" 2>&1; then
  cat "$scratch/log" >&2
  echo "verify: 7z could not unpack $exe" >&2
  exit 1
fi
(cd "$scratch/x" && find . -type f ! -name '$' ! -name '!' | sed 's|^\./||' | LC_ALL=C sort) > "$scratch/got"
LC_ALL=C sort "$list" > "$scratch/want"
if ! cmp -s "$scratch/got" "$scratch/want"; then
  echo "verify: $exe does not hold the listed files:" >&2
  diff "$scratch/want" "$scratch/got" | head -n 20 >&2
  exit 1
fi
while IFS= read -r rel; do
  if ! cmp -s "$corpus/$rel" "$scratch/x/$rel"; then
    echo "verify: $exe: $rel differs from the corpus" >&2
    exit 1
  fi
done < "$scratch/want"
