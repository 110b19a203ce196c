// Console commands: the prompt, the Swedish command words and their exact
// texts, strict whole-line matching, and lines that are refused before a
// game is under way.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "transcript.h"
#include "vidro_process.h"

namespace e2e {
namespace {

std::string banner_and(const std::string& rest) { return std::string(BANNER) + rest; }

// One ">" per pass of the loop, on standard error only, and none once in
// xboard mode. End of input ends the run like "quit", after its own prompt.
TEST(ConsoleCommands, PromptsOncePerPass) {
    struct Case {
        const char* input;
        const char* prompts;
    };
    const Case cases[] = {
        {"quit\n", ">"},
        {"help\n\nhist\nquit\n", ">>>>"},
        {"hist\n", ">>"},
        {"", ">"},
        {"xboard\nnew\nhello\nquit\n", ">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const RunResult r = run_vidro(c.input);
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.err, c.prompts);
    }
}

TEST(ConsoleCommands, HelpAndQuestionMarkPrintTheHelpText) {
    const RunResult r = run_vidro("help\n?\nquit\n");
    EXPECT_EQ(r.out, banner_and(help_text() + help_text()));
}

TEST(ConsoleCommands, SettingsFollowThePlayerCommands) {
    const RunResult r = run_vidro("inst\nvitdator\nsvartman\ninst\nvitman\nsvartdator\ninst\nquit\n");
    EXPECT_EQ(r.out, banner_and(settings_text(Player::human, Player::computer, false, false) +
                                settings_text(Player::computer, Player::human, false, false) +
                                settings_text(Player::human, Player::computer, false, false)));
}

// White is human, so "starta" itself prints nothing and the engine waits.
TEST(ConsoleCommands, SettingsDuringAGameLeaveOutTheNotStartedLines) {
    const RunResult r = run_vidro("starta\ninst\nquit\n");
    EXPECT_EQ(r.out, banner_and(settings_text(Player::human, Player::computer, false, true)));
    EXPECT_EQ(r.log, LOG_SEPARATOR);
}

TEST(ConsoleCommands, VisaDrawsTheInitialPosition) {
    const RunResult r = run_vidro("visa\nquit\n");
    EXPECT_EQ(r.out, banner_and(diagram(initial_position())));
}

// The console "dumpa" prints the north-west rotated occupancy of both sides,
// not a diagram: for the initial position the union of 0xECC6183030200000
// (White) and 0x0000040C0C186337 (Black), 32 ones.
TEST(ConsoleCommands, DumpaPrintsTheRotatedOccupancyDigits) {
    const std::uint64_t occupied = 0xECC6183030200000ULL | 0x0000040C0C186337ULL;
    const RunResult r = run_vidro("dumpa\nquit\n");
    EXPECT_EQ(r.out, banner_and(occupancy_dump(occupied)));
}

TEST(ConsoleCommands, HistPrintsNothing) {
    const RunResult r = run_vidro("hist\nquit\n");
    EXPECT_EQ(r.out, BANNER);
    EXPECT_EQ(r.err, ">>");
}

// Command words match the whole line, case and blanks included; text that is
// not a command and not a well-formed move gets the one refusal and the loop
// goes on.
TEST(ConsoleCommands, NearMissesAreNeitherCommandsNorMoves) {
    const char* const lines[] = {"quit ", "Quit", " quit", "visa ", "HELP", "starta now", "xboard ",
                                 "e2e",   "e2e4qq", "i2e4", "e9e4",   "E2E4",       "new"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const RunResult r = run_vidro(std::string(line) + "\nquit\n");
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, banner_and(std::string(NOT_A_COMMAND)));
        EXPECT_EQ(r.err, ">>");
        EXPECT_EQ(r.log, LOG_SEPARATOR);
    }
}

// End of input ends the program as "quit" does; a last line without its
// newline is still read whole.
TEST(ConsoleCommands, EndOfInputEndsTheRun) {
    struct Case {
        const char* input;
        std::string out;
    };
    const Case cases[] = {
        {"help\n", banner_and(help_text())},
        {"inst", banner_and(settings_text(Player::human, Player::computer, false, false))},
        {"visa\nhelp", banner_and(diagram(initial_position()) + help_text())},
        {"quit", std::string(BANNER)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const RunResult r = run_vidro(c.input);
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(ConsoleCommands, MoveBeforeStartaIsRefusedAndNotLogged) {
    const RunResult r = run_vidro("e2e4\nvisa\nquit\n");
    EXPECT_EQ(r.out, banner_and(std::string(NOT_STARTED) + diagram(initial_position())));
    EXPECT_EQ(r.log, LOG_SEPARATOR);
}

// Moves are played as typed at the console, but one whose origin holds no
// piece of the side to move is refused like text that is not a move.
TEST(ConsoleCommands, MoveWithoutOwnPieceOnTheOriginIsRefused) {
    for (const char* move : {"e3e4", "e7e5", "d8d5"}) {
        SCOPED_TRACE(move);
        const RunResult r = run_vidro(std::string("starta\n") + move + "\nvisa\nquit\n");
        EXPECT_EQ(r.out, banner_and(std::string(NOT_A_COMMAND) + diagram(initial_position())));
        EXPECT_EQ(r.log, LOG_SEPARATOR);
    }
}

// A pawn sent to the last rank needs a valid piece letter. Console moves are
// not tested for legality, so the white pawn on e2 serves: the reading of the
// text fails before anything else is looked at, with two messages.
TEST(ConsoleCommands, PromotionWithoutAValidLetterGivesTwoMessages) {
    struct Case {
        const char* move;
        const char* message;
    };
    const Case cases[] = {{"e2e8", "Invalid move format!\n"}, {"e2e8k", "Invalid piece!\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        const RunResult r = run_vidro(std::string("starta\n") + c.move + "\nvisa\nquit\n");
        EXPECT_EQ(r.out, banner_and(c.message + std::string(NOT_A_COMMAND) + diagram(initial_position())));
        EXPECT_EQ(r.log, LOG_SEPARATOR);
    }
}

}  // namespace
}  // namespace e2e
