// Coordinate notation both ways: reading a move text for a side in a
// position, the promotion errors in console and xboard wording, and writing
// a move with its promotion letter.
#include <gtest/gtest.h>

#include <string>

#include "game/parse.h"
#include "helpers.h"
#include "moves/moves.h"
#include "support/console_mode_test.h"
#include "support/position.h"

namespace {

const char* const INITIAL = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

using Notation = ConsoleModeTest;

// The text goes in and the last four fields describe the Move that must come out. Text and squares
// are kept apart because a fifth letter may be ignored, as in e2e4q, or end up in type, as in
// e7e8r.
struct ReadCase {
    const char* fen;
    int colour;
    const char* text;
    const char* from;
    const char* to;
    int piece;
    int type;
};

// The row with an enemy knight on g1 reads e1g1 as CASTLING_MOVE, while get_movetype is expected
// to call the same move in the same position CAPTURE_MOVE. Do not assume that the two agree on
// moves that cannot be played.
const ReadCase READ_CASES[] = {
    {INITIAL, WHITE, "e2e4", "e2", "e4", PAWN, NORMAL_MOVE},
    {INITIAL, WHITE, "e2e4q", "e2", "e4", PAWN, NORMAL_MOVE},  // the fifth letter only matters on the last rank
    {INITIAL, WHITE, "e2e3x", "e2", "e3", PAWN, NORMAL_MOVE},
    {INITIAL, WHITE, "g1f3", "g1", "f3", KNIGHT, NORMAL_MOVE},
    {INITIAL, WHITE, "g1f3n", "g1", "f3", KNIGHT, NORMAL_MOVE},
    {INITIAL, WHITE, "e1g1", "e1", "g1", KING, CASTLING_MOVE},  // legality is not judged here
    {INITIAL, WHITE, "e1c1", "e1", "c1", KING, CASTLING_MOVE},
    {INITIAL, BLACK, "e8g8", "e8", "g8", KING, CASTLING_MOVE},
    {INITIAL, BLACK, "b8c6", "b8", "c6", KNIGHT, NORMAL_MOVE},
    {INITIAL, BLACK, "h7h5", "h7", "h5", PAWN, NORMAL_MOVE},
    {"4k3/8/8/8/8/8/8/4K1n1 w - - 0 1", WHITE, "e1g1", "e1", "g1", KING, CASTLING_MOVE},  // even onto a piece
    {"4k3/8/8/8/8/8/8/4Kn2 w - - 0 1", WHITE, "e1f1", "e1", "f1", KING, CAPTURE_MOVE},
    {"4k3/8/8/8/8/8/8/5K2 w - - 0 1", WHITE, "f1g1", "f1", "g1", KING, NORMAL_MOVE},
    {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", WHITE, "e7e8q", "e7", "e8", PAWN, NORMAL_MOVE | QUEEN_PROMOTION_MOVE},
    {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", WHITE, "e7e8r", "e7", "e8", PAWN, NORMAL_MOVE | ROOK_PROMOTION_MOVE},
    {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", WHITE, "e7e8b", "e7", "e8", PAWN, NORMAL_MOVE | BISHOP_PROMOTION_MOVE},
    {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", WHITE, "e7e8n", "e7", "e8", PAWN, NORMAL_MOVE | KNIGHT_PROMOTION_MOVE},
    {"k3r3/3P4/8/8/8/8/8/K7 w - - 0 1", WHITE, "d7e8r", "d7", "e8", PAWN, CAPTURE_MOVE | ROOK_PROMOTION_MOVE},
    {"k7/8/8/4P3/8/8/8/K7 w - - 0 1", WHITE, "e5d6", "e5", "d6", PAWN, CAPTURE_MOVE | PASSANT_MOVE},
    {"k7/8/3p4/4P3/8/8/8/K7 w - - 0 1", WHITE, "e5d6", "e5", "d6", PAWN, CAPTURE_MOVE},
    {"k7/8/8/8/8/8/3p4/K7 b - - 0 1", BLACK, "d2d1q", "d2", "d1", PAWN, NORMAL_MOVE | QUEEN_PROMOTION_MOVE},
    {"k7/8/8/8/8/8/3p4/K1N5 b - - 0 1", BLACK, "d2c1n", "d2", "c1", PAWN, CAPTURE_MOVE | KNIGHT_PROMOTION_MOVE},
    {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", WHITE, "a1a8", "a1", "a8", QUEEN, NORMAL_MOVE},
    {"r3k3/8/8/8/8/8/8/Q3K3 w - - 0 1", WHITE, "a1a8", "a1", "a8", QUEEN, CAPTURE_MOVE},
    {"r3k3/8/8/8/8/8/8/R3K2B b - - 0 1", BLACK, "a8a1", "a8", "a1", ROOK, CAPTURE_MOVE},
    {"7b/8/8/8/8/8/8/4K1k1 b - - 0 1", BLACK, "h8a1", "h8", "a1", BISHOP, NORMAL_MOVE},
};

TEST_F(Notation, ReadsMoves) {
    for (const ReadCase& c : READ_CASES) {
        SCOPED_TRACE(c.text);
        Board b;
        setup_position(c.fen, b);
        // Capturing has to begin before the call and be collected before the next round, since
        // GoogleTest allows only one stdout capture at a time.
        testing::internal::CaptureStdout();
        const Move m = str2move(c.text, b, c.colour);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(m.value, 0);
        EXPECT_EQ(m.from, square[sq(c.from)]);
        EXPECT_EQ(m.to, square[sq(c.to)]);
        EXPECT_EQ(m.piece, c.piece);
        EXPECT_EQ(m.type, c.type);
    }
}

// Texts that are not moves are refused silently in both modes; a text of the
// wrong length comes back with every other field cleared.
TEST_F(Notation, RejectsMalformedTextSilently) {
    const struct {
        const char* text;
        // True for texts that have neither four nor five characters. e2-e4 has five, so it passes
        // the length test and fails on its squares instead.
        bool wrong_length;
    } cases[] = {
        {"", true},       {"e2", true},      {"e2e", true},     {"e2e4qq", true},  {"e2e4  ", true},
        {"O-O", true},    {"i2e4", false},   {"e9e4", false},   {"e0e4", false},   {"E2E4", false},
        {"e2E4", false},  {"`2e4", false},   {"e2h9", false},   {"a1i1", false},   {"1e2e", false},
        {"e2-e4", false},
    };
    Board b;
    setup_position(INITIAL, b);
    for (int mode : {0, 1}) {
        // The mode is a global and no argument of str2move, so it must be set before the calls it
        // is to affect.
        xboard_mode = mode;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" mode " << mode);
            testing::internal::CaptureStdout();
            const Move m = str2move(c.text, b, WHITE);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
            EXPECT_EQ(m.value, INVALID_MOVE);
            // The other fields are pinned for wrong-length texts alone; for the rest the test
            // relies on value to mark the refusal.
            if (c.wrong_length) {
                EXPECT_EQ(m.from, 0u);
                EXPECT_EQ(m.to, 0u);
                EXPECT_EQ(m.piece, 0);
                EXPECT_EQ(m.type, 0);
            }
        }
    }
    EXPECT_EQ(log_text(), "");
}

// A pawn reaching the last rank needs a valid letter. Console mode prints a
// short line; xboard mode names the text and logs the same line.
TEST_F(Notation, PromotionErrors) {
    struct Case {
        const char* text;
        const char* console;
        const char* xboard;
    };
    // A missing letter is a format error and a wrong one a piece error. The trailing blank in the
    // last row counts as a fifth character, so it is judged as a piece letter. Capital Q is
    // refused although q is valid.
    const Case cases[] = {
        {"e7e8", "Invalid move format!\n", "Error (invalid move format): e7e8\n"},
        {"e7e8k", "Invalid piece!\n", "Error (invalid piece): e7e8k\n"},
        {"e7e8Q", "Invalid piece!\n", "Error (invalid piece): e7e8Q\n"},
        {"e7d8", "Invalid move format!\n", "Error (invalid move format): e7d8\n"},
        {"e7d8p", "Invalid piece!\n", "Error (invalid piece): e7d8p\n"},
        {"c7c8 ", "Invalid piece!\n", "Error (invalid piece): c7c8 \n"},
    };
    Board b;
    setup_position("k2r4/2P1P3/8/8/8/8/8/K7 w - - 0 1", b);
    // Declared outside the mode loop because the log keeps growing: it is still empty after the
    // console pass and holds six lines after the xboard pass.
    std::string expected_log;
    for (int mode : {0, 1}) {
        xboard_mode = mode;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.text << " mode " << mode);
            testing::internal::CaptureStdout();
            const Move m = str2move(c.text, b, WHITE);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), mode ? c.xboard : c.console);
            EXPECT_EQ(m.value, INVALID_MOVE);
            // The piece is still filled in on this refusal, unlike for a text of the wrong length.
            // The type must carry no promotion bit, though, not even the queen bit get_movetype
            // gives such a move.
            EXPECT_EQ(m.piece, PAWN);
            EXPECT_EQ(m.type & PROMOTION_MASK, 0);
            if (mode) expected_log += c.xboard;
        }
        // Console mode logs nothing; xboard mode logs each printed line.
        EXPECT_EQ(log_text(), expected_log);
    }
}

// A black pawn's last rank is rank 1, and the white rank 8 means nothing to it.
TEST_F(Notation, BlackPromotionRank) {
    Board b;
    setup_position("4k3/8/8/8/8/8/3p4/4K3 b - - 0 1", b);
    testing::internal::CaptureStdout();
    // Leaving the letter out is what proves the rank is recognised: if rank 1 did not count as
    // black's last, d2d1 would be read as a plain move with value 0.
    const Move m = str2move("d2d1", b, BLACK);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid move format!\n");
    EXPECT_EQ(m.value, INVALID_MOVE);
}

struct WriteCase {
    int colour;
    const char* from;
    const char* to;
    int piece;
    // Input here, not a result. On a pawn's last rank its promotion bits select the letter;
    // castling, capture and en passant bits leave no trace in the text.
    int type;
    const char* text;
};

// The pawn rows without a letter also show that a missing promotion bit is no error away from the
// last rank.
const WriteCase WRITE_CASES[] = {
    {WHITE, "e2", "e4", PAWN, NORMAL_MOVE, "e2e4"},
    {WHITE, "e1", "g1", KING, CASTLING_MOVE, "e1g1"},
    {BLACK, "e8", "c8", KING, CASTLING_MOVE, "e8c8"},
    {WHITE, "e5", "d6", PAWN, CAPTURE_MOVE | PASSANT_MOVE, "e5d6"},
    {WHITE, "a8", "h1", BISHOP, CAPTURE_MOVE, "a8h1"},
    {WHITE, "h1", "a8", QUEEN, NORMAL_MOVE, "h1a8"},
    {WHITE, "a1", "a8", ROOK, NORMAL_MOVE, "a1a8"},        // only a pawn gets a letter
    {BLACK, "d7", "d8", PAWN, NORMAL_MOVE, "d7d8"},        // rank 8 is not black's last rank
    {WHITE, "d2", "d1", PAWN, NORMAL_MOVE, "d2d1"},        // nor rank 1 white's
    {WHITE, "e7", "e8", PAWN, NORMAL_MOVE | QUEEN_PROMOTION_MOVE, "e7e8q"},
    {WHITE, "e7", "e8", PAWN, NORMAL_MOVE | ROOK_PROMOTION_MOVE, "e7e8r"},
    {WHITE, "e7", "e8", PAWN, NORMAL_MOVE | BISHOP_PROMOTION_MOVE, "e7e8b"},
    {WHITE, "e7", "e8", PAWN, NORMAL_MOVE | KNIGHT_PROMOTION_MOVE, "e7e8n"},
    {WHITE, "d7", "e8", PAWN, CAPTURE_MOVE | QUEEN_PROMOTION_MOVE, "d7e8q"},
    {BLACK, "d2", "d1", PAWN, NORMAL_MOVE | BISHOP_PROMOTION_MOVE, "d2d1b"},
    {BLACK, "b2", "a1", PAWN, CAPTURE_MOVE | KNIGHT_PROMOTION_MOVE, "b2a1n"},
    // Several bits: queen, then rook, then knight, then bishop.
    {WHITE, "e7", "e8", PAWN, QUEEN_PROMOTION_MOVE | KNIGHT_PROMOTION_MOVE, "e7e8q"},
    {WHITE, "e7", "e8", PAWN, ROOK_PROMOTION_MOVE | BISHOP_PROMOTION_MOVE, "e7e8r"},
    {WHITE, "e7", "e8", PAWN, KNIGHT_PROMOTION_MOVE | BISHOP_PROMOTION_MOVE, "e7e8n"},
};

TEST_F(Notation, WritesMoves) {
    Board b;
    setup_position(INITIAL, b);  // not consulted
    for (const WriteCase& c : WRITE_CASES) {
        // The filler keeps a missing terminator from going unnoticed: e2e4 has to be closed with a
        // zero at index 4, where a # stood. Six bytes hold the longest text, five characters and
        // the zero.
        char buffer[6] = {'#', '#', '#', '#', '#', '#'};
        move2str(b, c.colour, Move{square[sq(c.from)], square[sq(c.to)], c.piece, c.type, 0}, buffer);
        EXPECT_STREQ(buffer, c.text);
    }
}

// Every pseudo-legal move, written and read back, is the same move with the
// type get_movetype gives it.
TEST_F(Notation, RoundTripOfGeneratedMoves) {
    // Two positions have open castling paths and two have an en passant capture on offer, b4 takes
    // a3 and d5 takes c6, so both special types are met for both sides.
    const char* fens[] = {
        INITIAL,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/Pp2P3/2N2Q1p/1PPBBPPP/R3K2R b KQkq a3 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
        "4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 1",
    };
    int moves = 0;
    for (const char* fen : fens) {
        Board b;
        const int side = setup_position(fen, b);
        PieceMoves list[MOVE_LIST_SIZE];
        int count = 0;
        ASSERT_EQ(generate_moves_ny(b, side, histpos, list, count), 0);
        for (int i = 0; i < count; ++i) {
            // An entry holds one piece with all its targets as a set of bits, so each bit is
            // turned into a move of its own.
            for (int to = 0; to < 64; ++to) {
                if (!(list[i].targets & square[to])) continue;
                const int from = get_first_bitpos(list[i].from);
                const Move m{list[i].from, square[to], list[i].piece,
                             get_movetype(b, side, from, list[i].piece, square[to]), 0};
                char text[6];
                move2str(b, side, m, text);
                // The text carries neither the piece nor the capture, castling or en passant bits,
                // so str2move has to rebuild them from the board as it stood before the move.
                const Move back = str2move(text, b, side);
                SCOPED_TRACE(text);
                EXPECT_EQ(back.value, 0);
                EXPECT_EQ(back.from, m.from);
                EXPECT_EQ(back.to, m.to);
                EXPECT_EQ(back.piece, m.piece);
                EXPECT_EQ(back.type, m.type);
                ++moves;
            }
        }
    }
    // Guards against a pass with empty lists, in which nothing would have been compared.
    EXPECT_GT(moves, 150);
}

using NotationDeathTest = Notation;

// A promotion without a promotion bit is an internal error.
TEST_F(NotationDeathTest, PromotionWithoutPieceIsFatal) {
    Board b;
    setup_position(INITIAL, b);
    // Both moves bring a pawn to its last rank without saying what it becomes, one straight ahead
    // for White and one by capture for Black.
    const Move white{square[sq("e7")], square[sq("e8")], PAWN, NORMAL_MOVE, 0};
    const Move black{square[sq("d2")], square[sq("c1")], PAWN, CAPTURE_MOVE, 0};
    char buffer[6];
    // EXPECT_EXIT runs the block in a child process and matches the pattern against its stderr
    // only, so stdout has to be redirected before move2str is called.
    EXPECT_EXIT(
        {
            moves_test::stdout_to_stderr();
            move2str(b, WHITE, white, buffer);
        },
        testing::ExitedWithCode(1), "^ERROR, wrong kind of promotion!!!\n$");
    // The line was logged by the child, so log_text has to read something that outlives that
    // process. The check stands before the second exit, while only the first can have logged.
    EXPECT_EQ(log_text(), "ERROR, wrong kind of promotion!!!\n");
    EXPECT_EXIT(
        {
            moves_test::stdout_to_stderr();
            move2str(b, BLACK, black, buffer);
        },
        testing::ExitedWithCode(1), "^ERROR, wrong kind of promotion!!!\n$");
}

}  // namespace
