#!/bin/sh
# Feeds one input file to vidro (or to the UCI front's fuzzing harness) on
# standard input, in a scratch directory.
# Usage: run_input.sh VIDRO INPUT WORKDIR [STATUS]
# Passes when the program ends by itself with status 0, or with status 1
# after one of its own fatal messages, and no sanitizer has reported
# anything. With STATUS given, only that exit status passes.
vidro=$1
input=$2
work=$3
want=$4

rm -rf "$work"
mkdir -p "$work" || exit 2
cd "$work" || exit 2

# Sanitizer findings abort, so they can never pass as a deliberate exit 1.
ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:print_summary=1
UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
export ASAN_OPTIONS UBSAN_OPTIONS

"$vidro" < "$input" > out.txt 2> err.txt
status=$?

if grep -aqE 'Sanitizer|runtime error:' err.txt; then
    echo "sanitizer report (exit status $status):"
    grep -avE '^>+$' err.txt | head -40
    exit 1
fi
if [ "$status" -gt 1 ]; then
    echo "ended with status $status (above 128: killed by signal $((status - 128)))"
    tail -c 2000 err.txt
    exit 1
fi
if [ "$status" -eq 1 ] && ! grep -aqE '(^|>)(ERROR|Murko)|failed|Could not allocate' out.txt err.txt; then
    echo "exit status 1 without one of the program's fatal messages"
    tail -c 2000 out.txt
    exit 1
fi
if [ -n "$want" ] && [ "$status" -ne "$want" ]; then
    echo "exit status $status, expected $want"
    tail -c 2000 out.txt
    exit 1
fi
exit 0
