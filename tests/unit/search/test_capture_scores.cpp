// The exchange search carries the static score down instead of evaluating
// each position again: the score after a capture is the score before it
// plus or minus the victim, the queen a promotion brings, and the bonus.
// Checked against eval of the position the capture makes, on every capture
// of the search suite's positions and of thousands of random playouts, for
// both root colours, with the bonus of the quiescence search (0), of the
// last full ply (1) and of the ply above it (2), which hands the score
// down. A promotion that captures nothing, which the last full ply scores
// without making it, is checked the same way.
#include <gtest/gtest.h>

#include <vector>

#include "../../../bench/search_suite.h"
#include "game/diverse.h"
#include "moves/moves.h"
#include "search/eval.h"
#include "search_helpers.h"
#include "support/playout.h"

namespace {

int victim_of(const Board& b, int colour, const Move& move) {
    if (move.type & PASSANT_MOVE) return PAWN;
    for (int kind = PAWN; kind <= KING; ++kind)
        if (b.pieces[opponent_of(colour)][kind] & move.to) return kind;
    return -1;
}

// A promotion that captures nothing, by score_after_promotion, against
// eval of the made position, for both bonuses and root colours; 1 when all
// agree.
int quiet_promotion_agrees(const Board& b, int colour, const Move& move) {
    for (int bonus : {0, 1, 2}) {
        Board child;
        makemove(b, child, colour, move, bonus);
        for (int root : {WHITE, BLACK}) {
            const int before = eval(&root, &b);
            EXPECT_EQ(score_after_promotion(before, colour, root, bonus), eval(&root, &child))
                << squares_of(move) << " bonus " << bonus;
            if (score_after_promotion(before, colour, root, bonus) != eval(&root, &child)) return 0;
        }
    }
    return 1;
}

}  // namespace

TEST(CaptureScores, AsTheEvaluationOfTheMadePosition) {
    std::vector<PlayoutPosition> positions = random_playout_positions(7, 50, 160);
    for (const SuitePosition& s : SUITE) positions.push_back(position_from_fen(s.fen));
    int compared = 0;
    int promotions = 0;
    int quiet_promotions = 0;
    for (const PlayoutPosition& p : positions) {
        Board b = p.board;
        const int movenum = history_for(p);
        PieceMoves list[MOVE_LIST_SIZE];
        int count = 0;
        ASSERT_EQ(generate_moves_ny(b, p.colour, movenum, list, count), 0);
        for (int i = 0; i < count; ++i) {
            const int from_sq = get_first_bitpos(list[i].from);
            for (bitboard rest = list[i].targets; rest != 0; rest &= rest - 1) {
                const Move move = entry_move(b, p.colour, list[i], from_sq, lowest_square(rest));
                if (!(move.type & CAPTURE_MOVE)) {
                    if (move.type & PROMOTION_MASK) quiet_promotions += quiet_promotion_agrees(b, p.colour, move);
                    continue;
                }
                const int victim = victim_of(b, p.colour, move);
                ASSERT_GE(victim, PAWN) << squares_of(move);
                const bool promotes = (move.type & PROMOTION_MASK) != 0;
                for (int bonus : {0, 1, 2}) {
                    Board child;
                    makemove(b, child, p.colour, move, bonus);
                    for (int root : {WHITE, BLACK}) {
                        const int before = eval(&root, &b);
                        ASSERT_EQ(score_after_capture(before, p.colour, root, victim, promotes, bonus), eval(&root, &child))
                            << squares_of(move) << " bonus " << bonus;
                        ++compared;
                    }
                }
                promotions += promotes;
            }
        }
    }
    EXPECT_GT(compared, 50000);
    EXPECT_GT(promotions, 20);
    EXPECT_GT(quiet_promotions, 20);
}
