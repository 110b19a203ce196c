// Static evaluation: material only, plus each side's capture bonus, which
// the search raises for captures and promotions made near the root.
#pragma once

#include "board/bitboards.h"

// Score of the position from the point of view of *colour (WHITE, or any
// other value for Black), in hundredths of a pawn.
int eval(const int* colour, const Board* b);
