#!/usr/bin/env bash
# Fuzzes the whole program on standard input with AFL++, built with
# AddressSanitizer and UndefinedBehaviorSanitizer; or, with FUZZ_TARGET=uci,
# the UCI front's translator, both sides of its conversation and its clock
# read from standard input (fuzz/uci_front_input.cpp).
#
#   make fuzz                      # 600 s, three fuzzers
#   FUZZ_SECONDS=1800 make fuzz    # longer
#   FUZZ_TARGET=uci make fuzz      # the UCI front
#
# Settings (environment):
#   FUZZ_TARGET   vidro (the default) or uci
#   FUZZ_SECONDS  how long each fuzzer runs after its start-up, default 600
#   FUZZ_JOBS     number of fuzzer processes, 1 to 3, default 3
#   FUZZ_TIMEOUT  time limit of one execution in ms, default 2000
#   FUZZ_BUILD    build directory, default build-fuzz
#   FUZZ_OUT      findings directory, default FUZZ_BUILD/findings (for uci
#                 FUZZ_BUILD/findings-uci); a run on an existing one resumes it
#   FUZZ_SEEDS    directory of first inputs, default fuzz/seeds (for uci
#                 fuzz/uci-seeds)
#   FUZZ_CLOCK    seconds that the program's clock advances at each reading,
#                 default 0.5 (needs libfaketime); "real" for the real clock;
#                 the UCI front's input brings its own clock
#
# The engine thinks for a share of its clock on every move and reads the
# clock after each search iteration; the clocks start at five minutes, so at
# the real pace one console move takes seconds, and its depth depends on the
# machine's load. With a clock that steps half a second per reading a reply
# takes milliseconds, still searches a few plies, and every run of one input
# goes the same way, which keeps AFL's coverage stable.
#
# A run that ends with status 1 after one of the program's own fatal
# messages (a move asked for in a finished game) is not a crash: AFL counts
# only signals, and the sanitizers are set to abort. Executions that pass
# the time limit land in hangs/: a large "time" figure in xboard mode lets
# the search go to its full depth, which takes seconds to minutes (and with
# FUZZ_CLOCK=real every console move thinks for seconds), so replay a hang
# with a longer limit before calling it a bug.
#
# Replaying a finding with the symbolized report, from build-fuzz/work:
#   ASAN_OPTIONS=allocator_release_to_os_interval_ms=-1 \
#   LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 \
#   FAKETIME="+0 i0.5" ../vidro < ../findings/main/crashes/id:...
# and afl-tmin takes the same settings with AFL_PRELOAD instead of LD_PRELOAD.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-600}
jobs=${FUZZ_JOBS:-3}
timeout_ms=${FUZZ_TIMEOUT:-2000}
build=${FUZZ_BUILD:-$root/build-fuzz}
case ${FUZZ_TARGET:-vidro} in
    vidro)
        program=vidro options=() dict=vidro.dict
        out=${FUZZ_OUT:-$build/findings}
        seeds=${FUZZ_SEEDS:-$root/fuzz/seeds}
        clock=${FUZZ_CLOCK:-0.5}
        ;;
    uci)
        program=vidro-uci-fuzz options=(-DVIDRO_FUZZ_UCI=ON) dict=uci.dict
        out=${FUZZ_OUT:-$build/findings-uci}
        seeds=${FUZZ_SEEDS:-$root/fuzz/uci-seeds}
        clock=real
        ;;
    *)
        echo "FUZZ_TARGET is vidro or uci, not $FUZZ_TARGET" >&2
        exit 1
        ;;
esac

(( jobs < 1 )) && jobs=1
(( jobs > 3 )) && jobs=3

need=()
command -v afl-fuzz > /dev/null || need+=(afl++)
find_faketime() { find /usr/lib /usr/local/lib -path '*faketime/libfaketime.so.1' 2> /dev/null | head -n 1; }
[[ $clock != real && -z $(find_faketime) ]] && need+=(faketime)
if (( ${#need[@]} )) && [[ $(id -u) == 0 ]] && command -v apt-get > /dev/null; then
    echo "== installing ${need[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" > /dev/null
fi

compiler=""
for candidate in afl-clang-fast++ afl-clang-lto++ afl-g++-fast; do
    if command -v "$candidate" > /dev/null; then
        compiler=$candidate
        break
    fi
done
if [[ -z $compiler ]] || ! command -v afl-fuzz > /dev/null; then
    echo "AFL++ is not installed (Debian package afl++)." >&2
    exit 1
fi

echo "== building with $compiler in $build"
mkdir -p "$build"
export AFL_QUIET=1
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVIDRO_SANITIZE=ON -DVIDRO_TESTS=OFF -DVIDRO_BENCH=OFF "${options[@]}" > "$build/fuzz-cmake.log" 2>&1 \
    || { cat "$build/fuzz-cmake.log" >&2; exit 1; }
cmake --build "$build" -j 4 --target "$program" > "$build/fuzz-build.log" 2>&1 \
    || { cat "$build/fuzz-build.log" >&2; exit 1; }
unset AFL_QUIET

# The program appends to log.debug in its working directory on every run:
# point it at /dev/null so that millions of runs leave no file behind.
work=$build/work
mkdir -p "$work" "$out"
ln -sfn /dev/null "$work/log.debug"

# AFL wants the sanitizers to abort and not to symbolize; leaks count too.
# ASan's allocator must not read the clock for its own book-keeping, or it
# calls into libfaketime before that has set itself up.
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=1:allocator_may_return_null=1:handle_abort=0:allocator_release_to_os_interval_ms=-1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:symbolize=0
export AFL_SKIP_CPUFREQ=1
export AFL_NO_AFFINITY=1
export AFL_NO_UI=1
export AFL_AUTORESUME=1
export AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1
if [[ $clock != real ]]; then
    faketime_lib=$(find_faketime)
    if [[ -n $faketime_lib ]]; then
        export AFL_PRELOAD=$faketime_lib
        export FAKETIME="+0 i$clock"
    else
        echo "libfaketime (Debian package faketime) is missing: the clock runs at its real pace" >&2
        clock=real
    fi
fi

pids=()
stop() {
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
}
trap stop INT TERM

cd "$work"
[[ $clock == real ]] && pace="the real clock" || pace="clock step $clock s"
echo "== fuzzing $program for $seconds s with $jobs fuzzer(s), limit $timeout_ms ms, $pace, findings in $out"
for (( i = 0; i < jobs; i++ )); do
    if (( i == 0 )); then role=(-M main); else role=(-S "second$i"); fi
    afl-fuzz "${role[@]}" -i "$seeds" -o "$out" -x "$root/fuzz/$dict" \
             -t "$timeout_ms" -m none -V "$seconds" -- "$build/$program" \
             > "$out/${role[1]}.log" 2>&1 &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
trap - INT TERM

echo "== summary (hangs and crashes include those of earlier runs on $out)"
total_execs=0
for dir in "$out"/*/; do
    [[ -f $dir/fuzzer_stats ]] || continue
    stat() { awk -F' *: *' -v key="$1" '$1 == key {print $2}' "$dir/fuzzer_stats"; }
    execs=$(stat execs_done)
    total_execs=$(( total_execs + execs ))
    crashes=$(find "$dir" -path '*/crashes*/id:*' -type f | wc -l)
    hangs=$(find "$dir" -path '*/hangs*/id:*' -type f | wc -l)
    echo "$(basename "$dir"): execs $execs, corpus $(stat corpus_count), stability $(stat stability)," \
         "crashes $crashes, hangs $hangs"
done
echo "all fuzzers: execs $total_execs"
if (( status != 0 )); then
    echo "A fuzzer stopped with an error; see $out/*.log" >&2
    exit 1
fi
