#include "search/eval.h"

namespace {

// Knights and bishops count the same, so their sets are counted together.
inline int material(const Board* b, int colour) {
    const auto& own = b->pieces[colour];
    return b->capture_bonus[colour] + MATERIAL[PAWN] * std::popcount(own[PAWN]) +
           MATERIAL[ROOK] * std::popcount(own[ROOK]) + MATERIAL[KNIGHT] * std::popcount(own[KNIGHT] | own[BISHOP]) +
           MATERIAL[QUEEN] * std::popcount(own[QUEEN]) + MATERIAL[KING] * std::popcount(own[KING]);
}

}  // namespace

static_assert(MATERIAL[KNIGHT] == MATERIAL[BISHOP]);

// The search evaluates about once a node.
COUNTS_BITS
int eval(const int* colour, const Board* b) {
    const int white = material(b, WHITE);
    const int black = material(b, BLACK);
    return *colour == WHITE ? white - black : black - white;
}
