// Moves in xboard mode: the engine's reply, the refusal of illegal moves,
// force mode and "go", promotions sent without a valid piece letter, moves
// after "result", and the clocks that "new" and "time" set.
// Every game sets the engine's clock to 0.1 s so that searches are short.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "transcript.h"
#include "vidro_process.h"

namespace e2e {
namespace {

const std::string XBOARD_START = std::string(BANNER) + "\n";

bool is_black_piece(char piece) { return piece >= 'a' && piece <= 'z'; }

TEST(XboardEngine, RepliesToAMoveWithOneMoveLine) {
    const RunResult r = run_vidro("xboard\nnew\ntime 10\notim 10\ne2e4\nquit\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, ">");

    OutputReader out(r.out);
    ASSERT_TRUE(out.text(XBOARD_START));
    SearchLines s;
    ASSERT_TRUE(out.search(&s));
    EXPECT_EQ(s.branch_factor, 25);
    for (int t : s.time_per_move) EXPECT_EQ(t, 2);  // 100 ms / 37
    std::string reply;
    ASSERT_TRUE(out.engine_move(&reply));
    EXPECT_TRUE(out.at_end());

    const Position after_e4 = moved(initial_position(), "e2e4");
    EXPECT_TRUE(is_black_piece(piece_at(after_e4, reply.substr(0, 2)))) << reply;
    EXPECT_EQ(piece_at(after_e4, reply.substr(2, 2)), '.') << reply;
    EXPECT_EQ(r.log, std::string(LOG_SEPARATOR) +
                         "xboard\nnew\ntime 10\notim 10\ne2e4\nxboard's move: e2e4\n"
                         "engine's move: move " + reply + "\nquit\n");
}

// Refused moves leave the position and the side to move as they were: the
// board is unchanged and White's e2e4 is still accepted afterwards.
TEST(XboardEngine, IllegalMovesAreReportedAndChangeNothing) {
    const RunResult r = run_vidro("xboard\nnew\nforce\ne2e5\ne7e5\ne3e4\ng1g3\ndumpa\ne2e4\ndumpa\nquit\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, XBOARD_START + "Illegal move: e2e5\nIllegal move: e7e5\nIllegal move: e3e4\n"
                                    "Illegal move: g1g3\n" +
                         diagram(initial_position()) + diagram(moved(initial_position(), "e2e4")));
    EXPECT_EQ(r.log, std::string(LOG_SEPARATOR) +
                         "xboard\nnew\nforce\n"
                         "e2e5\nxboard's move: e2e5\nIllegal move: e2e5\n"
                         "e7e5\nxboard's move: e7e5\nIllegal move: e7e5\n"
                         "e3e4\nxboard's move: e3e4\nIllegal move: e3e4\n"
                         "g1g3\nxboard's move: g1g3\nIllegal move: g1g3\n"
                         "dumpa\ne2e4\nxboard's move: e2e4\ndumpa\nquit\n");
}

// After "force" moves are made without a reply; "go" then gives the engine
// the side to move (Black) and it keeps answering as Black.
TEST(XboardEngine, ForceThenGoPlaysForTheSideToMove) {
    const RunResult r = run_vidro("xboard\nnew\nforce\ne2e4\ndumpa\ntime 10\notim 10\ngo\na2a3\nquit\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);

    const Position after_e4 = moved(initial_position(), "e2e4");
    OutputReader out(r.out);
    ASSERT_TRUE(out.text(XBOARD_START));
    ASSERT_TRUE(out.diagram(after_e4));
    std::string first, second;
    ASSERT_TRUE(out.search(nullptr));
    ASSERT_TRUE(out.engine_move(&first));
    ASSERT_TRUE(out.search(nullptr));
    ASSERT_TRUE(out.engine_move(&second));
    EXPECT_TRUE(out.at_end());

    EXPECT_TRUE(is_black_piece(piece_at(after_e4, first.substr(0, 2)))) << first;
    const Position after_a3 = moved(moved(after_e4, first), "a2a3");
    EXPECT_TRUE(is_black_piece(piece_at(after_a3, second.substr(0, 2)))) << second;
    EXPECT_TRUE(has_lines_in_order(r.log, {"e2e4", "xboard's move: e2e4", "go", "engine's move: move " + first,
                                           "a2a3", "xboard's move: a2a3", "engine's move: move " + second}));
}

// "black" puts Black on move and gives the engine White: Black's e7e5 is
// accepted and the engine answers with a white move.
TEST(XboardEngine, BlackCommandLetsBlackMoveFirst) {
    const RunResult r = run_vidro("xboard\nnew\ntime 10\notim 10\nblack\ne7e5\nquit\n");
    EXPECT_EQ(r.exit_code, 0);
    OutputReader out(r.out);
    ASSERT_TRUE(out.text(XBOARD_START));
    SearchLines s;
    ASSERT_TRUE(out.search(&s));
    EXPECT_EQ(s.branch_factor, 25);  // (30 white moves + 20 black moves) / 2
    std::string reply;
    ASSERT_TRUE(out.engine_move(&reply));
    EXPECT_TRUE(out.at_end());
    const char piece = piece_at(moved(initial_position(), "e7e5"), reply.substr(0, 2));
    EXPECT_TRUE(piece >= 'A' && piece <= 'Z') << reply;
}

// "new" during a game puts the initial position back, White to move, and
// the engine on Black again.
TEST(XboardEngine, NewRestartsFromTheInitialPosition) {
    const RunResult r = run_vidro("xboard\nnew\ntime 10\notim 10\ne2e4\nnew\ndumpa\ntime 1000\nd2d4\nquit\n");
    EXPECT_EQ(r.exit_code, 0);
    OutputReader out(r.out);
    ASSERT_TRUE(out.text(XBOARD_START));
    ASSERT_TRUE(out.search(nullptr));
    ASSERT_TRUE(out.engine_move(nullptr));
    ASSERT_TRUE(out.diagram(initial_position()));
    SearchLines s;
    ASSERT_TRUE(out.search(&s));
    EXPECT_EQ(s.branch_factor, 24);  // (20 black moves + 28 white moves after d2d4) / 2
    // The history starts over: 10 s shared among 37 moves, not the 36 left
    // at the game's second move.
    for (int t : s.time_per_move) EXPECT_EQ(t, 270);
    std::string reply;
    ASSERT_TRUE(out.engine_move(&reply));
    EXPECT_TRUE(out.at_end());
    EXPECT_TRUE(is_black_piece(piece_at(initial_position(), reply.substr(0, 2)))) << reply;
}

// A white pawn walked to e7 (force mode, legal moves). A promotion needs a
// letter from q, r, b, n; without one the line gets both messages, logged.
TEST(XboardEngine, PromotionWithoutAValidLetterIsRefused) {
    const char* walk = "e2e4\nf7f5\ne4f5\ne7e6\nf5e6\ng8f6\ne6e7\na7a6\n";
    const RunResult r = run_vidro(std::string("xboard\nnew\nforce\n") + walk + "e7e8\ne7e8k\ne7f8n\ndumpa\nquit\n");
    EXPECT_EQ(r.exit_code, 0);

    const Position walked = moved(initial_position(), {"e2e4", "f7f5", "e4f5", "e7e6", "f5e6", "g8f6", "e6e7", "a7a6"});
    EXPECT_EQ(r.out, XBOARD_START +
                         "Error (invalid move format): e7e8\nError (unknown command): e7e8\n"
                         "Error (invalid piece): e7e8k\nError (unknown command): e7e8k\n" +
                         diagram(moved(walked, "e7f8n")));
    EXPECT_TRUE(has_lines_in_order(r.log, {"e7e8", "Error (invalid move format): e7e8",
                                           "unknown input received = \"e7e8\"", "e7e8k",
                                           "Error (invalid piece): e7e8k", "unknown input received = \"e7e8k\"",
                                           "e7f8n", "xboard's move: e7f8n"}));
}

// After "result" the game is over: a move from the interface is still made
// on the board, but the engine does not answer it.
TEST(XboardEngine, MoveAfterResultIsMadeWithoutAReply) {
    const RunResult r = run_vidro("xboard\nnew\nresult 1-0 {Black resigns}\ne2e4\ndumpa\nquit\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, XBOARD_START + diagram(moved(initial_position(), "e2e4")));
    EXPECT_EQ(r.log, std::string(LOG_SEPARATOR) +
                         "xboard\nnew\nresult 1-0 {Black resigns}\ne2e4\nxboard's move: e2e4\ndumpa\nquit\n");
}

// "new" puts both clocks back to five minutes whatever "time" said before,
// so the first move's share is 300000 / 37 = 8108 ms. "time -500" is an
// overstepped clock, -5000 ms, whose share keeps the sign (-135): the rule
// then stops after the first iteration.
TEST(XboardEngine, NewResetsTheClocksAndANegativeTimeKeepsItsSign) {
    const RunResult r =
        run_vidro("xboard\ntime 500\notim 500\nnew\ne2e4\nnew\ntime -500\ne2e4\nquit\n");
    EXPECT_EQ(r.exit_code, 0);
    OutputReader out(r.out);
    ASSERT_TRUE(out.text(XBOARD_START));
    SearchLines fresh;
    ASSERT_TRUE(out.search(&fresh));
    ASSERT_FALSE(fresh.time_per_move.empty());
    for (int t : fresh.time_per_move) EXPECT_EQ(t, 8108);
    ASSERT_TRUE(out.engine_move(nullptr));
    SearchLines overstepped;
    ASSERT_TRUE(out.search(&overstepped));
    EXPECT_EQ(overstepped.time_per_move, std::vector<int>{-135});
    EXPECT_EQ(overstepped.ply, 2);
    ASSERT_TRUE(out.engine_move(nullptr));
    EXPECT_TRUE(out.at_end());
}

}  // namespace
}  // namespace e2e
