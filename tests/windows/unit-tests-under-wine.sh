#!/bin/sh
# Runs one of the unit test programs under Wine (under-wine.sh), again when
# Wine failed to start a death test's process.
#   unit-tests-under-wine.sh NAME PREFIX PROGRAM [ARGUMENTS...]
# A death test on Windows runs the program once more in a process of its
# own. Now and then, when many Wine processes start at once, Wine's
# CreateProcess fails for it; GoogleTest then aborts the whole program
# (status 3) with its message in the file that held its standard error
# while the child was to run, in the prefix's temporary folder, so the test
# ends without a word. That failure, and only that one, is retried, twice
# at most, with a line that says so; any other status is the test's.
set -u
usage="usage: unit-tests-under-wine.sh NAME PREFIX PROGRAM [ARGUMENTS...]"
name=${1:?$usage}
prefix=${2:?$usage}
here=$(dirname "$0")

# GoogleTest's redirection files are named gte*.tmp.
spawn_failure_note() {
  find "$prefix/drive_c/users" -name 'gte*.tmp' -newer "$1" -type f \
    -exec grep -l 'CHECK failed: .*CreateProcessA' {} + 2>/dev/null | head -n 1
}

marker=$(mktemp) || exit 1
trap 'rm -f "$marker"' EXIT
for try in 1 2 3; do
  touch "$marker"
  sh "$here/under-wine.sh" "$@"
  status=$?
  [ $status -eq 3 ] || exit $status
  note=$(spawn_failure_note "$marker")
  [ -n "$note" ] || exit $status
  echo "$name: Wine could not start a death test's process ($(cat "$note")); try $try of 3"
  rm -f "$note"
done
exit $status
