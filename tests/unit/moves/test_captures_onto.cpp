// The quiescence search's own generator: the pieces that can take what
// stands on one square. Its answers must be those of the full generator,
// entry by entry and in the same order, on every square that holds an
// opposing piece; and the check test on the king that could be taken must
// give the full generator's verdict on the position.
#include <gtest/gtest.h>

#include <vector>

#include "../../../bench/search_suite.h"
#include "game/diverse.h"
#include "moves/moves.h"
#include "support/playout.h"

namespace {

std::vector<PlayoutPosition> positions_to_check() {
    std::vector<PlayoutPosition> positions = random_playout_positions(3, 40, 160);
    for (const SuitePosition& s : SUITE) positions.push_back(position_from_fen(s.fen));
    // Kings in reach of a piece that could take them, and promotions by capture.
    for (const char* fen : {"4k3/8/8/8/4R3/8/P7/4K3 w - - 0 1", "8/8/8/3k4/4P3/8/8/4K3 w - - 0 1",
                            "1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/p7/1N2K3 b - - 0 1"})
        positions.push_back(position_from_fen(fen));
    return positions;
}

struct Tally {
    int squares = 0;
    int captures = 0;
    int illegal = 0;
};

void compare_generators(Board& b, int colour, int movenum, Tally& tally) {
    PieceMoves all[MOVE_LIST_SIZE];
    int all_count = 0;
    const int verdict = generate_moves_ny(b, colour, movenum, all, all_count);
    const int opponent = opponent_of(colour);
    EXPECT_EQ(in_check(b, opponent) != 0, verdict != 0);
    if (verdict != 0) {
        ++tally.illegal;
        return;
    }
    for (bitboard rest = b.all_pieces[opponent]; rest != 0; rest &= rest - 1) {
        const bitboard target = lowest_square(rest);
        std::vector<PieceMoves> expected;
        for (int i = 0; i < all_count; ++i)
            if (all[i].targets & target) expected.push_back(PieceMoves{all[i].from, target, all[i].piece});
        PieceMoves onto[MOVE_LIST_SIZE];
        int count = -1;
        generate_captures_onto(b, colour, target, onto, count);
        ASSERT_EQ(static_cast<std::size_t>(count), expected.size()) << "target " << get_first_bitpos(target);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(onto[i].from, expected[i].from) << "entry " << i;
            EXPECT_EQ(onto[i].targets, target);
            EXPECT_EQ(onto[i].piece, expected[i].piece);
        }
        ++tally.squares;
        tally.captures += count;
    }
}

}  // namespace

// Each position, and the position after each of its pseudo-legal moves with
// the other side to move (some of them illegal, as the search meets them).
TEST(CapturesOnto, SameMovesAsTheFullGenerator) {
    const std::vector<PlayoutPosition> positions = positions_to_check();
    ASSERT_GT(positions.size(), 3000u);
    Tally tally;
    for (const PlayoutPosition& p : positions) {
        Board b = p.board;
        const int movenum = history_for(p);
        compare_generators(b, p.colour, movenum, tally);
        PieceMoves list[MOVE_LIST_SIZE];
        int count = 0;
        if (generate_moves_ny(b, p.colour, movenum, list, count) != 0) continue;
        for (int i = 0; i < count; ++i) {
            const int from_sq = get_first_bitpos(list[i].from);
            for (bitboard rest = list[i].targets; rest != 0; rest &= rest - 1) {
                const Move move = entry_move(b, p.colour, list[i], from_sq, lowest_square(rest));
                Board child;
                makemove(b, child, p.colour, move, 0);
                (*historik)[movenum] = move;
                compare_generators(child, opponent_of(p.colour), movenum + 1, tally);
            }
        }
    }
    EXPECT_GT(tally.squares, 300000);
    EXPECT_GT(tally.captures, 100000);
    EXPECT_GT(tally.illegal, 10000);
}
