// The xboard protocol commands: the switch into xboard mode, the log of
// every line received, the silent commands, the replies to lines that are
// not commands, the clock figures and the answer to a draw offer.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "transcript.h"
#include "vidro_process.h"

namespace e2e {
namespace {

std::string lines_of(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// "xboard" prints one empty line and logs "xboard"; from then on every line
// is logged as received and these commands answer nothing.
TEST(XboardCommands, SilentCommandsAreOnlyLogged) {
    const std::vector<std::string> lines = {
        "new",   "random", "hard",  "force",           "level 40 5 0", "time 90", "otim 50",
        "time",  "timex",  "otim",  "result 1-0 {x}",  "result",       "white",   "black",
        "levelling", "quit"};
    const RunResult r = run_vidro("xboard\n" + lines_of(lines));
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, std::string(BANNER) + "\n");
    EXPECT_EQ(r.err, ">");
    EXPECT_EQ(r.log, std::string(LOG_SEPARATOR) + "xboard\n" + lines_of(lines));
}

// Console words, wrong case and trailing blanks are not commands in xboard
// mode; each such line is answered and logged as unknown.
TEST(XboardCommands, UnknownLinesAreAnsweredAndLogged) {
    const std::vector<std::string> lines = {"hello", "help", "?",   "visa", "inst", "hist",
                                            "starta", "quit ", "New", "go now", "xboard", ""};
    std::string out = std::string(BANNER) + "\n";
    std::string log = std::string(LOG_SEPARATOR) + "xboard\nnew\n";
    for (const std::string& line : lines) {
        out += "Error (unknown command): " + line + "\n";
        log += line + "\nunknown input received = \"" + line + "\"\n";
    }
    const RunResult r = run_vidro("xboard\nnew\n" + lines_of(lines) + "quit\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.log, log + "quit\n");
}

// "time 90" is 90 centiseconds: 900 ms, of which the first move gets a
// 37th. A "time" line without a figure leaves the clock alone.
TEST(XboardCommands, TimeIsReadInCentiseconds) {
    const RunResult r = run_vidro("xboard\nnew\ntime 90\notim 50\ntime\ntime abc\ne2e4\nquit\n");
    EXPECT_EQ(r.exit_code, 0);
    OutputReader out(r.out);
    ASSERT_TRUE(out.text(std::string(BANNER) + "\n"));
    SearchLines s;
    ASSERT_TRUE(out.search(&s));
    ASSERT_FALSE(s.time_per_move.empty());
    for (int t : s.time_per_move) EXPECT_EQ(t, 24);
    ASSERT_TRUE(out.engine_move(nullptr));
    EXPECT_TRUE(out.at_end());
}

// The engine accepts a draw unless it is ahead in material, judged for the
// colour it plays: Black after "new", White after "black".
TEST(XboardCommands, DrawOfferAnsweredFromTheEnginesSide) {
    struct Case {
        const char* moves;
        const char* out;
        const char* log;
    };
    const Case cases[] = {
        {"", "offer draw\n", "draw accepted"},
        {"e2e4\nd7d5\ne4d5\n", "offer draw\n", "draw accepted"},        // engine Black, a pawn down
        {"e2e4\nd7d5\ne4d5\nblack\n", "", "draw declined"},             // engine White, a pawn up
        {"e2e4\nd7d5\na2a3\nd5e4\n", "", "draw declined"},              // engine Black, a pawn up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        const RunResult r = run_vidro(std::string("xboard\nnew\nforce\n") + c.moves + "draw\nquit\n");
        EXPECT_EQ(r.exit_code, 0);
        std::string expected(BANNER);
        expected.append("\n").append(c.out);
        EXPECT_EQ(r.out, expected);
        EXPECT_TRUE(has_lines_in_order(r.log, {"draw", c.log, "quit"}));
        EXPECT_EQ(count_of(r.log, "draw "), 1u);
    }
}

}  // namespace
}  // namespace e2e
