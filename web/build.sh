#!/bin/sh
# Builds the page: the engine and the benchmark in WebAssembly (CMake with
# emscripten's toolchain, quietly as every build here), the page's npm
# packages from the lock file into web/node_modules, then the bundle.
#
#   web/build.sh [WASM_BUILD_DIR [DIST_DIR]]    (default: build-web, web/dist)
#
# Exit status 77 when emscripten, node or npm is missing, so that a test
# that builds the page can report itself skipped.
set -u
cd "$(dirname "$0")/.." || exit 1
wasm_dir=${1:-build-web}
dist_dir=${2:-web/dist}

for tool in emcmake em++ node npm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "web build: $tool not found (sh tools/install-missing.sh web installs it)" >&2
    exit 77
  fi
done
# Debian's emscripten runs its JavaScript optimizer with Debian's acorn.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

for target in vidro vidro-bench; do
  CONFIGURE_WITH=emcmake bash tools/quiet-build.sh "$wasm_dir" "$target" \
    -DCMAKE_BUILD_TYPE=Release -DVIDRO_BENCH=ON || exit 1
done

stamp=web/node_modules/.vidro-lock
if ! cmp -s web/package-lock.json "$stamp" 2>/dev/null; then
  echo "installing the page's npm packages (web/package-lock.json) into web/node_modules"
  (cd web && npm ci --no-audit --no-fund --loglevel=error) || exit 1
  cp web/package-lock.json "$stamp"
fi

case $wasm_dir in /*) ;; *) wasm_dir=$PWD/$wasm_dir ;; esac
case $dist_dir in /*) ;; *) dist_dir=$PWD/$dist_dir ;; esac
echo "bundling the page into $dist_dir/"
(cd web && VIDRO_WASM_DIR=$wasm_dir VIDRO_WEB_DIST=$dist_dir npx --no-install vite build --logLevel warn) || exit 1
