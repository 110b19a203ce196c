// The root search: iterative deepening from two plies with aspiration
// windows, stopping when the clock says another iteration would not fit.
#pragma once

#include "board/bitboards.h"
#include "moves/genmoves.h"

// Chooses the move of colour (the side to move and the root colour) in b.
// killer_count is the size of the killer table and the depth limit; movenum
// is the history index of the move to be chosen. The result carries its
// score in value. With no legal move (mate or stalemate) it says so and
// returns a move of no squares (from and to 0). Both capture_bonus entries of
// b are 0 afterwards.
Move iterative_deepening_aspiration_search(Board* b, int colour, int killer_count, int movenum);
