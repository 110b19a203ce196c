// Start-up: the banner, the separator line that opens every run's part of
// log.debug, and what happens when the log cannot be written.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "transcript.h"
#include "vidro_process.h"

namespace e2e {
namespace {

TEST(Startup, PrintsBannerAndLogsSeparator) {
    const RunResult r = run_vidro("quit\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, BANNER);
    EXPECT_EQ(r.err, ">");
    EXPECT_EQ(r.log, LOG_SEPARATOR);
}

TEST(Startup, SecondRunAppendsToTheLog) {
    const ScratchDir dir;
    const RunResult first = run_vidro(dir, "xboard\nquit\n");
    ASSERT_EQ(first.exit_code, 0);
    ASSERT_EQ(first.log, std::string(LOG_SEPARATOR) + "xboard\nquit\n");

    const RunResult second = run_vidro(dir, "quit\n");
    EXPECT_EQ(second.exit_code, 0);
    EXPECT_EQ(second.log, std::string(LOG_SEPARATOR) + "xboard\nquit\n" + std::string(LOG_SEPARATOR));
}

// A directory in the way of log.debug: every entry is reported on standard
// error and dropped, and the game goes on.
TEST(Startup, UnwritableLogIsReportedAndPlayGoesOn) {
    const ScratchDir dir;
    std::filesystem::create_directory(dir.file("log.debug"));

    const RunResult r = run_vidro(dir, "xboard\nnew\ntime 10\notim 10\ne2e4\nquit\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);

    // The separator before the first prompt; then the "xboard" entry, the five
    // protocol lines, and the two move entries.
    const std::string refused = "Could not open log.debug\n";
    std::string expected_err = refused + ">";
    for (int i = 0; i < 8; ++i) expected_err += refused;
    EXPECT_EQ(r.err, expected_err);

    OutputReader out(r.out);
    ASSERT_TRUE(out.text(std::string(BANNER) + "\n"));
    ASSERT_TRUE(out.search(nullptr));
    ASSERT_TRUE(out.engine_move(nullptr));
    EXPECT_TRUE(out.at_end());
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("log.debug")));
}

}  // namespace
}  // namespace e2e
