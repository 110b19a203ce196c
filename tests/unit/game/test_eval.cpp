// Static evaluation: material from both sides, plus each side's capture
// bonus, seen from the colour asked for.
#include <gtest/gtest.h>

#include "search/eval.h"
#include "support/position.h"

TEST(Eval, MaterialFromEitherSide) {
    struct Case {
        const char* what;
        const char* fen;
        int white_view;
    };
    const Case cases[] = {
        {"initial position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
        {"white a knight up", "r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 300},
        {"black a rook up", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/1NBQKBNR w Kkq - 0 1", -500},
        {"bare kings", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
        {"queen against pawn", "4k3/p7/8/8/8/8/8/3QK3 w - - 0 1", 800},
        {"bishop against knight and pawn", "4k3/8/8/8/3n4/8/4p3/2B1K3 b - - 0 1", -100},
        {"promoted queens count", "QQQQk3/8/8/8/8/8/8/QQQQK3 w - - 0 1", 7200},
        {"only the black king", "4k3/8/8/8/8/8/8/8 w - - 0 1", -10000},
    };
    for (const Case& c : cases) {
        Board b;
        setup_position(c.fen, b);
        const int white = WHITE;
        const int black = BLACK;
        EXPECT_EQ(eval(&white, &b), c.white_view) << c.what;
        EXPECT_EQ(eval(&black, &b), -c.white_view) << c.what;
    }
}

TEST(Eval, InitialPositionBothSides) {
    Board b;
    set_board(&b);
    for (int colour : {WHITE, BLACK}) EXPECT_EQ(eval(&colour, &b), 0) << colour;
    // Each side has 8 x 100 + 2 x 500 + 4 x 300 + 900 + 10000 = 13900; losing
    // everything but the king leaves 3900 behind.
    b.pieces[BLACK] = {0, 0, 0, 0, 0, square[4]};
    const int white = WHITE;
    EXPECT_EQ(eval(&white, &b), 3900);
}

TEST(Eval, CaptureBonusIsAddedToMaterial) {
    Board b;
    set_board(&b);
    b.capture_bonus = {3, 2};
    const int white = WHITE;
    const int black = BLACK;
    EXPECT_EQ(eval(&white, &b), 1);
    EXPECT_EQ(eval(&black, &b), -1);

    // The opponent's bonus counts against: a knight up facing a bonus of 7
    // is 293.
    setup_position("r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", b);
    b.capture_bonus = {0, 7};
    EXPECT_EQ(eval(&white, &b), 293);
    EXPECT_EQ(eval(&black, &b), -293);
}

// Any colour value other than White's 0 is taken as Black's point of view.
TEST(Eval, OtherColourValuesMeanBlack) {
    Board b;
    setup_position("4k3/8/8/8/8/8/8/3QK3 w - - 0 1", b);
    for (int colour : {2, -1, 99}) EXPECT_EQ(eval(&colour, &b), -900) << colour;
}
