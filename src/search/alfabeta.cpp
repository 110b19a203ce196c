#include "search/alfabeta.h"

#include "game/diverse.h"
#include "game/parse.h"
#include "game/timectrl.h"
#include "moves/genmoves.h"
#include "moves/moves.h"
#include "search/eval.h"

bitboard* killers = nullptr;
std::uint64_t nodes_searched = 0;

namespace {

constexpr int other_node(int node_type) { return node_type == MAX_NODE ? MIN_NODE : MAX_NODE; }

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

int captured_kind(const Board& b, int opponent, const Move& move) {
    if (move.type & PASSANT_MOVE) return PAWN;
    for (int kind = PAWN; kind <= KING; ++kind)
        if (b.pieces[opponent][kind] & move.to) return kind;
    return PAWN;
}

}  // namespace

int quiescence(Board* b, int colour, int root_colour, int node_type, int alpha, int beta, bitboard target,
               int movenum) {
    ++nodes_searched;
    switch_colors(&colour);
    Board& position = *b;
    PieceMoves list[MOVE_LIST_SIZE];
    int count = 0;
    if (generate_moves_ny(position, colour, movenum, list, count) != 0) return ILLEGAL_MOVE_SCORE;

    int best = eval(&root_colour, b);
    Board child;
    for (int i = 0; i < count; ++i) {
        if (!(list[i].targets & target)) continue;
        const int from_sq = get_first_bitpos(list[i].from);
        const Move move = entry_move(position, colour, list[i], from_sq, target);
        makemove(position, child, colour, move, 0);
        (*historik)[movenum] = move;
        const int score =
            quiescence(&child, colour, root_colour, other_node(node_type), alpha, beta, target, movenum + 1);
        if (score == ILLEGAL_MOVE_SCORE) continue;
        if (update_window(node_type, score, best, alpha, beta)) return best;
    }
    return best;
}

int alphabeta(Board* b, int colour, int root_colour, int node_type, int alpha, int beta, int depth,
              int movenum) {
    ++nodes_searched;
    if (forfeit_guard_acts()) return 0;
    switch_colors(&colour);
    // The fifty-move draw comes first, but a move that left its own king
    // capturable reaches no draw: below the horizon it is weeded out like
    // any other illegal move, or the root could choose it at the hundredth
    // quiet half-move.
    if (b->plies_to_draw == 0) return depth > 0 && in_check(*b, opponent_of(colour)) ? ILLEGAL_MOVE_SCORE : 0;
    if (depth == 0) return eval(&root_colour, b);

    Board& position = *b;
    PieceMoves list[MOVE_LIST_SIZE];
    int count = 0;
    if (generate_moves_ny(position, colour, movenum, list, count) != 0) return ILLEGAL_MOVE_SCORE;

    const int opponent = opponent_of(colour);
    const int initial = node_type == MAX_NODE ? -INFINITY_SCORE : INFINITY_SCORE;
    int best = initial;
    const bitboard killer_squares = killers[depth];
    Board child;

    // Four passes: captures onto killer squares, quiet moves onto them,
    // other captures, other quiet moves.
    for (int mode = 0; mode < 4; ++mode) {
        for (int i = 0; i < count; ++i) {
            bitboard rest = get_pruned_targets(list[i].targets, mode, killer_squares, position, colour);
            if (rest == 0) continue;
            const int from_sq = get_first_bitpos(list[i].from);
            while (rest != 0) {
                const bitboard to = lowest_square(rest);
                rest &= ~to;
                const Move move = entry_move(position, colour, list[i], from_sq, to);
                makemove(position, child, colour, move, depth);
                (*historik)[movenum] = move;

                int score = 0;
                if (depth == 1 && (move.type & CAPTURE_MOVE)) {
                    // At the last ply a capture of a dearer piece is simply
                    // counted; one that can be answered goes on to the
                    // exchange on its square.
                    if (pieceval[captured_kind(position, opponent, move)] > pieceval[move.piece])
                        score = alphabeta(&child, colour, root_colour, other_node(node_type), alpha, beta, 0,
                                          movenum + 1);
                    else
                        score = quiescence(&child, colour, root_colour, other_node(node_type), alpha, beta, to,
                                           movenum + 1);
                } else {
                    score = alphabeta(&child, colour, root_colour, other_node(node_type), alpha, beta, depth - 1,
                                      movenum + 1);
                }
                if (forfeit_guard.acted) return 0;
                if (score == ILLEGAL_MOVE_SCORE) continue;
                if (update_window(node_type, score, best, alpha, beta)) {
                    killers[depth] |= to;
                    return best;
                }
            }
        }
    }

    if (best == initial) {
        if (in_check(position, colour)) return node_type == MAX_NODE ? -(MATE_SCORE_BASE + depth) : MATE_SCORE_BASE + depth;
        return 0;
    }
    return best;
}
