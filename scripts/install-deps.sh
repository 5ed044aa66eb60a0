#!/bin/sh
# Installs the Debian packages the project needs (scripts/packages.txt).
# Works as root and as a user with sudo; installs only what is missing.
#   install-deps.sh            everything: the program, the tests, the tools
#   install-deps.sh --builder  only what building and running quorin-build
#                              needs (the lines marked "# builder"): Qt Core's
#                              development files, the compilers, mingw-w64
#                              for the installer stub; no window, no wine
set -eu
here=$(cd "$(dirname "$0")" && pwd)
case "${1-}" in
  "") select='.' ;;
  --builder) select='#[[:space:]]*builder' ;;
  *) echo "usage: $0 [--builder]" >&2; exit 2 ;;
esac
packages=$(grep -v '^#' "$here/packages.txt" | grep -e "$select" | sed 's/#.*//' | tr -s ' \t\n' ' ')
missing=
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=; else sudo=sudo; fi
echo "install-deps: installing$missing"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends $missing
