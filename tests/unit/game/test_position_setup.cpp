// Playing from a position given as a FEN: what the engine reads from each
// field, which positions it refuses and why, the FEN it writes back for the
// log, and that its search from a set-up position is the search of the game
// that reached the same position by moves.
#include <gtest/gtest.h>

#include <string>

#include "../../../bench/search_suite.h"
#include "game/fen.h"
#include "game/parse.h"
#include "game/setup.h"
#include "support/position.h"

namespace {

constexpr int NO_SQUARE = -1;

GivenPosition read(const char* fen) {
    GivenPosition s;
    const char* fault = read_fen(fen, s);
    EXPECT_EQ(fault, nullptr) << fen << ": " << fault;
    return s;
}

}  // namespace

TEST(PositionSetup, EveryFieldOfTheFenIsRead) {
    struct Case {
        const char* fen;
        int side;
        int white_rights;
        int black_rights;
        int passant;
        int plies_to_draw;
        int movenum;  // the history position of the side's next move
    };
    constexpr int BOTH = LONG_CASTLING_OK | SHORT_CASTLING_OK;
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", WHITE, BOTH, BOTH, NO_SQUARE, 100, 6},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", BLACK, BOTH, BOTH, sq("e3"), 100, 7},
        {"rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2", WHITE, BOTH, BOTH, sq("c6"), 100, 8},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 7 30", WHITE, SHORT_CASTLING_OK, LONG_CASTLING_OK, NO_SQUARE, 93, 64},
        {"r3k2r/8/8/8/8/8/8/R3K2R b Qk - 99 41", BLACK, LONG_CASTLING_OK, SHORT_CASTLING_OK, NO_SQUARE, 1, 87},
        {"4k3/8/8/8/8/8/8/4K3 w - - 100 9999", WHITE, 0, 0, NO_SQUARE, 0, 6 + 2 * 9998},
        // The counters may be missing, and move 0 (which some programs
        // write) is the first move; blanks between fields are blanks.
        {"4k3/8/8/8/8/8/8/4K3 b - -", BLACK, 0, 0, NO_SQUARE, 100, 7},
        {"4k3/8/8/8/8/8/8/4K3 w - - 5 0", WHITE, 0, 0, NO_SQUARE, 95, 6},
        {"  4k3/8/8/8/8/8/8/4K3   w  -  -  3  2 ", WHITE, 0, 0, NO_SQUARE, 97, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const GivenPosition s = read(c.fen);
        EXPECT_EQ(s.side, c.side);
        EXPECT_EQ(s.position.castling_status[WHITE], c.white_rights);
        EXPECT_EQ(s.position.castling_status[BLACK], c.black_rights);
        EXPECT_EQ(s.passant_square, c.passant);
        EXPECT_EQ(s.position.plies_to_draw, c.plies_to_draw);
        EXPECT_EQ(s.movenum, c.movenum);
    }
}

// The placement is read into every numbering of the occupancy, exactly as
// the engine's own initial position and the test fixture's boards.
TEST(PositionSetup, ThePlacementIsTheBoardTheEngineKeeps) {
    Board initial;
    set_board(&initial);
    EXPECT_TRUE(same_board(read("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1").position, initial));

    const char* middle_game = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 3 9";
    Board fixture;
    setup_position(middle_game, fixture);
    EXPECT_TRUE(same_board(read(middle_game).position, fixture));
}

TEST(PositionSetup, TextThatIsNotAFenIsRefusedWithItsReason) {
    struct Case {
        const char* text;
        const char* fault;
    };
    const Case cases[] = {
        {"", "a rank of the placement does not have eight squares"},
        {"rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "the placement does not have eight ranks"},
        {"rnbqkbnr/pppppppp/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "the placement does not have eight ranks"},
        {"rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "a rank of the placement does not have eight squares"},
        {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "a letter in the placement is not a piece"},
        {"rnbqkbnr/pppppppp/54/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "a rank of the placement does not have eight squares"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq", "the en passant field is not a square or -"},
        {"rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "a letter in the placement is not a piece"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "the placement does not have eight ranks"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", "the side to move is not w or b"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR white KQkq - 0 1", "the side to move is not w or b"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", "the castling rights are not K, Q, k and q or -"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1", "the en passant field is not a square or -"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1", "the half-move clock is not a number up to 9999"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - -1 1", "the half-move clock is not a number up to 9999"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 10000 1", "the half-move clock is not a number up to 9999"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 99999999999", "the move number is not a number up to 9999"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 bm e4;", "there is more after the move number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GivenPosition s;
        const char* fault = read_fen(c.text, s);
        ASSERT_NE(fault, nullptr);
        EXPECT_STREQ(fault, c.fault);
    }
}

TEST(PositionSetup, PositionsTheEngineCannotPlayAreRefusedWithTheirReason) {
    struct Case {
        const char* fen;
        const char* fault;  // nullptr: played
    };
    const Case cases[] = {
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", "a side does not have one king"},
        {"4k3/8/8/8/8/8/8/8 b - - 0 1", "a side does not have one king"},
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "a side does not have one king"},
        {"4k3/8/8/8/8/Q7/PPPPPPPP/QQQQKQQQ w - - 0 1", "a side has more than sixteen pieces"},
        {"4k3/8/8/8/8/8/PPPPPPPP/QQQQKQQQ w - - 0 1", nullptr},  // sixteen
        {"4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1", "a side has more than eight pawns"},
        {"4k2P/8/8/8/8/8/8/4K3 w - - 0 1", "a pawn on the first or last rank"},
        {"4k3/8/8/8/8/8/8/p3K3 b - - 0 1", "a pawn on the first or last rank"},
        {"4k3/8/8/8/8/8/8/4K2r b - - 0 1", "the side not to move is in check"},
        {"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", "the side not to move is in check"},
        {"8/8/8/3kK3/8/8/8/8 w - - 0 1", "the side not to move is in check"},
        // Castling rights need the king and the rook on their squares.
        {"4k3/8/8/8/8/8/8/3K3R w K - 0 1", "a castling right without the king on its square"},
        {"4k3/8/8/8/8/8/8/R3K1R1 w KQ - 0 1", "a castling right without the rook in its corner"},
        {"r3k3/8/8/8/8/8/8/4K3 w k - 0 1", "a castling right without the rook in its corner"},
        {"4k2r/8/8/8/8/8/8/4K3 w k - 0 1", nullptr},
        {"4k2b/8/8/8/8/8/8/4K3 w k - 0 1", "a castling right without the rook in its corner"},
        // An en-passant square lies behind the pawn that has just made its
        // double step, on the rank a double step passes, the square it
        // left and the square it passed over empty.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", nullptr},
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", nullptr},
        {"4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1", nullptr},  // no pawn can take it: no harm
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1", "the en passant square is not on the rank a double step passes"},
        {"4k3/8/8/3pP3/8/8/8/4K3 b - d6 0 1", "the en passant square is not on the rank a double step passes"},
        {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", "no pawn can have passed the en passant square"},
        {"4k3/3p4/8/3pP3/8/8/8/4K3 w - d6 0 1", "no pawn can have passed the en passant square"},
        {"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1", "no pawn can have passed the en passant square"},
        {"4k3/8/8/3PP3/8/8/8/4K3 w - d6 0 1", "no pawn can have passed the en passant square"},
        // Mate and stalemate are positions like any other.
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", nullptr},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const char* fault = setup_fault(read(c.fen));
        if (c.fault == nullptr) {
            EXPECT_EQ(fault, nullptr) << fault;
        } else {
            ASSERT_NE(fault, nullptr);
            EXPECT_STREQ(fault, c.fault);
        }
    }
}

// Set up, the position is the game's: the board, the side to move, and a
// history whose last move allows en passant exactly where the FEN says.
// Written back, it is the FEN that was read.
TEST(PositionSetup, ASetUpPositionIsWrittenBackAsItsFen) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 99 41",
        "8/8/8/8/8/8/8/K6k w - - 120 300",
    };
    reset_history();
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        Board b;
        int side = -1;
        install_setup(read(fen), &b, &side);
        EXPECT_EQ(write_fen(b, side, histpos), fen);
    }
}

TEST(PositionSetup, EnPassantIsAllowedExactlyWhereTheFenSaysSo) {
    struct Case {
        const char* fen;
        const char* capture;
        bool legal;
    };
    const Case cases[] = {
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", true},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "e5d6", false},
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4d3", true},
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - - 0 1", "e4d3", false},
    };
    reset_history();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Board b;
        int side = -1;
        install_setup(read(c.fen), &b, &side);
        const Move move = str2move(c.capture, b, side);
        EXPECT_EQ(legal_move(move, b, histpos, side) == 1, c.legal);
    }
}

// The search of a position set up from its FEN, at a fixed depth as the
// benchmark drives it, chooses the same move with the same score after the
// same number of nodes as the search of the game that reached it by moves:
// with an en-passant capture to consider, with castling rights lost on one
// side, and near the end of the fifty-move count, which the search crosses.
TEST(PositionSetup, TheSearchFromASetUpPositionIsTheSearchOfTheGameThatReachedIt) {
    std::string shuffle = "e2e4 e7e5";
    for (int i = 0; i < 24; ++i) shuffle += " g1f3 g8f6 f3g1 f6g8";
    const std::string games[] = {
        "e2e4 e7e6 e4e5 d7d5",
        "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 f8c5 d2d3 h8g8",
        "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7 e2e3 e8g8 g1f3 h7h6 g5h4 b7b6",
        shuffle,
    };
    for (const std::string& moves : games) {
        SCOPED_TRACE(moves);
        reset_history();
        Board played;
        const int side = setup_after_moves(moves, played);
        ASSERT_GE(side, 0);
        const std::string fen = write_fen(played, side, histpos);
        const SearchResult by_moves = search_to_depth(played, side, 5);

        reset_history();
        Board set_up;
        int set_up_side = -1;
        install_setup(read(fen.c_str()), &set_up, &set_up_side);
        ASSERT_EQ(set_up_side, side);
        const SearchResult from_fen = search_to_depth(set_up, set_up_side, 5);
        EXPECT_EQ(from_fen.move, by_moves.move) << fen;
        EXPECT_EQ(from_fen.value, by_moves.value) << fen;
        EXPECT_EQ(from_fen.nodes, by_moves.nodes) << fen;
    }
}
