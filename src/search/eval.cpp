#include "search/eval.h"

namespace {

int material(const Board* b, int colour) {
    int sum = b->capture_bonus[colour];
    for (int kind = PAWN; kind <= KING; ++kind) sum += MATERIAL[kind] * bitcount(b->pieces[colour][kind]);
    return sum;
}

}  // namespace

int eval(const int* colour, const Board* b) {
    const int white = material(b, WHITE);
    const int black = material(b, BLACK);
    return *colour == WHITE ? white - black : black - white;
}
