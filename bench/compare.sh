#!/usr/bin/env bash
# Vidro's perft against Stockfish's `go perft` in the same run: wall-clock
# time of perft 6 from the initial position, and instructions per perft node
# counted by callgrind at a smaller depth (repeatable where seconds are not);
# then the root search against Fairy-Max's (bench/compare-search.sh), and the
# search suite built by clang, on Windows under Wine and in the browser
# beside the native one, on one core (bench/compare-platforms.sh).
# Usage: bench/compare.sh BUILD_DIR. Installs stockfish, valgrind, fairymax
# and clang from Debian when they are missing (tools/install-missing.sh).
set -euo pipefail

build=${1:?usage: bench/compare.sh BUILD_DIR}
bench="$build/bench/vidro-bench"
if [[ ! -x $bench ]]; then
    echo "no $bench: build with VIDRO_BENCH=ON first (make build)" >&2
    exit 1
fi

TIME_DEPTH=${TIME_DEPTH:-6}
COUNT_DEPTH=${COUNT_DEPTH:-5}
PERFT_RUNS=${PERFT_RUNS:-3}

sh "$(dirname "$0")/../tools/install-missing.sh" bench-compare
stockfish=/usr/games/stockfish
[[ -x $stockfish ]] || stockfish=$(command -v stockfish)

now() { date +%s.%N; }
calc() { awk "BEGIN { print $1 }"; }
# Elapsed seconds of a command, its standard output kept in $out.
timed() {
    local start end
    start=$(now)
    out=$("$@")
    end=$(now)
    elapsed=$(calc "$end - $start")
}

vidro_perft() { "$bench" --perft "$1"; }
stockfish_perft() { printf 'go perft %s\nquit\n' "$1" | "$stockfish"; }
vidro_nodes() { sed -n 's/^perft [0-9]* nodes \([0-9]*\).*/\1/p' <<<"$1"; }
stockfish_nodes() { sed -n 's/^Nodes searched: \([0-9]*\).*/\1/p' <<<"$1"; }

echo "Stockfish: $("$stockfish" quit 2>/dev/null | head -n 1)"
echo

# Seconds: each program at depth 1 for its start-up (Stockfish loads its
# network), then at the full depth; the ratio is taken net of start-up. The
# programs take turns, PERFT_RUNS times, and each keeps its fastest run.
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
vidro_start="" vidro_total="" sf_start="" sf_total=""
for ((run = 0; run < PERFT_RUNS; ++run)); do
    timed vidro_perft 1;                 vidro_start=$(least "$vidro_start" "$elapsed")
    timed vidro_perft "$TIME_DEPTH";     vidro_total=$(least "$vidro_total" "$elapsed"); vidro_n=$(vidro_nodes "$out")
    timed stockfish_perft 1;             sf_start=$(least "$sf_start" "$elapsed")
    timed stockfish_perft "$TIME_DEPTH"; sf_total=$(least "$sf_total" "$elapsed"); sf_n=$(stockfish_nodes "$out")
done

vidro_net=$(calc "$vidro_total - $vidro_start")
sf_net=$(calc "$sf_total - $sf_start")
printf 'perft %d from the initial position (fastest of %d alternating runs)\n' "$TIME_DEPTH" "$PERFT_RUNS"
printf '  %-10s %12s %10s %12s %8s\n' "" nodes "seconds" "start-up s" "Mnps"
printf '  %-10s %12s %10.3f %12.3f %8.2f\n' vidro "$vidro_n" "$vidro_net" "$vidro_start" \
    "$(calc "$vidro_n / $vidro_net / 1000000")"
printf '  %-10s %12s %10.3f %12.3f %8.2f\n' stockfish "$sf_n" "$sf_net" "$sf_start" \
    "$(calc "$sf_n / $sf_net / 1000000")"
printf '  time ratio vidro / stockfish: %.2f\n\n' "$(calc "$vidro_net / $sf_net")"
if [[ $vidro_n != "$sf_n" ]]; then
    echo "node counts differ: vidro $vidro_n, stockfish $sf_n" >&2
    exit 1
fi

# Instructions: callgrind's total, less that of a depth-1 run, per node.
instructions() {  # command...
    "$@" 2>&1 >/dev/null | sed -n 's/^==[0-9]*== Collected : \([0-9]*\).*/\1/p'
}
callgrind=(valgrind --tool=callgrind --callgrind-out-file=/dev/null)
vidro_counted() { "${callgrind[@]}" "$bench" --perft "$1"; }
stockfish_counted() { printf 'go perft %s\nquit\n' "$1" | "${callgrind[@]}" "$stockfish"; }

v1=$(instructions vidro_counted 1)
vn=$(instructions vidro_counted "$COUNT_DEPTH")
s1=$(instructions stockfish_counted 1)
sn=$(instructions stockfish_counted "$COUNT_DEPTH")
nodes1=$(vidro_nodes "$(vidro_perft 1)")
nodes=$(vidro_nodes "$(vidro_perft "$COUNT_DEPTH")")
v_per=$(calc "($vn - $v1) / ($nodes - $nodes1)")
s_per=$(calc "($sn - $s1) / ($nodes - $nodes1)")
printf 'perft %d, instructions (callgrind, net of a depth-1 run)\n' "$COUNT_DEPTH"
printf '  %-10s %14s %14s %10s\n' "" "instructions" "start-up" "per node"
printf '  %-10s %14s %14s %10.1f\n' vidro "$((vn - v1))" "$v1" "$v_per"
printf '  %-10s %14s %14s %10.1f\n' stockfish "$((sn - s1))" "$s1" "$s_per"
printf '  instruction ratio vidro / stockfish: %.2f\n' "$(calc "$v_per / $s_per")"
echo
bash "$(dirname "$0")/compare-search.sh" "$build"
echo
bash "$(dirname "$0")/compare-platforms.sh" "$build"
