// Awkward input: lines longer than the 99-character buffer, Windows line
// ends, empty lines, bytes above 0x7f and NUL bytes. The program keeps the
// first 99 characters of a line, drops a carriage return before the
// newline, treats text as ending at a NUL, and never crashes.
#include <string>

#include <gtest/gtest.h>

#include "transcript.h"
#include "vidro_process.h"

namespace e2e {
namespace {

using namespace std::string_literals;

const std::string XBOARD_START = std::string(BANNER) + "\n";

// Only the first 99 characters of a line count; the rest of it is read and
// dropped, so that no tail of a long line is ever taken for a command or a
// move. A line of exactly 99 characters is one line, with nothing left over.
TEST(InputRobustness, LongLineIsCutAfter99CharactersAtTheConsole) {
    struct Case {
        const char* name;
        std::string line;
    };
    const Case cases[] = {
        {"150 letters", std::string(150, 'x')},
        {"exactly 99 letters", std::string(99, 'x')},
        {"100 letters", std::string(100, 'x')},
        {"a quit after 99 spaces", std::string(99, ' ') + "quit"},
        {"a move after 99 spaces", std::string(99, ' ') + "e2e4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = run_vidro("starta\n" + c.line + "\nvisa\nquit\n");
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, std::string(BANNER) + std::string(NOT_A_COMMAND) + diagram(initial_position()));
        EXPECT_EQ(r.err, ">>>>");
    }
}

// In xboard mode the tail of a long result comment, or of any long line,
// is neither a move nor a command: the board is still the initial position.
TEST(InputRobustness, LongLineIsCutAfter99CharactersInXboardMode) {
    const std::string comment = "result 1/2-1/2 {" + std::string(83, 'c');
    ASSERT_EQ(comment.size(), 99u);
    struct Case {
        const char* name;
        std::string line;
        std::string kept;     // what is read of it
        std::string answer;   // what the engine prints for it
    };
    const Case cases[] = {
        {"a move at the end of a long result comment", comment + "d2d4}", comment, ""},
        {"150 letters", std::string(99, 'a') + std::string(51, 'b'), std::string(99, 'a'),
         "Error (unknown command): " + std::string(99, 'a') + "\n"},
        {"exactly 99 letters", std::string(99, 'a'), std::string(99, 'a'),
         "Error (unknown command): " + std::string(99, 'a') + "\n"},
        {"a quit after 99 spaces", std::string(99, ' ') + "quit", std::string(99, ' '),
         "Error (unknown command): " + std::string(99, ' ') + "\n"},
        // A carriage return that is the 99th character of a longer line is
        // not before the line end: it is kept with the rest of the 99.
        {"a carriage return as the 99th character", std::string(98, 'x') + "\ryyy", std::string(98, 'x') + "\r",
         "Error (unknown command): " + std::string(98, 'x') + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = run_vidro("xboard\nnew\nforce\n" + c.line + "\ndumpa\nquit\n");
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, XBOARD_START + c.answer + diagram(initial_position()));
        EXPECT_TRUE(has_lines_in_order(r.log, {"force", c.kept, "dumpa", "quit"})) << r.log;
        EXPECT_EQ(count_of(r.log, "xboard's move"), 0u);
    }
}

// A line that ends in a carriage return before its newline, as from a
// Windows file or an interface that writes Windows line ends, is the same
// line without it, commands and moves alike, in both modes. Only one is
// dropped, and only just before the line end.
TEST(InputRobustness, CarriageReturnBeforeTheNewlineIsDropped) {
    const RunResult console = run_vidro("visa\r\nstarta\r\ninst\r\nquit\r\nvisa\n");
    ASSERT_TRUE(console.exited);
    EXPECT_EQ(console.exit_code, 0);
    EXPECT_EQ(console.out, std::string(BANNER) + diagram(initial_position()) +
                               settings_text(Player::human, Player::computer, false, true))
        << "nothing after quit";
    EXPECT_EQ(console.err, ">>>>");

    const Position after_e4 = moved(initial_position(), "e2e4");
    const RunResult xboard = run_vidro("xboard\r\nnew\r\nforce\r\ne2e4\r\ne7\re5\r\r\ndumpa\r\nquit\r\ndumpa\n");
    ASSERT_TRUE(xboard.exited);
    EXPECT_EQ(xboard.exit_code, 0);
    EXPECT_EQ(xboard.out, XBOARD_START + "Error (unknown command): e7\re5\r\n" + diagram(after_e4));
    EXPECT_EQ(xboard.log, std::string(LOG_SEPARATOR) + "xboard\nnew\nforce\ne2e4\nxboard's move: e2e4\ne7\re5\r\n" +
                              "unknown input received = \"e7\re5\r\"\ndumpa\nquit\n");
}

// Empty lines only prompt again at the console; a line holding only a NUL
// reads as empty.
TEST(InputRobustness, EmptyLinesAreIgnoredAtTheConsole) {
    const RunResult r = run_vidro("\n\n\0\n\nquit\n"s);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, BANNER);
    EXPECT_EQ(r.err, ">>>>>");
}

TEST(InputRobustness, EmptyLineIsAnUnknownCommandInXboardMode) {
    const RunResult r = run_vidro("xboard\n\nquit\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, XBOARD_START + "Error (unknown command): \n");
    EXPECT_EQ(r.log, std::string(LOG_SEPARATOR) + "xboard\n\nunknown input received = \"\"\nquit\n");
}

// Bytes above 0x7f are passed through untouched in the replies and the log.
TEST(InputRobustness, HighBytesAreRefusedLikeOtherText) {
    const std::string odd = "\xe4\xf6\xff\x80 e2\xe5";
    const RunResult console = run_vidro(odd + "\n\xc3\xa5\xc3\xa4\nquit\n");
    ASSERT_TRUE(console.exited);
    EXPECT_EQ(console.exit_code, 0);
    EXPECT_EQ(console.out, std::string(BANNER) + std::string(NOT_A_COMMAND) + std::string(NOT_A_COMMAND));

    const RunResult xboard = run_vidro("xboard\n" + odd + "\nquit\n");
    ASSERT_TRUE(xboard.exited);
    EXPECT_EQ(xboard.exit_code, 0);
    EXPECT_EQ(xboard.out, XBOARD_START + "Error (unknown command): " + odd + "\n");
    EXPECT_TRUE(has_lines_in_order(xboard.log, {odd, "unknown input received = \"" + odd + "\""}));
}

// Text ends at a NUL: "in\0st" is "in", no command; the program goes on.
TEST(InputRobustness, NulBytesEndTheText) {
    const RunResult console = run_vidro("in\0st\n\0\0\0e2e4\nvisa\nquit\n"s);
    ASSERT_TRUE(console.exited);
    EXPECT_EQ(console.exit_code, 0);
    EXPECT_EQ(console.out, std::string(BANNER) + std::string(NOT_A_COMMAND) + diagram(initial_position()));

    const RunResult xboard = run_vidro("xboard\nhel\0lo\ndumpa\nquit\n"s);
    ASSERT_TRUE(xboard.exited);
    EXPECT_EQ(xboard.exit_code, 0);
    EXPECT_EQ(xboard.out, XBOARD_START + "Error (unknown command): hel\n" + diagram(initial_position()));
    EXPECT_TRUE(has_lines_in_order(xboard.log, {"hel", "unknown input received = \"hel\"", "dumpa", "quit"}));
}

}  // namespace
}  // namespace e2e
