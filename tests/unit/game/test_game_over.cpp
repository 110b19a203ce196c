// The engine asked to move when the game on the board is over (xboard "go",
// or "starta" at the console with the engine given the side that was mated
// or stalemated): there is no move to play, it says so, the game ends and
// nothing on the board changes.
#include <gtest/gtest.h>

#include <string>

#include "game/parse.h"
#include "game/timectrl.h"
#include "support/console_mode_test.h"
#include "support/position.h"

namespace {

using GameOver = ConsoleModeTest;

}  // namespace

TEST_F(GameOver, EngineWithNoLegalMoveEndsTheGameAndPlaysNothing) {
    struct Case {
        const char* name;
        const char* fen;
    };
    const Case cases[] = {
        {"mated by the fool's mate", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3"},
        {"mated by a rook on the back rank", "7k/8/8/8/8/8/5PPP/r5K1 w - - 0 1"},
        {"stalemated", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"},
    };
    for (const int mode : {1, 0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mode == 1 ? ", xboard" : ", console"));
            clear_log();
            xboard_mode = mode;
            own_time = 1000;
            int side = setup_position(c.fen, *board);
            const int side_before = side;
            const Board before = *board;
            const int history_before = histpos;
            int started = 1;
            testing::internal::CaptureStdout();
            computer_make_move(&board, &side, &started);
            const std::string out = testing::internal::GetCapturedStdout();
            EXPECT_TRUE(out.starts_with("Branch factor = ")) << out;
            EXPECT_TRUE(out.ends_with("\n\nERROR, NO LEGAL MOVE FOUND!\n")) << out;
            EXPECT_EQ(out.find("Value = "), std::string::npos) << out;
            EXPECT_EQ(started, 0);
            EXPECT_EQ(side, side_before);
            EXPECT_EQ(histpos, history_before);
            EXPECT_TRUE(same_board(*board, before));
            EXPECT_EQ(log_text(), "ERROR, NO LEGAL MOVE FOUND!\n\n");
        }
    }
}
