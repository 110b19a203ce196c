#!/usr/bin/env bash
# The search suite's speed on the other platforms beside the native one, in
# nodes per second, where their tools are present (else a line says what is
# missing):
# - the benchmark cross-compiled for Windows (MinGW-w64, in BUILD_DIR/windows/)
#   under Wine, in a Wine prefix of its own (BUILD_DIR/windows/wine-prefix/),
#   and the native benchmark, both on one core (taskset) and taking turns
#   WINE_RUNS (5) times, each keeping its fastest run;
# - the benchmark in WebAssembly in Chromium beside the native one, as
#   `make bench-web` runs them, WEB_RUNS (5) times, the best of each.
# Beside the ratio of the best figures, the median of the runs' own ratios
# (each run times both sides one after the other): the machine's speed may
# change between runs, which moves the best figures of the two sides apart,
# while a run's two figures share its conditions.
# Each run's search signature must be the recorded one. Usage:
# bench/compare-platforms.sh BUILD_DIR. Called by bench/compare.sh.
set -uo pipefail

build=${1:?usage: bench/compare-platforms.sh BUILD_DIR}
case $build in /*) ;; *) build=$PWD/$build ;; esac
bench="$build/bench/vidro-bench"
src=$(cd "$(dirname "$0")/.." && pwd)
WINE_RUNS=${WINE_RUNS:-5}
WEB_RUNS=${WEB_RUNS:-5}

calc() { awk "BEGIN { print $1 }"; }
most() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b > a) ? b : a }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
speed() { tr -d '\r' | sed -n 's/^nodes per second: \([0-9]*\).*/\1/p'; }
failed=0

# True when a run's output (given second) reports the recorded search
# signature; otherwise prints it under the name given first and marks the
# comparison failed.
signature_unchanged() {
    grep -q '^signature: unchanged' <<<"$2" && return 0
    echo "$1: the search signature changed:" >&2
    echo "$2" >&2
    failed=1
    return 1
}

# One core for both programs: the last one this process may run on.
core=""
if command -v taskset >/dev/null 2>&1; then
    core=$(taskset -pc $$ 2>/dev/null | sed 's/.*: //; s/.*[,-]//')
fi
on_core() { if [[ -n $core ]]; then taskset -c "$core" "$@"; else "$@"; fi; }

windows_ratio() {
    local missing=""
    command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || missing="g++-mingw-w64-x86-64-posix"
    command -v wine >/dev/null 2>&1 || missing="$missing wine"
    if [[ -n $missing ]]; then
        echo "Windows under Wine: skipped, missing$missing (apt-get install$missing)"
        return
    fi
    local dir=$build/windows
    bash "$src/tools/quiet-build.sh" "$dir" vidro-bench -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" >&2 || { failed=1; return; }
    local exe=$dir/bench/vidro-bench.exe native="" wine="" out run_native run_wine ratios=()
    for ((run = 0; run < WINE_RUNS; ++run)); do
        out=$(on_core "$bench" --search)
        signature_unchanged "native (Linux)" "$out" || return
        run_native=$(speed <<<"$out")
        out=$(on_core sh "$src/tests/windows/under-wine.sh" compare "$dir/wine-prefix" "$exe" --search 2>/dev/null | tr -d '\r')
        signature_unchanged "Windows under Wine" "$out" || return
        run_wine=$(speed <<<"$out")
        native=$(most "$native" "$run_native")
        wine=$(most "$wine" "$run_wine")
        ratios+=("$(calc "$run_wine / $run_native")")
    done
    printf 'search suite, nodes per second on one core (fastest of %d alternating runs)\n' "$WINE_RUNS"
    printf '  %-22s %12s\n' "native (Linux)" "$native" "Windows under Wine" "$wine"
    printf '  ratio Windows / Linux: %.2f (median of the runs'"'"' own ratios: %.2f)\n\n' "$(calc "$wine / $native")" \
        "$(median "${ratios[@]}")"
}

web_ratio() {
    local tool missing=""
    for tool in em++ node npm chromium; do
        command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
    done
    if [[ -n $missing ]]; then
        echo "WebAssembly in Chromium: skipped, missing$missing (sh tools/install-missing.sh bench-web)"
        return
    fi
    local native="" wasm="" out ratios=()
    for ((run = 0; run < WEB_RUNS; ++run)); do
        if ! out=$(make -C "$src" --no-print-directory bench-web 2>&1); then
            echo "WebAssembly in Chromium: make bench-web failed:" >&2
            echo "$out" >&2
            failed=1
            return
        fi
        local line
        line=$(sed -n 's/^search suite: \([0-9]*\) nodes\/s in WebAssembly, \([0-9]*\) native.*/\1 \2/p' <<<"$out")
        wasm=$(most "$wasm" "${line% *}")
        native=$(most "$native" "${line#* }")
        ratios+=("$(calc "${line% *} / ${line#* }")")
    done
    printf 'search suite, nodes per second (best of %d runs of make bench-web)\n' "$WEB_RUNS"
    printf '  %-22s %12s\n' "native" "$native" "WebAssembly (Chromium)" "$wasm"
    printf '  ratio browser / native: %.2f (median of the runs'"'"' own ratios: %.2f)\n' "$(calc "$wasm / $native")" \
        "$(median "${ratios[@]}")"
}

windows_ratio
web_ratio
exit $failed
