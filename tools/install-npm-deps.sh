#!/bin/sh
# Installs a test's pinned npm packages (DIR/package-lock.json, with its
# package.json) into DIR with npm ci, once per lock file. Exit status 77
# (skipped) when npm is missing or cannot install: the test then finds no
# packages and reports itself skipped too.
#
#   install-npm-deps.sh NAME DIR [NPM]     (NAME: the fixture test's name)
set -u
name=$1
dir=$2
npm=${3:-npm}
stamp="$dir/node_modules/.vidro-lock"

if [ -f "$stamp" ] && cmp -s "$stamp" "$dir/package-lock.json"; then
  echo "npm packages up to date in $dir"
  exit 0
fi
if ! command -v "$npm" >/dev/null 2>&1; then
  echo "$name: skipped, npm not found, so the test's npm packages cannot be installed; as root: apt-get install npm"
  exit 77
fi
cd "$dir" || exit 1
if "$npm" ci --no-audit --no-fund --loglevel=error; then
  cp package-lock.json "$stamp"
  echo "npm packages installed in $dir"
  exit 0
fi
echo "$name: skipped, npm ci failed in $dir, so the test finds no npm packages"
exit 77
