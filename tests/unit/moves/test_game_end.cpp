// Game-end detection after a move: mate, stalemate, the fifty-move rule,
// and the stop on an illegal position.
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "game/parse.h"
#include "helpers.h"
#include "moves/moves.h"
#include "support/position.h"

using moves_test::same_board;
using moves_test::ScratchDirTest;

namespace {

const char* const INITIAL = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

int ended(const char* fen) {
    Board b;
    const int side = setup_position(fen, b);
    const Board before = b;
    const int result = game_ended(&b, histpos, side);
    EXPECT_TRUE(same_board(b, before)) << fen;
    return result;
}

// Plays the moves as the game loop does: into the history, then on the board.
int play(Board& b, int side, std::initializer_list<std::pair<const char*, const char*>> moves) {
    for (const auto& [from, to] : moves) {
        const Move m = make_move_for(b, side, from, to);
        move2history(&m);
        Board next;
        makemove(b, next, side, m, 0);
        b = next;
        side = side == WHITE ? BLACK : WHITE;
    }
    return side;
}

TEST(GameEnded, FoolsMate) {
    Board b;
    int side = setup_position(INITIAL, b);
    side = play(b, side, {{"f2", "f3"}, {"e7", "e5"}, {"g2", "g4"}});
    EXPECT_EQ(game_ended(&b, histpos, side), GAME_GOES_ON);
    side = play(b, side, {{"d8", "h4"}});
    ASSERT_EQ(side, WHITE);
    EXPECT_EQ(game_ended(&b, histpos, side), CHECKMATE);
}

TEST(GameEnded, Positions) {
    struct Case {
        const char* what;
        const char* fen;
        int expected;
    };
    const Case cases[] = {
        {"initial, white", INITIAL, GAME_GOES_ON},
        {"initial, black", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", GAME_GOES_ON},
        {"back-rank mate", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", CHECKMATE},
        {"back-rank check with an escape square", "R5k1/5pp1/8/8/8/8/8/6K1 b - - 0 1", GAME_GOES_ON},
        {"check answered only by taking the checker", "R5k1/5ppp/8/8/8/8/r7/6K1 b - - 0 1", GAME_GOES_ON},
        {"check answered only by a block", "R5k1/5ppp/8/8/8/8/3r4/6K1 b - - 0 1", GAME_GOES_ON},
        {"king alone, every square covered", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", STALEMATE},
        {"blocked pawn and a cornered king", "k7/7p/1Q5P/8/8/8/8/6K1 b - - 0 1", STALEMATE},
        {"the only piece that could move is pinned", "k7/Pn6/1K6/8/8/8/8/7B b - - 0 1", STALEMATE},
        {"white stalemated", "8/8/8/8/8/5k2/5p2/5K2 w - - 0 1", STALEMATE},
        {"white mated", "8/8/8/8/8/5k2/5q2/5K2 w - - 0 1", CHECKMATE},
        {"fifty moves: counter at 0 wins over mate", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 100 1", FIFTY_MOVES},
        {"fifty moves: counter below 0", "8/8/8/8/8/5k2/8/5K2 w - - 103 1", FIFTY_MOVES},
        {"fifty moves: counter at 1 plays on", "8/8/8/8/8/5k2/8/5K2 w - - 99 1", GAME_GOES_ON},
        // The counter is looked at first; the illegal position is not.
        {"fifty moves before an illegal position", "4k3/8/8/8/4R3/8/8/4K3 w - - 100 1", FIFTY_MOVES},
    };
    for (const Case& c : cases) EXPECT_EQ(ended(c.fen), c.expected) << c.what;
}

// The mating move that brings the counter to 0 ends the game by the fifty-move
// rule; one ply earlier it is mate.
TEST(GameEnded, MateOnTheLastPlyOfTheCountdown) {
    for (const auto& [halfmoves, expected] : {std::pair{99, FIFTY_MOVES}, std::pair{98, CHECKMATE}}) {
        Board b;
        char fen[64];
        std::snprintf(fen, sizeof fen, "6k1/5ppp/8/8/8/8/8/R5K1 w - - %d 1", halfmoves);
        int side = setup_position(fen, b);
        side = play(b, side, {{"a1", "a8"}});
        EXPECT_EQ(b.plies_to_draw, 99 - halfmoves);
        EXPECT_EQ(game_ended(&b, histpos, side), expected) << "half-move clock " << halfmoves;
    }
}

// When the checking pawn has just made its double step, taking it en passant
// is the only way out; one entry later in the history that way is closed.
TEST(GameEnded, EnPassantAsTheOnlyEscape) {
    Board b;
    const int side = setup_position("1R6/8/8/k1N5/1Pp5/P7/8/7K b - b3 0 1", b);
    ASSERT_EQ(in_check(b, side), 1);
    EXPECT_EQ(game_ended(&b, histpos, side), GAME_GOES_ON);
    EXPECT_EQ(game_ended(&b, histpos + 1, side), CHECKMATE);
}

using GameEndedDeathTest = ScratchDirTest;

// The side to move could take the opposing king: the previous move left its
// own king in check.
TEST_F(GameEndedDeathTest, IllegalPositionIsFatal) {
    Board b;
    const int side = setup_position("4k3/8/8/8/4R3/8/8/4K3 w - - 0 1", b);
    EXPECT_EXIT(
        {
            moves_test::stdout_to_stderr();
            game_ended(&b, histpos, side);
        },
        testing::ExitedWithCode(1), "^Murko\nERROR! ILLEGAL POSITION!\n$");
    EXPECT_EQ(log_text(), "ERROR! ILLEGAL POSITION!\n");
}

}  // namespace
