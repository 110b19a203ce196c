// Move classification: the type bits get_movetype gives a move from the
// position, the piece, its origin and its target.
#include <gtest/gtest.h>

#include "helpers.h"
#include "support/position.h"

namespace {

// Each row is a position, the move to classify and the type bits expected for it. Colour and piece
// are handed to get_movetype from the row, not looked up by the test, so they must agree with what
// stands on the origin square in fen.
struct TypeCase {
    const char* what;
    const char* fen;
    int colour;
    const char* from;
    const char* to;
    int piece;
    // Compared as a whole number, so a surplus bit fails the row as surely as a missing one. The
    // pawn going from e7 to the empty d8 needs three bits at once: the diagonal step counts as a
    // capture, the empty target makes it en passant, and rank 8 adds the promotion.
    int expected;
};

// The pawn rows that expect PASSANT_MOVE give no en passant square in their fen, so an empty
// diagonal target is enough. A pawn reaching its last rank is expected to get the queen bit alone,
// as origin and target do not tell which piece was chosen.
const TypeCase CASES[] = {
    // King: a capture wins over castling; two files from home is castling
    // whatever the rights or the squares in between.
    {"king takes on f1", "4k3/8/8/8/8/8/8/4Kn2 w - - 0 1", WHITE, "e1", "f1", KING, CAPTURE_MOVE},
    {"king to empty d1", "4k3/8/8/8/8/8/8/4Kn2 w - - 0 1", WHITE, "e1", "d1", KING, NORMAL_MOVE},
    {"king e1-g1 past a piece on f1", "4k3/8/8/8/8/8/8/4Kn2 w - - 0 1", WHITE, "e1", "g1", KING, CASTLING_MOVE},
    {"king e1-c1 without rights", "4k3/8/8/8/8/8/8/4Kn2 w - - 0 1", WHITE, "e1", "c1", KING, CASTLING_MOVE},
    {"king takes on g1 from e1", "4k3/8/8/8/8/8/8/4K1n1 w - - 0 1", WHITE, "e1", "g1", KING, CAPTURE_MOVE},
    {"king off e1 to g1", "4k3/8/8/8/8/8/8/5K2 w - - 0 1", WHITE, "f1", "g1", KING, NORMAL_MOVE},
    {"black king e8-g8", "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", BLACK, "e8", "g8", KING, CASTLING_MOVE},
    {"black king e8-c8", "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", BLACK, "e8", "c8", KING, CASTLING_MOVE},
    {"black king e8-f8", "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", BLACK, "e8", "f8", KING, NORMAL_MOVE},

    // Pawns.
    {"pawn e7-e8", "k7/4P3/8/8/8/8/8/K7 w - - 0 1", WHITE, "e7", "e8", PAWN, NORMAL_MOVE | QUEEN_PROMOTION_MOVE},
    {"pawn d7 takes e8", "k3r3/3P4/8/8/8/8/8/K7 w - - 0 1", WHITE, "d7", "e8", PAWN,
     CAPTURE_MOVE | QUEEN_PROMOTION_MOVE},
    {"pawn e7 to empty d8", "k7/4P3/8/8/8/8/8/K7 w - - 0 1", WHITE, "e7", "d8", PAWN,
     CAPTURE_MOVE | PASSANT_MOVE | QUEEN_PROMOTION_MOVE},
    {"pawn e5 to empty d6", "k7/8/8/4P3/8/8/8/K7 w - - 0 1", WHITE, "e5", "d6", PAWN, CAPTURE_MOVE | PASSANT_MOVE},
    {"pawn e5 takes d6", "k7/8/3n4/4P3/8/8/8/K7 w - - 0 1", WHITE, "e5", "d6", PAWN, CAPTURE_MOVE},
    {"pawn e2-e4", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", WHITE, "e2", "e4", PAWN, NORMAL_MOVE},
    {"black pawn d2-d1", "k7/8/8/8/8/8/3p4/K7 b - - 0 1", BLACK, "d2", "d1", PAWN,
     NORMAL_MOVE | QUEEN_PROMOTION_MOVE},
    {"black pawn d2 takes c1", "k7/8/8/8/8/8/3p4/K1N5 b - - 0 1", BLACK, "d2", "c1", PAWN,
     CAPTURE_MOVE | QUEEN_PROMOTION_MOVE},
    {"black pawn e4 to empty d3", "k7/8/8/8/4p3/8/8/K7 b - - 0 1", BLACK, "e4", "d3", PAWN,
     CAPTURE_MOVE | PASSANT_MOVE},
    {"black pawn d7-d5", "k7/3p4/8/8/8/8/8/K7 b - - 0 1", BLACK, "d7", "d5", PAWN, NORMAL_MOVE},

    // Other pieces: capture or not, nothing else.
    {"queen onto the king", "4k3/8/8/8/4Q3/8/8/4K3 w - - 0 1", WHITE, "e4", "e8", QUEEN, CAPTURE_MOVE},
    {"knight takes", "4k3/8/3p4/8/4N3/8/8/4K3 w - - 0 1", WHITE, "e4", "d6", KNIGHT, CAPTURE_MOVE},
    {"knight quiet", "4k3/8/3p4/8/4N3/8/8/4K3 w - - 0 1", WHITE, "e4", "f6", KNIGHT, NORMAL_MOVE},
    {"rook to the last rank", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", WHITE, "a1", "a8", ROOK, NORMAL_MOVE},
    {"black bishop takes", "b3k3/8/8/8/8/8/6B1/4K3 b - - 0 1", BLACK, "a8", "g2", BISHOP, CAPTURE_MOVE},
};

TEST(MoveType, Classification) {
    for (const TypeCase& c : CASES) {
        Board b;
        setup_position(c.fen, b);
        // The origin goes in as a square number but the target as a bitboard with one bit set,
        // hence the lookup in square[] for the second only.
        EXPECT_EQ(get_movetype(b, c.colour, sq(c.from), c.piece, square[sq(c.to)]), c.expected) << c.what;
    }
}

}  // namespace
