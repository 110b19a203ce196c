// Awkward input: lines longer than the 99-character buffer, empty lines,
// bytes above 0x7f and NUL bytes. The program reads 99 characters at a
// time, treats text as ending at a NUL, and never crashes.
#include <string>

#include <gtest/gtest.h>

#include "transcript.h"
#include "vidro_process.h"

namespace e2e {
namespace {

using namespace std::string_literals;

const std::string XBOARD_START = std::string(BANNER) + "\n";

// 150 characters are read as a 99-character line and a 51-character line.
TEST(InputRobustness, LongLineIsReadInTwoPiecesAtTheConsole) {
    const RunResult r = run_vidro(std::string(150, 'x') + "\nvisa\nquit\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, std::string(BANNER) + std::string(NOT_A_COMMAND) + std::string(NOT_A_COMMAND) +
                         diagram(initial_position()));
    EXPECT_EQ(r.err, ">>>>");
}

TEST(InputRobustness, LongLineIsReadInTwoPiecesInXboardMode) {
    const std::string head(99, 'a'), tail(51, 'b');
    const RunResult r = run_vidro("xboard\n" + head + tail + "\nquit\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, XBOARD_START + "Error (unknown command): " + head + "\nError (unknown command): " + tail + "\n");
    EXPECT_EQ(r.log, std::string(LOG_SEPARATOR) + "xboard\n" + head + "\nunknown input received = \"" + head +
                         "\"\n" + tail + "\nunknown input received = \"" + tail + "\"\nquit\n");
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
