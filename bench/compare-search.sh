#!/usr/bin/env bash
# Vidro's root search against Debian's Fairy-Max: the time each takes to
# search positions from real games to a fixed depth (Fairy-Max with its
# hash table at the default size), the minimum of several alternating runs,
# and the ratio. Usage: bench/compare-search.sh BUILD_DIR. Called by
# bench/compare.sh; installs fairymax from Debian when it is missing
# (tools/install-missing.sh).
set -euo pipefail

build=${1:?usage: bench/compare-search.sh BUILD_DIR}
bench="$build/bench/vidro-bench"
if [[ ! -x $bench ]]; then
    echo "no $bench: build with VIDRO_BENCH=ON first (make build)" >&2
    exit 1
fi

SEARCH_DEPTH=${SEARCH_DEPTH:-8}
SEARCH_RUNS=${SEARCH_RUNS:-3}

sh "$(dirname "$0")/../tools/install-missing.sh" bench-compare
fairymax=/usr/games/fairymax

# Each position as the moves that reach it from the start.
names=("start" "open game" "Ruy Lopez" "Queen's Gambit" "Sicilian")
lines=(
    ""
    "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 c2c3 g8f6 d2d4 e5d4 c3d4 c5b4 c1d2 b4d2 b1d2 d7d5"
    "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 c2c3 e8g8 h2h3"
    "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7 e2e3 e8g8 g1f3 b8d7 a1c1 c7c6"
    "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6 c1g5 e7e6 f2f4"
)

calc() { awk "BEGIN { print $1 }"; }
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

# Seconds from Vidro's search start to its end, as vidro-bench measures it.
vidro_seconds() {  # moves
    local out
    out=$("$bench" --moves "$1" --depth "$SEARCH_DEPTH")
    sed -n 's/^search depth [0-9]* nodes [0-9]* seconds \([0-9.]*\).*/\1/p' <<<"$out"
}

# Seconds from Fairy-Max's "go" to its move, the moves and the depth limit
# sent first and acknowledged (ping); fails unless its last iteration
# reached the depth. Debian's Fairy-Max now and then crashes at start-up.
fairymax_once() {  # moves
    local line start end reached=0 d rest
    coproc FM { exec "$fairymax" 2>/dev/null; }
    local in=${FM[1]} out=${FM[0]}
    printf 'xboard\nprotover 2\n' >&"$in"
    while read -r -u "$out" line; do [[ $line == *done=1* ]] && break; done
    {
        printf 'new\nforce\n'
        for move in $1; do printf '%s\n' "$move"; done
        printf 'level 1 1000 0\nsd %d\npost\nping 1\n' "$SEARCH_DEPTH"
    } >&"$in"
    while read -r -u "$out" line; do [[ $line == "pong 1" ]] && break; done
    start=$EPOCHREALTIME
    printf 'go\n' >&"$in"
    while read -r -u "$out" line; do
        [[ $line == move* ]] && break
        read -r d rest <<<"$line"
        [[ $d =~ ^[0-9]+$ ]] && reached=$d
    done
    end=$EPOCHREALTIME
    printf 'quit\n' >&"$in" 2>/dev/null || true
    wait "$FM_PID" 2>/dev/null || true
    [[ $line == move* && $reached -eq $SEARCH_DEPTH ]] || return 1
    calc "$end - $start"
}

fairymax_seconds() {  # moves
    local attempt
    for attempt in 1 2 3 4 5; do
        fairymax_once "$1" && return 0
    done
    echo "fairymax failed five times" >&2
    return 1
}

printf 'time to depth %d, root search (seconds, minimum of %d alternating runs)\n' "$SEARCH_DEPTH" "$SEARCH_RUNS"
printf '  %-16s %10s %10s %16s\n' position vidro fairymax "vidro / fairymax"
for i in "${!names[@]}"; do
    v="" f=""
    for ((run = 0; run < SEARCH_RUNS; ++run)); do
        v=$(min "$v" "$(vidro_seconds "${lines[$i]}")")
        f=$(min "$f" "$(fairymax_seconds "${lines[$i]}")")
    done
    printf '  %-16s %10.3f %10.3f %16.2f\n' "${names[$i]}" "$v" "$f" "$(calc "$v / $f")"
done
