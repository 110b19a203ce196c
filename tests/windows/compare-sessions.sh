#!/bin/sh
# The Windows program under Wine against the Linux program, session by
# session: each input of sessions/ is fed to both, the Linux one with its
# lines ending in "\n", the Windows one in "\r\n" as Windows programs write
# them. Standard output, standard error, log.debug and the exit status must
# be the same once the CRs are dropped, and the Windows program's standard
# output and log must end every line in "\r\n": standard input, output and
# the log stay in the C library's text mode. The streams are compared each
# on its own, as Wine may interleave them differently. The one figure that
# differs from run to run on any system, the milliseconds a search took
# ("time_elapsed = N"), is left out of the comparison.
#   compare-sessions.sh LINUX_VIDRO PREFIX VIDRO_EXE WORK SESSION...
set -u
linux=${1:?usage: compare-sessions.sh LINUX_VIDRO PREFIX VIDRO_EXE WORK SESSION...}
prefix=${2:?usage: compare-sessions.sh LINUX_VIDRO PREFIX VIDRO_EXE WORK SESSION...}
exe=${3:?usage: compare-sessions.sh LINUX_VIDRO PREFIX VIDRO_EXE WORK SESSION...}
work=${4:?usage: compare-sessions.sh LINUX_VIDRO PREFIX VIDRO_EXE WORK SESSION...}
shift 4
here=$(cd "$(dirname "$0")" && pwd)
name=windows_console

cr=$(printf '\r')
failed=0
fail() {
  echo "$name: $1"
  failed=1
}
# The text of a stream as the comparison sees it.
comparable() {
  tr -d '\r' <"$1" | sed 's/^time_elapsed = -\{0,1\}[0-9]*$/time_elapsed = (varies)/'
}
# Every line of the file ends in CR LF (a last line without LF excepted).
all_crlf() {
  [ "$(tr -d '\r' <"$1" | wc -l)" -eq "$(grep -c "$cr\$" "$1")" ]
}

sh "$here/under-wine.sh" --check "$name" "$prefix" "$exe" || exit 77
rm -rf "$work"
for input in "$@"; do
  session=$(basename "$input" .txt)
  lin=$work/$session/linux
  win=$work/$session/windows
  mkdir -p "$lin" "$win" || exit 1
  (cd "$lin" && "$linux" <"$input" >out 2>err)
  echo $? >"$lin/status"
  sed "s/\$/$cr/" "$input" >"$win/input"
  (cd "$win" && sh "$here/under-wine.sh" "$name" "$prefix" "$exe" <input >out 2>err)
  echo $? >"$win/status"

  cmp -s "$lin/status" "$win/status" ||
    fail "$session: exit status $(cat "$win/status") under Wine, $(cat "$lin/status") on Linux"
  for stream in out err log.debug; do
    if [ ! -f "$lin/$stream" ] || [ ! -f "$win/$stream" ]; then
      [ -f "$lin/$stream" ] || [ -f "$win/$stream" ] || continue
      fail "$session: only one of the programs wrote $stream"
      continue
    fi
    comparable "$lin/$stream" >"$lin/$stream.compared"
    comparable "$win/$stream" >"$win/$stream.compared"
    if ! cmp -s "$lin/$stream.compared" "$win/$stream.compared"; then
      fail "$session: $stream differs (< Linux, > Wine):"
      diff "$lin/$stream.compared" "$win/$stream.compared" | head -20
    fi
  done
  for stream in out log.debug; do
    [ -f "$win/$stream" ] && ! all_crlf "$win/$stream" && fail "$session: not every line of $stream ends in CR LF under Wine"
  done
  [ $failed -eq 0 ] && echo "$session: the same $(wc -l <"$lin/out") lines of output, $(wc -c <"$lin/err") bytes of standard error and $(wc -l <"$lin/log.debug") lines of log as on Linux"
done
exit $failed
