// Pseudo-legal move generation: list order and contents, the illegal-position
// report, castling, en passant from the history, the pawn double step and the
// search's target pruning.
#include <gtest/gtest.h>

#include <vector>

#include "game/parse.h"
#include "helpers.h"
#include "support/position.h"

using moves_test::same_board;
using moves_test::squares;

namespace {

// Sets up positions from FEN strings, runs the move generator for one side and compares its return
// value and list with answers worked out by hand. Tests that need the whole result go through
// generate, and those that care about one piece pick its entry out with targets_of; the pruning
// test calls the per-piece generators directly. Squares are numbered from a8 = 0 to h1 = 63, so
// white pawns step by -8 and black pawns by +8. The last move is read from the shared game
// history, which is why a move number goes along with the board and why a test that writes a
// history entry does so after setup_position and before generating.
const char* const INITIAL = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Outcome of one generator call: result is 0 for a usable list and -1 when the opposing king could
// be taken, in which case list stops short.
struct Generated {
    int result;
    std::vector<PieceMoves> list;
};

// Runs the generator into a fixed array and copies out the filled part. The copy takes its length
// from count, so the generator has to set count on the -1 return as well; the tests of partial
// lists depend on that.
Generated generate(Board& b, int colour, int movenum) {
    PieceMoves list[MOVE_LIST_SIZE];
    int count = -1;
    const int result = generate_moves_ny(b, colour, movenum, list, count);
    return {result, std::vector<PieceMoves>(list, list + count)};
}

// Target set of the piece on from, or 0 when it has no entry.
bitboard targets_of(const Generated& g, int from) {
    // Each from is a single-bit board, so plain equality finds the piece. A caller that gets 0
    // can't tell a piece without an entry from an entry with no targets.
    for (const PieceMoves& m : g.list)
        if (m.from == square[from]) return m.targets;
    return 0;
}

TEST(Generation, InitialPositionListForBothSides) {
    Board b;
    setup_position(INITIAL, b);
    for (int colour : {WHITE, BLACK}) {
        SCOPED_TRACE(colour == WHITE ? "white" : "black");
        // Pawns from the a-file to the h-file, then the queen's knight, then
        // the king's knight; nothing else can move.
        const int pawn_row = colour == WHITE ? 48 : 8;
        // White moves towards lower square numbers: the a2 pawn on 48 reaches 40 and 32, while the
        // a7 pawn on 8 reaches 16 and 24.
        const int step = colour == WHITE ? -8 : 8;
        std::vector<PieceMoves> expected;
        for (int f = 0; f < 8; ++f) {
            const int s = pawn_row + f;
            expected.push_back({square[s], square[s + step] | square[s + 2 * step], PAWN});
        }
        const int back = colour == WHITE ? 56 : 0;
        const int ahead = colour == WHITE ? -16 : 16;
        // Two ranks ahead and one file to either side: the knight on b1 is square 57, so its
        // targets are 57 - 16 - 1 = 40 (a3) and 42 (c3). For b8, square 1, they are 16 (a6) and 18
        // (c6).
        expected.push_back({square[back + 1], square[back + 1 + ahead - 1] | square[back + 1 + ahead + 1], KNIGHT});
        expected.push_back({square[back + 6], square[back + 6 + ahead - 1] | square[back + 6 + ahead + 1], KNIGHT});

        // The same board serves both colours, because the side to generate for is an argument and
        // the side named in the FEN plays no part here.
        const Generated g = generate(b, colour, histpos);
        EXPECT_EQ(g.result, 0);
        // Has to be fatal: the loop below indexes g.list by the expected size and would run past
        // the end of a shorter list.
        ASSERT_EQ(g.list.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(g.list[i].from, expected[i].from) << "entry " << i;
            EXPECT_EQ(g.list[i].targets, expected[i].targets) << "entry " << i;
            EXPECT_EQ(g.list[i].piece, expected[i].piece) << "entry " << i;
        }
    }
}

// A side that can take the opposing king reports it; the list then holds only
// the entries made before the offending piece.
TEST(Generation, CapturableKingIsReported) {
    // One position in which colour can capture the other king; entries_before is the length the
    // list must have when the generator stops.
    struct Case {
        const char* what;
        const char* fen;
        int colour;
        std::size_t entries_before;
    };
    // The two cases with a count of 1 hold an extra pawn, on a2 or h7, whose entry is written
    // before the rook's turn comes. They show that pawns are handled ahead of rooks and that
    // finished entries are kept.
    const Case cases[] = {
        {"rook on the file", "4k3/8/8/8/4R3/8/P7/4K3 w - - 0 1", WHITE, 1},
        {"pawn diagonal", "8/8/8/3k4/4P3/8/8/4K3 w - - 0 1", WHITE, 0},
        {"kings side by side", "8/8/8/8/8/8/3k4/4K3 w - - 0 1", WHITE, 0},
        {"black rook along the rank", "4k3/7p/8/8/8/8/8/4K2r b - - 0 1", BLACK, 1},
        {"bishop on the long diagonal", "7k/8/8/8/8/8/1B6/K7 w - - 0 1", WHITE, 0},
        {"knight", "4k3/8/3N4/8/8/8/8/4K3 w - - 0 1", WHITE, 0},
    };
    for (const Case& c : cases) {
        Board b;
        setup_position(c.fen, b);
        const Generated g = generate(b, c.colour, histpos);
        EXPECT_EQ(g.result, -1) << c.what;
        EXPECT_EQ(g.list.size(), c.entries_before) << c.what;
    }
    // The side that is attacked still generates normally.
    Board b;
    // The first case's rook and kings with black to generate. Black's king is in check, but
    // generation is pseudo-legal, so check alone must not give -1.
    setup_position("4k3/8/8/8/4R3/8/8/4K3 b - - 0 1", b);
    EXPECT_EQ(generate(b, BLACK, histpos).result, 0);
}

// One castling position and whether the king must be offered each castling square. The rights come
// from the FEN, so a false can stem from a missing right, a blocked path or an attacked square.
struct CastlingCase {
    const char* what;
    const char* fen;
    bool short_side;
    bool long_side;
};

// The king on e1 (e8) and both rooks home unless the case says otherwise;
// the other king stands out of the way on c4 (c5).
const CastlingCase WHITE_CASTLING[] = {
    {"both free", "8/8/8/8/2k5/8/8/R3K2R w KQ - 0 1", true, true},
    {"g1 occupied, f1 empty", "8/8/8/8/2k5/8/8/R3K1NR w KQ - 0 1", false, true},
    {"f1 occupied", "8/8/8/8/2k5/8/8/R3KN1R w KQ - 0 1", false, true},
    {"b1 occupied", "8/8/8/8/2k5/8/8/RN2K2R w KQ - 0 1", true, false},
    {"d1 occupied", "8/8/8/8/2k5/8/8/R2QK2R w KQ - 0 1", true, false},
    {"b1 attacked but empty", "1r6/8/8/8/2k5/8/8/R3K2R w KQ - 0 1", true, true},
    {"king in check", "4r3/8/8/8/2k5/8/8/R3K2R w KQ - 0 1", false, false},
    {"f1 attacked", "5r2/8/8/8/2k5/8/8/R3K2R w KQ - 0 1", false, true},
    {"g1 attacked", "6r1/8/8/8/2k5/8/8/R3K2R w KQ - 0 1", false, true},
    {"rook on h1 attacked", "7r/8/8/8/2k5/8/8/R3K2R w KQ - 0 1", true, true},
    {"d1 attacked", "3r4/8/8/8/2k5/8/8/R3K2R w KQ - 0 1", true, false},
    {"c1 attacked by a bishop", "8/8/8/8/2k5/b7/8/R3K2R w KQ - 0 1", true, false},
    {"pawn on g2 guards f1", "8/8/8/8/2k5/8/6p1/R3K2R w KQ - 0 1", false, true},
    {"pawn on b2 guards c1", "8/8/8/8/2k5/8/1p6/R3K2R w KQ - 0 1", true, false},
    {"pawn on e2 guards d1 and f1", "8/8/8/8/2k5/8/4p3/R3K2R w KQ - 0 1", false, false},
    {"knight on e3 guards d1 and f1", "8/8/8/8/2k5/4n3/8/R3K2R w KQ - 0 1", false, false},
    {"knight on h3 guards g1 only", "8/8/8/8/2k5/7n/8/R3K2R w KQ - 0 1", false, true},
    {"only the short right", "8/8/8/8/2k5/8/8/R3K2R w K - 0 1", true, false},
    {"only the long right", "8/8/8/8/2k5/8/8/R3K2R w Q - 0 1", false, true},
    {"no rights", "8/8/8/8/2k5/8/8/R3K2R w - - 0 1", false, false},
};

// Mirrors part of the white table on rank 8, where white pawns guard upwards: the pawn on g7
// covers f8 and h8, which stops short castling only. With b8 occupied the king's own path is free,
// but the rook's is not, so long castling fails.
const CastlingCase BLACK_CASTLING[] = {
    {"both free", "r3k2r/8/8/2K5/8/8/8/8 b kq - 0 1", true, true},
    {"d8 attacked", "r3k2r/8/8/2K5/8/8/8/3R4 b kq - 0 1", true, false},
    {"f8 guarded by a pawn on g7", "r3k2r/6P1/8/2K5/8/8/8/8 b kq - 0 1", false, true},
    {"g8 occupied", "r3k1nr/8/8/2K5/8/8/8/8 b kq - 0 1", false, true},
    {"b8 occupied", "rn2k2r/8/8/2K5/8/8/8/8 b kq - 0 1", true, false},
    {"king in check from a knight", "r3k2r/8/3N4/2K5/8/8/8/8 b kq - 0 1", false, false},
};

// Generates for one case and looks for the castling squares among the king's targets. It returns
// void because gtest's fatal assertions need that; a failed one leaves this helper only, and the
// caller's loop goes on to the next case.
void check_castling(const CastlingCase& c, int colour) {
    SCOPED_TRACE(c.what);
    Board b;
    setup_position(c.fen, b);
    const Board before = b;
    // The home squares are e1 = 60 and e8 = 4. Adding 2 gives g1 = 62 or g8 = 6, subtracting 2
    // gives c1 = 58 or c8 = 2.
    const int home = colour == WHITE ? 60 : 4;
    const Generated g = generate(b, colour, histpos);
    ASSERT_EQ(g.result, 0);
    // An ordinary king step never reaches two files away, so a bit on home + 2 or home - 2 can
    // only mean castling.
    const bitboard king = targets_of(g, home);
    EXPECT_EQ((king & square[home + 2]) != 0, c.short_side) << "short";
    EXPECT_EQ((king & square[home - 2]) != 0, c.long_side) << "long";
    // The castling test leaves the position as it was.
    EXPECT_TRUE(same_board(b, before));
}

TEST(Generation, WhiteCastling) {
    for (const CastlingCase& c : WHITE_CASTLING) check_castling(c, WHITE);
}

TEST(Generation, BlackCastling) {
    for (const CastlingCase& c : BLACK_CASTLING) check_castling(c, BLACK);
}

// En passant depends only on the history entry before movenum: it must be
// the double step of the pawn beside the capturer.
TEST(Generation, EnPassantOnlyRightAfterTheDoubleStep) {
    // A position, the move that is supposed to have led to it, and whether the capturer may then
    // take on target. The target square is empty in every case, so a pawn can reach it diagonally
    // only by en passant.
    struct Case {
        const char* what;
        const char* fen;  // side to move is the capturer
        const char* last_from;
        const char* last_to;
        int last_piece;
        const char* capturer;
        bool expect_target;
        const char* target;
    };
    // The last three cases guard against wrapping round the board edge. After a2-a4 the white pawn
    // is on 32 and the black pawn on h5 is 31, neighbours by number only; h4 = 39 with a3 = 40,
    // and a5 = 24 with h6 = 23, are the same trap.
    const Case cases[] = {
        {"e2-e4, pawn on d4", "4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1", "e2", "e4", PAWN, "d4", true, "e3"},
        {"e2-e4, pawn on f4", "4k3/8/8/8/4Pp2/8/8/4K3 b - - 0 1", "e2", "e4", PAWN, "f4", true, "e3"},
        {"d7-d5, white pawn on e5", "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "d7", "d5", PAWN, "e5", true, "d6"},
        {"h7-h5, white pawn on g5", "4k3/8/8/6Pp/8/8/8/4K3 w - - 0 1", "h7", "h5", PAWN, "g5", true, "h6"},
        {"single step e3-e4", "4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1", "e3", "e4", PAWN, "d4", false, "e3"},
        {"knight to e4", "4k3/8/8/8/3pN3/8/8/4K3 b - - 0 1", "f2", "e4", KNIGHT, "d4", false, "e3"},
        {"double step not beside the pawn", "4k3/8/8/8/3p3P/8/8/4K3 b - - 0 1", "h2", "h4", PAWN, "d4", false, "h3"},
        // Square numbers next to a4 and h4 that lie on other ranks.
        {"a2-a4, black pawn on h5", "4k3/8/8/7p/P7/8/8/4K3 b - - 0 1", "a2", "a4", PAWN, "h5", false, "a3"},
        {"h2-h4, black pawn on a3", "4k3/8/8/8/7P/p7/8/4K3 b - - 0 1", "h2", "h4", PAWN, "a3", false, "h3"},
        {"a7-a5, white pawn on h6", "4k3/8/7P/p7/8/8/8/4K3 w - - 0 1", "a7", "a5", PAWN, "h6", false, "a6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board b;
        const int side = setup_position(c.fen, b);
        (*historik)[histpos] = Move{square[sq(c.last_from)], square[sq(c.last_to)], c.last_piece, NORMAL_MOVE, 0};
        // The generator reads the entry at movenum - 1, so histpos + 1 makes it see the move just
        // stored at histpos. The global histpos itself stays as it was.
        const int movenum = histpos + 1;
        const bitboard t = targets_of(generate(b, side, movenum), sq(c.capturer));
        EXPECT_EQ((t & square[sq(c.target)]) != 0, c.expect_target);
        // One entry later the entry read is empty: never en passant.
        const bitboard later = targets_of(generate(b, side, movenum + 1), sq(c.capturer));
        // With histpos + 2 as the move number the entry read is histpos + 1, so the double step
        // stored one place lower must no longer count.
        EXPECT_EQ(later & square[sq(c.target)], 0u);
    }
}

TEST(Generation, PawnDoubleStep) {
    struct Case {
        const char* what;
        const char* fen;
        const char* pawn;
        // The pawn's complete target set, captures included, so a surplus target fails the case
        // just as a missing one does.
        bitboard expected;
    };
    // The pawn on e2 = 52 may go to e3 = 44 and e4 = 36. A piece on e3, of either colour, must
    // stop both steps, while one on e4 stops only the second. With knights on d3, e3 and f3 the
    // two captures stay although the way ahead is shut.
    const Case cases[] = {
        {"free", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2", squares({"e3", "e4"})},
        {"square in front occupied", "4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e2", 0},
        {"own piece in front", "4k3/8/8/8/8/4N3/4P3/4K3 w - - 0 1", "e2", 0},
        {"square two ahead occupied", "4k3/8/8/8/4n3/8/4P3/4K3 w - - 0 1", "e2", squares({"e3"})},
        {"not from the start rank", "4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", "e3", squares({"e4"})},
        {"blocked, captures remain", "4k3/8/8/8/8/3nnn2/4P3/4K3 w - - 0 1", "e2", squares({"d3", "f3"})},
        {"black free", "4k3/4p3/8/8/8/8/8/4K3 b - - 0 1", "e7", squares({"e6", "e5"})},
        {"black blocked in front", "4k3/4p3/4N3/8/8/8/8/4K3 b - - 0 1", "e7", 0},
    };
    for (const Case& c : cases) {
        Board b;
        const int side = setup_position(c.fen, b);
        EXPECT_EQ(targets_of(generate(b, side, histpos), sq(c.pawn)), c.expected) << c.what;
    }
}

// The four modes split a target set by capture and by mask, each target in
// exactly one of them.
TEST(Generation, PrunedTargets) {
    Board b;
    const int side = setup_position("4k3/8/1n1p4/8/3Q2r1/8/8/4K3 w - - 0 1", b);
    // A queen's targets are the union of rook and bishop targets from the same square.
    const bitboard targets = generate_rook_moves(b, side, sq("d4")) | generate_bishop_moves(b, side, sq("d4"));
    const bitboard captures = squares({"b6", "d6", "g4"});
    ASSERT_EQ(targets & captures, captures);
    // Checks the premise of the test: the three squares named by hand are exactly the black pieces
    // the queen reaches. Otherwise quiet, taken as the rest of the targets, would contain
    // captures.
    ASSERT_EQ(targets & b.all_pieces[BLACK], captures);
    const bitboard quiet = targets & ~captures;

    // An empty mask, a mixed one and a full one. The mixed mask holds one capture (d6) and three
    // quiet targets (d5, e4, a1), so mode 0 gives d6, mode 1 the other three, mode 2 b6 and g4,
    // and mode 3 the remaining quiet squares.
    const bitboard masks[] = {0, squares({"d6", "d5", "e4", "a1"}), ~bitboard{0}};
    for (bitboard mask : masks) {
        SCOPED_TRACE(testing::Message() << "mask " << mask);
        // Modes 0 and 1 keep what lies inside the mask, 2 and 3 what lies outside; even modes take
        // captures, odd ones quiet moves.
        EXPECT_EQ(get_pruned_targets(targets, 0, mask, b, side), captures & mask);
        EXPECT_EQ(get_pruned_targets(targets, 1, mask, b, side), quiet & mask);
        EXPECT_EQ(get_pruned_targets(targets, 2, mask, b, side), captures & ~mask);
        EXPECT_EQ(get_pruned_targets(targets, 3, mask, b, side), quiet & ~mask);
    }
    // An en-passant target is an empty square, so it counts as quiet.
    Board ep;
    // The d6 field of the FEN has to reach the generator through the history entry before histpos,
    // so the pawn call below passes histpos unchanged.
    const int ep_side = setup_position("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", ep);
    const bitboard pawn = generate_pawnmoves(ep, ep_side, histpos, sq("e5"));
    // With an empty mask, modes 2 and 3 return everything of their kind, so the pawn's two targets
    // e6 and d6 must both turn up in mode 3.
    EXPECT_EQ(get_pruned_targets(pawn, 2, 0, ep, ep_side), 0u);
    EXPECT_EQ(get_pruned_targets(pawn, 3, 0, ep, ep_side), squares({"e6", "d6"}));
}

}  // namespace
