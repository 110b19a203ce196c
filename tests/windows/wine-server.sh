#!/bin/sh
# Starts and stops the Wine of the Windows tests, in the prefix PREFIX.
#   wine-server.sh start|stop PREFIX
# start creates the prefix on the first run (that takes a while: Wine sets
# up a whole Windows folder), then keeps one wineserver running with Wine's
# own background programs. Otherwise every test's first Windows program
# would start those again, and they would hold the test's output pipe open
# for seconds after the program has ended. stop ends them.
# Exit status 77 (skipped) without Wine.
set -u
action=${1:?usage: wine-server.sh start|stop PREFIX}
prefix=${2:?usage: wine-server.sh start|stop PREFIX}
if ! command -v wine >/dev/null 2>&1 || ! command -v wineserver >/dev/null 2>&1; then
  echo "windows_wine_$action: skipped, wine not found; as root: apt-get install wine wine64"
  exit 77
fi
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
log=$prefix.log

case $action in
  start)
    [ -d "$prefix/drive_c" ] || echo "setting up the Wine prefix $prefix (its log: $log)"
    mkdir -p "$prefix" || exit 1
    # The server lives on for ten minutes without a client, should the
    # stop never come.
    wineserver -p600 </dev/null >>"$log" 2>&1
    if ! wineboot --init </dev/null >>"$log" 2>&1; then
      echo "wineboot failed in $prefix; its log, $log:"
      cat "$log"
      exit 1
    fi
    echo "Wine is ready in $prefix"
    ;;
  stop)
    wineserver -k </dev/null >>"$log" 2>&1
    exit 0
    ;;
  *)
    echo "usage: wine-server.sh start|stop PREFIX" >&2
    exit 2
    ;;
esac
