// Moves typed at the console are played as typed, without a legality test,
// except one after which the game cannot go on: one that leaves the mover's
// own king capturable, or that takes the opponent's king. Such a move is
// refused with "Illegal move" and changes nothing at all.
#include <gtest/gtest.h>

#include <string>

#include "game/parse.h"
#include "support/position.h"
#include "support/scratch_dir.h"

namespace {

using ConsoleMoves = ScratchDirTest;

}  // namespace

// White is in check from the bishop on h4.
TEST_F(ConsoleMoves, AMoveThatIgnoresACheckIsRefusedAndOthersArePlayedAsTyped) {
    const char* fen = "4k3/8/8/8/7b/8/3P4/4K2R w K - 0 1";
    struct Case {
        const char* move;
        bool played;
    };
    const Case cases[] = {
        {"h1h2", false},  // the rook moves, the check stays
        {"d2d3", false},
        {"e1f2", false},  // the king steps along the bishop's diagonal
        {"e1d1", true},   // out of the check
        {"e1g1", true},   // castling out of check: not tested at the console
        {"h1h4", true},   // the rook jumps to take the checking bishop
        {"e1e8", false},  // the king taken
    };
    ASSERT_EQ(xboard_mode, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        clear_log();
        int side = setup_position(fen, *board);
        const Board before = *board;
        const int history_before = histpos;
        int started = 1;
        testing::internal::CaptureStdout();
        const int reply = parsemove(c.move, &board, &side, &started);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(started, 1);
        if (c.played) {
            EXPECT_EQ(reply, 1) << "the engine is to answer";
            EXPECT_EQ(side, BLACK);
            EXPECT_EQ(histpos, history_before + 1);
            EXPECT_FALSE(same_board(*board, before));
            EXPECT_EQ(log_text(), "xboard's move: " + std::string(c.move) + "\n");
        } else {
            EXPECT_EQ(reply, 0);
            EXPECT_EQ(out, "Illegal move: " + std::string(c.move) + "\n");
            EXPECT_EQ(side, WHITE);
            EXPECT_EQ(histpos, history_before);
            EXPECT_TRUE(same_board(*board, before));
            EXPECT_EQ(log_text(), "");
        }
    }
}
