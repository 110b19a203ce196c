#!/bin/sh
# Runs a Windows program under Wine in the test's own Wine prefix (a folder
# of the build tree, never the user's ~/.wine), with Wine's own messages
# and its first-start dialogs (the Mono and Gecko installers) turned off.
#   under-wine.sh [--check] NAME PREFIX PROGRAM [ARGUMENTS...]
# Exit status: the program's, or 77 (skipped, with a line naming the test
# NAME) when Wine or the program is missing. With --check it only says
# whether it could run the program: 0, or 77 with that line.
set -u
check_only=false
if [ "${1:-}" = --check ]; then
  check_only=true
  shift
fi
usage="usage: under-wine.sh [--check] NAME PREFIX PROGRAM [ARGUMENTS...]"
name=${1:?$usage}
prefix=${2:?$usage}
program=${3:?$usage}
shift 3
if ! command -v wine >/dev/null 2>&1; then
  echo "$name: skipped, wine not found; as root: apt-get install wine wine64"
  exit 77
fi
if [ ! -f "$program" ]; then
  echo "$name: skipped, $program was not built (windows_build says why)"
  exit 77
fi
$check_only && exit 0
WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
  exec wine "$program" "$@"
