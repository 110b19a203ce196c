// The end of the fifty-move count meets a mate on the board. The side to
// move decides on the draw; ahead in material it would play on, which it
// cannot do without a move, so the mate ends the game instead.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/parse.h"
#include "support/position.h"

namespace {

class FiftyMoveEnd : public testing::Test {
protected:
    void SetUp() override {
        char dir_template[] = "/tmp/vidro-fifty-XXXXXX";
        ASSERT_NE(mkdtemp(dir_template), nullptr);
        dir_ = dir_template;
        old_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(old_dir_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        xboard_mode = 0;
    }
    std::string log() const {
        std::ifstream in(dir_ / "log.debug");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path dir_;
    std::filesystem::path old_dir_;
};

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
    EXPECT_EQ(log(), "xboard's move: d1d8\noutput sent = 1-0 {White mates}\n");
}

TEST_F(FiftyMoveEnd, AheadWithAMoveToPlayTheGameGoesOn) {
    // The same count run out by Rd7: Black, ahead, can still move.
    xboard_mode = 1;
    int side = setup_position("7k/6pp/8/8/ppp1p3/8/6K1/3R4 w - - 99 60", *board);
    int started = 1;
    testing::internal::CaptureStdout();
    const int reply = parsemove("d1d7", &board, &side, &started);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(reply, 1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(log(), "xboard's move: d1d7\nDraw according to the 50 move rule possible\n");
}
