// Console games: the engine's replies with their search lines, diagrams and
// clocks, the engine opening as White, mates by either side, a game started
// again after its end, the refusal of a move the game cannot go on from,
// the occupancy dump and the running clock.
//
// The console clocks are five minutes, so every engine move here thinks for
// a second or more; each test lets the engine move at most twice.
#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "transcript.h"
#include "vidro_process.h"

namespace e2e {
namespace {

// The squares on which two positions differ.
std::string changed_squares(const Position& a, const Position& b) {
    std::string squares;
    for (int row = 0; row < 8; ++row)
        for (int file = 0; file < 8; ++file)
            if (a[row][file] != b[row][file]) {
                squares += static_cast<char>('a' + file);
                squares += static_cast<char>('8' - row);
            }
    return squares;
}

// After one quiet move of side (upper case for White) from before, exactly
// one of that side's pieces has left its square for an empty one.
::testing::AssertionResult is_one_quiet_move(const Position& before, const Position& after, bool white) {
    const std::string squares = changed_squares(before, after);
    if (squares.size() != 4) return ::testing::AssertionFailure() << "changed squares: " << squares;
    const std::string a = squares.substr(0, 2), b = squares.substr(2, 2);
    const bool a_left = piece_at(after, a) == '.';
    const std::string from = a_left ? a : b, to = a_left ? b : a;
    const char piece = piece_at(before, from);
    const bool own = piece != '.' && (std::isupper(static_cast<unsigned char>(piece)) != 0) == white;
    if (!own || piece_at(before, to) != '.' || piece_at(after, to) != piece)
        return ::testing::AssertionFailure() << "not a quiet move of the right side: " << from << to;
    return ::testing::AssertionSuccess();
}

// After the user's move the diagram and clocks appear, then the engine's
// search, then the diagram and clocks again. The first engine move of a game
// shares five minutes among 37 moves: 8108 ms.
TEST(ConsoleGame, EngineRepliesAsBlack) {
    const RunResult r = run_vidro("starta\ne2e4\nquit\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, ">>>");
    EXPECT_EQ(r.log, std::string(LOG_SEPARATOR) + "xboard's move: e2e4\n");

    const Position after_e4 = moved(initial_position(), "e2e4");
    OutputReader out(r.out);
    ASSERT_TRUE(out.text(BANNER));
    ASSERT_TRUE(out.diagram(after_e4));
    ASSERT_TRUE(out.clock_line());
    SearchLines s;
    ASSERT_TRUE(out.search(&s));
    EXPECT_EQ(s.branch_factor, 25);  // (20 black moves + 30 white moves) / 2
    for (int t : s.time_per_move) EXPECT_EQ(t, 8108);
    Position reply;
    ASSERT_TRUE(out.any_diagram(&reply));
    EXPECT_TRUE(is_one_quiet_move(after_e4, reply, false));
    ASSERT_TRUE(out.clock_line());
    EXPECT_TRUE(out.at_end());
}

// With the engine on White, "starta" makes it move at once; a second
// "starta" during the game does nothing at all.
TEST(ConsoleGame, EngineOpensAsWhiteAndStartaAgainIsIgnored) {
    const RunResult r = run_vidro("vitdator\nstarta\ninst\nstarta\ninst\nquit\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, ">>>>>>");
    EXPECT_EQ(r.log, LOG_SEPARATOR);

    OutputReader out(r.out);
    ASSERT_TRUE(out.text(BANNER));
    SearchLines s;
    ASSERT_TRUE(out.search(&s));
    EXPECT_EQ(s.branch_factor, 20);
    for (int t : s.time_per_move) EXPECT_EQ(t, 8108);
    Position opening;
    ASSERT_TRUE(out.any_diagram(&opening));
    EXPECT_TRUE(is_one_quiet_move(initial_position(), opening, true));
    ASSERT_TRUE(out.clock_line());
    const std::string during_game = settings_text(Player::computer, Player::computer, true, true);
    ASSERT_TRUE(out.text(during_game + during_game));
    EXPECT_TRUE(out.at_end());
}

// Console moves are played as typed. The rook jumps a1-d8 and takes the
// queen with check; the king's capture on d8 is Black's only legal reply, so
// the line is forced; the queen then lands on f8 with mate.
TEST(ConsoleGame, HumanMatePrintsTheResultAndEndsTheGame) {
    const RunResult r = run_vidro("starta\na1d8\nd1f8\na7a6\nquit\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.log, std::string(LOG_SEPARATOR) + "xboard's move: a1d8\nxboard's move: d1f8\n");

    const Position check = moved(initial_position(), "a1d8");
    const Position forced = moved(check, "e8d8");
    const Position mate = moved(forced, "d1f8");
    OutputReader out(r.out);
    ASSERT_TRUE(out.text(BANNER));
    ASSERT_TRUE(out.diagram(check));
    ASSERT_TRUE(out.clock_line());
    ASSERT_TRUE(out.search(nullptr));
    ASSERT_TRUE(out.diagram(forced));
    ASSERT_TRUE(out.clock_line());
    ASSERT_TRUE(out.diagram(mate));
    ASSERT_TRUE(out.clock_line());
    ASSERT_TRUE(out.text("1-0 {White mates}\n"));
    // The game is over: Black's next move is refused.
    ASSERT_TRUE(out.text(NOT_STARTED));
    EXPECT_TRUE(out.at_end());
}

// The same forced start; then the white king is put on f7, where Black's
// only mate, Ng8-h6, is waiting. The engine finds it, and at the console its
// mate ends the game too.
TEST(ConsoleGame, EngineMatePrintsTheResultAndEndsTheGame) {
    const RunResult r = run_vidro("starta\na1d8\ne1f7\na2a3\nquit\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.log, std::string(LOG_SEPARATOR) + "xboard's move: a1d8\nxboard's move: e1f7\n");

    const Position forced = moved(initial_position(), {"a1d8", "e8d8"});
    const Position exposed = moved(forced, "e1f7");
    OutputReader out(r.out);
    ASSERT_TRUE(out.text(BANNER));
    ASSERT_TRUE(out.diagram(moved(initial_position(), "a1d8")));
    ASSERT_TRUE(out.clock_line());
    ASSERT_TRUE(out.search(nullptr));
    ASSERT_TRUE(out.diagram(forced));
    ASSERT_TRUE(out.clock_line());
    ASSERT_TRUE(out.diagram(exposed));
    ASSERT_TRUE(out.clock_line());
    SearchLines s;
    ASSERT_TRUE(out.search(&s));
    EXPECT_GT(s.value, 900000) << "a mate score";
    ASSERT_TRUE(out.diagram(moved(exposed, "g8h6")));
    ASSERT_TRUE(out.clock_line());
    ASSERT_TRUE(out.text("0-1 {Black mates}\n"));
    ASSERT_TRUE(out.text(NOT_STARTED));
    EXPECT_TRUE(out.at_end());
}

// A typed move is played as typed, but not one that leaves a position the
// game cannot go on from: the king walked next to Black's pawns or into them
// can be taken, and the king taken on e8 (by the king, or by the queen that
// could not be taken back) leaves Black without one. Each is
// refused with "Illegal move" and changes nothing: the board, the side to
// move, the game and the history stay (e2e4 is then stored at the game's
// first entry, so the time share is still the first move's, 8108 ms), and
// nothing is logged.
TEST(ConsoleGame, MoveAfterWhichTheGameCannotGoOnIsRefused) {
    const RunResult r = run_vidro("starta\ne1f6\ne1e7\ne1e8\nd1e8\nvisa\ninst\ne2e4\nquit\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.log, std::string(LOG_SEPARATOR) + "xboard's move: e2e4\n");

    OutputReader out(r.out);
    ASSERT_TRUE(out.text(BANNER));
    ASSERT_TRUE(out.text("Illegal move: e1f6\nIllegal move: e1e7\nIllegal move: e1e8\nIllegal move: d1e8\n"));
    ASSERT_TRUE(out.diagram(initial_position()));
    ASSERT_TRUE(out.text(settings_text(Player::human, Player::computer, false, true)));
    ASSERT_TRUE(out.diagram(moved(initial_position(), "e2e4")));
    ASSERT_TRUE(out.clock_line());
    SearchLines s;
    ASSERT_TRUE(out.search(&s));
    for (int t : s.time_per_move) EXPECT_EQ(t, 8108);
    ASSERT_TRUE(out.any_diagram(nullptr));
    ASSERT_TRUE(out.clock_line());
    EXPECT_TRUE(out.at_end());
}

// A move onto one's own piece would leave two pieces on one square, a board
// that no game can reach and that the search must never see: the bishop onto
// its own knight after two moves as typed, the knight onto its own bishop
// after two ordinary ones. The engine answers the moves before it; the last
// is refused and the board stays as the engine's reply left it.
void expect_refused_after_replies(const std::vector<std::string>& moves, const std::string& refused) {
    std::string input = "starta\n", log(LOG_SEPARATOR);
    for (const std::string& move : moves) {
        input += move + "\n";
        log += "xboard's move: " + move + "\n";
    }
    const RunResult r = run_vidro(input + refused + "\nvisa\nquit\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.log, log);

    OutputReader out(r.out);
    ASSERT_TRUE(out.text(BANNER));
    Position reply;
    for (std::size_t move = 0; move < moves.size(); ++move) {
        ASSERT_TRUE(out.any_diagram(nullptr));
        ASSERT_TRUE(out.clock_line());
        ASSERT_TRUE(out.search(nullptr));
        ASSERT_TRUE(out.any_diagram(&reply));
        ASSERT_TRUE(out.clock_line());
    }
    ASSERT_TRUE(out.text("Illegal move: " + refused + "\n"));
    ASSERT_TRUE(out.diagram(reply));
    EXPECT_TRUE(out.at_end());
}

TEST(ConsoleGame, BishopOntoItsOwnKnightIsRefused) {
    expect_refused_after_replies({"h2d3", "g1g5"}, "c1g5");
}

TEST(ConsoleGame, KnightOntoItsOwnBishopIsRefused) {
    expect_refused_after_replies({"e2e4", "f1e2"}, "g1e2");
}

// Castling with the king's rook gone from its corner, a knight standing
// there instead, while the castling flags still say that neither king nor
// rook has moved (moves as typed: the rook jumps to h4, the knight steps
// into the corner, the bishop clears f1): no rook may appear on f1 from
// nothing, nor the knight lose its place on the board.
TEST(ConsoleGame, CastlingWithoutTheRookInItsCornerIsRefused) {
    expect_refused_after_replies({"h1h4", "g1h1", "f1d3"}, "e1g1");
}

// A finished game is started again with "starta" from the position on the
// board, the history back at its first entry. After the forced mate above,
// Black's king is put on d5 as typed and the engine answers for White with
// the time share of a game's first move (8108 ms; 8571 had the history gone
// on at entry 10).
TEST(ConsoleGame, StartaAfterAFinishedGameStartsTheHistoryAgain) {
    const RunResult r = run_vidro("starta\na1d8\nd1f8\nstarta\nd8d5\nquit\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);

    const Position mate = moved(initial_position(), {"a1d8", "e8d8", "d1f8"});
    OutputReader out(r.out);
    ASSERT_TRUE(out.text(BANNER));
    ASSERT_TRUE(out.any_diagram(nullptr));
    ASSERT_TRUE(out.clock_line());
    ASSERT_TRUE(out.search(nullptr));
    ASSERT_TRUE(out.any_diagram(nullptr));
    ASSERT_TRUE(out.clock_line());
    ASSERT_TRUE(out.diagram(mate));
    ASSERT_TRUE(out.clock_line());
    ASSERT_TRUE(out.text("1-0 {White mates}\n"));
    ASSERT_TRUE(out.diagram(moved(mate, "d8d5")));
    ASSERT_TRUE(out.clock_line());
    SearchLines s;
    ASSERT_TRUE(out.search(&s));
    ASSERT_FALSE(s.time_per_move.empty());
    for (int t : s.time_per_move) EXPECT_EQ(t, 8108);
    ASSERT_TRUE(out.any_diagram(nullptr));
    ASSERT_TRUE(out.clock_line());
    EXPECT_TRUE(out.at_end());
}

// The bit of each square in the north-west numbering: the diagonals from
// lower right to upper left laid end to end, those ending on the h-file
// first (h8 down to h1), then those ending on rank 1 (g1 to a1), each
// numbered from its lower-right end.
std::uint64_t north_west_occupancy(const Position& p) {
    std::array<int, 64> rotated{};
    int next = 0;
    for (int i = 0; i < 8; ++i)
        for (int k = 0, s = 8 * i + 7; k <= i; ++k, s -= 9) rotated[s] = next++;
    for (int length = 7; length >= 1; --length)
        for (int k = 0, s = 55 + length; k < length; ++k, s -= 9) rotated[s] = next++;
    std::uint64_t bits = 0;
    for (int s = 0; s < 64; ++s)
        if (p[s / 8][s % 8] != '.') bits |= std::uint64_t{1} << rotated[s];
    return bits;
}

// "dumpa" after a move: the occupancy of the board as it stands, both the
// user's and the engine's moves made, in the north-west numbering (in the
// initial position every numbering gives the same digits).
TEST(ConsoleGame, DumpaShowsTheOccupancyAfterTheMoves) {
    const RunResult r = run_vidro("starta\ng1f3\ndumpa\nquit\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);

    OutputReader out(r.out);
    ASSERT_TRUE(out.text(BANNER));
    ASSERT_TRUE(out.diagram(moved(initial_position(), "g1f3")));
    ASSERT_TRUE(out.clock_line());
    ASSERT_TRUE(out.search(nullptr));
    Position now;
    ASSERT_TRUE(out.any_diagram(&now));
    ASSERT_TRUE(out.clock_line());
    ASSERT_TRUE(out.text(occupancy_dump(north_west_occupancy(now))));
    EXPECT_TRUE(out.at_end());
}

// The clock line after the user's move is printed while the user's clock is
// still running: it shows the time used up to then. The user thinks for
// more than a second and a half before e2e4, so White's clock shows 4:58 or
// less; the engine's has not started.
TEST(ConsoleGame, ClockLineCountsTheRunningClock) {
    ScratchDir dir;
    VidroProcess vidro(dir);
    ASSERT_TRUE(vidro.send("starta\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    ASSERT_TRUE(vidro.send("e2e4\nquit\n"));
    const RunResult r = vidro.finish();
    ASSERT_TRUE(r.exited);

    OutputReader out(r.out);
    ASSERT_TRUE(out.text(BANNER));
    ASSERT_TRUE(out.diagram(moved(initial_position(), "e2e4")));
    const std::size_t at = r.out.find("White: ");
    ASSERT_NE(at, std::string::npos);
    int minutes = -1, seconds = -1;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "White: %d:%d, Black: 5:0\n", &minutes, &seconds), 2)
        << r.out.substr(at, 40);
    EXPECT_EQ(minutes, 4);
    EXPECT_LE(seconds, 58);
}

}  // namespace
}  // namespace e2e
