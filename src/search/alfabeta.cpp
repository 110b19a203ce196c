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

// Leaves the last capture tried in the history entry; returns best.
inline int last_capture_tried(int movenum, const Move& move, int best) {
    (*historik)[movenum] = move;
    return best;
}

// What stays the same throughout the exchange on one square.
struct ExchangeSquare {
    Board& position;
    int root_colour;
    bitboard target;
};

// The quiescence node, its static score given when the caller knows it;
// occupant is the kind of the piece on the target square, the one the side
// to move would take. The moves are the captures onto the target, taken from
// the capturers by kind from PAWN to KING and each kind from its lowest
// square up, the order of generate_captures_onto. Each takes the same piece
// without bonus, a pawn's onto the last rank is a queen promotion too.
int exchange(const ExchangeSquare& x, int colour, int node_type, int alpha, int beta, int movenum, int static_score,
             int occupant) {
    ++nodes_searched;
    switch_colors(&colour);
    Board& position = x.position;
    // The side to move could take the king: the capture that led here was
    // illegal. This is the generator's verdict on the whole position, and
    // the only moves searched here are the captures onto target.
    if (in_check(position, opponent_of(colour))) return ILLEGAL_MOVE_SCORE;
    const Capturers capturers = capturers_onto(position, colour, get_first_bitpos(x.target));

    if (static_score == NOT_EVALUATED) static_score = eval(&x.root_colour, &position);
    int best = static_score;
    if (capturers.any == 0) return best;
    const bool promotes = (x.target & pawn_lastrow[colour]) != 0;
    // Each capture is made in place and taken back (toggle_capture): below
    // it only the pieces and the occupancies are read, and the score is
    // carried down. The history entry is left holding the last capture
    // tried; nothing below reads it, so it is written when the node returns.
    Move move{0, x.target, PAWN, CAPTURE_MOVE, 0};
    const int capture_score = score_after_capture(static_score, colour, x.root_colour, occupant, false, 0);
    // Unrolled, the loop over the six kinds reads each capturer set by a
    // fixed index, so the compilers keep the sets in registers instead of
    // in memory (GCC's pragma, which clang reads too).
#pragma GCC unroll 6
    for (int kind = PAWN; kind <= KING; ++kind) {
        bitboard rest = capturers.of_kind[kind];
        if (rest == 0) continue;
        const bool promotion = kind == PAWN && promotes;
        move.piece = kind;
        move.type = promotion ? CAPTURE_MOVE | QUEEN_PROMOTION_MOVE : CAPTURE_MOVE;
        const int child_score =
            promotion ? score_after_capture(static_score, colour, x.root_colour, occupant, true, 0) : capture_score;
        for (; rest != 0; rest &= rest - 1) {
            move.from = lowest_square(rest);
            toggle_capture(position, colour, move, occupant);
            const int score = exchange(x, colour, other_node(node_type), alpha, beta, movenum + 1, child_score,
                                       promotion ? QUEEN : kind);
            toggle_capture(position, colour, move, occupant);
            if (score == ILLEGAL_MOVE_SCORE) continue;
            if (update_window(node_type, score, best, alpha, beta)) return last_capture_tried(movenum, move, best);
        }
    }
    return last_capture_tried(movenum, move, best);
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

int depth_one(Board* b, int colour, int root_colour, int node_type, int alpha, int beta, int movenum,
              int static_score);

// The static score, from root_colour, of the position after colour's move
// made with bonus in position b, whose static score is static_score: a
// capture or a promotion moves it by what it gains (see score_after_capture),
// any other move leaves it as it was.
inline int score_after_move(const Board& b, int colour, int root_colour, const Move& move, int static_score,
                            int bonus) {
    const bool promotes = (move.type & PROMOTION_MASK) != 0;
    if (move.type & CAPTURE_MOVE)
        return score_after_capture(static_score, colour, root_colour, captured_kind(b, opponent_of(colour), move),
                                   promotes, bonus);
    if (promotes) return score_after_promotion(static_score, colour, root_colour, bonus);
    return static_score;
}

// The moves of a node above depth 1: each is made and searched. A node at
// depth 2 hands each child its static score, so that the nodes at depth 1,
// the most numerous, never evaluate their position.
int search_made_moves(const Node& node, int alpha, int beta, const PieceMoves* list, int count) {
    Board& position = *node.b;
    const int colour = node.colour;
    const int depth = node.depth;
    const int initial = node.node_type == MAX_NODE ? -INFINITY_SCORE : INFINITY_SCORE;
    int best = initial;
    int static_score = NOT_EVALUATED;  // at depth 2, worked out for the first move
    const bitboard killer_squares = killers[depth];
    // Four passes: captures onto killer squares, quiet moves onto them,
    // other captures, other quiet moves. The first two are skipped whole
    // when no piece reaches a killer square.
    bitboard reached = 0;
    if (killer_squares != 0)
        for (int i = 0; i < count; ++i) reached |= list[i].targets;
    for (int mode = 0; mode < 4; ++mode) {
        const bitboard selected = pass_squares(mode, killer_squares, position, colour);
        if (mode < 2 && (reached & selected) == 0) continue;
        for (int i = 0; i < count; ++i) {
            const int from_sq = get_first_bitpos(list[i].from);
            for (bitboard rest = list[i].targets & selected; rest != 0; rest &= rest - 1) {
                const bitboard to = lowest_square(rest);
                const Move move = entry_move(position, colour, list[i], from_sq, to);
                Board child;
                makemove(position, child, colour, move, depth);
                (*historik)[node.movenum] = move;
                int score = 0;
                if (depth == 2) {
                    if (static_score == NOT_EVALUATED) static_score = eval(&node.root_colour, node.b);
                    score = depth_one(&child, colour, node.root_colour, other_node(node.node_type), alpha, beta,
                                      node.movenum + 1, score_after_move(position, colour, node.root_colour, move,
                                                                         static_score, depth));
                } else {
                    score = alphabeta(&child, colour, node.root_colour, other_node(node.node_type), alpha, beta,
                                      depth - 1, node.movenum + 1);
                }
                if (forfeit_guard.acted) return 0;
                if (score == ILLEGAL_MOVE_SCORE) continue;
                if (update_window(node.node_type, score, best, alpha, beta)) {
                    killers[depth] |= to;
                    return best;
                }
            }
        }
    }
    if (best == initial && in_check(position, colour))
        return node.node_type == MAX_NODE ? -(MATE_SCORE_BASE + depth) : MATE_SCORE_BASE + depth;
    return best == initial ? 0 : best;
}

// The search of a node at depth 1. Its moves are not made: a capture that
// can be answered goes on to the exchange on its square, made in place
// there, and every other move leads to a leaf scored from the node's own
// static score (see quiet_leaf_score, score_after_capture and
// score_after_promotion).
//
// The quiet moves lead to leaves of two scores only, one for a pawn's step
// that does not promote and one for every other piece. Once a leaf of one
// score has been folded into best and the window without a cutoff, another
// leaf of that score changes nothing: best only moves away from the bound
// it is tested against, and that bound stays where it is. Such leaves are
// then only counted, a whole piece's worth at once.
//
// The history entry of the node ends up holding the last move tried, as if
// each had been made; nothing reads it during the search below, so it is
// written once, when the node returns.
struct LastPly {
    const Node& node;
    Board& position;
    int alpha;
    int beta;
    int best;
    int static_score;
    bool pawn_step_folded;
    bool piece_move_folded;
    PieceMoves last;  // the piece of the last move tried, piece -1 before the first
    bitboard last_to;
};

enum class Leaf { GO_ON, CUTOFF, ABORTED };

inline Leaf fold(LastPly& n, int score) {
    return update_window(n.node.node_type, score, n.best, n.alpha, n.beta) ? Leaf::CUTOFF : Leaf::GO_ON;
}

// The leaves of entry's quiet moves onto leaves, all of one score. This and
// entry_moves are inlined into each pass (always_inline): out of line, as
// clang would leave them, every call stores the node's record and reloads it.
[[gnu::always_inline]] inline Leaf quiet_leaves(LastPly& n, const PieceMoves& entry, bitboard leaves, int score,
                                                bool& folded) {
    n.last = entry;
    if (!folded) {
        n.last_to = lowest_square(leaves);
        leaves &= leaves - 1;
        if (count_unmade_leaf()) return Leaf::ABORTED;
        if (fold(n, score) == Leaf::CUTOFF) return Leaf::CUTOFF;
        folded = true;
        if (leaves == 0) return Leaf::GO_ON;
    }
    // The forfeit guard, when armed, is asked at each leaf as alphabeta
    // would; otherwise the leaves are counted in one addition.
    if (forfeit_guard.armed) {
        for (; leaves != 0; leaves &= leaves - 1) {
            n.last_to = lowest_square(leaves);
            if (count_unmade_leaf()) return Leaf::ABORTED;
        }
        return Leaf::GO_ON;
    }
    // A piece has few moves: clearing them one by one counts them faster
    // than a bit count without the processor's instruction.
    n.last_to = bitboard{1} << (63 - std::countl_zero(leaves));
    std::uint64_t leaf_count = 0;
    for (; leaves != 0; leaves &= leaves - 1) ++leaf_count;
    nodes_searched += leaf_count;
    return Leaf::GO_ON;
}

// A move tried on its own: a capture, a promotion or en passant.
inline Leaf one_move(LastPly& n, const PieceMoves& entry, int from_sq, bitboard to) {
    n.last = entry;
    n.last_to = to;
    const int colour = n.node.colour;
    const int root_colour = n.node.root_colour;
    const Move move = entry_move(n.position, colour, entry, from_sq, to);
    const bool captures = (move.type & CAPTURE_MOVE) != 0;
    const bool promotes = (move.type & PROMOTION_MASK) != 0;
    const int victim = captures ? captured_kind(n.position, opponent_of(colour), move) : PAWN;
    if (captures && pieceval[victim] <= pieceval[move.piece]) {
        // A capture that can be answered goes on to the exchange on its
        // square. The exchange does not ask the forfeit guard: it is short,
        // and the guard is asked again at the next leaf.
        toggle_capture(n.position, colour, move, victim);
        const int score =
            exchange(ExchangeSquare{n.position, root_colour, to}, colour, other_node(n.node.node_type), n.alpha, n.beta,
                     n.node.movenum + 1, score_after_capture(n.static_score, colour, root_colour, victim, promotes, 1),
                     promotes ? QUEEN : move.piece);
        toggle_capture(n.position, colour, move, victim);
        if (score == ILLEGAL_MOVE_SCORE) return Leaf::GO_ON;
        return fold(n, score);
    }
    // A capture of a dearer piece and a quiet promotion reset the fifty-move
    // counter and change only the material and the bonus.
    if (count_unmade_leaf()) return Leaf::ABORTED;
    if (captures) return fold(n, score_after_capture(n.static_score, colour, root_colour, victim, promotes, 1));
    return fold(n, score_after_promotion(n.static_score, colour, root_colour, 1));
}

// The moves of entry onto the squares of rest, which one pass tries.
[[gnu::always_inline]] inline Leaf entry_moves(LastPly& n, const PieceMoves& entry, bitboard rest, bool quiet) {
    const int colour = n.node.colour;
    const int from_sq = get_first_bitpos(entry.from);
    // Of a pawn's quiet moves, a promotion and en passant (the diagonal step
    // onto an empty square) are moves of their own.
    const bitboard own_moves =
        !quiet ? rest : entry.piece != PAWN ? 0 : rest & (pawn_lastrow[colour] | attack.pawn[colour][from_sq]);
    if (own_moves == 0) {
        return entry.piece == PAWN ? quiet_leaves(n, entry, rest, n.static_score, n.pawn_step_folded)
                                   : quiet_leaves(n, entry, rest, quiet_leaf_score(n.position, entry.piece, n.static_score),
                                                  n.piece_move_folded);
    }
    Leaf leaf = Leaf::GO_ON;
    for (; rest != 0 && leaf == Leaf::GO_ON; rest &= rest - 1) {
        const bitboard to = lowest_square(rest);
        leaf = (to & own_moves) ? one_move(n, entry, from_sq, to)
                                : quiet_leaves(n, entry, to, n.static_score, n.pawn_step_folded);
    }
    return leaf;
}

// The first pass, the captures onto killer squares, without the move list:
// the pieces that capture onto those squares are found from the squares'
// side (capturers_onto), usually one or two of them, and only their own
// captures are worked out. Most nodes at depth 1 end here with a cutoff,
// before the rest of their moves would be generated.
inline Leaf killer_captures(LastPly& n, bitboard squares) {
    const int colour = n.node.colour;
    std::array<bitboard, 6> movers{};
    for (bitboard rest = squares; rest != 0; rest &= rest - 1) {
        const Capturers c = capturers_onto(n.position, colour, get_first_bitpos(rest));
        for (int kind = PAWN; kind <= KING; ++kind) movers[kind] |= c.of_kind[kind];
    }
#pragma GCC unroll 6  // as in exchange
    for (int kind = PAWN; kind <= KING; ++kind) {
        for (bitboard rest = movers[kind]; rest != 0; rest &= rest - 1) {
            const int sq = get_first_bitpos(rest);
            const PieceMoves entry{lowest_square(rest), attacks_from(n.position, colour, kind, sq) & squares, kind};
            const Leaf leaf = entry_moves(n, entry, entry.targets, false);
            if (leaf != Leaf::GO_ON) return leaf;
        }
    }
    return Leaf::GO_ON;
}

// The pawns' part of the second pass, the quiet moves onto killer squares
// (empty squares), without the move list: the pawns that step onto them,
// or take en passant there, found for all pawns at once.
inline Leaf killer_pawn_steps(LastPly& n, bitboard squares) {
    const int colour = n.node.colour;
    for (bitboard rest = pawns_moving_onto(n.position, colour, n.node.movenum, squares); rest != 0;
         rest &= rest - 1) {
        const int sq = get_first_bitpos(rest);
        const PieceMoves entry{lowest_square(rest), generate_pawnmoves(n.position, colour, n.node.movenum, sq), PAWN};
        const Leaf leaf = entry_moves(n, entry, entry.targets & squares, true);
        if (leaf != Leaf::GO_ON) return leaf;
    }
    return Leaf::GO_ON;
}

// One pass (see pass_squares) over the list entries from first to end.
inline Leaf list_pass(LastPly& n, const PieceMoves* list, int first, int end, int mode, bitboard killer_squares) {
    const bitboard selected = pass_squares(mode, killer_squares, n.position, n.node.colour);
    if (mode < 2 && (killer_squares & selected) == 0) return Leaf::GO_ON;
    for (int i = first; i < end; ++i) {
        const bitboard rest = list[i].targets & selected;
        if (rest == 0) continue;
        const Leaf leaf = entry_moves(n, list[i], rest, (mode & 1) != 0);
        if (leaf != Leaf::GO_ON) return leaf;
    }
    return Leaf::GO_ON;
}

// Writes the history entry and returns value.
inline int finish(const LastPly& n, int value) {
    if (n.last.piece >= 0)
        (*historik)[n.node.movenum] = entry_move(n.position, n.node.colour, n.last, get_first_bitpos(n.last.from), n.last_to);
    return value;
}

inline int leaf_outcome(LastPly& n, Leaf leaf) {
    if (leaf == Leaf::CUTOFF) {
        killers[1] |= n.last_to;
        return finish(n, n.best);
    }
    return finish(n, 0);
}

int search_last_ply(const Node& node, int alpha, int beta, int static_score) {
    const int colour = node.colour;
    Board& position = *node.b;
    const int initial = node.node_type == MAX_NODE ? -INFINITY_SCORE : INFINITY_SCORE;
    LastPly n{node, position, alpha, beta, initial, static_score, false, false, PieceMoves{0, 0, -1}, 0};
    const bitboard killer_squares = killers[1];
    PieceMoves list[MOVE_LIST_SIZE];
    int count = 0;
    // The generator's verdict that the opposing king can be taken, which
    // in_check gives just as well before any move is generated. A pawn on
    // an edge rank, which the generator reports before any move, takes the
    // generator's path from the start.
    const bool list_first = (position.pieces[colour][PAWN] & EDGE_RANKS) != 0;
    if (list_first) {
        if (generate_moves_ny(position, colour, node.movenum, list, count) != 0) return ILLEGAL_MOVE_SCORE;
    } else if (in_check(position, opponent_of(colour))) {
        return ILLEGAL_MOVE_SCORE;
    }

    if (list_first) {
        for (int mode = 0; mode < 4; ++mode) {
            const Leaf leaf = list_pass(n, list, 0, count, mode, killer_squares);
            if (leaf != Leaf::GO_ON) return leaf_outcome(n, leaf);
        }
    } else {
        // Without the list, the killer captures first; then the quiet moves
        // onto killer squares of the pawns, which come first in the list and
        // often end the node; only then the other pieces' entries.
        const bitboard opponent = position.all_pieces[opponent_of(colour)];
        Leaf leaf = killer_captures(n, killer_squares & opponent);
        if (leaf == Leaf::GO_ON) leaf = killer_pawn_steps(n, killer_squares & ~(opponent | position.all_pieces[colour]));
        if (leaf == Leaf::GO_ON) generate_pawn_entries(position, colour, node.movenum, list, count);
        if (leaf == Leaf::GO_ON) {
            const int pawn_entries = count;
            generate_piece_entries(position, colour, list, count);
            leaf = list_pass(n, list, pawn_entries, count, 1, killer_squares);
        }
        for (int mode = 2; mode < 4 && leaf == Leaf::GO_ON; ++mode)
            leaf = list_pass(n, list, 0, count, mode, killer_squares);
        if (leaf != Leaf::GO_ON) return leaf_outcome(n, leaf);
    }
    if (n.best == initial) {
        if (in_check(position, colour)) return finish(n, node.node_type == MAX_NODE ? -(MATE_SCORE_BASE + 1) : MATE_SCORE_BASE + 1);
        return finish(n, 0);
    }
    return finish(n, n.best);
}

// The score of a node at the fifty-move draw, for colour to move. The draw
// comes first, but a move that left its own king capturable reaches no
// draw: below the horizon it is weeded out like any other illegal move, or
// the root could choose it at the hundredth quiet half-move.
inline int fifty_move_score(const Board& b, int colour, int depth) {
    return depth > 0 && in_check(b, opponent_of(colour)) ? ILLEGAL_MOVE_SCORE : 0;
}

// alphabeta at depth 1, with the static score of b given.
int depth_one(Board* b, int colour, int root_colour, int node_type, int alpha, int beta, int movenum,
              int static_score) {
    ++nodes_searched;
    if (forfeit_guard_acts()) return 0;
    switch_colors(&colour);
    if (b->plies_to_draw == 0) return fifty_move_score(*b, colour, 1);
    return search_last_ply(Node{b, colour, root_colour, node_type, 1, movenum}, alpha, beta, static_score);
}

}  // namespace

int quiescence(Board* b, int colour, int root_colour, int node_type, int alpha, int beta, bitboard target,
               int movenum) {
    return exchange(ExchangeSquare{*b, root_colour, target}, colour, node_type, alpha, beta, movenum, NOT_EVALUATED,
                    piece_on(*b, colour, target));
}

int alphabeta(Board* b, int colour, int root_colour, int node_type, int alpha, int beta, int depth,
              int movenum) {
    if (depth == 1) return depth_one(b, colour, root_colour, node_type, alpha, beta, movenum, eval(&root_colour, b));
    ++nodes_searched;
    if (forfeit_guard_acts()) return 0;
    switch_colors(&colour);
    if (b->plies_to_draw == 0) return fifty_move_score(*b, colour, depth);
    if (depth == 0) return eval(&root_colour, b);

    const Node node{b, colour, root_colour, node_type, depth, movenum};
    PieceMoves list[MOVE_LIST_SIZE];
    int count = 0;
    if (generate_moves_ny(*b, colour, movenum, list, count) != 0) return ILLEGAL_MOVE_SCORE;
    return search_made_moves(node, alpha, beta, list, count);
}
