// An interface writes its next line only after it has read the engine's
// answer to the last one, so every answer must reach the pipe as soon as it
// is written, not when the program ends. Each step here waits for its answer
// with the input still open, as an interface would.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "transcript.h"
#include "vidro_process.h"

namespace e2e {
namespace {

// Far longer than any answer takes, even the engine's move under the
// sanitizers (it thinks for a thirty-seventh of three seconds).
constexpr auto ANSWER_TIME = std::chrono::seconds(30);
constexpr std::string_view LEGEND = "    A   B   C   D   E   F   G   H\n";

TEST(TimelyAnswers, EachAnswerReachesThePipeBeforeTheNextLineIsWritten) {
    struct Step {
        const char* line;
        std::string answer;  // a text that first appears in the answer to line
    };
    const std::string help = help_text();
    const Step steps[] = {
        {"help\n", help.substr(help.size() - 20)},
        {"xboard\ndumpa\n", std::string(LEGEND)},
        {"new\ntime 300\notim 300\ne2e4\n", "\nmove "},
        {"draw\n", "offer draw\n"},  // the material is level after one move each
        {"foo\n", "Error (unknown command): foo\n"},
        {"e1e3\n", "Illegal move: e1e3\n"},
    };
    const ScratchDir dir;
    VidroProcess vidro(dir);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.line);
        ASSERT_TRUE(vidro.send(s.line));
        ASSERT_TRUE(vidro.wait_for_output(s.answer, ANSWER_TIME)) << "no answer while the input stays open";
    }
    ASSERT_TRUE(vidro.send("quit\n"));
    const RunResult r = vidro.finish();
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
}

}  // namespace
}  // namespace e2e
