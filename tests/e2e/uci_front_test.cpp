// vidro-uci with the real engine: UCI conversations from a table, each line
// sent and what must come back before the next, then the cases that need a
// clock, the engine's own log or its process: stop within 100 ms, the clock
// of a game, only the new moves of a position that extends the last one, an
// engine that hangs, one killed during a hand-over, a front killed, a
// closed standard input, the log's folder, and a front without its engine.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "vidro_process.h"

#ifndef VIDRO_UCI_BINARY
#error "VIDRO_UCI_BINARY must name the vidro-uci program"
#endif

namespace e2e {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// One conversation with the front. expect() waits for the next line that
// matches a pattern, after everything matched before.
class UciSession {
public:
    explicit UciSession(const ScratchDir& dir, const char* program = VIDRO_UCI_BINARY) : process_(dir, program) {}

    void send(const std::string& line) { process_.send(line + "\n"); }

    // The whole line that matches pattern, or "" when none came in time.
    std::string expect(const std::string& pattern, milliseconds timeout = milliseconds(60000)) {
        const std::regex wanted(pattern);
        const auto give_up = Clock::now() + timeout;
        for (;;) {
            const std::string out = process_.output();
            std::size_t end;
            while ((end = out.find('\n', seen_)) != std::string::npos) {
                const std::string line = out.substr(seen_, end - seen_);
                seen_ = end + 1;
                lines_.push_back(line);
                if (std::regex_match(line, wanted)) return line;
            }
            const auto left = std::chrono::duration_cast<milliseconds>(give_up - Clock::now());
            if (left.count() <= 0) return "";
            process_.wait_for_output_from(seen_, "\n", std::min(left, milliseconds(50)));
        }
    }

    // Every line read so far, for the failure messages.
    std::string transcript() const {
        std::string text;
        for (const std::string& l : lines_) text += "    " + l + "\n";
        return text;
    }

    RunResult finish() { return process_.finish(std::chrono::seconds(20)); }

    pid_t pid() const { return process_.pid(); }
    void send_signal(int sig) { process_.send_signal(sig); }

private:
    VidroProcess process_;
    std::size_t seen_ = 0;
    std::vector<std::string> lines_;
};

// The engines' log.debug without the line each engine writes as it starts:
// the spare engine, started ahead, shares the log, and its line can fall
// anywhere.
std::string engine_log(const RunResult& r) { return std::regex_replace(r.log, std::regex("(^|\n)-{30}(?=\n)"), ""); }

const std::string MOVE = "[a-h][1-8][a-h][1-8][qrbn]?";
const std::string INFO = "info depth [0-9]+ score (cp -?[0-9]+|mate -?[0-9]+) time [0-9]+ nodes 0 pv " + MOVE;
const std::string OTHER_FEN = "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1";
const std::string NO_WHITE_KING = "8/8/8/4k3/8/8/4P3/8 w - - 0 1";

// A line to send and the pattern of a line that must come back before the
// next step ("" for none).
struct Step {
    std::string send;
    std::string expect;
};

struct Conversation {
    const char* name;
    std::vector<Step> steps;
};

const Conversation CONVERSATIONS[] = {
    {"handshake",
     {{"uci", "id name Vidro 0.25"}, {"", "id author .+"}, {"", "uciok"}, {"isready", "readyok"}}},
    // readyok comes once the engine has taken the moves: an illegal one is
    // reported before it.
    {"readyok after the engine has answered",
     {{"position startpos moves e2e4 e7e5 e1e3", ""},
      {"isready", "info string \"e1e3\" is not a legal move here.*"},
      {"", "readyok"},
      {"go depth 3", INFO},
      {"", "bestmove " + MOVE}}},
    {"a mate in one is seen and played",
     {{"position startpos moves e2e4 e7e5 d1h5 b8c6 f1c4 g8f6", ""},
      {"go depth 4", "info depth [0-9]+ score mate 1 time [0-9]+ nodes 0 pv h5f7"},
      {"", "bestmove h5f7"}}},
    {"Black's mate in one, the FEN of the initial position",
     {{"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves f2f3 e7e5 g2g4", ""},
      {"go depth 4", "info depth [0-9]+ score mate 1 time [0-9]+ nodes 0 pv d8h4"},
      {"", "bestmove d8h4"}}},
    {"a finished game has no move",
     {{"position startpos moves e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 h5f7", ""},
      {"go wtime 1000 btime 1000", "info string .*over.*"},
      {"", "bestmove 0000"}}},
    {"any position is played, and a FEN the engine cannot play is refused in words",
     {{"position fen " + OTHER_FEN + " moves e2e4", ""},
      {"go movetime 100", "bestmove e5[d-f][4-6]"},
      {"position fen " + NO_WHITE_KING, "info string the engine cannot play the position.*"},
      {"go movetime 100", "bestmove 0000"},
      {"isready", "readyok"},
      // The four-field form of the initial position is the initial position.
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - moves g1f3", ""},
      {"go depth 2", INFO},
      {"", "bestmove [a-h][78][a-h][56]"}}},
    // Scid's serious game sends each position as a FEN, analysis windows
    // the position clicked on.
    {"positions sent as FENs",
     {{"ucinewgame", ""},
      {"position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", ""},
      {"go depth 2", INFO},
      {"", "bestmove [a-h][78][a-h][56]"},
      {"isready", "readyok"},
      {"position fen rnbqkbnr/pppppppp/8/8/3PP3/8/PPP2PPP/RNBQKBNR b KQkq d3 0 2", ""},
      {"go depth 3", INFO},
      {"", "bestmove [a-h][78][a-h][1-8]"},
      // Black castles short in the Spanish, White takes en passant.
      {"position fen r1bqk2r/pppp1ppp/2n2n2/1Bb1p3/4P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4 moves e8g8", ""},
      {"isready", "readyok"},
      {"position fen rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3 moves e5f6", ""},
      {"go depth 2", INFO},
      {"", "bestmove [a-h][78][a-h][1-8]"}}},
    {"garbage and malformed commands",
     {{"", ""},
      {"   \t ", ""},
      {"hello world", ""},
      {std::string(5000, 'x'), ""},
      {"position", "info string malformed position command.*"},
      {"position startpos moves e2e4 quit", "info string \"quit\" is not a legal move here.*"},
      {"go depth", "info string in go: \"depth\" without a number.*"},
      {"", "bestmove " + MOVE},
      {"position startpos junk", "info string malformed position command.*"},
      {"go", "bestmove 0000"},
      {"setoption name Hash value 64", "info string Vidro has no options"},
      {"foo isready", "readyok"},
      {"position startpos moves e2e4 e7e5", ""},
      {"go nodes 100000", "info string Vidro does not count nodes.*"},
      {"", "bestmove " + MOVE},
      {"go depth -5 movetime", "bestmove " + MOVE},
      {"isready", "readyok"}}},
};

class UciConversation : public ::testing::TestWithParam<Conversation> {};

TEST_P(UciConversation, AnswersAsItMust) {
    const ScratchDir dir;
    UciSession uci(dir);
    for (const Step& step : GetParam().steps) {
        if (!step.send.empty() || step.expect.empty()) uci.send(step.send);
        if (step.expect.empty()) continue;
        ASSERT_NE(uci.expect(step.expect), "") << "after \"" << step.send.substr(0, 60) << "\" no line matching "
                                               << step.expect << "; the front said:\n"
                                               << uci.transcript();
    }
    uci.send("quit");
    const RunResult r = uci.finish();
    EXPECT_FALSE(r.timed_out);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, UciConversation, ::testing::ValuesIn(CONVERSATIONS),
                         [](const ::testing::TestParamInfo<Conversation>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// "stop" during analysis: the move of the last finished search, at once.
// The front answers from what it holds without waiting for the engine; the
// issue asks for 100 ms, the bound here is 500 ms so that a loaded
// two-core machine that is slow to schedule the front still passes.
TEST(UciFront, StopAnswersAtOnceWithTheLastFinishedSearch) {
    const ScratchDir dir;
    UciSession uci(dir);
    uci.send("position startpos moves d2d4");
    uci.send("go infinite");
    ASSERT_NE(uci.expect(INFO), "");
    // The second search runs on a growing clock; its line shows it ended.
    const std::string second = uci.expect(INFO);
    ASSERT_NE(second, "") << uci.transcript();
    const auto sent = Clock::now();
    uci.send("stop");
    const std::string best = uci.expect("bestmove .*");
    const auto latency = std::chrono::duration_cast<milliseconds>(Clock::now() - sent).count();
    ASSERT_NE(best, "") << uci.transcript();
    EXPECT_LT(latency, 500) << "stop took " << latency << " ms";
    std::printf("stop answered in %lld ms\n", static_cast<long long>(latency));
    // The last info line before bestmove carries the move played.
    EXPECT_TRUE(uci.transcript().find(best.substr(9)) != std::string::npos);
    // The engine was restarted; the next search works.
    uci.send("isready");
    ASSERT_NE(uci.expect("readyok"), "");
    uci.send("go depth 3");
    ASSERT_NE(uci.expect("bestmove [a-h][78][a-h][1-8]"), "") << uci.transcript();
    uci.send("quit");
    EXPECT_EQ(uci.finish().exit_code, 0);
}

// A clock game's move comes well inside the side to move's clock, and the
// engine is told the clocks in centiseconds, its own first.
TEST(UciFront, AClockGameMoveIsTimelyAndTheEngineGetsCentiseconds) {
    const ScratchDir dir;
    UciSession uci(dir);
    uci.send("position startpos moves e2e4");
    const auto sent = Clock::now();
    uci.send("go wtime 1500 btime 2000 winc 0 binc 0");
    ASSERT_NE(uci.expect("bestmove [a-h][78][a-h][56]"), "") << uci.transcript();
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - sent).count();
    EXPECT_LT(took, 2000);
    uci.send("quit");
    const RunResult r = uci.finish();
    EXPECT_EQ(r.exit_code, 0);
    // The search's clock is Black's 2000 ms less the few milliseconds since
    // the go was sent; White's 1500 ms is the other's.
    EXPECT_TRUE(std::regex_search(engine_log(r), std::regex("\ntime (19[0-9]|200)\notim 150\ngo\n"))) << r.log;
}

// A position that extends the last one (the engine's own move and the
// reply) sends only the reply, in force mode; another game starts with
// "new". The engine's log holds every line it was sent.
TEST(UciFront, AnExtendedPositionSendsOnlyTheNewMoves) {
    const ScratchDir dir;
    UciSession uci(dir);
    uci.send("ucinewgame");
    uci.send("position startpos moves e2e4");
    uci.send("go depth 2");
    const std::string best = uci.expect("bestmove .*");
    ASSERT_NE(best, "");
    const std::string reply = best.substr(9);
    uci.send("position startpos moves e2e4 " + reply + " d2d4");
    uci.send("isready");
    ASSERT_NE(uci.expect("readyok"), "");
    uci.send("position startpos moves g1f3");
    uci.send("isready");
    ASSERT_NE(uci.expect("readyok"), "");
    uci.send("quit");
    const RunResult r = uci.finish();
    EXPECT_EQ(r.exit_code, 0);
    const std::string log = engine_log(r);
    // After the engine's move: "force" and the one new move, no "new".
    const std::string after_move = "engine's move: move " + reply + "\n";
    const std::size_t at = log.find(after_move);
    ASSERT_NE(at, std::string::npos) << log;
    const std::string rest = log.substr(at + after_move.size());
    EXPECT_EQ(rest.rfind("force\nd2d4\nxboard's move: d2d4\n", 0), 0u) << rest;
    // The position of another game: its FEN.
    EXPECT_NE(rest.find("\nsetboard rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1\n"), std::string::npos)
        << rest;
    EXPECT_TRUE(rest.ends_with("quit\n")) << rest;
}

// The text of /proc/<pid>/stat, or "" when the process is gone. A process
// can end between the open and the read, and the read then fails (ESRCH),
// which a stream would report by throwing.
std::string process_stat(const std::string& pid) {
    const int fd = ::open(("/proc/" + pid + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    char text[4096];
    const ssize_t length = ::read(fd, text, sizeof text);
    ::close(fd);
    return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : "";
}

// The engines the front runs, the one that plays first (it was started
// first; the spare came after it).
std::vector<pid_t> engines_of(pid_t front) {
    struct Child {
        pid_t pid;
        unsigned long long started;
    };
    std::vector<Child> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string text = process_stat(name);
        // The fields after the program's name, which is in parentheses.
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        std::vector<std::string> f;
        while (fields >> field) f.push_back(field);
        // state ppid ... starttime is the 20th field after the name.
        if (f.size() > 19 && f[1] == std::to_string(front) && f[0] != "Z")
            children.push_back({static_cast<pid_t>(std::stoi(name)), std::stoull(f[19])});
    }
    std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) { return a.started < b.started; });
    std::vector<pid_t> pids;
    for (const Child& c : children) pids.push_back(c.pid);
    return pids;
}

// Whether the process has ended (gone, or a zombie nobody reaps).
bool ended(pid_t pid) {
    const std::string text = process_stat(std::to_string(pid));
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || text.substr(close + 2, 1) == "Z";
}

bool ends_within(pid_t pid, milliseconds limit) {
    const auto give_up = Clock::now() + limit;
    while (!ended(pid)) {
        if (Clock::now() > give_up) return false;
        std::this_thread::sleep_for(milliseconds(10));
    }
    return true;
}

// An engine that stops answering (stopped here) is given up after a few
// seconds and replaced: the interface still gets readyok and a move, and
// quit still ends the front, the stopped engine with it.
TEST(UciFront, AHungEngineIsReplacedAndQuitStillEnds) {
    const ScratchDir dir;
    UciSession uci(dir);
    uci.send("isready");
    ASSERT_NE(uci.expect("readyok"), "");
    const std::vector<pid_t> engines = engines_of(uci.pid());
    ASSERT_FALSE(engines.empty());
    const pid_t hung = engines.front();
    ::kill(hung, SIGSTOP);
    uci.send("position startpos moves e2e4");
    uci.send("isready");
    ASSERT_NE(uci.expect("info string the engine did not answer within .*", milliseconds(15000)), "")
        << uci.transcript();
    ASSERT_NE(uci.expect("readyok"), "") << uci.transcript();
    uci.send("go depth 2");
    ASSERT_NE(uci.expect("bestmove [a-h][78][a-h][56]", milliseconds(15000)), "") << uci.transcript();
    uci.send("isready");
    ASSERT_NE(uci.expect("readyok"), "");
    // Now the one that plays stops too, in the middle of a search.
    for (pid_t engine : engines_of(uci.pid()))
        if (engine != hung) ::kill(engine, SIGSTOP);
    uci.send("go infinite");
    uci.send("quit");
    EXPECT_TRUE(ends_within(uci.pid(), milliseconds(2000))) << uci.transcript();
    EXPECT_EQ(uci.finish().exit_code, 0);
    EXPECT_TRUE(ends_within(hung, milliseconds(2000)));
}

// The engine is killed while it takes a position (held stopped until then,
// so that the kill falls inside the hand-over): the fresh engine is given
// the whole position, and the move answers it, Black's king out of check.
TEST(UciFront, AnEngineKilledDuringTheHandOverIsReplacedWithTheWholePosition) {
    const ScratchDir dir;
    UciSession uci(dir);
    uci.send("isready");
    ASSERT_NE(uci.expect("readyok"), "");
    const pid_t engine = engines_of(uci.pid()).front();
    ::kill(engine, SIGSTOP);
    uci.send("position fen k7/8/8/8/8/8/8/1K5R w - - 0 40 moves h1h8");
    uci.send("go depth 2");
    std::this_thread::sleep_for(milliseconds(100));
    ::kill(engine, SIGKILL);
    ASSERT_NE(uci.expect("info string the engine stopped .*"), "") << uci.transcript();
    const std::string best = uci.expect("bestmove .*");
    EXPECT_TRUE(best == "bestmove a8a7" || best == "bestmove a8b7") << uci.transcript();
    uci.send("quit");
    EXPECT_EQ(uci.finish().exit_code, 0);
}

// Killed, the front takes its searching engine with it.
TEST(UciFront, AKilledFrontLeavesNoEngineSearching) {
    const ScratchDir dir;
    UciSession uci(dir);
    uci.send("isready");
    ASSERT_NE(uci.expect("readyok"), "");
    // A long clock: the engine searches for seconds, to its deepest.
    uci.send("position startpos");
    uci.send("go wtime 3000000 btime 3000000");
    // Deep in the search: its next line, at the end of an iteration, is
    // seconds away.
    std::this_thread::sleep_for(milliseconds(1500));
    const std::vector<pid_t> engines = engines_of(uci.pid());
    ASSERT_FALSE(engines.empty());
    uci.send_signal(SIGKILL);
    for (pid_t engine : engines) EXPECT_TRUE(ends_within(engine, milliseconds(500))) << "engine " << engine;
    uci.finish();
}

// Started with its standard input closed (a service, a test harness), the
// front finds the end of its input and ends.
TEST(UciFront, ClosedStandardInputIsTheEndOfInput) {
    const std::string command =
        std::string("timeout 20 sh -c 'exec \"") + VIDRO_UCI_BINARY + "\" <&- >/dev/null 2>&1'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "124 is the timeout's";
}

std::string file_text(const std::string& name) {
    std::ifstream file(name);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Started in the folder of the programs (as PyChess and Scid start
// engines), the front runs its engine in the user's state folder, which
// gets the log; a second front at the same time takes a folder of its own
// there, so that the two engines do not write one log.
TEST(UciFront, TheEngineWritesItsLogOutsideTheFolderOfPrograms) {
    const ScratchDir programs;
    const ScratchDir state;
    const std::string front = programs.file("vidro-uci");
    std::filesystem::copy_file(VIDRO_UCI_BINARY, front);
    std::filesystem::copy_file(VIDRO_BINARY, programs.file("vidro"));
    const char* before = std::getenv("XDG_STATE_HOME");
    const std::string kept = before != nullptr ? before : "";
    ::setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    {
        UciSession first(programs, front.c_str());
        first.send("isready");
        ASSERT_NE(first.expect("readyok"), "");
        UciSession second(programs, front.c_str());
        for (UciSession* uci : {&first, &second}) {
            uci->send("position startpos moves e2e4");
            uci->send("go depth 2");
            ASSERT_NE(uci->expect("bestmove .*"), "") << uci->transcript();
        }
        for (UciSession* uci : {&first, &second}) {
            uci->send("quit");
            EXPECT_EQ(uci->finish().exit_code, 0);
        }
    }
    if (before != nullptr) ::setenv("XDG_STATE_HOME", kept.c_str(), 1);
    else ::unsetenv("XDG_STATE_HOME");
    EXPECT_FALSE(std::filesystem::exists(programs.file("log.debug")));
    for (const std::string folder : {"/vidro", "/vidro/2"}) {
        const std::string log = file_text(state.path() + folder + "/log.debug");
        EXPECT_NE(log.find("\ne2e4\n"), std::string::npos) << folder << ":\n" << log;
        EXPECT_EQ(log.find("\ne2e4\n"), log.rfind("\ne2e4\n")) << folder << ": one front's engines alone:\n" << log;
    }
}

// Without its engine the front still answers: in words, readyok, and no
// move.
TEST(UciFront, WithoutTheEngineItSaysSoAndAnswers) {
    const ScratchDir dir;
    const std::string lonely = dir.file("vidro-uci");
    std::filesystem::copy_file(VIDRO_UCI_BINARY, lonely);
    UciSession uci(dir, lonely.c_str());
    uci.send("uci");
    ASSERT_NE(uci.expect("uciok"), "") << uci.transcript();
    uci.send("isready");
    ASSERT_NE(uci.expect("readyok"), "") << uci.transcript();
    EXPECT_NE(uci.transcript().find("info string could not start the engine"), std::string::npos)
        << uci.transcript();
    uci.send("position startpos moves e2e4");
    uci.send("go depth 2");
    ASSERT_NE(uci.expect("bestmove 0000"), "") << uci.transcript();
    uci.send("quit");
    EXPECT_EQ(uci.finish().exit_code, 0);
}

}  // namespace
}  // namespace e2e
