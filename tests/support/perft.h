// Perft: the number of leaf positions of the legal move tree below a
// position, built from the engine's own generator, classifier, move maker
// and check test. Each promotion counts as four moves (queen, rook, bishop,
// knight). The history entry movenum - 1 is the last move played, for en
// passant.
#pragma once

#include <cstdint>

#include "board/bitboards.h"

// Counts the moves of the last ply without making those that cannot leave
// their own king capturable; every other move is made and tested.
std::uint64_t perft(Board& b, int colour, int depth, int movenum);

// Makes and tests every move down to the leaves: the reference the counting
// shortcut of perft is checked against.
std::uint64_t perft_by_making(Board& b, int colour, int depth, int movenum);

// The squares from which a piece of colour other than the king may move
// without a test of its own king: none when that king is in check, else
// every square off the lines through the king that hold an enemy
// slider able to move along them.
bitboard squares_free_of_pins(const Board& b, int colour);
