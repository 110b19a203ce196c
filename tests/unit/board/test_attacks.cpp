// The attack tables. Leaper sets are checked against the moves counted out
// by offsets, slider entries against a square-by-square ray walk for every
// square and every meaningful pattern, and the rotated lookups of move
// generation against a ray walk over the plain occupancy of random
// positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>

#include "board/bitboards.h"
#include "moves/genmoves.h"
#include "support/position.h"

namespace {

bitboard squares(std::initializer_list<const char*> names) {
    bitboard b = 0;
    for (const char* n : names) b |= square[sq(n)];
    return b;
}

struct Offset {
    int drow;
    int dfile;
};

bitboard by_offsets(int s, std::initializer_list<Offset> offsets) {
    bitboard b = 0;
    for (const Offset& o : offsets) {
        const int r = s / 8 + o.drow;
        const int f = s % 8 + o.dfile;
        if (r >= 0 && r < 8 && f >= 0 && f < 8) b |= square[8 * r + f];
    }
    return b;
}

// Walks from s in one direction and stops after the first square that
// blocked(t) reports, or at the edge.
template <typename Blocked>
bitboard ray(int s, Offset dir, Blocked blocked) {
    bitboard reached = 0;
    for (int r = s / 8 + dir.drow, f = s % 8 + dir.dfile; r >= 0 && r < 8 && f >= 0 && f < 8;
         r += dir.drow, f += dir.dfile) {
        reached |= square[8 * r + f];
        if (blocked(8 * r + f)) break;
    }
    return reached;
}

// One slider member: its two directions, the pattern bit of a square on the
// line (counted on the board, not through the rotated numberings) and the
// number of squares on the line through s.
struct SliderLine {
    const char* name;
    std::array<std::array<bitboard, 256>, 64> Attack::*member;
    Offset towards_low;
    Offset towards_high;
    int (*position)(int t);
    int (*length)(int s);
};

int row_of(int s) { return s / 8; }
int file_of(int s) { return s % 8; }

const SliderLine LINES[] = {
    {"hslider", &Attack::hslider, {0, -1}, {0, 1}, [](int t) { return file_of(t); }, [](int) { return 8; }},
    {"vslider", &Attack::vslider, {1, 0}, {-1, 0}, [](int t) { return 7 - row_of(t); }, [](int) { return 8; }},
    {"sliderNE", &Attack::sliderNE, {1, -1}, {-1, 1}, [](int t) { return std::min(7 - row_of(t), file_of(t)); },
     [](int s) { return std::min(7 - row_of(s), file_of(s)) + std::min(row_of(s), 7 - file_of(s)) + 1; }},
    {"sliderNW", &Attack::sliderNW, {1, 1}, {-1, -1}, [](int t) { return std::min(7 - row_of(t), 7 - file_of(t)); },
     [](int s) { return std::min(7 - row_of(s), 7 - file_of(s)) + std::min(row_of(s), file_of(s)) + 1; }},
};

// Squares reached by a rook (rank, file) or bishop (diagonals) direction
// pair over a plain occupancy.
bitboard walk_over(int s, bitboard occupied, Offset a, Offset b) {
    auto blocked = [occupied](int t) { return (occupied & square[t]) != 0; };
    return ray(s, a, blocked) | ray(s, b, blocked);
}

}  // namespace

TEST(LeaperAttacks, EverySquareByOffsets) {
    for (int s = 0; s < 64; ++s) {
        EXPECT_EQ(attack.knight[s],
                  by_offsets(s, {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}}))
            << s;
        EXPECT_EQ(attack.king[s], by_offsets(s, {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}}))
            << s;
        // White pawns capture towards rank 8, black ones towards rank 1.
        EXPECT_EQ(attack.pawn[WHITE][s], by_offsets(s, {{-1, -1}, {-1, 1}})) << s;
        EXPECT_EQ(attack.pawn[BLACK][s], by_offsets(s, {{1, -1}, {1, 1}})) << s;
    }
}

TEST(LeaperAttacks, NamedExamples) {
    struct Case {
        const char* what;
        bitboard actual;
        bitboard expected;
    };
    const Case cases[] = {
        {"knight a8", attack.knight[sq("a8")], 0x0000000000020400},
        {"knight a8 squares", attack.knight[sq("a8")], squares({"b6", "c7"})},
        {"knight h1", attack.knight[sq("h1")], squares({"g3", "f2"})},
        {"king e1", attack.king[sq("e1")], squares({"d1", "f1", "d2", "e2", "f2"})},
        {"king h8", attack.king[sq("h8")], squares({"g8", "g7", "h7"})},
        {"white pawn e4", attack.pawn[WHITE][sq("e4")], squares({"d5", "f5"})},
        {"black pawn e4", attack.pawn[BLACK][sq("e4")], squares({"d3", "f3"})},
        {"white pawn a2", attack.pawn[WHITE][sq("a2")], squares({"b3"})},
        {"black pawn h7", attack.pawn[BLACK][sq("h7")], squares({"g6"})},
        {"white pawn h8", attack.pawn[WHITE][sq("h8")], 0},
        {"black pawn a1", attack.pawn[BLACK][sq("a1")], 0},
        {"white pawn on rank 1", attack.pawn[WHITE][sq("c1")], squares({"b2", "d2"})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
    EXPECT_EQ(bitcount(attack.knight[sq("d4")]), 8);
}

// The entry rule for every member, square and pattern: meaningful patterns
// give the two ray walks, the rest of a short diagonal's patterns are empty.
TEST(SliderAttacks, EveryEntryEqualsARayWalk) {
    for (const SliderLine& line : LINES) {
        const auto& table = attack.*line.member;
        for (int s = 0; s < 64; ++s) {
            const int meaningful = 1 << line.length(s);
            for (int p = 0; p < 256; ++p) {
                bitboard expected = 0;
                if (p < meaningful) {
                    auto blocked = [&](int t) { return (p & (1 << line.position(t))) != 0; };
                    expected = ray(s, line.towards_low, blocked) | ray(s, line.towards_high, blocked);
                }
                ASSERT_EQ(table[s][p], expected) << line.name << " square " << s << " pattern " << p;
            }
        }
    }
}

TEST(SliderAttacks, NamedExamples) {
    struct Case {
        const char* what;
        bitboard actual;
        bitboard expected;
    };
    const Case cases[] = {
        {"rank a1 empty", attack.hslider[sq("a1")][0], 0xFE00000000000000},
        {"rank a1 full", attack.hslider[sq("a1")][255], squares({"b1"})},
        {"rank d4 b4+g4", attack.hslider[sq("d4")][0x42], squares({"b4", "c4", "e4", "f4", "g4"})},
        {"file e4 e2+e6", attack.vslider[sq("e4")][0x22], squares({"e2", "e3", "e5", "e6"})},
        {"NE e3 c1+g5", attack.sliderNE[sq("e3")][0x11], squares({"c1", "d2", "f4", "g5"})},
        {"NW d4 f2+b6", attack.sliderNW[sq("d4")][0x22], squares({"f2", "e3", "c5", "b6"})},
        {"NE a1 empty", attack.sliderNE[sq("a1")][0], squares({"b2", "c3", "d4", "e5", "f6", "g7", "h8"})},
        {"NW h1 empty", attack.sliderNW[sq("h1")][0], squares({"g2", "f3", "e4", "d5", "c6", "b7", "a8"})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;

    // a8's north-east diagonal is a8 alone; the long diagonals use every pattern.
    for (int p = 0; p < 256; ++p) {
        EXPECT_EQ(attack.sliderNE[sq("a8")][p], 0u) << p;
        EXPECT_NE(attack.sliderNE[sq("d4")][p], 0u) << p;
        EXPECT_NE(attack.sliderNW[sq("e4")][p], 0u) << p;
    }
}

// In the initial position a rook on a1 sees b1 along its rank and nothing is
// left once White's own pieces are removed; the same holds for every white
// rook, bishop and queen direction.
TEST(SliderLookup, InitialPositionIsBlocked) {
    Board b;
    set_board(&b);
    const int a1 = sq("a1");
    const bitboard occ = b.all_pieces[WHITE] | b.all_pieces[BLACK];
    EXPECT_EQ(attack.hslider[a1][(occ >> (8 * (a1 / 8))) & 255], squares({"b1"}));
    EXPECT_EQ(generate_horizontal_moves(b, WHITE, a1), 0u);
    for (const char* s : {"a1", "c1", "d1", "f1", "h1"}) {
        EXPECT_EQ(generate_rook_moves(b, WHITE, sq(s)), 0u) << s;
        EXPECT_EQ(generate_bishop_moves(b, WHITE, sq(s)), 0u) << s;
    }
    EXPECT_EQ(generate_knight_moves(b, WHITE, sq("b1")), squares({"a3", "c3"}));
}

// Random positions with the mover's piece on s: the one-shift-one-mask
// lookups through the rotated occupancies must give the naive ray walk over
// the plain occupancy, minus the mover's own pieces.
TEST(SliderLookup, RotatedLookupsMatchRayWalks) {
    std::mt19937_64 rng(0x5EED1234u);
    for (int trial = 0; trial < 20000; ++trial) {
        const int s = static_cast<int>(rng() % 64);
        const int mover = trial % 2;
        // Vary the density: about 1/2, 1/4 and 1/8 of the squares.
        bitboard occ = rng();
        for (int k = 0; k < trial % 3; ++k) occ &= rng();
        occ |= square[s];
        const bitboard split = rng();
        const bitboard own = (occ & split) | square[s];
        const bitboard other = occ & ~own;

        Board b{};
        b.all_pieces[mover] = own;
        b.all_pieces[1 - mover] = other;
        for (int c = WHITE; c <= BLACK; ++c)
            for (int t = 0; t < 64; ++t)
                if (b.all_pieces[c] & square[t]) {
                    b.rot90_pieces[c] |= square[rotate0to90[t]];
                    b.rotNE_pieces[c] |= square[rotate0toNE[t]];
                    b.rotNW_pieces[c] |= square[rotate0toNW[t]];
                }

        const bitboard rank = walk_over(s, occ, {0, -1}, {0, 1}) & ~own;
        const bitboard file = walk_over(s, occ, {1, 0}, {-1, 0}) & ~own;
        const bitboard ne = walk_over(s, occ, {1, -1}, {-1, 1}) & ~own;
        const bitboard nw = walk_over(s, occ, {1, 1}, {-1, -1}) & ~own;
        ASSERT_EQ(generate_horizontal_moves(b, mover, s), rank) << "trial " << trial << " square " << s;
        ASSERT_EQ(generate_vertical_moves(b, mover, s), file) << "trial " << trial << " square " << s;
        ASSERT_EQ(generate_NEdiag_moves(b, mover, s), ne) << "trial " << trial << " square " << s;
        ASSERT_EQ(generate_NWdiag_moves(b, mover, s), nw) << "trial " << trial << " square " << s;
        ASSERT_EQ(generate_rook_moves(b, mover, s), rank | file) << "trial " << trial;
        ASSERT_EQ(generate_bishop_moves(b, mover, s), ne | nw) << "trial " << trial;
        ASSERT_EQ(generate_knight_moves(b, mover, s), attack.knight[s] & ~own) << "trial " << trial;
    }
}
