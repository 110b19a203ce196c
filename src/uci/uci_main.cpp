// vidro-uci: Vidro for the chess programs that speak UCI. It starts the
// engine, the program vidro beside this one, as a child process and
// translates between the interface on its standard input and output and the
// engine's xboard protocol (front.h says how).
//
// Two reader threads turn the interface's input and the engine's output into
// lines on one queue; the main thread takes them in order, with the front's
// deadline as the time limit of its wait, and does what the front says.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "uci/child_process.h"
#include "uci/front.h"

namespace {

enum class Source { GUI_LINE, GUI_END, ENGINE_LINE, ENGINE_END, SPARE_STARTED };

struct Event {
    Source source = Source::GUI_LINE;
    int generation = 0;  // ENGINE_...: which engine, counted from 1
    std::string text;
};

struct EventQueue {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Event> events;
};

void post(EventQueue& queue, Event event) {
    {
        const std::lock_guard lock(queue.mutex);
        queue.events.push_back(std::move(event));
    }
    queue.arrived.notify_one();
}

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Waits for the next event until deadline (-1: no limit); false when the
// deadline came first.
bool next_event(EventQueue& queue, std::int64_t deadline, Event& event) {
    std::unique_lock lock(queue.mutex);
    const auto ready = [&] { return !queue.events.empty(); };
    if (deadline < 0) {
        queue.arrived.wait(lock, ready);
    } else {
        const auto wait = std::chrono::milliseconds(std::max<std::int64_t>(0, deadline - now_ms()));
        if (!queue.arrived.wait_for(lock, wait, ready)) return false;
    }
    event = std::move(queue.events.front());
    queue.events.pop_front();
    return true;
}

// The longest line taken from the interface: a position of some 150,000
// moves. The rest of a longer line is dropped, so that no line, however
// long, is held whole.
constexpr std::size_t LONGEST_LINE = 1 << 20;

void read_interface(EventQueue& queue) {
    std::string line;
    std::streambuf& input = *std::cin.rdbuf();
    for (;;) {
        const int c = input.sbumpc();
        if (c == std::char_traits<char>::eof()) break;
        if (c == '\n') {
            post(queue, {Source::GUI_LINE, 0, std::move(line)});
            line.clear();
        } else if (line.size() < LONGEST_LINE) {
            line += static_cast<char>(c);
        }
    }
    if (!line.empty()) post(queue, {Source::GUI_LINE, 0, std::move(line)});
    post(queue, {Source::GUI_END, 0, ""});
}

// Cuts the engine's output into lines (the reading of a line drops the
// Windows engine's carriage return).
void read_engine(EventQueue& queue, ChildProcess child, int generation) {
    std::string partial;
    char buffer[4096];
    for (;;) {
        const std::size_t got = read_from_child(child, buffer, sizeof buffer);
        if (got == 0) break;
        partial.append(buffer, got);
        std::size_t end;
        while ((end = partial.find('\n')) != std::string::npos) {
            post(queue, {Source::ENGINE_LINE, generation, partial.substr(0, end)});
            partial.erase(0, end + 1);
        }
        // The engine's lines are short; a stream without an end of line is
        // not held whole.
        if (partial.size() > LONGEST_LINE) partial.clear();
    }
    post(queue, {Source::ENGINE_END, generation, ""});
}

struct Engine {
    ChildProcess child;
    std::thread reader;
    int generation = 0;
    bool running = false;
};

// A thread that ends a replaced engine, and whether it is done.
struct Retiring {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
};

// The engine that plays, and a spare one started ahead: a fresh engine is
// wanted right after a search was cut short, when the interface is waiting,
// and starting a program can take long (half a second under Wine, in the
// call that creates it). So the spare is started by a thread of its own,
// and only one program is ever being started at a time: on Windows a child
// inherits the handles that are inheritable while it is created, and must
// not get another child's pipes.
struct Engines {
    std::string program;
    std::string folder;  // where the engines run, "" the current one
    Engine current;
    Engine spare;
    int generations = 0;
    std::thread spare_starter;
    ChildProcess started_child;  // written by spare_starter, read once it is joined
    std::string start_error;
    std::vector<Retiring> retiring;  // each ends an engine that was replaced
};

// An engine whose output has ended gets this long to exit before it is
// ended; one told to quit at the end, less, so that the program ends within
// a tenth of a second.
constexpr int EXIT_WAIT_MS = 500;
constexpr int QUIT_WAIT_MS = 40;

// The program ends this long after quit or the end of input at the latest.
// Ending the engines and leaving normally takes a few milliseconds, but
// under Wine the end of the program at times waits on a thread that never
// returns (about one quit in three right after a stop on a loaded machine,
// with no engine left running); engines still running then are ended with
// the program, by their death signal or their job.
constexpr int LEAVE_WITHIN_MS = 100;

void leave_at_the_latest_in(int ms) {
    std::thread([ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        std::_Exit(0);
    }).detach();
}

std::string end_engine(Engine& engine, int wait_ms) {
    if (!engine.running) return "not running";
    const std::string how = end_child(engine.child, wait_ms);
    if (engine.reader.joinable()) engine.reader.join();
    close_child_output(engine.child);
    engine.running = false;
    return how;
}

void begin_reading(Engines& engines, Engine& engine, const ChildProcess& child, EventQueue& queue) {
    engine.child = child;
    engine.generation = ++engines.generations;
    engine.running = true;
    engine.reader = std::thread(read_engine, std::ref(queue), engine.child, engine.generation);
}

// Ends the engine that plays in the background: ending a program and
// waiting for it can take long too (a third of a second under Wine).
// The threads that have done so are joined here, so that a long analysis,
// which replaces an engine at every stop, does not pile them up.
void retire_current(Engines& engines) {
    if (!engines.current.running) return;
    std::erase_if(engines.retiring, [](Retiring& r) {
        if (!r.done->load()) return false;
        r.thread.join();
        return true;
    });
    auto old = std::make_shared<Engine>(std::move(engines.current));
    engines.current = Engine{};
    auto done = std::make_shared<std::atomic<bool>>(false);
    engines.retiring.push_back({std::thread([old, done] {
                                    end_engine(*old, 0);
                                    done->store(true);
                                }),
                                done});
}

// Takes the spare from its starter thread, waiting for it if need be.
void collect_spare(Engines& engines, EventQueue& queue) {
    if (!engines.spare_starter.joinable()) return;
    engines.spare_starter.join();
    if (engines.start_error.empty()) begin_reading(engines, engines.spare, engines.started_child, queue);
}

void start_spare(Engines& engines, EventQueue& queue) {
    if (engines.spare.running || engines.spare_starter.joinable() || !engines.current.running) return;
    engines.spare_starter = std::thread([&engines, &queue] {
        engines.start_error = start_child(engines.program, engines.folder, engines.started_child);
        post(queue, {Source::SPARE_STARTED, 0, ""});
    });
}

// The spare becomes the engine that plays, or a new one is started; ""
// when one runs, else why not. Lines the spare printed before (its banner)
// count from then on, which does no harm.
std::string start_engine(Engines& engines, EventQueue& queue) {
    retire_current(engines);
    collect_spare(engines, queue);
    if (engines.spare.running) {
        std::swap(engines.current, engines.spare);
        return "";
    }
    ChildProcess child;
    const std::string error = start_child(engines.program, engines.folder, child);
    if (error.empty()) begin_reading(engines, engines.current, child, queue);
    return error;
}

void write_to_interface(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}

// Does what the front said; returns false once the program is to end.
bool carry_out(Front& front, FrontOutput& out, Engines& engines, EventQueue& queue) {
    for (;;) {
        write_to_interface(out.to_gui);
        if (out.start_engine) {
            const std::string error = start_engine(engines, queue);
            if (!error.empty()) {
                FrontOutput next;
                front_engine_gone(front, error, now_ms(), next);
                out = std::move(next);
                continue;
            }
        }
        Engine& engine = engines.current;
        for (const std::string& line : out.to_engine)
            if (engine.running) write_to_child(engine.child, line + "\n");
        if (out.quit) {
            leave_at_the_latest_in(LEAVE_WITHIN_MS);
            collect_spare(engines, queue);
            end_engine(engines.spare, 0);
            // A searching engine was not told to quit (it reads nothing
            // until its move): it is ended at once.
            const bool told_to_quit = !out.to_engine.empty() && out.to_engine.back() == "quit";
            end_engine(engine, told_to_quit ? QUIT_WAIT_MS : 0);
            for (Retiring& r : engines.retiring) r.thread.join();
            return false;
        }
        if (out.start_engine) start_spare(engines, queue);
        return true;
    }
}

}  // namespace

int main(int, char** argv) {
    prepare_for_children();
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    std::ios::sync_with_stdio(false);

    EventQueue queue;
    Engines engines;
    engines.program = engine_beside_this_program(argv[0]);
    engines.folder = engine_folder(engines.program);
    Front front;

    FrontOutput out;
    front_begin(front, now_ms(), out);
    bool running = carry_out(front, out, engines, queue);
    std::thread(read_interface, std::ref(queue)).detach();

    while (running) {
        Event event;
        FrontOutput next;
        if (!next_event(queue, front_deadline(front), event)) {
            front_tick(front, now_ms(), next);
        } else if (event.source == Source::GUI_LINE) {
            front_gui_line(front, event.text, now_ms(), next);
        } else if (event.source == Source::SPARE_STARTED) {
            collect_spare(engines, queue);
            continue;
        } else if (event.source == Source::GUI_END) {
            front_gui_closed(front, now_ms(), next);
        } else if (event.generation != engines.current.generation) {
            // From an engine already ended, or from the spare before it plays;
            // a spare that died is started again when it is wanted.
            if (event.source == Source::ENGINE_END && event.generation == engines.spare.generation)
                end_engine(engines.spare, 0);
            continue;
        } else if (event.source == Source::ENGINE_LINE) {
            front_engine_line(front, event.text, now_ms(), next);
        } else {
            const std::string how = end_engine(engines.current, EXIT_WAIT_MS);
            front_engine_gone(front, engines.program + " " + how, now_ms(), next);
        }
        running = carry_out(front, next, engines, queue);
    }
    std::fflush(stdout);
    // The reader of the interface may still wait in a read that nothing
    // will end: the program ends without waiting for it (its thread is
    // detached, and exit runs no destructor of main's).
    std::exit(0);
}
