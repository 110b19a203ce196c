#!/usr/bin/env bash
# Configures and builds one build folder with CMake, keeping the output of
# both in logs inside it, so that what a user sees is the program, not the
# build: one line when something is configured or compiled, nothing when
# everything is up to date, and the whole log when a step fails.
#
#   quiet-build.sh DIR TARGET [CMAKE ARGUMENTS...]
#
# The folder is configured when it has no cache yet or the arguments differ
# from the last configuration's; CMake reconfigures by itself when a
# CMakeLists.txt changes. JOBS sets the parallel jobs (default: the cores);
# CONFIGURE_WITH names a command that runs the configuring cmake, such as
# emcmake for the WebAssembly build.
set -uo pipefail
dir=${1:?usage: quiet-build.sh DIR TARGET [CMAKE ARGUMENTS...]}
target=${2:?usage: quiet-build.sh DIR TARGET [CMAKE ARGUMENTS...]}
shift 2
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cd "$(dirname "$0")/.." || exit 1
mkdir -p "$dir" || exit 1

# The build tool of the generated files is make, called from within make:
# its "Entering directory" lines go to the log with the rest.
unset MAKEFLAGS MFLAGS MAKELEVEL

show_log() {
  echo "$1 failed; the log, $2:" >&2
  grep -v -e 'Entering directory' -e 'Leaving directory' "$2" >&2
  exit 1
}

args_file=$dir/configure.args
if [[ ! -f $dir/CMakeCache.txt ]] || [[ $(cat "$args_file" 2>/dev/null) != "$*" ]]; then
  echo "configuring $dir/ (log in $dir/configure.log)"
  rm -f "$args_file"
  ${CONFIGURE_WITH:-} cmake -S . -B "$dir" "$@" >"$dir/configure.log" 2>&1 || show_log "configuring $dir/" "$dir/configure.log"
  printf '%s\n' "$*" >"$args_file"
fi

# The progress line is printed at the first sign of work: an object being
# compiled, a binary linked, or CMake running again.
log=$dir/build.log
cmake --build "$dir" --target "$target" -j "$jobs" 2>&1 | tee "$log" |
  awk -v line="building $target in $dir/ (log in $log)" \
    '!shown && /(Building|Linking) |^-- Configuring/ { print line; fflush(); shown = 1 }'
[[ ${PIPESTATUS[0]} -eq 0 ]] || show_log "building $target in $dir/" "$log"
