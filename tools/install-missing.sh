#!/bin/sh
# Installs the Debian packages that a make target needs and this machine
# lacks, so that `make run` and `make test` work on a fresh machine. Prints
# nothing when nothing is missing, one line naming what it installs, or,
# where it cannot install (not root and no sudo), one line with the command
# that would.
#
#   install-missing.sh run|test|deb|windows|bench-compare|web|bench-web
#
# Without the compiler, CMake or make no target can go on: exit status 1.
# The packages of the tests are a different matter: a test whose program is
# still missing reports itself skipped, naming the package, so the run goes
# on (exit status 0).
#
# GoogleTest is taken from its sources in /usr/src/googletest when
# libgtest-dev is missing (tests/CMakeLists.txt), so it is installed only
# when neither is there. The soak's npm packages are not Debian's: a test
# fixture installs them from the lock file (tools/install-npm-deps.sh), and
# so are the browser test's and the page's (web/build.sh).
set -u
target=${1:?usage: install-missing.sh run|test|deb|windows|bench-compare|web|bench-web}

essential=""
optional=""
# need essential|optional PACKAGE CHECK...: PACKAGE is missing unless one of
# the checks holds, a check being an absolute path that must exist or the
# name of a command on PATH.
need() {
  kind=$1
  package=$2
  shift 2
  for check in "$@"; do
    case $check in
      /*) [ -e "$check" ] && return 0 ;;
      *) command -v "$check" >/dev/null 2>&1 && return 0 ;;
    esac
  done
  if [ "$kind" = essential ]; then
    essential="$essential $package"
  else
    optional="$optional $package"
  fi
}

need essential cmake cmake
need essential g++ g++ c++
need essential make make
case $target in
  run) ;;
  deb)
    # dpkg-shlibdeps works out the package's library dependencies, from the
    # binaries that CPack finds with file.
    need essential dpkg-dev dpkg-shlibdeps
    need essential file file
    ;;
  windows)
    # The Windows zip: MinGW-w64's compiler in its POSIX-threads form (its
    # C++ library has std::mutex, which GoogleTest needs), and groff for the
    # manual page as text. CMake packs the zip itself.
    need essential g++-mingw-w64-x86-64-posix x86_64-w64-mingw32-g++-posix
    need essential groff-base groff
    ;;
  bench-compare)
    # Stockfish's perft beside Vidro's, callgrind's instruction counts, and
    # Fairy-Max's search beside Vidro's.
    need essential stockfish /usr/games/stockfish stockfish
    need essential valgrind valgrind
    need essential fairymax /usr/games/fairymax
    # The search suite built by clang beside GCC's build.
    need optional clang clang++
    ;;
  web | bench-web)
    # The WebAssembly build and the page's bundler; the benchmark page runs
    # in Chromium.
    need essential emscripten em++
    need essential nodejs node
    need essential npm npm
    [ "$target" = web ] || need essential chromium chromium
    ;;
  test)
    need optional libgtest-dev /usr/include/gtest/gtest.h /usr/src/googletest/CMakeLists.txt
    # The package test, as for make deb; the newcomer test.
    need optional dpkg-dev dpkg-shlibdeps
    need optional file file
    need optional git git
    # The match in XBoard against Fairy-Max under a virtual X server.
    need optional xboard /usr/games/xboard
    need optional fairymax /usr/games/fairymax
    need optional xvfb xvfb-run
    need optional xauth xauth
    # The same match with vidro-uci, which XBoard drives through polyglot.
    need optional polyglot /usr/games/polyglot
    # Memcheck over whole games.
    need optional valgrind valgrind
    # A calendar step in the middle of a search, made by libfaketime.
    need optional libfaketime /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1
    # The protocol soak: Node.js, and npm for its pinned chess.js.
    need optional nodejs node
    need optional npm npm
    # The Windows build under Wine: the cross compiler, groff for its zip,
    # Wine, GoogleTest's sources for its unit tests, and Python for the
    # pseudo-terminal of its Ctrl-C test.
    need optional g++-mingw-w64-x86-64-posix x86_64-w64-mingw32-g++-posix
    need optional groff-base groff
    need optional wine wine
    need optional wine64 /usr/lib/wine/wine64
    need optional googletest /usr/src/googletest/CMakeLists.txt
    need optional python3 python3
    # The page in a browser: emscripten builds it, Chromium, Firefox ESR and
    # WebKitGTK (its WebDriver and MiniBrowser, under xvfb) play on it.
    need optional emscripten em++
    need optional chromium chromium
    need optional firefox-esr firefox-esr
    need optional webkit2gtk-driver WebKitWebDriver
    ;;
  *)
    echo "install-missing.sh: unknown target $target" >&2
    exit 2
    ;;
esac

missing=$(echo $essential $optional)
[ -n "$missing" ] || exit 0

# The essential packages stop the build; the others only their tests.
give_up() {
  if [ -n "$essential" ]; then
    echo "make $target cannot go on without$essential" >&2
    exit 1
  fi
  echo "the tests that need them report themselves skipped" >&2
  exit 0
}

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
  as_root="sudo"
else
  echo "missing Debian packages: $missing; not root and no sudo, so install them as root with: apt-get install $missing" >&2
  give_up
fi

echo "installing $missing (Debian packages for make $target)"
log=$(mktemp "${TMPDIR:-/tmp}/vidro-apt-XXXXXX.log") || exit 1
# Others may be installing at the same time: wait for dpkg's lock.
apt_get() {
  $as_root env DEBIAN_FRONTEND=noninteractive apt-get -q -y -o DPkg::Lock::Timeout=600 "$@" >>"$log" 2>&1
}
apt_get update
# One package that will not install (a conflict, a name the mirror lacks)
# must not keep the others out: then each is tried alone.
failed=""
if ! apt_get install $missing; then
  for package in $missing; do
    apt_get install "$package" || failed="$failed $package"
  done
fi
if [ -n "$failed" ]; then
  echo "apt-get could not install$failed (its output is in $log)" >&2
  essential_left=""
  for package in $essential; do
    case " $failed " in *" $package "*) essential_left="$essential_left $package" ;; esac
  done
  essential=$essential_left
  give_up
fi
rm -f "$log"
