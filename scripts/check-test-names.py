#!/usr/bin/env python3
"""Fails when a ctest name in a build tree is not a plain, stable name.

    scripts/check-test-names.py BUILD_DIR...

A name is letters, digits and _ . / : + -. A parameter printed into the
name (gtest shows a struct as its bytes, pointers included) changes from
build to build, so `ctest --rerun-failed` and `ctest -R NAME` stop finding
the test; spaces and '#' come only with such printed values.
"""
import json
import re
import subprocess
import sys

PLAIN = re.compile(r"^[A-Za-z0-9_./:+-]+$")


def names(build_dir):
    out = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build_dir,
                         check=True, capture_output=True, text=True).stdout
    return [t["name"] for t in json.loads(out).get("tests", [])]


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    bad = []
    for build_dir in argv[1:]:
        try:
            found = names(build_dir)
        except (OSError, subprocess.CalledProcessError, ValueError) as e:
            print(f"check-test-names: cannot list the tests of {build_dir}: {e}", file=sys.stderr)
            return 2
        if not found:
            print(f"check-test-names: {build_dir} has no tests", file=sys.stderr)
            return 2
        bad += [(build_dir, n) for n in found if not PLAIN.match(n)]
    for build_dir, name in bad:
        why = "a printed parameter value" if "GetParam()" in name else "not a plain name"
        print(f"{build_dir}: {why}: {name[:160]}", file=sys.stderr)
    if bad:
        print(f"check-test-names: {len(bad)} test names are not stable; name the "
              "parameters with the table's name generator", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
