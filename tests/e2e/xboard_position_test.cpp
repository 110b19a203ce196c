// Playing from a position the GUI gives, through the real program: setboard
// with a FEN and xboard's edit mode. The position set up keeps every rule a
// game that reached it would have (castling rights, en passant, the
// fifty-move count, the side to move), a finished position is announced as
// the game's end, and a position the engine cannot play is refused in one
// line and changes nothing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "transcript.h"
#include "vidro_process.h"

namespace e2e {
namespace {

const std::string XBOARD_START = std::string(BANNER) + "\n";

// The board of a FEN's placement, as the diagram shows it.
Position placement(const std::string& fen) {
    Position p;
    int row = 0;
    for (char c : fen.substr(0, fen.find(' '))) {
        if (c == '/') {
            ++row;
        } else if (c >= '1' && c <= '8') {
            p[static_cast<std::size_t>(row)].append(static_cast<std::size_t>(c - '0'), '.');
        } else {
            p[static_cast<std::size_t>(row)] += c;
        }
    }
    return p;
}

// Every search line of the engine is dropped, so that what is left is what
// the engine said about the position and its moves.
std::string without_search_lines(const std::string& out) {
    std::string kept;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        const std::string line = out.substr(start, end - start);
        const bool search = line.empty() || line.rfind("Branch factor", 0) == 0 || line.rfind("time_", 0) == 0 ||
                            line.rfind("Value", 0) == 0 || line == "R-alpha" || line == "R-beta";
        if (!search) kept += line + "\n";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return kept;
}

// In force mode after each setboard, one move: the position decides whether
// it is legal, by its castling rights and its en-passant square.
TEST(XboardPosition, CastlingRightsAndEnPassantAreTheFens) {
    struct Case {
        const char* fen;
        const char* move;
        bool legal;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", "e1g1", false},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1", "e1c1", false},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", true},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", true},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQq - 0 1", "e8g8", false},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQk - 0 1", "e8c8", false},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "e1g1", false},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", true},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "e5d6", false},
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4d3", true},
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - - 0 1", "e4d3", false},
        {"4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1", "e1e2", true},  // an en-passant square no pawn can use
    };
    std::string input = "xboard\nnew\nforce\n", expected = XBOARD_START;
    for (const Case& c : cases) {
        input += std::string("setboard ") + c.fen + "\n" + c.move + "\n";
        if (!c.legal) expected += std::string("Illegal move: ") + c.move + "\n";
    }
    const RunResult r = run_vidro(input + "quit\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(count_of(r.log, "Position set up: "), std::size(cases));
}

// The engine plays from the position as from a game: for Black when Black
// is to move, promoting, mating in one and in two, and claiming the
// fifty-move draw at the half-move the count runs out, whether that is its
// own move or the opponent's (the engine is not ahead, so it claims).
TEST(XboardPosition, TheEnginePlaysOnFromTheFen) {
    struct Case {
        const char* fen;
        std::vector<std::string> replies;  // the opponent's moves after the engine's first
        const char* moves;                 // what the engine must answer, its moves as "move ????"
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", {}, "move a1a8\n1-0 {White mates}\n"},
        {"r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 30", {}, "move a8a1\n0-1 {Black mates}\n"},
        {"8/P7/8/8/8/8/k7/7K w - - 0 1", {}, "move a7a8q\n"},
        {"7K/8/8/8/8/8/p7/7k b - - 0 1", {}, "move a2a1q\n"},
        {"r1b2k1r/ppp1bppp/8/1B1Q4/5q2/2P5/PPP2PPP/R3R1K1 w - - 1 0", {"e7d8"},
         "move d5d8\nmove e1e8\n1-0 {White mates}\n"},
        {"n3k3/8/8/8/8/8/8/4K1N1 w - - 99 80", {}, "move ????\n1/2-1/2 {50 move rule}\n"},
        {"n3k3/8/8/8/8/8/8/4K1N1 w - - 100 80", {}, "move ????\n1/2-1/2 {50 move rule}\n"},
        {"n3k3/8/8/8/8/8/8/4K1N1 w - - 98 80", {"a8b6"}, "move ????\n1/2-1/2 {50 move rule}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        std::string input = std::string("xboard\nnew\nforce\nsetboard ") + c.fen + "\ntime 3000\notim 3000\ngo\n";
        for (const std::string& reply : c.replies) input += reply + "\n";
        const RunResult r = run_vidro(input + "quit\n");
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.exit_code, 0);
        std::string said = without_search_lines(r.out.substr(XBOARD_START.size()));
        const std::string wanted = c.moves;
        // A move of any four letters where the test only counts the plies.
        for (std::size_t at = wanted.find("????"); at != std::string::npos; at = wanted.find("????", at + 1))
            if (said.size() >= at + 4) said.replace(at, 4, "????");
        EXPECT_EQ(said, wanted) << r.out;
    }
}

// Mate and stalemate on the board are the game's end, said when the
// position is set up; told to move there, the engine has no move.
TEST(XboardPosition, AFinishedPositionIsAnnouncedAsTheGamesEnd) {
    const RunResult r = run_vidro(
        "xboard\nnew\nforce\nsetboard 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1\ngo\n"
        "setboard 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\nsetboard 8/8/8/8/8/1k6/1q6/K7 w - - 0 50\nquit\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(without_search_lines(r.out.substr(XBOARD_START.size())),
              "1-0 {White mates}\nERROR, NO LEGAL MOVE FOUND!\n1/2-1/2 {Stalemate}\n0-1 {Black mates}\n");
    EXPECT_TRUE(has_lines_in_order(r.log, {"Position set up: 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",
                                           "output sent = 1-0 {White mates}", "Position set up: 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
                                           "output sent = 1/2-1/2 {Stalemate}", "Stalemate (Patt)"}))
        << r.log;
}

// Every kind of position the engine cannot play: one line says why, and the
// board, the side to move and the game stay as they were (the diagram, and
// e2e4 still White's legal move, answered by the engine).
TEST(XboardPosition, APositionTheEngineCannotPlayIsRefusedAndChangesNothing) {
    const std::string too_long = "4k3/8/8/8/8/8/8/4K3 w - -" + std::string(70, ' ') + "0 1";
    struct Case {
        std::string fen;
        const char* reason;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1", "the placement does not have eight ranks"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 extra", "there is more after the move number"},
        {"hello", "a letter in the placement is not a piece"},
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", "a side does not have one king"},
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "a side does not have one king"},
        {"4k3/8/8/8/8/Q7/PPPPPPPP/QQQQKQQQ w - - 0 1", "a side has more than sixteen pieces"},
        {"4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1", "a side has more than eight pawns"},
        {"4k2P/8/8/8/8/8/8/4K3 w - - 0 1", "a pawn on the first or last rank"},
        {"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", "the side not to move is in check"},
        {"4k3/8/8/8/8/8/8/3K3R w K - 0 1", "a castling right without the king on its square"},
        {"4k3/8/8/8/8/8/8/4K1R1 w K - 0 1", "a castling right without the rook in its corner"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1", "the en passant square is not on the rank a double step passes"},
        {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", "no pawn can have passed the en passant square"},
        {too_long, "the line is longer than 99 characters"},
    };
    std::string input = "xboard\nnew\n", expected = XBOARD_START, log = std::string(LOG_SEPARATOR) + "xboard\nnew\n";
    for (const Case& c : cases) {
        const std::string line = "setboard " + c.fen;
        input += line + "\n";
        expected += std::string("tellusererror Illegal position: ") + c.reason + "\n";
        log += line.substr(0, 99) + "\nIllegal position: " + c.reason + "\n";
    }
    const RunResult r = run_vidro(input + "dumpa\ntime 10\ne2e4\nquit\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    OutputReader out(r.out);
    ASSERT_TRUE(out.text(expected));
    ASSERT_TRUE(out.diagram(initial_position()));
    ASSERT_TRUE(out.search(nullptr));
    ASSERT_TRUE(out.engine_move(nullptr));
    EXPECT_TRUE(out.at_end());
    EXPECT_EQ(r.log.substr(0, log.size()), log);
}

// Edit mode as XBoard sends it to an engine of protocol version 1: "edit",
// "#" to clear the board, the white pieces, "c", the black pieces, ".".
// Black is to move after the GUI's "a2a3" in force mode (edit mode keeps
// the side to move), and the engine mates with the rook. A line edit mode
// does not know is answered and the editing goes on.
TEST(XboardPosition, EditModeAsXboardSendsIt) {
    const RunResult r = run_vidro(
        "xboard\nnew\nforce\na2a3\nedit\n#\nKh1\nPg2\nPh2\nhello\nc\nKg8\nRa8\n.\ndumpa\ntime 100\ngo\nquit\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    OutputReader out(r.out);
    ASSERT_TRUE(out.text(XBOARD_START + "Error (unknown command): hello\n"));
    ASSERT_TRUE(out.diagram(placement("r5k1/8/8/8/8/8/6PP/7K")));
    ASSERT_TRUE(out.search(nullptr));
    std::string move;
    ASSERT_TRUE(out.engine_move(&move));
    EXPECT_EQ(move, "a8a1");
    ASSERT_TRUE(out.text("0-1 {Black mates}\n"));
    EXPECT_TRUE(has_lines_in_order(r.log, {"Position set up: r5k1/8/8/8/8/8/6PP/7K b - - 0 1"})) << r.log;
}

// An edited position castles where its kings and rooks stand at home (the
// edit knows nothing of their past): White castles short, Black may not, its
// corner holding a white knight. An edited position the engine
// cannot play is refused when the edit ends, and the board stays as it was.
TEST(XboardPosition, AnEditedPositionCastlesFromItsSquaresOrIsRefused) {
    const RunResult r = run_vidro(
        "xboard\nnew\nforce\nedit\n#\nKe1\nRh1\nNh8\nc\nKe8\nRa8\n.\ne1g1\ne8c8\ne8g8\n"
        "edit\n#\nKe1\nc\nKe2\n.\ndumpa\nquit\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    OutputReader out(r.out);
    ASSERT_TRUE(out.text(XBOARD_START + "Illegal move: e8g8\n"
                                       "tellusererror Illegal position: the side not to move is in check\n"));
    ASSERT_TRUE(out.diagram(placement("2kr3N/8/8/8/8/8/8/5RK1")));
    EXPECT_TRUE(out.at_end());
}

}  // namespace
}  // namespace e2e
