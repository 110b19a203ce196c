#!/bin/sh
# The benchmark built for Windows searches as the Linux one does: under Wine
# its fixed-depth search suite gives the recorded signature (vidro-bench
# --search exits 0), and its record of the suite, every position's move,
# score and node count at the benchmark's depth, is the Linux benchmark's
# line for line.
#   compare-bench.sh LINUX_BENCH PREFIX BENCH_EXE WORK
set -u
linux=${1:?usage: compare-bench.sh LINUX_BENCH PREFIX BENCH_EXE WORK}
prefix=${2:?usage: compare-bench.sh LINUX_BENCH PREFIX BENCH_EXE WORK}
exe=${3:?usage: compare-bench.sh LINUX_BENCH PREFIX BENCH_EXE WORK}
work=${4:?usage: compare-bench.sh LINUX_BENCH PREFIX BENCH_EXE WORK}
here=$(cd "$(dirname "$0")" && pwd)
name=windows_bench
sh "$here/under-wine.sh" --check "$name" "$prefix" "$exe" || exit 77
rm -rf "$work"
mkdir -p "$work" || exit 1

sh "$here/under-wine.sh" "$name" "$prefix" "$exe" --search >"$work/search.txt" 2>&1
status=$?
failed=0
grep '^signature:' "$work/search.txt"
if [ $status -ne 0 ]; then
  echo "$name: vidro-bench --search under Wine ended with status $status:"
  tr -d '\r' <"$work/search.txt"
  failed=1
fi

"$linux" --record >"$work/linux.txt" || { echo "$name: the Linux vidro-bench --record failed"; exit 1; }
sh "$here/under-wine.sh" "$name" "$prefix" "$exe" --record | tr -d '\r' >"$work/windows.txt"
if cmp -s "$work/linux.txt" "$work/windows.txt"; then
  echo "$name: the same record under Wine as on Linux, $(grep '^// total' "$work/linux.txt")"
else
  echo "$name: the record differs (< Linux, > Wine):"
  diff "$work/linux.txt" "$work/windows.txt"
  failed=1
fi
exit $failed
