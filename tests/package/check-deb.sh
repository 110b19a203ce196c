#!/bin/sh
# Builds the Debian package as `make deb` does, unpacks it into a scratch root
# with dpkg-deb -x and checks what a Debian user gets: the program as
# /usr/games/vidro (it starts and prints its banner), the UCI front as
# /usr/games/vidro-uci (it starts the vidro beside it and answers UCI), the
# manual pages in section 6 compressed, the engine-list entry naming
# /usr/games/vidro, and
# nothing else but the package's copyright file and changelog; the control
# fields; and, where lintian is installed, no error from it.
#   check-deb.sh VERSION WORK
# Exit status: 0 passed, 1 failed, 77 skipped (dpkg-deb, dpkg-shlibdeps or
# file missing).
set -u
version=${1:?usage: check-deb.sh VERSION WORK}
work=${2:?usage: check-deb.sh VERSION WORK}
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)

command -v dpkg-deb >/dev/null 2>&1 || { echo "deb_package: skipped, dpkg-deb not found (a Debian machine has it)"; exit 77; }
# CPack reads the library dependencies off the binary with these two.
command -v dpkg-shlibdeps >/dev/null 2>&1 ||
  { echo "deb_package: skipped, dpkg-shlibdeps not found; as root: apt-get install dpkg-dev"; exit 77; }
command -v file >/dev/null 2>&1 || { echo "deb_package: skipped, file not found; as root: apt-get install file"; exit 77; }

failed=0
fail() {
  echo "deb_package: $1"
  failed=1
}

rm -rf "$work"
mkdir -p "$work" || exit 1
sh "$src/packaging/make-deb.sh" "$work/build" "$work/out" || exit 1
deb=$work/out/vidro_${version}-1_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "deb_package: no $deb; made: $(ls "$work/out")"; exit 1; }

for field in Package:vidro Version:${version}-1 Section:games; do
  name=${field%%:*}
  value=$(dpkg-deb -f "$deb" "$name")
  [ "$value" = "${field#*:}" ] || fail "control field $name is '$value', not '${field#*:}'"
done
case $(dpkg-deb -f "$deb" Depends) in
  *libstdc++6*) ;;
  *) fail "Depends does not name libstdc++6: $(dpkg-deb -f "$deb" Depends)" ;;
esac

root=$work/root
dpkg-deb -x "$deb" "$root" || exit 1
expected="usr/games/vidro
usr/games/vidro-uci
usr/share/doc/vidro/changelog.Debian.gz
usr/share/doc/vidro/copyright
usr/share/games/plugins/xboard/vidro.eng
usr/share/man/man6/vidro-uci.6.gz
usr/share/man/man6/vidro.6.gz"
files=$(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
[ "$files" = "$expected" ] || fail "the package holds
$files
instead of
$expected"

program=$root/usr/games/vidro
if [ -x "$program" ]; then
  mkdir -p "$work/run"
  banner=$(cd "$work/run" && echo quit | "$program" 2>/dev/null)
  case $banner in
    *"This is Vidro v. $version"*) ;;
    *) fail "usr/games/vidro does not start with the banner: $banner" ;;
  esac
else
  fail "usr/games/vidro is not an executable file"
fi

# The front finds the engine beside itself: it must answer a search with a
# move, not with the word that it has no engine.
front=$root/usr/games/vidro-uci
if [ -x "$front" ]; then
  answer=$(cd "$work/run" && printf 'uci\nisready\nposition startpos moves e2e4\ngo depth 2\n' |
    timeout 20 "$front" 2>&1)
  case $answer in
    *uciok*readyok*"bestmove "[a-h][1-8][a-h][1-8]*) ;;
    *) fail "usr/games/vidro-uci does not play with the vidro beside it: $answer" ;;
  esac
else
  fail "usr/games/vidro-uci is not an executable file"
fi

for name in vidro vidro-uci; do
  page=$root/usr/share/man/man6/$name.6.gz
  title=$(echo "$name" | tr 'a-z' 'A-Z')
  if gzip -t "$page" 2>/dev/null; then
    gzip -dc "$page" | head -n 1 | grep -q "^\.TH $title 6 " || fail "$name.6.gz is not the section-6 page"
    gzip -dc "$page" | cmp -s - "$src/packaging/$name.6" || fail "$name.6.gz is not packaging/$name.6"
  else
    fail "usr/share/man/man6/$name.6.gz is not a gzip file"
  fi
done

entry=$root/usr/share/games/plugins/xboard/vidro.eng
printf 'plugin spec 0.0\n/usr/games/vidro\nchess\n' | cmp -s - "$entry" ||
  fail "the engine-list entry is not the one for /usr/games/vidro:
$(cat "$entry" 2>&1)"

if command -v lintian >/dev/null 2>&1; then
  if lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1; then
    echo "deb_package: lintian reports no error ($(grep -c '^W:' "$work/lintian.txt") warnings)"
  else
    fail "lintian reports errors:
$(cat "$work/lintian.txt")"
  fi
else
  echo "deb_package: lintian not installed, not run"
fi

[ $failed -eq 0 ] && echo "deb_package: $(basename "$deb") holds the programs, the manual pages and the engine-list entry"
exit $failed
