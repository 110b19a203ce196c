// The initial position written by set_board, the invariants that tie the
// occupancies to the piece boards, and the colour switch.
#include <gtest/gtest.h>

#include <cstring>

#include "board/bitboards.h"
#include "game/diverse.h"
#include "support/position.h"

namespace {

void expect_same_board(const Board& a, const Board& b) {
    EXPECT_EQ(a.pieces, b.pieces);
    EXPECT_EQ(a.all_pieces, b.all_pieces);
    EXPECT_EQ(a.rot90_pieces, b.rot90_pieces);
    EXPECT_EQ(a.rotNE_pieces, b.rotNE_pieces);
    EXPECT_EQ(a.rotNW_pieces, b.rotNW_pieces);
    EXPECT_EQ(a.castling_status, b.castling_status);
    EXPECT_EQ(a.capture_bonus, b.capture_bonus);
    EXPECT_EQ(a.plies_to_draw, b.plies_to_draw);
}

// Invariants 1 to 3, the rotated boards recomputed through the forward maps.
void expect_invariants(const Board& b) {
    bitboard seen = 0;
    for (int c = WHITE; c <= BLACK; ++c) {
        bitboard all = 0;
        for (int kind = PAWN; kind <= KING; ++kind) {
            EXPECT_EQ(seen & b.pieces[c][kind], 0u) << "colour " << c << " kind " << kind << " overlaps";
            seen |= b.pieces[c][kind];
            all |= b.pieces[c][kind];
        }
        EXPECT_EQ(b.all_pieces[c], all) << c;
        bitboard r90 = 0, rne = 0, rnw = 0;
        for (int s = 0; s < 64; ++s) {
            if ((all & square[s]) == 0) continue;
            r90 |= square[rotate0to90[s]];
            rne |= square[rotate0toNE[s]];
            rnw |= square[rotate0toNW[s]];
        }
        EXPECT_EQ(b.rot90_pieces[c], r90) << c;
        EXPECT_EQ(b.rotNE_pieces[c], rne) << c;
        EXPECT_EQ(b.rotNW_pieces[c], rnw) << c;
    }
}

}  // namespace

TEST(SetBoard, InitialPositionFieldByField) {
    Board b;
    set_board(&b);
    const std::array<std::array<bitboard, 6>, 2> pieces = {{
        {0x00FF000000000000, 0x8100000000000000, 0x4200000000000000, 0x2400000000000000, 0x0800000000000000,
         0x1000000000000000},
        {0x000000000000FF00, 0x0000000000000081, 0x0000000000000042, 0x0000000000000024, 0x0000000000000008,
         0x0000000000000010},
    }};
    EXPECT_EQ(b.pieces, pieces);
    EXPECT_EQ(b.all_pieces[WHITE], 0xFFFF000000000000u);
    EXPECT_EQ(b.all_pieces[BLACK], 0x000000000000FFFFu);
    EXPECT_EQ(b.rot90_pieces[WHITE], 0x0303030303030303u);
    EXPECT_EQ(b.rot90_pieces[BLACK], 0xC0C0C0C0C0C0C0C0u);
    for (const auto& rotated : {b.rotNE_pieces, b.rotNW_pieces}) {
        EXPECT_EQ(rotated[WHITE], 0xECC6183030200000u);
        EXPECT_EQ(rotated[BLACK], 0x0000040C0C186337u);
    }
    EXPECT_EQ(b.castling_status[WHITE], LONG_CASTLING_OK | SHORT_CASTLING_OK);
    EXPECT_EQ(b.castling_status[BLACK], 3);
    EXPECT_EQ(b.capture_bonus[WHITE], 0);
    EXPECT_EQ(b.capture_bonus[BLACK], 0);
    EXPECT_EQ(b.plies_to_draw, 100);
    expect_invariants(b);
}

// The piece boards agree with the placement read from a FEN by the test
// fixture, which builds the rotated boards its own way.
TEST(SetBoard, AgreesWithTheStartingFen) {
    Board from_fen;
    setup_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", from_fen);
    Board b;
    set_board(&b);
    expect_same_board(b, from_fen);
}

// "new" rewrites the current record after a game: nothing of the old game
// may survive, including fields a game changes besides the pieces.
TEST(SetBoard, ResetsARecordThatHeldAnotherGame) {
    Board fresh;
    set_board(&fresh);

    Board used;
    setup_position("6k1/5ppp/8/8/8/8/1q3PPP/6K1 b - - 37 60", used);
    used.castling_status = {CASTLED, 0};
    used.capture_bonus = {17, -4};
    set_board(&used);
    expect_same_board(used, fresh);

    Board garbage;
    std::memset(&garbage, 0xA5, sizeof garbage);
    set_board(&garbage);
    expect_same_board(garbage, fresh);
}

TEST(SetBoard, CurrentPositionCreatedAtStartUp) {
    ASSERT_NE(board, nullptr);
    Board fresh;
    set_board(&fresh);
    expect_same_board(*board, fresh);
}

TEST(SwitchColors, FlipsInPlace) {
    struct Case {
        int before;
        int after;
    };
    // Anything that is not White counts as Black and becomes White.
    const Case cases[] = {{WHITE, BLACK}, {BLACK, WHITE}, {2, WHITE}, {-1, WHITE}};
    for (const Case& c : cases) {
        int colour = c.before;
        switch_colors(&colour);
        EXPECT_EQ(colour, c.after) << c.before;
    }
    for (int start : {WHITE, BLACK}) {
        int colour = start;
        switch_colors(&colour);
        switch_colors(&colour);
        EXPECT_EQ(colour, start);
        EXPECT_EQ(opponent_of(start), 1 - start);
    }
}
