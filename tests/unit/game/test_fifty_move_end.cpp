// The end of the fifty-move count meets a mate or a stalemate on the board.
// The side to move decides on the draw; ahead in material it would play on,
// which it cannot do without a move, so the mate or stalemate ends the game
// instead.
#include <gtest/gtest.h>

#include <string>

#include "game/parse.h"
#include "game/timectrl.h"
#include "support/console_mode_test.h"
#include "support/position.h"

namespace {

using FiftyMoveEnd = ConsoleModeTest;

}  // namespace

TEST_F(FiftyMoveEnd, MateOnTheHundredthQuietPlyEndsTheGameWhenTheMatedSideIsAhead) {
    // Black has four pawns for White's rook; Rd8 is mate and a quiet move
    // that runs the counter out.
    xboard_mode = 1;
    int side = setup_position("7k/6pp/8/8/ppp1p3/8/6K1/3R4 w - - 99 60", *board);
    int started = 1;
    testing::internal::CaptureStdout();
    const int reply = parsemove("d1d8", &board, &side, &started);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1-0 {White mates}\n");
    EXPECT_EQ(reply, 0) << "the engine has no move to reply with";
    EXPECT_EQ(started, 0);
    EXPECT_EQ(side, BLACK);
    EXPECT_EQ(log_text(), "xboard's move: d1d8\noutput sent = 1-0 {White mates}\n");
}

// The same count run out by Rd7: Black, ahead, can still move, and declines
// the draw. In a game in progress the game goes on and the engine replies; in
// force mode (no game in progress) the move is made and nothing else happens.
TEST_F(FiftyMoveEnd, AheadWithAMoveToPlayTheGameGoesOnIfItWasGoingOn) {
    xboard_mode = 1;
    for (const int was_started : {1, 0}) {
        SCOPED_TRACE(was_started == 1 ? "game in progress" : "force mode");
        clear_log();
        int side = setup_position("7k/6pp/8/8/ppp1p3/8/6K1/3R4 w - - 99 60", *board);
        int started = was_started;
        testing::internal::CaptureStdout();
        const int reply = parsemove("d1d7", &board, &side, &started);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(reply, was_started);
        EXPECT_EQ(started, was_started);
        EXPECT_EQ(side, BLACK);
        EXPECT_EQ(board->plies_to_draw, 0) << "the move is made";
        EXPECT_EQ(log_text(), "xboard's move: d1d7\nDraw according to the 50 move rule possible\n");
    }
}

TEST_F(FiftyMoveEnd, EnginesMoveThatStalematesOnTheHundredthQuietPlyEndsTheGame) {
    // White, the engine, is two pawns up and can only move its king; every
    // king move runs the count out and leaves Black, walled in by its own
    // pieces and White's pawns, without a move. Ahead, White would play on,
    // but the stalemate ends the game.
    const char* fen = "5b1k/4pPp1/4P1P1/p1p5/P1P5/P1P5/P1P5/7K w - - 99 80";
    for (const int mode : {1, 0}) {
        SCOPED_TRACE(mode == 1 ? "xboard" : "console");
        clear_log();
        xboard_mode = mode;
        own_time = 0;
        int side = setup_position(fen, *board);
        int started = 1;
        testing::internal::CaptureStdout();
        computer_make_move(&board, &side, &started);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string result = "1/2-1/2 {Stalemate}\n";
        ASSERT_GE(out.size(), result.size());
        EXPECT_EQ(out.substr(out.size() - result.size()), result) << out;
        EXPECT_EQ(side, BLACK);
        EXPECT_EQ(started, mode) << "at the console the game is over; the interface ends it with result";
        if (mode == 1) {
            const std::string text = log_text();
            EXPECT_TRUE(text.starts_with("engine's move: move h1")) << text;
            EXPECT_TRUE(text.ends_with("output sent = 1/2-1/2 {Stalemate}\nStalemate (Patt)\n")) << text;
        } else {
            EXPECT_EQ(log_text(), "");
        }
    }
}
