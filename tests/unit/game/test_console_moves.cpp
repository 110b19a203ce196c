// Moves typed at the console are played as typed, without a legality test,
// except one after which the game cannot go on: one that leaves the mover's
// own king capturable, that takes the opponent's king, or that lands on one
// of the mover's own pieces. Such a move is refused with "Illegal move" and
// changes nothing at all.
#include <gtest/gtest.h>

#include <string>

#include "game/parse.h"
#include "support/position.h"
#include "support/scratch_dir.h"

namespace {

// What one console move from a position did.
struct Attempt {
    int reply;
    int side_before;
    int side_after;
    int started;
    int history_added;
    bool board_changed;
    std::string out;
    std::string log;
};

class ConsoleMoves : public ScratchDirTest {
protected:
    // Plays move at the console, in a game going on, from the position fen.
    Attempt attempt(const char* fen, const char* move) const {
        clear_log();
        int side = setup_position(fen, *board);
        const int side_before = side;
        const Board before = *board;
        const int history_before = histpos;
        int started = 1;
        testing::internal::CaptureStdout();
        const int reply = parsemove(move, &board, &side, &started);
        const std::string out = testing::internal::GetCapturedStdout();
        const int added = histpos - history_before;
        return {reply, side_before, side, started, added, !same_board(*board, before), out, log_text()};
    }
};

// Refused: the refusal printed, and nothing changed or logged.
void expect_refused(const Attempt& a, const char* move) {
    EXPECT_EQ(a.reply, 0);
    EXPECT_EQ(a.out, "Illegal move: " + std::string(move) + "\n");
    EXPECT_EQ(a.side_after, a.side_before);
    EXPECT_EQ(a.started, 1);
    EXPECT_EQ(a.history_added, 0);
    EXPECT_FALSE(a.board_changed);
    EXPECT_EQ(a.log, "");
}

}  // namespace

// White is in check from the bishop on h4.
TEST_F(ConsoleMoves, AMoveThatIgnoresACheckIsRefusedAndOthersArePlayedAsTyped) {
    const char* fen = "4k3/8/8/8/7b/8/3P4/4K2R w K - 0 1";
    struct Case {
        const char* move;
        bool played;
    };
    const Case cases[] = {
        {"h1h2", false},  // the rook moves, the check stays
        {"d2d3", false},
        {"e1f2", false},  // the king steps along the bishop's diagonal
        {"e1d1", true},   // out of the check
        {"e1g1", true},   // castling out of check: not tested at the console
        {"h1h4", true},   // the rook jumps to take the checking bishop
        {"e1e8", false},  // the king taken
    };
    ASSERT_EQ(xboard_mode, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        const Attempt a = attempt(fen, c.move);
        if (c.played) {
            EXPECT_EQ(a.reply, 1) << "the engine is to answer";
            EXPECT_EQ(a.side_after, BLACK);
            EXPECT_EQ(a.started, 1);
            EXPECT_EQ(a.history_added, 1);
            EXPECT_TRUE(a.board_changed);
            EXPECT_EQ(a.log, "xboard's move: " + std::string(c.move) + "\n");
        } else {
            expect_refused(a, c.move);
        }
    }
}

// A move onto a square that holds one of the mover's own pieces would leave
// two pieces on one square, and so would castling onto an occupied square,
// the king's or the rook's: refused like the moves above, whatever the
// pieces and however the move is written.
TEST_F(ConsoleMoves, AMoveOntoOnesOwnPieceIsRefused) {
    struct Case {
        const char* fen;
        const char* move;
    };
    const Case cases[] = {
        // The bishop onto its own knight, and the knight onto its own bishop.
        {"rnbqkbnr/pppppppp/8/6N1/8/3P4/PPPPPPP1/RNBQKB1R w KQkq - 0 3", "c1g5"},
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPPBPPP/RNBQK1NR w KQkq - 0 3", "g1e2"},
        {"4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1", "e2e3"},       // a pawn onto its own pawn
        {"4k3/8/8/8/8/8/8/4K1NR w K - 0 1", "e1g1"},         // castling onto the knight
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1h1"},        // the king onto its rook
        {"1N2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q"},       // a promotion onto its own knight
        {"4k3/3nn3/8/8/8/8/8/4K3 b - - 0 1", "d7e7"},        // Black too
        // Castling whose rook would land on a piece, or whose king would
        // land on an opposing one without taking it.
        {"rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 1 2", "e1g1"},  // the rook onto its bishop
        {"4k3/8/8/8/8/8/8/R2QK3 w Q - 0 1", "e1c1"},                             // the rook onto its queen
        {"4k3/8/8/8/8/8/8/4K1nR w K - 0 1", "e1g1"},                             // the king onto a knight
        {"rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 2 2", "e8g8"},  // Black's rook onto its bishop
        {"4k3/8/8/8/8/8/8/4Kb1R w K - 0 1", "e1g1"},                               // the rook onto a bishop
        {"r2Bk3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8"},                               // Black's rook onto a bishop
        // Castling with no rook of the mover's in its corner: one would
        // appear beside the king from nothing, or in place of the piece
        // standing in the corner.
        {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", "e1g1"},    // an empty corner
        {"4k3/8/8/8/8/8/8/N3K3 w Q - 0 1", "e1c1"},   // a knight in it
        {"4k3/8/8/8/8/8/8/4K2n w K - 0 1", "e1g1"},   // an opposing knight in it
        {"4k2B/8/8/8/8/8/8/4K3 b k - 0 1", "e8g8"},   // Black, a white bishop in it
    };
    ASSERT_EQ(xboard_mode, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        expect_refused(attempt(c.fen, c.move), c.move);
    }
}
