// Perft: the number of leaf positions of the legal move tree, compared with
// published counts. It exercises generation, classification, move making and
// the check test exactly as the engine combines them.
#include <gtest/gtest.h>

#include <vector>

#include "game/parse.h"
#include "support/position.h"

namespace {

struct PerftCase {
    const char* name;
    const char* fen;
    std::vector<std::uint64_t> counts;  // depth 1, 2, ...
};

const PerftCase CASES[] = {
    {"initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {20, 400, 8902, 197281}},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {48, 2039, 97862}},
    {"rook endgame, en passant pins", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812, 43238}},
    {"promotions and castling", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {6, 264, 9467}},
    {"promotion with check", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", {44, 1486, 62379}},
    {"middle game", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", {46, 2079, 89890}},
};

}  // namespace

TEST(Perft, PublishedCounts) {
    for (const PerftCase& c : CASES) {
        for (std::size_t d = 0; d < c.counts.size(); ++d) {
            Board b;
            const int side = setup_position(c.fen, b);
            EXPECT_EQ(perft(b, side, static_cast<int>(d + 1), histpos), c.counts[d]) << c.name << " depth " << d + 1;
        }
    }
}

// The deeper counts take seconds in an optimised build and are left out of
// the sanitizer build.
#if !defined(__SANITIZE_ADDRESS__)
TEST(Perft, DeepCounts) {
    Board b;
    int side = setup_position(CASES[0].fen, b);
    EXPECT_EQ(perft(b, side, 5, histpos), 4865609u);
    side = setup_position(CASES[1].fen, b);
    EXPECT_EQ(perft(b, side, 4, histpos), 4085603u);
    side = setup_position(CASES[2].fen, b);
    EXPECT_EQ(perft(b, side, 5, histpos), 674624u);
    side = setup_position(CASES[3].fen, b);
    EXPECT_EQ(perft(b, side, 4, histpos), 422333u);
    side = setup_position(CASES[4].fen, b);
    EXPECT_EQ(perft(b, side, 4, histpos), 2103487u);
}
#endif
