// The check test the way the attacker's own move generation sees it: every
// attacking piece's targets, each by the generator of its kind, compared
// with the king bitboard. The engine's in_check asks the same question from
// the king's square; tests pin the two against each other.
#pragma once

#include "board/bitboards.h"

// 1 when a piece of colour's opponent has a king of colour among its
// targets; pawns by their capture squares alone, as in_check sees them.
int in_check_by_generation(const Board& b, int colour);
