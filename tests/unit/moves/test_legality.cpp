// Legality of a move read from outside: it must be generated with the same
// type and must not leave the mover's king attacked.
#include <gtest/gtest.h>

#include "game/parse.h"
#include "helpers.h"
#include "moves/moves.h"
#include "support/position.h"

using moves_test::same_board;
using moves_test::ScratchDirTest;

namespace {

const char* const INITIAL = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const CASTLE_READY = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";

struct LegalCase {
    const char* what;
    const char* fen;
    const char* from;
    const char* to;
    int piece;
    int type;
    int expected;
};

const LegalCase CASES[] = {
    {"e2-e4", INITIAL, "e2", "e4", PAWN, NORMAL_MOVE, 1},
    {"e2-e5", INITIAL, "e2", "e5", PAWN, NORMAL_MOVE, 0},
    {"e2-e4 called a capture", INITIAL, "e2", "e4", PAWN, CAPTURE_MOVE, 0},
    {"e2-e4 as a knight", INITIAL, "e2", "e4", KNIGHT, NORMAL_MOVE, 0},
    {"g1-f3", INITIAL, "g1", "f3", KNIGHT, NORMAL_MOVE, 1},
    {"g1-e2 onto an own pawn", INITIAL, "g1", "e2", KNIGHT, NORMAL_MOVE, 0},
    {"from an empty square", INITIAL, "e4", "e5", PAWN, NORMAL_MOVE, 0},
    {"a black pawn for white", INITIAL, "e7", "e5", PAWN, NORMAL_MOVE, 0},
    {"bishop through its own pawn", INITIAL, "f1", "c4", BISHOP, NORMAL_MOVE, 0},

    // Pins: the rook on e2 may move along the e-file, not off it; the
    // bishop on d2 may move along the a5-e1 diagonal, capture included.
    {"pinned rook along the file", "4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2", "e5", ROOK, NORMAL_MOVE, 1},
    {"pinned rook takes the pinner", "4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2", "e7", ROOK, CAPTURE_MOVE, 1},
    {"pinned rook off the file", "4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2", "d2", ROOK, NORMAL_MOVE, 0},
    {"pinned bishop along the diagonal", "4k3/8/8/b7/8/8/3B4/4K3 w - - 0 1", "d2", "c3", BISHOP, NORMAL_MOVE, 1},
    {"pinned bishop takes the pinner", "4k3/8/8/b7/8/8/3B4/4K3 w - - 0 1", "d2", "a5", BISHOP, CAPTURE_MOVE, 1},
    {"pinned bishop off the diagonal", "4k3/8/8/b7/8/8/3B4/4K3 w - - 0 1", "d2", "e3", BISHOP, NORMAL_MOVE, 0},
    {"pinned knight", "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2", "c3", KNIGHT, NORMAL_MOVE, 0},
    {"black pinned pawn", "4k3/4p3/8/8/8/8/8/K3R3 b - - 0 1", "e7", "e5", PAWN, NORMAL_MOVE, 1},
    {"black pinned pawn takes off the file", "4k3/4p3/3B4/8/8/8/8/K3R3 b - - 0 1", "e7", "d6", PAWN, CAPTURE_MOVE, 0},

    // The king itself.
    {"king along the checking rook's rank", "4k3/8/8/8/8/8/8/3rK3 w - - 0 1", "e1", "f1", KING, NORMAL_MOVE, 0},
    {"king takes an unguarded rook", "4k3/8/8/8/8/8/8/3rK3 w - - 0 1", "e1", "d1", KING, CAPTURE_MOVE, 1},
    {"king takes a guarded rook", "3rk3/8/8/8/8/8/8/3rK3 w - - 0 1", "e1", "d1", KING, CAPTURE_MOVE, 0},
    {"a move that ignores a check", "4k3/4r3/8/8/8/8/P7/4K3 w - - 0 1", "a2", "a3", PAWN, NORMAL_MOVE, 0},
    {"a block of the check", "4k3/4r3/8/8/8/8/3B4/4K3 w - - 0 1", "d2", "e3", BISHOP, NORMAL_MOVE, 1},

    // Any promotion piece is judged as the queen promotion.
    {"e7-e8 queen", "k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7", "e8", PAWN, NORMAL_MOVE | QUEEN_PROMOTION_MOVE, 1},
    {"e7-e8 rook", "k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7", "e8", PAWN, NORMAL_MOVE | ROOK_PROMOTION_MOVE, 1},
    {"e7-e8 bishop", "k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7", "e8", PAWN, NORMAL_MOVE | BISHOP_PROMOTION_MOVE, 1},
    {"e7-e8 knight", "k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7", "e8", PAWN, NORMAL_MOVE | KNIGHT_PROMOTION_MOVE, 1},
    {"e7-e8 knight, king in check", "k7/4P3/8/8/8/8/8/r3K3 w - - 0 1", "e7", "e8", PAWN,
     NORMAL_MOVE | KNIGHT_PROMOTION_MOVE, 0},
    {"e7-e8 knight without the normal bit", "k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7", "e8", PAWN,
     KNIGHT_PROMOTION_MOVE, 0},
    {"e7-e8 knight called a capture", "k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7", "e8", PAWN,
     CAPTURE_MOVE | KNIGHT_PROMOTION_MOVE, 0},
    {"d7xe8 rook", "k3r3/3P4/8/8/8/8/8/4K3 w - - 0 1", "d7", "e8", PAWN, CAPTURE_MOVE | ROOK_PROMOTION_MOVE, 1},
    {"e7-e8 without a piece", "k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7", "e8", PAWN, NORMAL_MOVE, 0},
    {"black d2-d1 bishop", "4k3/8/8/8/8/8/3p4/K7 b - - 0 1", "d2", "d1", PAWN, NORMAL_MOVE | BISHOP_PROMOTION_MOVE,
     1},

    // Castling is legal exactly when the generator offers the king's square.
    {"white short", CASTLE_READY, "e1", "g1", KING, CASTLING_MOVE, 1},
    {"white long", CASTLE_READY, "e1", "c1", KING, CASTLING_MOVE, 1},
    {"white short as a plain king move", CASTLE_READY, "e1", "g1", KING, NORMAL_MOVE, 0},
    {"white short through f1 attacked", "r3kr2/8/8/8/8/8/8/R3K2R w KQq - 0 1", "e1", "g1", KING, CASTLING_MOVE, 0},
    {"white long with f1 attacked", "r3kr2/8/8/8/8/8/8/R3K2R w KQq - 0 1", "e1", "c1", KING, CASTLING_MOVE, 1},
    {"white short without the right", "r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", "e1", "g1", KING, CASTLING_MOVE, 0},
    {"white short, g1 occupied", "r3k2r/8/8/8/8/8/8/R3K1NR w KQkq - 0 1", "e1", "g1", KING, CASTLING_MOVE, 0},
    {"black short", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8", "g8", KING, CASTLING_MOVE, 1},
    {"black long, king in check", "r3k2r/8/8/8/8/8/8/R3R1K1 b kq - 0 1", "e8", "c8", KING, CASTLING_MOVE, 0},
};

TEST(LegalMove, Cases) {
    for (const LegalCase& c : CASES) {
        Board b;
        const int side = setup_position(c.fen, b);
        const Board before = b;
        const Move m{square[sq(c.from)], square[sq(c.to)], c.piece, c.type, 0};
        EXPECT_EQ(legal_move(m, b, histpos, side), c.expected) << c.what;
        EXPECT_TRUE(same_board(b, before)) << c.what << ": the position changed";
    }
}

// En passant is legal only while the double step is the last history entry.
TEST(LegalMove, EnPassantOnlyRightAfterTheDoubleStep) {
    const Move ep{square[sq("e5")], square[sq("d6")], PAWN, CAPTURE_MOVE | PASSANT_MOVE, 0};
    Board b;
    int side = setup_position("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", b);
    EXPECT_EQ(legal_move(ep, b, histpos, side), 1);
    // One move later the entry read is empty.
    EXPECT_EQ(legal_move(ep, b, histpos + 1, side), 0);
    // The same capture called a plain capture does not exist.
    Move plain = ep;
    plain.type = CAPTURE_MOVE;
    EXPECT_EQ(legal_move(plain, b, histpos, side), 0);

    // Same position reached by d6-d5: no en passant.
    side = setup_position("4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", b);
    (*historik)[histpos] = Move{square[sq("d6")], square[sq("d5")], PAWN, NORMAL_MOVE, 0};
    EXPECT_EQ(legal_move(ep, b, histpos + 1, side), 0);
    // ... and with no history at all, the first move of a game.
    EXPECT_EQ(legal_move(ep, b, histpos, side), 0);

    // Taking en passant may open the rank to the king.
    side = setup_position("8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1", b);
    const Move exposing{square[sq("b5")], square[sq("c6")], PAWN, CAPTURE_MOVE | PASSANT_MOVE, 0};
    EXPECT_EQ(legal_move(exposing, b, histpos, side), 0);
}

using LegalMoveDeathTest = ScratchDirTest;

// The side to move can take the opposing king: the previous move was
// illegal and the program stops.
TEST_F(LegalMoveDeathTest, IllegalPositionIsFatal) {
    Board b;
    const int side = setup_position("4k3/8/8/8/4R3/8/8/4K3 w - - 0 1", b);
    const Move m{square[sq("e1")], square[sq("d1")], KING, NORMAL_MOVE, 0};
    EXPECT_EXIT(
        {
            moves_test::stdout_to_stderr();
            legal_move(m, b, histpos, side);
        },
        testing::ExitedWithCode(1), "^ERROR! ILLEGAL POSITION!\n$");
    EXPECT_EQ(log_text(), "ERROR! ILLEGAL POSITION!\n");
}

}  // namespace
