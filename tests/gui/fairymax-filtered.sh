#!/bin/sh
# Fairy-Max as XBoard's opponent engine, with the line "computer" taken out
# of what it reads. Debian's Fairy-Max 5.0b dies with a segmentation fault
# on that line (sent by XBoard in every engine-engine game) in about half of
# the runs; the line only tells an engine that its opponent is a program.
# SIGINT is ignored here so that an interrupt meant for the engine cannot end
# this wrapper.
trap '' INT
grep --line-buffered -v -x computer | "${FAIRYMAX:-/usr/games/fairymax}" "$@"
