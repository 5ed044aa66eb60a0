#!/bin/sh
# Installs what is missing, builds, and starts the program; any arguments
# (a pack list to open) are passed through.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIN_BUILD_TESTS=OFF >/dev/null
cmake --build "$top/build/release"
exec "$top/build/release/bin/quorin" "$@"
