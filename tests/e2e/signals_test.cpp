// The interrupt signal: ignored once in xboard mode (interfaces send it
// freely), fatal at the console as for any program.
#include <chrono>
#include <csignal>

#include <gtest/gtest.h>

#include "transcript.h"
#include "vidro_process.h"

namespace e2e {
namespace {

constexpr auto WAIT = std::chrono::seconds(60);
constexpr std::string_view LEGEND = "    A   B   C   D   E   F   G   H\n";

TEST(Signals, InterruptIsIgnoredInXboardMode) {
    const ScratchDir dir;
    VidroProcess vidro(dir);
    // The diagram of "dumpa" comes after "xboard" has been dealt with in full.
    ASSERT_TRUE(vidro.send("xboard\ndumpa\n"));
    ASSERT_TRUE(vidro.wait_for_output(LEGEND, WAIT));
    vidro.send_signal(SIGINT);
    ASSERT_TRUE(vidro.send("dumpa\nquit\n"));
    const RunResult r = vidro.finish();
    ASSERT_TRUE(r.exited) << "killed by signal " << r.term_signal;
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, std::string(BANNER) + "\n" + diagram(initial_position()) + diagram(initial_position()));
    EXPECT_EQ(r.log, std::string(LOG_SEPARATOR) + "xboard\ndumpa\ndumpa\nquit\n");
}

TEST(Signals, InterruptEndsTheProgramAtTheConsole) {
    const ScratchDir dir;
    VidroProcess vidro(dir);
    ASSERT_TRUE(vidro.send("visa\n"));
    ASSERT_TRUE(vidro.wait_for_output(LEGEND, WAIT));
    vidro.send_signal(SIGINT);
    const RunResult r = vidro.finish();
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(r.term_signal, SIGINT);
    EXPECT_FALSE(r.timed_out);
}

}  // namespace
}  // namespace e2e
