#!/bin/sh
# Builds the Debian package vidro_<version>-1_<arch>.deb with CPack in a
# build folder of its own, laid out as Debian's engine packages are
# (packaging/deb.cmake), and moves it into OUT_DIR.
#   make-deb.sh BUILD_DIR OUT_DIR
set -eu
build=${1:?usage: make-deb.sh BUILD_DIR OUT_DIR}
out=${2:?usage: make-deb.sh BUILD_DIR OUT_DIR}
src=$(cd "$(dirname "$0")/.." && pwd)
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
mkdir -p "$out"
out=$(cd "$out" && pwd)

bash "$src/tools/quiet-build.sh" "$build" all -DCMAKE_BUILD_TYPE=Release \
  -DVIDRO_DEB=ON -DVIDRO_TESTS=OFF -DVIDRO_BENCH=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games
rm -f "$build"/vidro_*.deb
if ! (cd "$build" && cpack -G DEB) >"$build/cpack.log" 2>&1; then
  echo "cpack failed; the log, $build/cpack.log:" >&2
  cat "$build/cpack.log" >&2
  exit 1
fi
for deb in "$build"/vidro_*.deb; do
  mv "$deb" "$out/"
  echo "built $out/$(basename "$deb")"
done
