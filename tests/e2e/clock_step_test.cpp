// The calendar clock set back or forward while the engine thinks (by NTP, or
// by a user) must not change how long it thinks: the game clocks measure
// time on the steady clock. libfaketime moves the calendar of the program
// alone, from a file it reads at every clock reading, and leaves the steady
// clock as it is, as a real clock step does.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "transcript.h"
#include "vidro_process.h"

namespace e2e {
namespace {

// The calendar offset libfaketime applies, as its timestamp file says it.
void set_calendar_offset(const std::string& file, const char* offset) {
    std::ofstream out(file, std::ios::trunc);
    out << offset << "\n";
}

// The program's environment, for the children started in this test only.
class FakedCalendar {
public:
    explicit FakedCalendar(const std::string& file) {
        setenv("LD_PRELOAD", VIDRO_LIBFAKETIME, 1);
        setenv("FAKETIME_TIMESTAMP_FILE", file.c_str(), 1);
        setenv("FAKETIME_NO_CACHE", "1", 1);
        setenv("FAKETIME_DONT_FAKE_MONOTONIC", "1", 1);
        // The sanitizers' runtime wants to be the first library loaded; the
        // preloaded one comes before it, which is harmless here.
        const char* asan = std::getenv("ASAN_OPTIONS");
        asan_options_ = asan != nullptr ? asan : "";
        setenv("ASAN_OPTIONS", (asan_options_ + ":verify_asan_link_order=0").c_str(), 1);
    }
    ~FakedCalendar() {
        unsetenv("LD_PRELOAD");
        unsetenv("FAKETIME_TIMESTAMP_FILE");
        unsetenv("FAKETIME_NO_CACHE");
        unsetenv("FAKETIME_DONT_FAKE_MONOTONIC");
        setenv("ASAN_OPTIONS", asan_options_.c_str(), 1);
    }
    FakedCalendar(const FakedCalendar&) = delete;
    FakedCalendar& operator=(const FakedCalendar&) = delete;

private:
    std::string asan_options_;
};

// With a minute on the clock the first move has 1.6 s; the calendar is set
// back half a minute, or forward an hour, a tenth of a second into the
// search. The move comes in far less than the half minute, and every time
// the search printed is real time: never negative, never the hour.
TEST(ClockStep, CalendarStepDuringTheSearchChangesNothing) {
    if (!std::filesystem::is_regular_file(VIDRO_LIBFAKETIME)) {
        GTEST_SKIP() << "\nclock_step: skipped, no libfaketime (" VIDRO_LIBFAKETIME
                        "); as root: apt-get install libfaketime";
    }
    for (const char* step : {"-30", "+3600"}) {
        SCOPED_TRACE(std::string("calendar step ") + step + " s");
        const ScratchDir dir;
        const std::string offset_file = dir.file("calendar-offset");
        set_calendar_offset(offset_file, "+0");
        const FakedCalendar faked(offset_file);
        VidroProcess vidro(dir);
        ASSERT_TRUE(vidro.send("xboard\nnew\nlevel 40 1 0\ntime 6000\notim 6000\ne2e4\n"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        set_calendar_offset(offset_file, step);
        const bool moved = vidro.wait_for_output("\nmove ", std::chrono::seconds(20));
        ASSERT_TRUE(vidro.send("quit\n"));
        const RunResult r = vidro.finish();
        EXPECT_TRUE(moved) << r.out;
        EXPECT_EQ(r.exit_code, 0);

        const std::regex elapsed_line("time_elapsed = (-?[0-9]+)\n");
        int lines = 0;
        for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), elapsed_line); it != std::sregex_iterator();
             ++it, ++lines) {
            const int elapsed = std::stoi((*it)[1].str());
            EXPECT_GE(elapsed, 0);
            EXPECT_LT(elapsed, 20000);
        }
        EXPECT_GT(lines, 0) << r.out;
        EXPECT_EQ(r.log.find("Time guard"), std::string::npos) << r.log;
    }
}

}  // namespace
}  // namespace e2e
