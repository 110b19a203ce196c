#!/bin/sh
# Plays a console game and an xboard game to their ends under Valgrind's
# memcheck and quits: every heap block must be freed and no error reported.
#   memcheck.sh VIDRO
# Exit status: 0 passed, 1 failed, 77 skipped (no valgrind).
set -u
vidro=${1:?usage: memcheck.sh VIDRO}
command -v valgrind >/dev/null 2>&1 || { echo "memcheck: skipped, valgrind not found; as root: apt-get install valgrind"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/vidro-memcheck-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

failed=0
session() {
  name=$1
  expected=$2
  input=$3
  printf '%b' "$input" | valgrind --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all \
      --error-exitcode=9 "$vidro" >"$name.out" 2>"$name.err"
  status=$?
  if [ $status -ne 0 ]; then
    echo "memcheck: $name: exit status $status"; cat "$name.err"; failed=1
  elif ! grep -q 'All heap blocks were freed' "$name.err"; then
    echo "memcheck: $name: heap blocks left"; cat "$name.err"; failed=1
  elif ! grep -qF "$expected" "$name.out"; then
    echo "memcheck: $name: the game did not end with $expected"; failed=1
  else
    echo "memcheck: $name: no leak, no error, $expected"
  fi
}

# A console game that White mates (moves are played as typed there), and an
# xboard game (fool's mate in force mode, then a game against the engine).
session console '1-0 {White mates}' 'starta\na1d8\nd1f8\na7a6\nquit\n'
session xboard '0-1 {Black mates}' 'xboard\nnew\nforce\nf2f3\ne7e5\ng2g4\nd8h4\nnew\ntime 300\notim 300\ne2e4\ntime 300\nd2d4\ndraw\nquit\n'
exit $failed
