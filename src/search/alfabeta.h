// Fixed-depth alpha-beta search with killer-square move ordering, and the
// quiescence search that resolves an exchange on one square.
//
// Scores are always seen from the root colour and never negated: MAX nodes
// (root colour to move) take the largest child score, MIN nodes the least.
#pragma once

#include <cstdint>

#include "board/bitboards.h"

constexpr int INFINITY_SCORE = 1000000;
// The side to move can capture the king: the move leading here was illegal.
constexpr int ILLEGAL_MOVE_SCORE = 500000;
// A side mated at remaining depth d scores MATE_SCORE_BASE + d against it,
// so quicker mates score further from zero.
constexpr int MATE_SCORE_BASE = 999899;

constexpr int MAX_NODE = 1;
constexpr int MIN_NODE = 2;

// Killer squares per remaining depth: the targets of moves that caused a
// cutoff at that depth since the table was last cleared.
extern bitboard* killers;

// Positions visited by alphabeta and quiescence since the count was last
// cleared; benchmarks read it as the signature of a search.
extern std::uint64_t nodes_searched;

// colour is the side that made the move leading to b, which is left as it
// was (the last full ply makes captures in b and takes them back); movenum
// is the history index of the move made from b. Returns a fail-soft score
// or ILLEGAL_MOVE_SCORE. Once the forfeit guard (game/timectrl.h) has
// acted, it returns 0 at once from every node and the root discards the
// iteration.
int alphabeta(Board* b, int colour, int root_colour, int node_type, int alpha, int beta, int depth,
              int movenum);

// Searches only captures onto target, standing pat on the static score. The
// captures are made in b and taken back, so b is left as it was.
int quiescence(Board* b, int colour, int root_colour, int node_type, int alpha, int beta, bitboard target,
               int movenum);

// Folds a child's score into the node's best and window. Returns true on a
// cutoff, which happens on equality too.
inline bool update_window(int node_type, int score, int& best, int& alpha, int& beta) {
    if (node_type == MAX_NODE) {
        if (score > best) best = score;
        if (best >= beta) return true;
        if (best > alpha) alpha = best;
    } else {
        if (score < best) best = score;
        if (best <= alpha) return true;
        if (best < beta) beta = best;
    }
    return false;
}

// The score alphabeta gives at depth 0 to the position after a move of
// piece, by b's side to move, that neither captures nor promotes, found
// without making it. Such a move changes neither side's material nor capture
// bonus, so the position after it has b's static score (static_score, from
// the root colour); and it reaches the fifty-move draw, scored 0, exactly
// when it is not a pawn's and b's counter stands at 1. At depth 0 nothing
// else is asked, not even whether the move was legal.
inline int quiet_leaf_score(const Board& b, int piece, int static_score) {
    const int plies_to_draw = piece == PAWN ? 100 : b.plies_to_draw - 1;
    return plies_to_draw == 0 ? 0 : static_score;
}
