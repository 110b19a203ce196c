#!/bin/sh
# Prints why the tests of the last ctest run in a build folder were skipped.
# ctest names a skipped test but keeps its output to its log; every test of
# this project that skips says why in one line of the form
# "NAME: skipped, REASON".
#   report-skips.sh DIR
log=${1:?usage: report-skips.sh DIR}/Testing/Temporary/LastTest.log
[ -f "$log" ] || exit 0
grep -E '^[A-Za-z0-9_.-]+: skipped, ' "$log" | awk '!seen[$0]++'
exit 0
