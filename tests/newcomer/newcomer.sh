#!/bin/sh
# Clones the project into a scratch folder and runs `make run` there with the
# input "quit", twice. The first run may print a progress line for the
# configuration and one for the build, and nothing else, before the engine's
# banner; the second, with nothing to rebuild, must start with the banner.
# Both must end with exit status 0. The clone holds what is committed: work
# not yet committed is not part of what a newcomer gets.
#   newcomer.sh SOURCE WORK
# Exit status: 0 passed, 1 failed, 77 skipped (no git, or SOURCE is not a git
# work tree).
set -u
source=${1:?usage: newcomer.sh SOURCE WORK}
work=${2:?usage: newcomer.sh SOURCE WORK}

command -v git >/dev/null 2>&1 || { echo "newcomer: skipped, git not found; as root: apt-get install git"; exit 77; }
commit=$(git -C "$source" rev-parse --verify -q HEAD) ||
  { echo "newcomer: skipped, $source is not a git work tree with a commit"; exit 77; }

rm -rf "$work"
mkdir -p "$work" || exit 1
git clone -q --no-checkout "$source" "$work/vidro" && git -C "$work/vidro" checkout -q "$commit" || exit 1

# As from a shell of the newcomer's own: nothing of the make and the build
# that run this test.
unset MAKEFLAGS MFLAGS MAKELEVEL CMAKE_FLAGS

failed=0
# run NAME: `make run` in the clone, its standard output and standard error
# together in WORK/NAME.txt, its exit status in $status.
run() {
  (cd "$work/vidro" && echo quit | make run) >"$work/$1.txt" 2>&1
  status=$?
  if [ $status -ne 0 ]; then
    echo "newcomer: the $1 make run ended with status $status:"
    cat "$work/$1.txt"
    failed=1
  fi
}
# before NAME: the lines before the banner's line.
before() {
  awk '/^This is Vidro v\. / { exit } { print }' "$work/$1.txt"
}
banner_shown() {
  grep -q '^This is Vidro v\. [0-9.]* RK$' "$work/$1.txt" ||
    { echo "newcomer: no banner in the $1 make run:"; cat "$work/$1.txt"; failed=1; }
}

run first
banner_shown first
# The banner opens with an empty line.
noise=$(before first | grep -v -e '^configuring build/ (log in build/configure\.log)$' \
  -e '^building vidro in build/ (log in build/build\.log)$' -e '^$')
[ -z "$noise" ] || { echo "newcomer: the first make run printed before the banner:"; echo "$noise"; failed=1; }

run second
banner_shown second
if [ "$(before second)" != "" ]; then
  echo "newcomer: the second make run, with nothing to build, printed before the banner:"
  before second
  failed=1
fi

[ $failed -eq 0 ] && echo "newcomer: make run in a fresh clone shows the banner first and exits with 0"
exit $failed
