#!/bin/sh
# Builds the page: the engine and the benchmark in WebAssembly (CMake with
# emscripten's toolchain, quietly as every build here), the page's npm
# packages from the lock file into web/node_modules, then the two bundles:
# the page, and the benchmark page in a folder of its own (the page's folder
# holds only what the game needs).
#
#   web/build.sh [WASM_BUILD_DIR [DIST_DIR [BENCH_DIR]]]
#                (default: build-web, web/dist, WASM_BUILD_DIR/bench-page)
set -u
cd "$(dirname "$0")/.." || exit 1
wasm_dir=${1:-build-web}
dist_dir=${2:-web/dist}
bench_dir=${3:-$wasm_dir/bench-page}

for tool in emcmake em++ node npm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "the web build needs $tool: sh tools/install-missing.sh web installs it" >&2
    exit 1
  fi
done
# Debian's emscripten runs its JavaScript optimizer with Debian's acorn.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

for target in vidro vidro-bench; do
  CONFIGURE_WITH=emcmake bash tools/quiet-build.sh "$wasm_dir" "$target" \
    -DCMAKE_BUILD_TYPE=Release -DVIDRO_BENCH=ON || exit 1
done

# Its exit status 77 (npm missing or unable to install) is passed on, for
# the test that builds the page to report itself skipped.
npm_log=$(sh tools/install-npm-deps.sh web_build web 2>&1)
status=$?
if [ $status -ne 0 ]; then
  echo "installing the page's npm packages (web/package-lock.json) failed:" >&2
  echo "$npm_log" >&2
  exit $status
fi

case $wasm_dir in /*) ;; *) wasm_dir=$PWD/$wasm_dir ;; esac
case $dist_dir in /*) ;; *) dist_dir=$PWD/$dist_dir ;; esac
case $bench_dir in /*) ;; *) bench_dir=$PWD/$bench_dir ;; esac
echo "bundling the page into $dist_dir/, the benchmark page into $bench_dir/"
(cd web && VIDRO_WASM_DIR=$wasm_dir VIDRO_WEB_DIST=$dist_dir npx --no-install vite build --logLevel warn) || exit 1
(cd web && VIDRO_WEB_PAGE=bench VIDRO_WASM_DIR=$wasm_dir VIDRO_WEB_DIST=$bench_dir npx --no-install vite build --logLevel warn) || exit 1
