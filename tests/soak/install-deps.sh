#!/bin/sh
# Installs the soak's pinned npm packages (package-lock.json) into DIR, once
# per lock file. Exit status 77 (skipped) when npm is missing or cannot
# install: the soak then finds no chess.js and reports itself skipped too.
set -u
dir=$1
npm=${2:-npm}
stamp="$dir/node_modules/.soak-lock"

if [ -f "$stamp" ] && cmp -s "$stamp" "$dir/package-lock.json"; then
  echo "soak dependencies up to date in $dir"
  exit 0
fi
if ! command -v "$npm" >/dev/null 2>&1; then
  echo "soak_deps: skipped, npm not found, so the soak cannot install chess.js; as root: apt-get install npm"
  exit 77
fi
cd "$dir" || exit 1
if "$npm" ci --no-audit --no-fund --loglevel=error; then
  cp package-lock.json "$stamp"
  echo "soak dependencies installed in $dir"
  exit 0
fi
echo "soak_deps: skipped, npm ci failed, so the soak finds no chess.js"
exit 77
