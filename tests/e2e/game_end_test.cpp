// Game ends and long games in xboard force mode, where both sides' moves
// come from the interface: mates, stalemate, the fifty-move rule claimed and
// declined (and the engine's mate after it), "go" when the game is over, and a
// game long enough to grow the history three times.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "transcript.h"
#include "vidro_process.h"

namespace e2e {
namespace {

const std::string XBOARD_START = std::string(BANNER) + "\n";

std::string lines_of(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// What the log holds for the moves of a game made in force mode. The game's
// first move is stored at history entry 6; the storage (100 entries at first)
// grows by 100 whenever a move leaves 49 or fewer entries free.
std::string logged_moves(const std::vector<std::string>& moves) {
    std::string text;
    int histpos = 6, capacity = 100;
    for (const std::string& m : moves) {
        text += m + "\nxboard's move: " + m + "\n";
        if (++histpos >= capacity - 49) {
            text += "Increasing size of game history.\n\n";
            capacity += 100;
        }
    }
    return text;
}

// Knights shuffled out and back; plies quiet half-moves from the initial
// position, White first.
std::vector<std::string> knight_shuffle(int plies) {
    const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::vector<std::string> moves;
    for (int i = 0; i < plies; ++i) moves.emplace_back(cycle[i % 4]);
    return moves;
}

TEST(GameEnd, MateAndStalemateArePrintedAndLogged) {
    struct Case {
        const char* name;
        std::vector<std::string> moves;
        std::string result;
        std::string extra_log;
    };
    const Case cases[] = {
        {"fool's mate", {"f2f3", "e7e5", "g2g4", "d8h4"}, "0-1 {Black mates}", ""},
        {"scholar's mate", {"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7"}, "1-0 {White mates}", ""},
        {"ten-move stalemate",
         {"e2e3", "a7a5", "d1h5", "a8a6", "h5a5", "h7h5", "h2h4", "a6h6", "a5c7", "f7f6", "c7d7", "e8f7",
          "d7b7", "d8d3", "b7b8", "d3h7", "b8c8", "f7g6", "c8e6"},
         "1/2-1/2 {Stalemate}",
         "Stalemate (Patt)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = run_vidro("xboard\nnew\nforce\n" + lines_of(c.moves) + "quit\n");
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, XBOARD_START + c.result + "\n");
        EXPECT_EQ(r.log, std::string(LOG_SEPARATOR) + "xboard\nnew\nforce\n" + logged_moves(c.moves) +
                             "output sent = " + c.result + "\n" + c.extra_log + "quit\n");
    }
}

// The hundredth quiet half-move ends the game: White, to reply, is not ahead
// (the material is level), so the draw is claimed.
TEST(GameEnd, FiftyMoveRuleClaimedWhenTheReplierIsNotAhead) {
    const std::vector<std::string> moves = knight_shuffle(100);
    const RunResult r = run_vidro("xboard\nnew\nforce\n" + lines_of(moves) + "quit\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, XBOARD_START + "1/2-1/2 {50 move rule}\n");
    EXPECT_EQ(r.log, std::string(LOG_SEPARATOR) + "xboard\nnew\nforce\n" + logged_moves(moves) +
                         "Draw according to the 50 move rule claimed\nquit\n");
}

// The hundredth quiet half-move hands the move to a side that is a pawn up,
// so the draw is declined. In force mode that is all: the interface is still
// feeding moves, so the engine does not start to think; on "go" it plays on.
// In the first game White, to reply, has won a pawn and Black's pawn move
// restarted the count. In the second Black has won a pawn and White's king
// is open to Qh4 as in the fool's mate: the engine's mate ends the game
// although the fifty-move count has run out.
TEST(GameEnd, FiftyMoveRuleDeclinedWhenTheReplierIsAhead) {
    struct Case {
        const char* name;
        std::vector<std::string> moves;
        std::vector<std::string> cycle;
        std::string reply;   // empty: any move
        std::string result;  // empty: the game goes on
        std::string clocks;  // the mate needs a search of three plies
    };
    const Case cases[] = {
        {"White a pawn up", {"e2e4", "d7d5", "e4d5", "a7a6"}, {"g1f3", "g8f6", "f3g1", "f6g8"}, "", "",
         "time 10\notim 10\n"},
        {"Black a pawn up, mate", {"b2b4", "e7e5", "f2f3", "f8b4", "g2g4"}, {"b8c6", "g1h3", "c6b8", "h3g1"},
         "d8h4", "0-1 {Black mates}\n", "time 300\notim 300\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> moves = c.moves;
        for (int i = 0; i < 100; ++i) moves.push_back(c.cycle[i % 4]);
        Position p = initial_position();
        for (const std::string& m : moves) p = moved(p, m);
        const RunResult r =
            run_vidro("xboard\nnew\n" + c.clocks + "force\n" + lines_of(moves) + "dumpa\ngo\nquit\n");
        EXPECT_EQ(r.exit_code, 0);

        OutputReader out(r.out);
        ASSERT_TRUE(out.text(XBOARD_START));
        ASSERT_TRUE(out.diagram(p)) << "no engine move before go";
        ASSERT_TRUE(out.search(nullptr));
        std::string reply;
        ASSERT_TRUE(out.engine_move(&reply));
        if (!c.reply.empty()) {
            EXPECT_EQ(reply, c.reply);
        }
        if (!c.result.empty()) {
            ASSERT_TRUE(out.text(c.result));
        }
        EXPECT_TRUE(out.at_end());  // in particular no draw claim

        const std::string last = moves.back();
        EXPECT_TRUE(has_lines_in_order(r.log, {last, "xboard's move: " + last,
                                               "Draw according to the 50 move rule possible", "dumpa", "go",
                                               "engine's move: move " + reply}));
        EXPECT_EQ(count_of(r.log, "claimed"), 0u);
        EXPECT_EQ(count_of(r.log, "engine's move"), 1u);
        EXPECT_EQ(count_of(r.log, "output sent = "), c.result.empty() ? 0u : 1u);
    }
}

// "go" for the side mated by the fool's mate: the engine finds no legal
// move and says so (on standard output, and in the log with an empty line
// after it), the game ends, and the program goes on reading: the next "new"
// starts a game as usual and the engine answers e2e4.
TEST(GameEnd, NoLegalMoveEndsTheGameAndTheProgramGoesOn) {
    const std::string no_move = "ERROR, NO LEGAL MOVE FOUND!\n";
    const RunResult r =
        run_vidro("xboard\nnew\nforce\nf2f3\ne7e5\ng2g4\nd8h4\ntime 1\ngo\nnew\ntime 100\ne2e4\nquit\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    ASSERT_TRUE(r.out.starts_with(XBOARD_START + "0-1 {Black mates}\nBranch factor = ")) << r.out;
    const std::size_t error = r.out.find("\n\n" + no_move);
    ASSERT_NE(error, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Value = "), r.out.find("Value = ", error)) << "no value line for the mated side";

    OutputReader second_game(r.out.substr(error + 2 + no_move.size()));
    std::string reply;
    ASSERT_TRUE(second_game.search(nullptr));
    ASSERT_TRUE(second_game.engine_move(&reply));
    EXPECT_TRUE(second_game.at_end());
    EXPECT_TRUE(has_lines_in_order(r.log, {"go", "ERROR, NO LEGAL MOVE FOUND!", "", "new", "time 100", "e2e4",
                                           "xboard's move: e2e4", "engine's move: move " + reply, "quit"}))
        << r.log;
}

// 246 half-moves: the history storage grows at the 45th, the 145th and the
// 245th. The 245th is a double step, so the en-passant capture that answers
// it reads the entry written just before the storage was moved. Pawn moves
// every 80 half-moves keep the fifty-move rule away. The engine then plays on.
TEST(GameEnd, LongGameGrowsTheHistoryAndKeepsItsMoves) {
    std::vector<std::string> moves;
    const char* white_knight[] = {"b1c3", "c3b1"};
    const char* black_knight[] = {"b8c6", "c6b8"};
    int white_hops = 0, black_hops = 0;
    for (int ply = 0; ply < 244; ++ply) {
        if (ply == 1) moves.emplace_back("e7e5");
        else if (ply == 3) moves.emplace_back("e5e4");
        else if (ply == 80) moves.emplace_back("a2a3");
        else if (ply == 160) moves.emplace_back("a3a4");
        else if (ply == 240) moves.emplace_back("h2h3");
        else if (ply % 2 == 0) moves.emplace_back(white_knight[white_hops++ % 2]);
        else moves.emplace_back(black_knight[black_hops++ % 2]);
    }
    moves.emplace_back("d2d4");  // stored at entry 250, the history then grows to 300
    moves.emplace_back("e4d3");  // en passant

    const RunResult r = run_vidro("xboard\nnew\nforce\n" + lines_of(moves) + "dumpa\ntime 10\notim 10\ngo\nquit\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);

    Position p = initial_position();
    for (const std::string& m : moves) p = moved(p, m);
    clear_square(p, "d4");  // the pawn taken en passant
    OutputReader out(r.out);
    ASSERT_TRUE(out.text(XBOARD_START));
    ASSERT_TRUE(out.diagram(p));
    SearchLines s;
    ASSERT_TRUE(out.search(&s));
    for (int t : s.time_per_move) EXPECT_EQ(t, 10);  // late in the game a tenth of the clock
    std::string reply;
    ASSERT_TRUE(out.engine_move(&reply));
    EXPECT_TRUE(out.at_end());
    const char piece = piece_at(p, reply.substr(0, 2));
    EXPECT_TRUE(piece >= 'A' && piece <= 'Z') << reply;

    EXPECT_EQ(r.log, std::string(LOG_SEPARATOR) + "xboard\nnew\nforce\n" + logged_moves(moves) +
                         "dumpa\ntime 10\notim 10\ngo\nengine's move: move " + reply + "\nquit\n");
    // Right after the 45th, 145th and 245th moves.
    EXPECT_TRUE(has_lines_in_order(r.log, {"xboard's move: " + moves[44], "Increasing size of game history.",
                                           "xboard's move: " + moves[144], "Increasing size of game history.",
                                           "xboard's move: " + moves[244], "Increasing size of game history."}));
    EXPECT_EQ(count_of(r.log, "Increasing size of game history.\n\n"), 3u);
}

}  // namespace
}  // namespace e2e
