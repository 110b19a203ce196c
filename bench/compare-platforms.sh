#!/usr/bin/env bash
# The search suite's speed on the other platforms beside the native one, in
# nodes per second, where their tools are present (else a line says what is
# missing), every run pinned to one core (taskset) with the native run on
# the same core:
# - the benchmark built by clang (in BUILD_DIR/clang/, the project's flags
#   otherwise the same) beside BUILD_DIR's own, taking turns CLANG_RUNS (5)
#   times, each keeping its fastest run;
# - the benchmark cross-compiled for Windows (MinGW-w64, in BUILD_DIR/windows/)
#   under Wine, in a Wine prefix of its own (BUILD_DIR/windows/wine-prefix/),
#   and the native benchmark, taking turns WINE_RUNS (5) times, each keeping
#   its fastest run;
# - the benchmark in WebAssembly in Chromium beside the native one, as
#   `make bench-web` runs them, WEB_RUNS (5) times, the best of each; the
#   whole of Chromium (its worker included) and the native run share the
#   core, after the page and the engine are built on every core.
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
CLANG_RUNS=${CLANG_RUNS:-5}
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

# One core for both programs: BENCH_CORE, else the last one this process
# may run on (on a shared machine, one that the others leave alone).
core=""
if command -v taskset >/dev/null 2>&1; then
    core=${BENCH_CORE:-$(taskset -pc $$ 2>/dev/null | sed 's/.*: //; s/.*[,-]//')}
fi
on_core() { if [[ -n $core ]]; then taskset -c "$core" "$@"; else "$@"; fi; }

# Prints the ratio of the fastest runs of two sides, named first and second,
# and the median of the runs' own ratios; the figures follow, each run's
# first side's then second side's.
print_ratio() {  # title first-name second-name ratio-name figures...
    local title=$1 first=$2 second=$3 name=$4 best_first="" best_second="" ratios=()
    shift 4
    while (($# >= 2)); do
        best_first=$(most "$best_first" "$1")
        best_second=$(most "$best_second" "$2")
        ratios+=("$(calc "$2 / $1")")
        shift 2
    done
    echo "$title"
    printf '  %-22s %12s\n' "$first" "$best_first" "$second" "$best_second"
    printf '  ratio %s: %.2f (median of the runs'"'"' own ratios: %.2f)\n\n' "$name" \
        "$(calc "$best_second / $best_first")" "$(median "${ratios[@]}")"
}

# The native benchmark and another side's command (its output's carriage
# returns dropped), pinned, taking turns RUNS times; each run's signature
# must be the recorded one. Leaves the speeds in figures, each run's native
# one first; false when a signature changed.
figures=()
alternating_runs() {  # runs native-name other-name command...
    local runs=$1 native_name=$2 other_name=$3 out run
    shift 3
    figures=()
    for ((run = 0; run < runs; ++run)); do
        out=$(on_core "$bench" --search)
        signature_unchanged "$native_name" "$out" || return 1
        figures+=("$(speed <<<"$out")")
        out=$(on_core "$@" 2>/dev/null | tr -d '\r')
        signature_unchanged "$other_name" "$out" || return 1
        figures+=("$(speed <<<"$out")")
    done
}

# The compiler a build folder was configured with (CMake's word for it,
# GNU, is GCC here).
compiler_of() {
    local id
    id=$(sed -n 's/^set(CMAKE_CXX_COMPILER_ID "\(.*\)")/\1/p' "$1"/CMakeFiles/*/CMakeCXXCompiler.cmake 2>/dev/null |
        head -n 1)
    case $id in GNU) echo GCC ;; "") echo "the build's compiler" ;; *) echo "$id" ;; esac
}

clang_ratio() {
    if ! command -v clang++ >/dev/null 2>&1; then
        echo "clang's build: skipped, missing clang (apt-get install clang)"
        echo
        return
    fi
    local dir=$build/clang
    bash "$src/tools/quiet-build.sh" "$dir" vidro-bench -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
        >&2 || { failed=1; return; }
    alternating_runs "$CLANG_RUNS" "native ($(compiler_of "$build"))" "native (clang)" \
        "$dir/bench/vidro-bench" --search || return
    print_ratio "search suite, nodes per second on core $core (fastest of $CLANG_RUNS alternating runs)" \
        "native ($(compiler_of "$build"))" "native (clang)" "clang / $(compiler_of "$build")" "${figures[@]}"
}

windows_ratio() {
    local missing=""
    command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || missing=" g++-mingw-w64-x86-64-posix"
    command -v wine >/dev/null 2>&1 || missing="$missing wine"
    if [[ -n $missing ]]; then
        echo "Windows under Wine: skipped, missing$missing (apt-get install$missing)"
        return
    fi
    local dir=$build/windows
    bash "$src/tools/quiet-build.sh" "$dir" vidro-bench -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" >&2 || { failed=1; return; }
    alternating_runs "$WINE_RUNS" "native (Linux)" "Windows under Wine" \
        sh "$src/tests/windows/under-wine.sh" compare "$dir/wine-prefix" "$dir/bench/vidro-bench.exe" --search || return
    print_ratio "search suite, nodes per second on core $core (fastest of $WINE_RUNS alternating runs)" \
        "native (Linux)" "Windows under Wine" "Windows / Linux" "${figures[@]}"
}

web_ratio() {
    local tool missing="" out
    for tool in em++ node npm chromium; do
        command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
    done
    if [[ -n $missing ]]; then
        echo "WebAssembly in Chromium: skipped, missing$missing (sh tools/install-missing.sh bench-web)"
        return
    fi
    # The page, the engine and the native benchmark are built first, on
    # every core, so that each pinned run only runs them.
    if ! out=$(make -C "$src" --no-print-directory build web 2>&1); then
        echo "WebAssembly in Chromium: building the page failed:" >&2
        echo "$out" >&2
        failed=1
        return
    fi
    local line
    figures=()
    for ((run = 0; run < WEB_RUNS; ++run)); do
        if ! out=$(on_core make -C "$src" --no-print-directory bench-web 2>&1); then
            echo "WebAssembly in Chromium: make bench-web failed:" >&2
            echo "$out" >&2
            failed=1
            return
        fi
        line=$(sed -n 's/^search suite: \([0-9]*\) nodes\/s in WebAssembly, \([0-9]*\) native.*/\2 \1/p' <<<"$out")
        if [[ -z $line ]]; then
            echo "WebAssembly in Chromium: make bench-web printed no speeds:" >&2
            echo "$out" >&2
            failed=1
            return
        fi
        figures+=($line)
    done
    print_ratio "search suite, nodes per second on core $core (best of $WEB_RUNS runs of make bench-web)" \
        "native" "WebAssembly (Chromium)" "browser / native" "${figures[@]}"
}

clang_ratio
windows_ratio
web_ratio
exit $failed
