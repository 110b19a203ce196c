// The quiet leaves at depth 1 are scored from the parent's evaluation
// without being made. Checked against the full path, making the move and
// asking alphabeta at depth 0, on every quiet move of the search suite's
// positions and of thousands of positions from random playouts; and a whole
// depth-1 node against one that makes every move, for its score, its node
// count, its killer squares and the move it leaves in the history entry.
#include <gtest/gtest.h>

#include <vector>

#include "../../../bench/search_suite.h"
#include "game/diverse.h"
#include "game/parse.h"
#include "moves/moves.h"
#include "search/eval.h"
#include "search_helpers.h"
#include "support/playout.h"

namespace {

constexpr int INF = INFINITY_SCORE;

std::vector<PlayoutPosition> positions_to_check() {
    std::vector<PlayoutPosition> positions = random_playout_positions(5, 40, 160);
    for (const SuitePosition& s : SUITE) positions.push_back(position_from_fen(s.fen));
    return positions;
}

// The fifty-move counter as it stands, and one and two quiet half-moves
// before the draw.
std::vector<Board> with_draw_counters(const Board& b) {
    std::vector<Board> boards(3, b);
    boards[1].plies_to_draw = 1;
    boards[2].plies_to_draw = 2;
    return boards;
}

bool quiet(const Move& move) { return !(move.type & (CAPTURE_MOVE | PROMOTION_MASK)); }

int captured_kind(const Board& b, int opponent, const Move& move) {
    if (move.type & PASSANT_MOVE) return PAWN;
    for (int kind = PAWN; kind <= KING; ++kind)
        if (b.pieces[opponent][kind] & move.to) return kind;
    return PAWN;
}

// A depth-1 node searched the way alphabeta searches one with every move
// made: four passes, captures of a dearer piece counted at depth 0, other
// captures resolved by the quiescence search, every other move evaluated at
// depth 0.
int depth_one_making_every_move(Board* b, int colour, int root, int node_type, int alpha, int beta, int movenum) {
    ++nodes_searched;
    colour = opponent_of(colour);
    const int opponent = opponent_of(colour);
    if (b->plies_to_draw == 0) return in_check(*b, opponent) ? ILLEGAL_MOVE_SCORE : 0;
    PieceMoves list[MOVE_LIST_SIZE];
    int count = 0;
    if (generate_moves_ny(*b, colour, movenum, list, count) != 0) return ILLEGAL_MOVE_SCORE;
    const int child_node = node_type == MAX_NODE ? MIN_NODE : MAX_NODE;
    const int initial = node_type == MAX_NODE ? -INF : INF;
    int best = initial;
    const bitboard killer_squares = killers[1];
    for (int mode = 0; mode < 4; ++mode) {
        for (int i = 0; i < count; ++i) {
            const int from_sq = get_first_bitpos(list[i].from);
            for (bitboard rest = get_pruned_targets(list[i].targets, mode, killer_squares, *b, colour); rest != 0;
                 rest &= rest - 1) {
                const bitboard to = lowest_square(rest);
                const Move move = entry_move(*b, colour, list[i], from_sq, to);
                Board child;
                makemove(*b, child, colour, move, 1);
                (*historik)[movenum] = move;
                const bool exchange = (move.type & CAPTURE_MOVE) &&
                                      pieceval[captured_kind(*b, opponent, move)] <= pieceval[move.piece];
                const int score = exchange ? quiescence(&child, colour, root, child_node, alpha, beta, to, movenum + 1)
                                           : alphabeta(&child, colour, root, child_node, alpha, beta, 0, movenum + 1);
                if (score == ILLEGAL_MOVE_SCORE) continue;
                if (update_window(node_type, score, best, alpha, beta)) {
                    killers[1] |= to;
                    return best;
                }
            }
        }
    }
    if (best == initial && in_check(*b, colour)) return node_type == MAX_NODE ? -(MATE_SCORE_BASE + 1) : MATE_SCORE_BASE + 1;
    return best == initial ? 0 : best;
}

}  // namespace

TEST(QuietLeaves, ScoreAsIfMadeAndEvaluated) {
    const std::vector<PlayoutPosition> positions = positions_to_check();
    ASSERT_GT(positions.size(), 3000u);
    int compared = 0;
    int draws = 0;
    for (const PlayoutPosition& p : positions) {
        for (Board b : with_draw_counters(p.board)) {
            const int movenum = history_for(p);
            PieceMoves list[MOVE_LIST_SIZE];
            int count = 0;
            ASSERT_EQ(generate_moves_ny(b, p.colour, movenum, list, count), 0);
            for (int root : {WHITE, BLACK}) {
                const int static_score = eval(&root, &b);
                const int node = root == p.colour ? MIN_NODE : MAX_NODE;
                for (int i = 0; i < count; ++i) {
                    const int from_sq = get_first_bitpos(list[i].from);
                    for (bitboard rest = list[i].targets; rest != 0; rest &= rest - 1) {
                        const Move move = entry_move(b, p.colour, list[i], from_sq, lowest_square(rest));
                        if (!quiet(move)) continue;
                        Board child;
                        makemove(b, child, p.colour, move, 1);
                        (*historik)[movenum] = move;
                        nodes_searched = 0;
                        const int made = alphabeta(&child, p.colour, root, node, -INF, INF, 0, movenum + 1);
                        EXPECT_EQ(nodes_searched, 1u);
                        ASSERT_EQ(quiet_leaf_score(b, move.piece, static_score), made)
                            << "move " << squares_of(move) << ", counter " << b.plies_to_draw;
                        ++compared;
                        if (made == 0 && static_score != 0) ++draws;
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 500000);
    EXPECT_GT(draws, 10000);
}

// Windows wide open, and narrow ones around the static score, where the
// quiet moves cut off or just fail to.
TEST(QuietLeaves, DepthOneNodeAsIfEveryMoveWereMade) {
    const std::vector<PlayoutPosition> positions = positions_to_check();
    int cutoffs = 0;
    // Every third position, for time: some 2000 of them.
    for (std::size_t n = 0; n < positions.size(); n += 3) {
        const PlayoutPosition& p = positions[n];
        for (Board b : with_draw_counters(p.board)) {
            for (int root : {WHITE, BLACK}) {
                const int s = eval(&root, &b);
                const int node = root == p.colour ? MAX_NODE : MIN_NODE;
                struct Window {
                    int alpha, beta;
                };
                for (const Window w : {Window{-INF, INF}, Window{s - 1, s + 1}, Window{s, s + 1}, Window{s - 1, s},
                                       Window{s + 100, s + 200}}) {
                    for (bitboard killer : {bitboard{0}, p.board.all_pieces[WHITE] >> 8}) {
                        KillerTable table;
                        table.entry[1] = killer;
                        const int movenum = history_for(p);
                        nodes_searched = 0;
                        const int want = depth_one_making_every_move(&b, opponent_of(p.colour), root, node, w.alpha,
                                                                     w.beta, movenum);
                        const std::uint64_t want_nodes = nodes_searched;
                        const bitboard want_killers = table.entry[1];
                        const std::string want_last = squares_of((*historik)[movenum]);

                        table.entry[1] = killer;
                        history_for(p);
                        nodes_searched = 0;
                        const int got = alphabeta(&b, opponent_of(p.colour), root, node, w.alpha, w.beta, 1, movenum);
                        ASSERT_EQ(got, want) << "window " << w.alpha << " " << w.beta;
                        ASSERT_EQ(nodes_searched, want_nodes);
                        ASSERT_EQ(table.entry[1], want_killers);
                        ASSERT_EQ(squares_of((*historik)[movenum]), want_last);
                        if (want_killers != killer) ++cutoffs;
                    }
                }
            }
        }
    }
    EXPECT_GT(cutoffs, 3000);
}
