#!/bin/sh
# Builds the Windows zip vidro-<version>-win64.zip (packaging/windows.cmake)
# in a build folder of its own, cross-compiled with MinGW-w64 through the
# toolchain file cmake/mingw-w64-x86_64.cmake, and moves it into OUT_DIR.
# Further arguments go to CMake (make windows leaves the tests out; the
# tests of the Windows build keep them).
#   make-zip.sh BUILD_DIR OUT_DIR [CMAKE ARGUMENTS...]
set -eu
build=${1:?usage: make-zip.sh BUILD_DIR OUT_DIR [CMAKE ARGUMENTS...]}
out=${2:?usage: make-zip.sh BUILD_DIR OUT_DIR [CMAKE ARGUMENTS...]}
shift 2
src=$(cd "$(dirname "$0")/.." && pwd)
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
mkdir -p "$out"
out=$(cd "$out" && pwd)

bash "$src/tools/quiet-build.sh" "$build" all -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" "$@"
rm -f "$build"/vidro-*-win64.zip
if ! (cd "$build" && cpack -G ZIP) >"$build/cpack.log" 2>&1; then
  echo "cpack failed; the log, $build/cpack.log:" >&2
  cat "$build/cpack.log" >&2
  exit 1
fi
for zip in "$build"/vidro-*-win64.zip; do
  mv "$zip" "$out/"
  echo "built $out/$(basename "$zip")"
done
