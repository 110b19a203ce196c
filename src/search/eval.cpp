#include "search/eval.h"

#include "processor.h"

namespace {

// Knights and bishops count the same, so their sets are counted together.
inline int material(const Board* b, int colour) {
    const auto& own = b->pieces[colour];
    return b->capture_bonus[colour] + MATERIAL[PAWN] * std::popcount(own[PAWN]) +
           MATERIAL[ROOK] * std::popcount(own[ROOK]) + MATERIAL[KNIGHT] * std::popcount(own[KNIGHT] | own[BISHOP]) +
           MATERIAL[QUEEN] * std::popcount(own[QUEEN]) + MATERIAL[KING] * std::popcount(own[KING]);
}

static_assert(MATERIAL[KNIGHT] == MATERIAL[BISHOP]);

[[gnu::always_inline]] inline int score(const int* colour, const Board* b) {
    const int white = material(b, WHITE);
    const int black = material(b, BLACK);
    return *colour == WHITE ? white - black : black - white;
}

// eval counts bits ten times a call: a copy for the processors that count
// them in one instruction, chosen once at start-up (board/processor). score
// is compiled into each copy whole.
BIT_COUNTING_COPY int eval_counting_in_one_instruction(const int* colour, const Board* b) { return score(colour, b); }
int eval_counting_plainly(const int* colour, const Board* b) { return score(colour, b); }

int (*const chosen_eval)(const int*, const Board*) =
    processor_counts_bits() ? eval_counting_in_one_instruction : eval_counting_plainly;

}  // namespace

int eval(const int* colour, const Board* b) { return chosen_eval(colour, b); }
