// Positions from random legal playouts, for tests that compare a shortcut
// with the full path on many positions the suite never reaches: odd
// material, kings in the open, pins, checks, en passant and promotions.
#pragma once

#include <cstdint>
#include <vector>

#include "board/bitboards.h"
#include "moves/genmoves.h"

// One position of a playout: colour is to move, last the move that led here
// (the history entry en passant reads).
struct PlayoutPosition {
    Board board;
    int colour;
    Move last;
};

// Every position of games playouts of random legal moves (at most plies
// half-moves each, ending at mate or stalemate) from the initial position,
// drawn from a generator seeded with seed.
std::vector<PlayoutPosition> random_playout_positions(std::uint32_t seed, int games, int plies);

// The position of a FEN, its en-passant square turned into the last move.
PlayoutPosition position_from_fen(const char* fen);

// The pseudo-legal moves of colour in b, in generation order, each typed as
// the searches type it (promotions as queens); empty when colour could take
// the opposing king.
std::vector<Move> generated_moves(const Board& b, int colour, int movenum);

// Puts p's last move into a cleared history and returns the index of the
// move to be made from p.
int history_for(const PlayoutPosition& p);
