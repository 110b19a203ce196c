// The front's own board: perft on the published positions (castling
// through and out of check, en passant, promotions, pins) and the FEN
// read and written back.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "uci/position.h"

namespace {

// Counts the move sequences of exactly depth moves by playing each legal move and counting on from
// there. A wrong, missing or doubled move anywhere in the tree changes the total, which is
// compared with a known figure.
std::uint64_t perft(const Position& p, int depth) {
    // A position reached at full depth counts as one. A mate or stalemate met earlier has no moves
    // to loop over and so adds 0.
    if (depth == 0) return 1;
    std::uint64_t nodes = 0;
    for (const std::string& move : legal_moves(p)) {
        // make_move changes the position it is given, so each move is played on a copy and the
        // next one starts from p again.
        Position after = p;
        make_move(after, move);
        nodes += perft(after, depth - 1);
    }
    return nodes;
}

TEST(UciPosition, PerftOfThePublishedPositions) {
    struct Case {
        const char* fen;
        int depth;
        std::uint64_t nodes;
    };
    // The depths differ to keep the run short while the special moves still turn up. The fourth
    // and fifth positions are one position with the colours exchanged, so their equal counts also
    // check that both sides are treated alike.
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
        {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 3, 9467},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3, 89890},
    };
    for (const Case& c : cases) {
        Position p;
        std::string problem;
        // Without a readable position the count would mean nothing, so this ends the test, while a
        // wrong count lets the other positions run.
        ASSERT_TRUE(read_fen(c.fen, p, problem)) << c.fen << ": " << problem;
        EXPECT_EQ(perft(p, c.depth), c.nodes) << c.fen;
    }
}

// The position after moves is what a FEN of it says, counters included;
// the FEN read and written is the same text.
TEST(UciPosition, MovesLeadToTheirFen) {
    struct Case {
        const char* moves;
        const char* fen;
    };
    // The counters are part of the check. After g1f3 g8f6 h1g1 no pawn has moved and nothing was
    // taken, so the half-move clock is 3; the rook's move has cost White the K right, and Black is
    // to move at move 2.
    const Case cases[] = {
        {"e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
        {"g1f3 g8f6 h1g1", "rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKBR1 b Qkq - 3 2"},
        {"e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1", "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4"},
        {"e2e4 d7d5 e4d5 d8d5 b1c3 d5a5 g1f3 c8g4 f1e2 g4f3 e2f3",
         "rn2kbnr/ppp1pppp/8/q7/8/2N2B2/PPPP1PPP/R1BQK2R b KQkq - 0 6"},
        // A rook taken in its corner takes its right with it.
        {"b1c3 a7a6 c3d5 a6a5 d5b6 a5a4 b6a8", "Nnbqkbnr/1ppppppp/8/8/p7/8/PPPPPPPP/R1BQKBNR b KQk - 0 4"},
        {"e2e4 a7a6 e4e5 d7d5 e5d6", "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3"},
        {"h2h4 g7g5 h4g5 f7f6 g5g6 h7h6 g6g7 e8f7 g7h8n",
         "rnbq1bnN/pppppk2/5p1p/8/8/8/PPPPPPP1/RNBQKBNR b KQ - 0 5"},
    };
    for (const Case& c : cases) {
        Position p = initial_position();
        std::string text = c.moves;
        // Cuts the text at its spaces. The last move has no space after it, so its end is the
        // text's length and the next start lies one beyond, which ends the loop: for "e2e4" the
        // end is 4 and the next start 5.
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find(' ', start);
            if (end == std::string::npos) end = text.size();
            const std::string move = text.substr(start, end - start);
            // Tested before the move is played, so that a fault in the move generator is reported
            // with the move and the position it was refused in.
            ASSERT_TRUE(is_legal(p, move)) << move << " in " << write_fen(p);
            make_move(p, move);
            start = end + 1;
        }
        EXPECT_EQ(write_fen(p), c.fen) << c.moves;
        // Read into a new position, so this checks reading and writing by themselves, apart from
        // the moves played above.
        Position read;
        std::string problem;
        ASSERT_TRUE(read_fen(c.fen, read, problem)) << problem;
        EXPECT_EQ(write_fen(read), c.fen);
    }
}

TEST(UciPosition, FensOfTheWrongFormAreRefused) {
    Position p;
    std::string problem;
    // One fault each: three ranks, a rank of nine, an unknown side, a repeated castling letter, an
    // en passant square on the wrong rank, a negative clock, and missing fields.
    for (const char* bad : {"8/8/8 w - - 0 1", "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkqK - 0 1",
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e4 0 1",
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - -3 1",
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w"}) {
        EXPECT_FALSE(read_fen(bad, p, problem)) << bad;
        EXPECT_FALSE(problem.empty()) << bad;
        // The text is emptied so that the next FEN has to give a reason of its own.
        problem.clear();
    }
    // The two counters may be left out; they then read as 0 and 1, and are written back in full.
    ASSERT_TRUE(read_fen("4k3/8/8/8/8/8/8/4K3 b - -", p, problem));
    EXPECT_EQ(write_fen(p), "4k3/8/8/8/8/8/8/4K3 b - - 0 1");
    // A FEN without its move number keeps its half-move clock.
    ASSERT_TRUE(read_fen("4k3/8/8/8/8/8/8/4K3 w - - 37", p, problem));
    EXPECT_EQ(write_fen(p), "4k3/8/8/8/8/8/8/4K3 w - - 37 1");
    // A mated side has no move; castling rights without the rook give none.
    ASSERT_TRUE(read_fen("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", p, problem));
    EXPECT_TRUE(legal_moves(p).empty());
    ASSERT_TRUE(read_fen("4k3/8/8/8/8/8/8/R3K3 w KQ - 0 1", p, problem));
    EXPECT_TRUE(is_legal(p, "e1c1"));
    // There is no rook on h1, so the K right is dropped in reading, while the Q right beside it
    // stays usable.
    EXPECT_FALSE(is_legal(p, "e1g1"));
}

// Rights a careless FEN gives and the placement cannot have are dropped:
// castling without the king or the rook on its square, an en passant square
// no double step passed.
TEST(UciPosition, ImpossibleRightsOfAFenAreDropped) {
    struct Case {
        const char* given;
        const char* kept;
    };
    // For the en passant square, the pawn must stand just past it, and the square itself and the
    // one it came from must be empty. So d3 goes because the pawn is on e4, e3 goes when White is
    // to move, and d6 goes when a pawn stands on it. Other pawns nearby, as on c5 or c6, make no
    // difference.
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w KQkq - 0 1", "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1"},
        {"r3k2r/8/8/8/8/8/8/4K2R b KQkq - 0 1", "r3k2r/8/8/8/8/8/8/4K2R b Kkq - 0 1"},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq d3 0 1",
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e3 0 1",
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1"},
        {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2",
         "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2"},
        {"rnbqkbnr/pp2pppp/8/2ppP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2",
         "rnbqkbnr/pp2pppp/8/2ppP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2"},
        {"rnbqkbnr/pp2pppp/2p5/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
         "rnbqkbnr/pp2pppp/2p5/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3"},
        {"rnbqkbnr/ppp1pppp/3p4/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2",
         "rnbqkbnr/ppp1pppp/3p4/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"},
    };
    for (const Case& c : cases) {
        Position p;
        std::string problem;
        // Such a FEN must still be accepted: these rights are corrected, unlike the faults of form
        // that make read_fen fail.
        ASSERT_TRUE(read_fen(c.given, p, problem)) << c.given;
        EXPECT_EQ(write_fen(p), c.kept) << c.given;
    }
}

}  // namespace
