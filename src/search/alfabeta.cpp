#include "search/alfabeta.h"

#include "game/diverse.h"
#include "game/parse.h"
#include "game/timectrl.h"
#include "moves/genmoves.h"
#include "moves/moves.h"
#include "search/eval.h"

bitboard* killers = nullptr;
std::uint64_t nodes_searched = 0;
int search_time_limit = NO_TIME_LIMIT;
bool search_aborted = false;

namespace {

constexpr int CLOCK_POLL_NODES = 4096;
int nodes_until_clock_poll = CLOCK_POLL_NODES;

// Reads the clock once every CLOCK_POLL_NODES alphabeta nodes while a limit
// is set.
inline bool out_of_time() {
    if (search_aborted) return true;
    if (search_time_limit == NO_TIME_LIMIT || --nodes_until_clock_poll > 0) return false;
    nodes_until_clock_poll = CLOCK_POLL_NODES;
    search_aborted = time_elapsed(own_checkpoint_time) >= search_time_limit;
    return search_aborted;
}

// No score is below -INFINITY_SCORE.
constexpr int NOT_EVALUATED = -INFINITY_SCORE - 1;

// A leaf scored without a call of alphabeta is counted, and the clock
// polled, as that call would have done; true when the search is to stop.
inline bool count_unmade_leaf() {
    ++nodes_searched;
    return out_of_time();
}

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
    // The side to move could take the king: the capture that led here was
    // illegal. This is the generator's verdict on the whole position, and
    // the only moves searched here are the captures onto target.
    if (in_check(position, opponent_of(colour))) return ILLEGAL_MOVE_SCORE;
    PieceMoves list[MOVE_LIST_SIZE];
    int count = 0;
    generate_captures_onto(position, colour, target, list, count);

    int best = eval(&root_colour, b);
    Board child;
    for (int i = 0; i < count; ++i) {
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
    if (out_of_time()) return 0;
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
    int static_score = NOT_EVALUATED;
    Board child;

    // Four passes: captures onto killer squares, quiet moves onto them,
    // other captures, other quiet moves.
    for (int mode = 0; mode < 4; ++mode) {
        for (int i = 0; i < count; ++i) {
            bitboard rest = get_pruned_targets(list[i].targets, mode, killer_squares, position, colour);
            if (rest == 0) continue;
            const int from_sq = get_first_bitpos(list[i].from);
            if (depth == 1 && (mode & 1) && list[i].piece != PAWN) {
                // The quiet moves of a piece other than a pawn neither
                // capture nor promote, and all lead to leaves of one score:
                // once the first has not cut off, the others change neither
                // best nor the window. They are counted, not scored, and the
                // last of them is left in the history entry.
                if (static_score == NOT_EVALUATED) static_score = eval(&root_colour, b);
                const int score = quiet_leaf_score(position, list[i].piece, static_score);
                bitboard to = lowest_square(rest);
                (*historik)[movenum] = entry_move(position, colour, list[i], from_sq, to);
                if (count_unmade_leaf()) return 0;
                if (update_window(node_type, score, best, alpha, beta)) {
                    killers[depth] |= to;
                    return best;
                }
                for (rest &= ~to; rest != 0; rest &= ~to) {
                    to = lowest_square(rest);
                    if (count_unmade_leaf()) break;
                }
                (*historik)[movenum] = entry_move(position, colour, list[i], from_sq, to);
                if (search_aborted) return 0;
                continue;
            }
            while (rest != 0) {
                const bitboard to = lowest_square(rest);
                rest &= ~to;
                const Move move = entry_move(position, colour, list[i], from_sq, to);
                int score = 0;
                if (depth == 1 && !(move.type & (CAPTURE_MOVE | PROMOTION_MASK))) {
                    // The leaf below is scored without being made.
                    (*historik)[movenum] = move;
                    if (count_unmade_leaf()) return 0;
                    if (static_score == NOT_EVALUATED) static_score = eval(&root_colour, b);
                    score = quiet_leaf_score(position, move.piece, static_score);
                } else {
                    makemove(position, child, colour, move, depth);
                    (*historik)[movenum] = move;
                    // At the last ply a capture of a dearer piece is simply
                    // counted; one that can be answered goes on to the
                    // exchange on its square. A quiet promotion is scored as
                    // made.
                    if (depth == 1 && (move.type & CAPTURE_MOVE) &&
                        pieceval[captured_kind(position, opponent, move)] <= pieceval[move.piece])
                        score = quiescence(&child, colour, root_colour, other_node(node_type), alpha, beta, to,
                                           movenum + 1);
                    else
                        score = alphabeta(&child, colour, root_colour, other_node(node_type), alpha, beta,
                                          depth - 1, movenum + 1);
                    if (search_aborted) return 0;
                    if (score == ILLEGAL_MOVE_SCORE) continue;
                }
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
