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

// No score is below -INFINITY_SCORE.
constexpr int NOT_EVALUATED = -INFINITY_SCORE - 1;

// A leaf scored without a call of alphabeta is counted, and the forfeit
// guard asked, as that call would have done; true when the search is to
// stop.
inline bool count_unmade_leaf() {
    ++nodes_searched;
    return forfeit_guard_acts();
}

constexpr int other_node(int node_type) { return node_type == MAX_NODE ? MIN_NODE : MAX_NODE; }

// The kind of colour's piece on the square of the bitboard at; PAWN for an
// empty square.
int piece_on(const Board& b, int colour, bitboard at) {
    for (int kind = PAWN; kind <= KING; ++kind)
        if (b.pieces[colour][kind] & at) return kind;
    return PAWN;
}

int captured_kind(const Board& b, int opponent, const Move& move) {
    if (move.type & PASSANT_MOVE) return PAWN;
    return piece_on(b, opponent, move.to);
}

// The quiescence node, its static score given when the caller knows it.
int exchange(Board* b, int colour, int root_colour, int node_type, int alpha, int beta, bitboard target, int movenum,
             int static_score) {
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

    if (static_score == NOT_EVALUATED) static_score = eval(&root_colour, b);
    int best = static_score;
    // Every move here takes the same piece, without bonus.
    const int victim = count > 0 ? piece_on(position, opponent_of(colour), target) : PAWN;
    // Each capture is made in place and taken back (toggle_capture): below
    // it only the pieces and the occupancies are read, and the score is
    // carried down.
    for (int i = 0; i < count; ++i) {
        const int from_sq = get_first_bitpos(list[i].from);
        const Move move = entry_move(position, colour, list[i], from_sq, target);
        (*historik)[movenum] = move;
        const int child_score =
            score_after_capture(static_score, colour, root_colour, victim, (move.type & PROMOTION_MASK) != 0, 0);
        toggle_capture(position, colour, move, victim);
        const int score = exchange(&position, colour, root_colour, other_node(node_type), alpha, beta, target,
                                   movenum + 1, child_score);
        toggle_capture(position, colour, move, victim);
        if (score == ILLEGAL_MOVE_SCORE) continue;
        if (update_window(node_type, score, best, alpha, beta)) return best;
    }
    return best;
}

enum class QuietLeaves { GO_ON, CUTOFF, ABORTED };

// The quiet moves (targets) of one piece other than a pawn at depth 1. They
// neither capture nor promote, and all lead to leaves of one score, which is
// given: once the first has not cut off, the others change neither best nor
// the window. So they are counted, not scored, and the last of them is left
// in the history entry, as if each had been searched.
QuietLeaves count_quiet_leaves(const Board& b, int colour, const PieceMoves& entry, int from_sq, bitboard targets,
                               int score, int node_type, int& best, int& alpha, int& beta, int movenum) {
    bitboard to = lowest_square(targets);
    QuietLeaves outcome = QuietLeaves::GO_ON;
    if (count_unmade_leaf()) outcome = QuietLeaves::ABORTED;
    else if (update_window(node_type, score, best, alpha, beta)) outcome = QuietLeaves::CUTOFF;
    for (targets &= ~to; outcome == QuietLeaves::GO_ON && targets != 0; targets &= ~to) {
        to = lowest_square(targets);
        if (count_unmade_leaf()) outcome = QuietLeaves::ABORTED;
    }
    (*historik)[movenum] = entry_move(b, colour, entry, from_sq, to);
    return outcome;
}

// What a node of alphabeta passes on to the search of its moves.
struct Node {
    Board* b;
    int colour;  // the side to move
    int root_colour;
    int node_type;
    int depth;
    int movenum;
};

// The moves of a node with its generated list, searched in the order of
// the passes. last_ply is depth == 1, fixed at compile time: the last full
// ply scores its leaves in place (see below) and the plies above make every
// move, and each gets a loop of its own without the other's tests.
template <bool last_ply>
int search_moves(const Node& node, int alpha, int beta, const PieceMoves* list, int count) {
    Board* const b = node.b;
    const int colour = node.colour;
    int root_colour = node.root_colour;
    const int node_type = node.node_type;
    const int depth = node.depth;
    const int movenum = node.movenum;
    Board& position = *b;
    const int opponent = opponent_of(colour);
    const int initial = node_type == MAX_NODE ? -INFINITY_SCORE : INFINITY_SCORE;
    int best = initial;
    const bitboard killer_squares = killers[depth];
    int static_score = NOT_EVALUATED;

    // Four passes: captures onto killer squares, quiet moves onto them,
    // other captures, other quiet moves. The first two are skipped whole
    // when no piece reaches a killer square.
    bitboard reached = 0;
    if (killer_squares != 0)
        for (int i = 0; i < count; ++i) reached |= list[i].targets;
    for (int mode = 0; mode < 4; ++mode) {
        const bitboard selected = pass_squares(mode, killer_squares, position, colour);
        if (mode < 2 && (reached & selected) == 0) continue;
        const bool quiet_last_ply = last_ply && (mode & 1);
        for (int i = 0; i < count; ++i) {
            bitboard rest = list[i].targets & selected;
            if (rest == 0) continue;
            const int from_sq = get_first_bitpos(list[i].from);
            if (quiet_last_ply && list[i].piece != PAWN) {
                if (static_score == NOT_EVALUATED) static_score = eval(&root_colour, b);
                const int score = quiet_leaf_score(position, list[i].piece, static_score);
                switch (count_quiet_leaves(position, colour, list[i], from_sq, rest, score, node_type, best, alpha,
                                           beta, movenum)) {
                    case QuietLeaves::CUTOFF: killers[depth] |= lowest_square(rest); return best;
                    case QuietLeaves::ABORTED: return 0;
                    default: continue;
                }
            }
            while (rest != 0) {
                const bitboard to = lowest_square(rest);
                rest &= ~to;
                const Move move = entry_move(position, colour, list[i], from_sq, to);
                int score = 0;
                if constexpr (last_ply) {
                    (*historik)[movenum] = move;
                    if (static_score == NOT_EVALUATED) static_score = eval(&root_colour, b);
                    const bool captures = (move.type & CAPTURE_MOVE) != 0;
                    const bool promotes = (move.type & PROMOTION_MASK) != 0;
                    const int victim = captures ? captured_kind(position, opponent, move) : PAWN;
                    if (captures && pieceval[victim] <= pieceval[move.piece]) {
                        // A capture that can be answered goes on to the
                        // exchange on its square, made in place there too.
                        // The exchange does not ask the forfeit guard: it
                        // is short, and the guard is asked again at the
                        // next leaf.
                        toggle_capture(position, colour, move, victim);
                        score = exchange(b, colour, root_colour, other_node(node_type), alpha, beta, to, movenum + 1,
                                         score_after_capture(static_score, colour, root_colour, victim, promotes, depth));
                        toggle_capture(position, colour, move, victim);
                        if (score == ILLEGAL_MOVE_SCORE) continue;
                    } else {
                        // Every other move leads to a leaf scored without
                        // being made. A pawn's step that does not promote
                        // keeps the static score (quiet_leaf_score); a capture
                        // of a dearer piece and a quiet promotion reset the
                        // fifty-move counter and change only the material and
                        // the bonus, so the leaf's eval is the static score
                        // moved by them.
                        if (count_unmade_leaf()) return 0;
                        if (captures)
                            score = score_after_capture(static_score, colour, root_colour, victim, promotes, depth);
                        else if (promotes)
                            score = score_after_promotion(static_score, colour, root_colour, depth);
                        else
                            score = quiet_leaf_score(position, move.piece, static_score);
                    }
                } else {
                    Board child;
                    makemove(position, child, colour, move, depth);
                    (*historik)[movenum] = move;
                    score = alphabeta(&child, colour, root_colour, other_node(node_type), alpha, beta, depth - 1,
                                      movenum + 1);
                    if (forfeit_guard.acted) return 0;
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

}  // namespace

int quiescence(Board* b, int colour, int root_colour, int node_type, int alpha, int beta, bitboard target,
               int movenum) {
    return exchange(b, colour, root_colour, node_type, alpha, beta, target, movenum, NOT_EVALUATED);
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

    PieceMoves list[MOVE_LIST_SIZE];
    int count = 0;
    if (generate_moves_ny(*b, colour, movenum, list, count) != 0) return ILLEGAL_MOVE_SCORE;
    const Node node{b, colour, root_colour, node_type, depth, movenum};
    return depth == 1 ? search_moves<true>(node, alpha, beta, list, count)
                      : search_moves<false>(node, alpha, beta, list, count);
}
