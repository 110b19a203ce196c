// Perft: the number of leaf positions of the legal move tree, compared with
// published counts. It exercises generation, classification, move making and
// the check test exactly as the engine combines them. Both perfts are
// pinned: the one that counts the last ply without making what cannot
// uncover its king, and the reference that makes every move.
#include <gtest/gtest.h>

#include <vector>

#include "game/parse.h"
#include "moves/moves.h"
#include "support/perft.h"
#include "support/playout.h"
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

struct PerftMode {
    const char* name;
    std::uint64_t (*count)(Board&, int, int, int);
};

const PerftMode MODES[] = {{"counting", perft}, {"making every move", perft_by_making}};

}  // namespace

TEST(Perft, PublishedCounts) {
    for (const PerftMode& mode : MODES) {
        for (const PerftCase& c : CASES) {
            for (std::size_t d = 0; d < c.counts.size(); ++d) {
                Board b;
                const int side = setup_position(c.fen, b);
                EXPECT_EQ(mode.count(b, side, static_cast<int>(d + 1), histpos), c.counts[d])
                    << mode.name << ", " << c.name << " depth " << d + 1;
            }
        }
    }
}

// The deeper counts take seconds in an optimised build and are left out of
// the sanitizer build.
#if !defined(__SANITIZE_ADDRESS__)
TEST(Perft, DeepCounts) {
    struct Deep {
        int which;
        int depth;
        std::uint64_t count;
    };
    const Deep deep[] = {{0, 5, 4865609}, {1, 4, 4085603}, {2, 5, 674624}, {3, 4, 422333}, {4, 4, 2103487}};
    for (const PerftMode& mode : MODES) {
        for (const Deep& d : deep) {
            Board b;
            const int side = setup_position(CASES[d.which].fen, b);
            EXPECT_EQ(mode.count(b, side, d.depth, histpos), d.count) << mode.name << ", " << CASES[d.which].name;
        }
    }
}
#endif

// What the counting perft rests on: a move that is not the king's and not
// en passant, from a square off every line through the king that holds an
// enemy slider moving along it, never leaves its own king capturable (and
// the king was not in check). Checked on every such move of thousands of
// positions from random playouts, where pins and checks of every kind occur.
TEST(Perft, MovesOffThePinLinesAreLegal) {
    const std::vector<PlayoutPosition> positions = random_playout_positions(10, 60, 150);
    ASSERT_GT(positions.size(), 3000u);
    int unmade = 0;
    int checks = 0;
    for (const PlayoutPosition& p : positions) {
        Board b = p.board;
        const int movenum = history_for(p);
        const bitboard free = squares_free_of_pins(b, p.colour);
        if (in_check(b, p.colour)) {
            ++checks;
            EXPECT_EQ(free, bitboard{0});
        }
        PieceMoves list[MOVE_LIST_SIZE];
        int count = 0;
        ASSERT_EQ(generate_moves_ny(b, p.colour, movenum, list, count), 0);
        for (int i = 0; i < count; ++i) {
            if (list[i].piece == KING || !(list[i].from & free)) continue;
            const int from_sq = get_first_bitpos(list[i].from);
            for (bitboard rest = list[i].targets; rest != 0; rest &= rest - 1) {
                const Move move = entry_move(b, p.colour, list[i], from_sq, lowest_square(rest));
                if (move.type & PASSANT_MOVE) continue;
                Board child;
                makemove(b, child, p.colour, move, 0);
                EXPECT_EQ(in_check(child, p.colour), 0) << "a move from square " << from_sq;
                ++unmade;
            }
        }
    }
    EXPECT_GT(unmade, 50000);
    EXPECT_GT(checks, 100);
}
