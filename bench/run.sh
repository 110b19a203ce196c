#!/usr/bin/env bash
# The benchmark table: perft, the fixed-depth search suite with its
# signature, start-up time and peak memory. Usage: bench/run.sh BUILD_DIR
# [vidro-bench options...] (an optimised build; `make bench` builds it
# first). Exits non-zero when a perft count is wrong or the search signature
# has changed.
set -euo pipefail

build=${1:?usage: bench/run.sh BUILD_DIR}
bench="$build/bench/vidro-bench"
if [[ ! -x $bench ]]; then
    echo "no $bench: build with VIDRO_BENCH=ON first (make build)" >&2
    exit 1
fi

build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2>/dev/null | head -n 1)
revision=$(git -C "$(dirname "$0")/.." rev-parse --short HEAD 2>/dev/null || echo unknown)

echo "vidro-bench, revision $revision, ${build_type:-unknown} build, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "cpu: ${cpu:-unknown}"
echo
"$bench" "${@:2}"
