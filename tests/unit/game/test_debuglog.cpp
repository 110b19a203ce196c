// The debug log: one line per call appended to "log.debug" in the working
// directory, the file reopened every time. Each test runs in a directory of
// its own and puts the working directory back afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/diverse.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class DebugLog : public testing::Test {
protected:
    void SetUp() override {
        saved_cwd_ = fs::current_path();
        dir_ = make_scratch_dir("vidro-debuglog-");
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(saved_cwd_);
        fs::remove_all(dir_);
    }
    std::string log_contents() const {
        std::ifstream in(dir_ / "log.debug");  // as text, as it is written
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path saved_cwd_;
    fs::path dir_;
};

}  // namespace

// Each entry is on disk as soon as the call returns; the text is written
// as it is, even when it looks like a format.
TEST_F(DebugLog, AppendsOneLinePerCall) {
    EXPECT_FALSE(fs::exists(dir_ / "log.debug"));
    struct Step {
        const char* text;
        const char* log_after;
    };
    const Step steps[] = {
        {"------------------------------", "------------------------------\n"},
        {"", "------------------------------\n\n"},
        {"Increasing size of game history.\n", "------------------------------\n\nIncreasing size of game history.\n\n"},
        {"output sent = 100% %s %d",
         "------------------------------\n\nIncreasing size of game history.\n\noutput sent = 100% %s %d\n"},
    };
    for (const Step& s : steps) {
        debuglog(s.text);
        EXPECT_EQ(log_contents(), s.log_after) << '"' << s.text << '"';
    }
}

// A second run adds to what the first left behind.
TEST_F(DebugLog, KeepsWhatIsAlreadyThere) {
    std::ofstream(dir_ / "log.debug") << "------------------------------\nxboard\n";
    debuglog("------------------------------");
    debuglog("xboard's move: e2e4");
    EXPECT_EQ(log_contents(),
              "------------------------------\nxboard\n------------------------------\nxboard's move: e2e4\n");
}

// A directory in the file's place makes the open fail (even for root): the
// entry is dropped with a message, and the next call tries again.
TEST_F(DebugLog, UnopenableFileIsReportedAndRetried) {
    fs::create_directory(dir_ / "log.debug");
    testing::internal::CaptureStderr();
    debuglog("lost entry");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not open log.debug\n");

    fs::remove(dir_ / "log.debug");
    testing::internal::CaptureStderr();
    debuglog("kept entry");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(log_contents(), "kept entry\n");
}
