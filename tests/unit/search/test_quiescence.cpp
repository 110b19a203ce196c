// The quiescence search resolves the exchange on one square: only captures
// onto it, in list order, with the side to move free to stop (stand pat).
// Each position is the one just after White's rook took something on d5.
#include <gtest/gtest.h>

#include "game/diverse.h"
#include "game/parse.h"
#include "search_helpers.h"

namespace {

constexpr int INF = INFINITY_SCORE;

struct QuiescenceCase {
    const char* what;
    const char* fen;
    int root;
    int alpha;
    int beta;
    int expected;
};

int run(const char* fen, int root, int alpha, int beta, Board* out = nullptr) {
    Board b;
    const int side = setup_position(fen, b);
    if (out != nullptr) b.capture_bonus = out->capture_bonus;
    const int score =
        quiescence(&b, opponent_of(side), root, side == root ? MAX_NODE : MIN_NODE, alpha, beta, bb("d5"), histpos);
    if (out != nullptr) *out = b;
    return score;
}

// Loose: nothing of Black's reaches d5. White is 500 ahead.
constexpr const char* LOOSE = "4k3/8/8/3R4/8/8/8/4K3 b - - 0 1";
// Defended by the pawn on e6; White is 400 ahead before exd5.
constexpr const char* DEFENDED = "4k3/8/4p3/3R4/8/8/8/4K3 b - - 0 1";
// Defended by e6, and the pawn on c4 takes back: 500 ahead, then 0, then 100.
constexpr const char* TAKEN_BACK = "4k3/8/4p3/3R4/2P5/8/8/4K3 b - - 0 1";
// Only the black king reaches d5, which the pawn on e4 guards; Black is 600 behind.
constexpr const char* KING_ONTO_GUARD = "8/8/4k3/3R4/4P3/8/8/4K3 b - - 0 1";
// Black to move can take the white king with the rook on h1.
constexpr const char* KING_EN_PRISE = "4k3/8/8/3R4/8/8/8/4K2r b - - 0 1";

const QuiescenceCase CASES[] = {
    {"loose piece: the static score", LOOSE, WHITE, -INF, INF, 500},
    {"loose piece, stand pat above the window", LOOSE, WHITE, 100, 200, 500},
    {"loose piece, stand pat below the window", LOOSE, WHITE, 600, 700, 500},
    {"loose piece, seen from Black", LOOSE, BLACK, -INF, INF, -500},
    {"defended piece is taken back", DEFENDED, WHITE, -INF, INF, -100},
    {"defended piece, seen from Black at a MAX node", DEFENDED, BLACK, -INF, INF, 100},
    {"exchange of three captures", TAKEN_BACK, WHITE, -INF, INF, 100},
    // A king taking a guarded piece is answered by ILLEGAL_MOVE_SCORE, which
    // must not become the best of a MAX node.
    {"king cannot take a guarded piece, MAX node", KING_ONTO_GUARD, BLACK, -INF, INF, -600},
    {"king cannot take a guarded piece, MIN node", KING_ONTO_GUARD, WHITE, -INF, INF, 600},
    {"king en prise before any evaluation", KING_EN_PRISE, WHITE, -INF, INF, ILLEGAL_MOVE_SCORE},
};

}  // namespace

TEST(Quiescence, ExchangesOnOneSquare) {
    for (const QuiescenceCase& c : CASES) EXPECT_EQ(run(c.fen, c.root, c.alpha, c.beta), c.expected) << c.what;
}

// Pawn on c6, knight on b6 and rook on h5 all reach d5. By square the
// knight would come first, by value the knight before the rook; the list
// order is pawns, rooks, knights. Black is 400 ahead, 900 after any capture.
TEST(Quiescence, RecapturesInListOrder) {
    const char* fen = "4k3/8/1np5/3R3r/8/8/8/4K3 b - - 0 1";
    // The stand pat already lies beyond alpha, yet the first capture is
    // searched, and it cuts off: the history entry holds it.
    EXPECT_EQ(run(fen, WHITE, INF - 1, INF), -900);
    EXPECT_EQ(squares_of((*historik)[histpos]), "c6d5");
    // With the full window every capture is searched; the knight's is last.
    EXPECT_EQ(run(fen, WHITE, -INF, INF), -900);
    EXPECT_EQ(squares_of((*historik)[histpos]), "b6d5");
    // Without the pawn the rook goes first.
    EXPECT_EQ(run("4k3/8/1n6/3R3r/8/8/8/4K3 b - - 0 1", WHITE, INF - 1, INF), -800);
    EXPECT_EQ(squares_of((*historik)[histpos]), "h5d5");
}

// Captures here are made without bonus: the bonus the position brings is
// counted once (White 5, Black 2) and the exchange adds nothing to it. The
// position itself is not changed.
TEST(Quiescence, CaptureBonusUnchanged) {
    Board b;
    b.capture_bonus = {5, 2};
    EXPECT_EQ(run(DEFENDED, WHITE, -INF, INF, &b), -97);
    EXPECT_EQ(b.capture_bonus[WHITE], 5);
    EXPECT_EQ(b.capture_bonus[BLACK], 2);
}
