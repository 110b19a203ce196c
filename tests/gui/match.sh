#!/bin/sh
# A short match in the real XBoard, headless under Xvfb: Vidro against
# Fairy-Max, alternating colours, each engine in its own scratch folder.
# It passes when every game ended on the board (mate, stalemate, the
# fifty-move rule, or a draw that XBoard adjudicated or accepted as a claim
# after testing it) and none was lost through an illegal move, a crash, a
# lost connection or a time forfeit of Vidro's (Fairy-Max's flag falling
# under load is reported, not failed). The PGN, XBoard's debug file (all the
# protocol traffic) and Vidro's log.debug stay in OUTDIR.
#
#   match.sh VIDRO OUTDIR [GAMES] [uci]
#
# With "uci", VIDRO is vidro-uci and XBoard drives it through polyglot, the
# UCI adapter of Debian's polyglot package, as it drives any UCI engine.
#
# Exit status: 0 passed, 1 failed, 77 skipped (xboard, fairymax, xvfb-run,
# xauth, or for uci polyglot missing). XBOARD and FAIRYMAX in the environment override the paths,
# MATCH_TC the time control (XBoard's -tc, for 40 moves), MATCH_LIMIT the
# seconds the whole match may take, and MATCH_POSITIONS a file of FENs, one
# a line, from which the games start in turn (XBoard's position file; it
# sets the position up in a v1 engine with edit, in Fairy-Max with setboard,
# and polyglot hands it to vidro-uci as a FEN).
set -u

vidro=${1:?usage: match.sh VIDRO OUTDIR [GAMES] [uci]}
out=${2:?usage: match.sh VIDRO OUTDIR [GAMES] [uci]}
games=${3:-4}
protocol=${4:-xboard}
xboard=${XBOARD:-/usr/games/xboard}
polyglot=${POLYGLOT:-/usr/games/polyglot}
fairymax=${FAIRYMAX:-/usr/games/fairymax}
# 40 moves a minute, repeating; games past 80 moves are adjudicated drawn,
# so a game lasts at most four minutes (Vidro's games against Fairy-Max take
# about two). At 40 moves in 30 seconds Vidro once lost on time: a search
# iteration can run many times longer than its share of the clock.
tc=${MATCH_TC:-1}
limit=${MATCH_LIMIT:-1080}

skip() {
  echo "gui: skipped, $1"
  exit 77
}
[ -x "$xboard" ] || skip "no xboard at $xboard; as root: apt-get install xboard"
[ -x "$fairymax" ] || skip "no fairymax at $fairymax; as root: apt-get install fairymax"
command -v xvfb-run >/dev/null 2>&1 || skip "xvfb-run not found; as root: apt-get install xvfb"
command -v xauth >/dev/null 2>&1 || skip "xauth not found, which xvfb-run needs; as root: apt-get install xauth"
if [ "$protocol" = uci ]; then
  [ -x "$polyglot" ] || skip "no polyglot at $polyglot; as root: apt-get install polyglot"
fi
[ -x "$vidro" ] || { echo "gui: no engine at $vidro"; exit 1; }

here=$(cd "$(dirname "$0")" && pwd)
export FAIRYMAX="$fairymax"
case $out in /*) ;; *) out=$(pwd)/$out ;; esac
case $vidro in /*) ;; *) vidro=$(pwd)/$vidro ;; esac
rm -rf "$out"
mkdir -p "$out/vidro" "$out/fairymax" "$out/home" || exit 1
pgn=$out/match.pgn
debug=$out/xboard.debug

# Fairy-Max runs behind a filter that keeps one line from it, see
# fairymax-filtered.sh. HOME points into the scratch folder for what X and
# GTK keep there, -saveSettingsOnExit false keeps XBoard from rewriting the
# user's settings file, and -soundProgram /bin/true from starting a sound
# player for every move.
# The first engine: Vidro in xboard protocol 1, or vidro-uci behind
# polyglot, which XBoard starts with the engine's command and folder.
if [ "$protocol" = uci ]; then
  set -- -fcp "$vidro" -fd "$out/vidro" -fUCI -adapterCommand "$polyglot -noini -ec \"%fcp\" -ed \"%fd\""
else
  set -- -fcp "$vidro" -fd "$out/vidro" -firstProtocolVersion 1
fi
if [ -n "${MATCH_POSITIONS:-}" ]; then
  [ -r "$MATCH_POSITIONS" ] || { echo "gui: no position file at $MATCH_POSITIONS"; exit 1; }
  positions=$MATCH_POSITIONS
  # MATCH_POSITIONS_REVERSED=1 plays the file from its last line up, so that
  # two short matches between them start from every position in it.
  if [ "${MATCH_POSITIONS_REVERSED:-0}" = 1 ]; then
    positions=$out/positions.fen
    grep . "$MATCH_POSITIONS" | tac >"$positions"
  fi
  set -- "$@" -loadPositionFile "$positions" -loadPositionIndex -1
  echo "gui: the games start from the positions of $MATCH_POSITIONS, one after another"
fi
echo "gui: $games games, Vidro ($protocol) against Fairy-Max, 40 moves in $tc min; artefacts in $out"
started=$(date +%s)
HOME=$out/home timeout --kill-after=15 $limit \
  xvfb-run -a -s "-screen 0 1024x768x24" \
  "$xboard" -noGUI \
    "$@" \
    -scp "$here/fairymax-filtered.sh" -sd "$out/fairymax" \
    -matchGames "$games" -matchPause 2000 \
    -tc "$tc" -mps 40 -autoCallFlag true -xponder \
    -checkMates true -testClaims true -materialDraws true -trivialDraws true \
    -ruleMoves 50 -repeatsToDraw 3 -adjudicateDrawMoves 80 \
    -saveGameFile "$pgn" -debug -nameOfDebugFile "$debug" \
    -saveSettingsOnExit false -popupExitMessage false -soundProgram /bin/true \
    >"$out/xboard.out" 2>&1
status=$?
echo "gui: the match took $(($(date +%s) - started)) s"
grep -v '^ALSA\|^aplay' "$out/xboard.out"
if [ $status -ne 0 ]; then
  [ $status -eq 124 ] && echo "gui: the match did not finish within $limit s"
  echo "gui: xboard ended with status $status"
fi
[ -s "$pgn" ] || { echo "gui: FAILED, no games saved in $pgn"; exit 1; }

# One line per game: Vidro's colour, the result and the comment before it.
# The comment that ends a game is the last {...} of its move text.
awk '
  function flush() {
    if (!ingame) return
    colour = (black ~ /^Fairy-Max/ && white !~ /^Fairy-Max/) ? "white" : (white ~ /^Fairy-Max/ && black !~ /^Fairy-Max/) ? "black" : "none"
    printf "%s\t%s\t%s\n", colour, result, last
    ingame = 0
  }
  /^\[White "/ { flush(); white = $0; sub(/^\[White "/, "", white); sub(/"\]$/, "", white); ingame = 1; last = ""; text = "" }
  /^\[Black "/ { black = $0; sub(/^\[Black "/, "", black); sub(/"\]$/, "", black) }
  /^\[Result "/ { result = $0; sub(/^\[Result "/, "", result); sub(/"\]$/, "", result) }
  !/^\[/ {
    text = text " " $0
    while (match(text, /\{[^}]*\}/)) { last = substr(text, RSTART + 1, RLENGTH - 2); text = substr(text, RSTART + RLENGTH) }
  }
  END { flush() }
' "$pgn" >"$out/games.tsv"

played=0
failed=0
points=0
while IFS="$(printf '\t')" read -r colour result comment; do
  played=$((played + 1))
  case $comment in
    "Xboard adjudication: Checkmate" | "Xboard adjudication: Stalemate" | \
    "Xboard adjudication: 50-move rule" | "Xboard adjudication: repetition" | \
    "XBoard adjudication: repetition draw" | "Xboard adjudication: Insufficient mating material" | \
    "Xboard adjudication: Trivial draw" | "Xboard adjudication: long game" | \
    "Draw claim: 3-fold repetition" | "Draw claim: 50-move rule" | \
    "Draw claim: insufficient mating material" | \
    "White mates" | "Black mates" | "Stalemate" | "50 move rule" | \
    "Draw by repetition" | "Draw by fifty move rule")
      verdict=ok ;;
    *) verdict=FAILED ;;
  esac
  # Fairy-Max's own flag falling is no fault of Vidro's: on a loaded machine
  # (the four matches and the rest of the tests sharing two cores) its half
  # second a move at 40 in 20 seconds is sometimes too little for it.
  case $colour/$comment in
    "white/White wins on time" | "black/Black wins on time") verdict="ok, Fairy-Max lost on time" ;;
  esac
  case $colour/$result in
    white/1-0 | black/0-1) p=1 ;;
    */1/2-1/2) p=0.5 ;;
    */1-0 | */0-1) p=0 ;;
    *) p=0; verdict=FAILED ;;
  esac
  [ "$colour" = none ] && verdict=FAILED
  points=$(awk "BEGIN { print $points + $p }")
  case $verdict in ok*) ;; *) failed=$((failed + 1)) ;; esac
  echo "gui: game $played: Vidro $colour, $result {$comment} $verdict"
done <"$out/games.tsv"

# Vidro's use of its clock, read from the protocol traffic: its longest
# think and the least time it had left after a move.
awk '
  / >first : time / { clock = $5 * 10 }
  / >first : / { start = $1 }
  / <first : move / {
    used = $1 - start; left = clock - used
    if (used > longest) longest = used
    if (n == 0 || left < least) least = left
    n++
  }
  END { if (n) printf "gui: Vidro made %d moves; longest think %d ms; least time left after a move %d ms\n", n, longest, least }
' "$debug"

bad=$failed
if grep -q '^[0-9]* <first : Illegal move' "$debug" 2>/dev/null; then
  echo "gui: FAILED, Vidro refused one of Fairy-Max's moves:"
  grep '<first : Illegal move' "$debug"
  bad=$((bad + 1))
fi
if [ "$played" -ne "$games" ]; then
  echo "gui: FAILED, $played of $games games were saved"
  [ "$played" -lt "$games" ] && bad=$((bad + games - played))
fi
echo "gui: Vidro scored $points of $played against Fairy-Max"
echo "gui: $((played - failed)) passed, $bad failed"
[ "$bad" -eq 0 ] && [ "$status" -eq 0 ]
