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

// The search evaluates about once a node. Processors since 2008 count the
// bits of a word in one instruction, which the baseline x86-64 set lacks: a
// second copy compiled for it is chosen when the program is loaded, on the
// processors that have it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("popcnt", "default")))
#endif
int eval(const int* colour, const Board* b) {
    const int white = material(b, WHITE);
    const int black = material(b, BLACK);
    return *colour == WHITE ? white - black : black - white;
}
