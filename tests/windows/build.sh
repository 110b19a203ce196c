#!/bin/sh
# Builds the Windows zip as `make windows` does, but with the unit tests and
# the benchmark in the cross build too, and unpacks it for the tests that
# run it under Wine: they test the program a Windows user gets.
#   build.sh BUILD_DIR OUT_DIR
# Exit status 77 (skipped) without the cross compiler or groff.
set -u
build=${1:?usage: build.sh BUILD_DIR OUT_DIR}
out=${2:?usage: build.sh BUILD_DIR OUT_DIR}
src=$(cd "$(dirname "$0")/../.." && pwd)
# A zip of an earlier run must not stand in for one that cannot be built.
rm -rf "$out"

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1; then
  echo "windows_build: skipped, x86_64-w64-mingw32-g++-posix not found; as root: apt-get install g++-mingw-w64-x86-64-posix"
  exit 77
fi
if ! command -v groff >/dev/null 2>&1; then
  echo "windows_build: skipped, groff not found (the zip's manual); as root: apt-get install groff-base"
  exit 77
fi
sh "$src/packaging/make-zip.sh" "$build" "$out" || exit 1
cd "$out" && cmake -E tar xf vidro-*-win64.zip
