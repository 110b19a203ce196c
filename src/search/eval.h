// Static evaluation: material only, plus each side's capture bonus, which
// the search raises for captures and promotions made near the root.
#pragma once

#include <array>

#include "board/bitboards.h"

// What eval counts for a piece of each kind.
inline constexpr std::array<int, 6> MATERIAL = {100, 500, 300, 300, 900, 10000};

// Score of the position from the point of view of *colour (WHITE, or any
// other value for Black), in hundredths of a pawn.
int eval(const int* colour, const Board* b);

// The static score, from root_colour, of the position after a move of
// colour that changes nothing eval counts but colour's own side by gain.
inline int score_after_gain(int static_score, int colour, int root_colour, int gain) {
    return colour == root_colour ? static_score + gain : static_score - gain;
}

// A queen promotion gains the queen for the pawn.
inline constexpr int PROMOTION_GAIN = MATERIAL[QUEEN] - MATERIAL[PAWN];

// The static score, from root_colour, of the position after colour's capture
// of a piece of kind victim (a queen promotion too, when promotes) made with
// bonus, in a position whose static score was static_score: a capture
// changes the material by the victim, a promotion by a queen for a pawn,
// and the capture bonus by bonus; nothing else that eval counts.
inline int score_after_capture(int static_score, int colour, int root_colour, int victim, bool promotes, int bonus) {
    return score_after_gain(static_score, colour, root_colour, MATERIAL[victim] + (promotes ? PROMOTION_GAIN : 0) + bonus);
}

// The same after a queen promotion that captures nothing: makemove adds the
// bonus for it as for a capture.
inline int score_after_promotion(int static_score, int colour, int root_colour, int bonus) {
    return score_after_gain(static_score, colour, root_colour, PROMOTION_GAIN + bonus);
}
