// The UCI front's translator: UCI from the interface in, the engine's own
// xboard protocol out, and back. It makes no platform call: it is handed
// each line and the time, and says what to write where, when to start a
// fresh engine and when to look again at the clock. uci_main.cpp runs it
// against real pipes; the tests run it against scripts.
//
// The engine reads nothing while it searches, cannot be told a depth and can
// play only from the initial position. So every UCI search is built from
// whole engine searches: the engine is set up in force mode on the position
// (the moves it has not seen yet, or a new game and all of them), given a
// clock with "time" and "otim", and told "go"; its one "move" line ends the
// search. A search that must end early ends the engine: the front answers
// with the move of the last finished search and starts a fresh engine.
// Every "go" begins with a search on an empty clock, which the engine ends
// after its first iteration, a few milliseconds: from then on a move from a
// finished search is always at hand.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "uci/uci_command.h"

// What the driver is to do after a call, in this order: the lines to the
// interface, a fresh engine (the one running, if any, ended first), the
// lines to the engine, the end of the program.
struct FrontOutput {
    std::vector<std::string> to_gui;
    bool start_engine = false;
    std::vector<std::string> to_engine;
    bool quit = false;
};

// What the engine's answer to the awaited unknown word completes.
enum class Awaiting { NOTHING, START, READY, MOVE };

enum class GoMode { CLOCK, MOVETIME, DEPTH, INFINITE, PONDER };

struct FinishedSearch {
    bool have = false;
    std::string move;
    int ply = 0;
};

// One "go", from the command to its "bestmove".
struct GoState {
    bool active = false;
    GoMode mode = GoMode::INFINITE;
    GoRequest request;
    std::int64_t started = 0;   // when the go (or ponderhit) came, ms
    std::int64_t deadline = -1;  // when the front answers whatever runs, -1 none
    std::int64_t clock = 0;      // CLOCK: the side to move's time, ms
    std::int64_t opponent_clock = 0;
    std::int64_t movetime = 0;   // MOVETIME: the time for the move, ms
    int target_ply = 0;          // DEPTH
    std::int64_t next_share = 0;  // DEPTH, INFINITE: time for the move of the next search, ms
    int searches = 0;            // engine searches started
    bool engine_searching = false;
    int value = 0;               // the running search's value line
    int ply = 0;
    FinishedSearch best;         // the last finished search
    bool no_move = false;        // the engine has no move in this position
    bool stop_requested = false;
};

struct Front {
    // The engine.
    bool engine_running = false;
    bool engine_failed = false;  // the last start failed; the next command tries again
    Awaiting awaiting = Awaiting::NOTHING;
    std::string sync_word;  // the unknown word whose answer is awaited
    int sync_count = 0;
    bool refused = false;   // a refusal came before the awaited answer
    std::vector<std::string> engine_moves;  // the engine's game, from the initial position
    bool engine_needs_new = false;          // its game cannot be extended: "new" first

    // The position the interface asked for.
    bool playable = true;                 // false: the engine cannot play it
    std::vector<std::string> position;    // its moves, each accepted by the engine
    std::vector<std::string> unchecked;   // its moves still to be sent, in order
    std::string checking;                 // the move awaiting the engine's verdict
    std::vector<std::string> answered;    // the last go's position and its bestmove

    std::deque<std::string> pending;  // the interface's lines not yet handled
    GoState go;
    bool told_clock_rule = false;     // the once-a-game word about increments
};

// Starts the first engine. now: milliseconds on a steady clock.
void front_begin(Front& front, FrontOutput& out);

// A line from the interface.
void front_gui_line(Front& front, const std::string& line, std::int64_t now, FrontOutput& out);

// A line from the engine.
void front_engine_line(Front& front, const std::string& line, std::int64_t now, FrontOutput& out);

// The engine's output ended (it exited or crashed), or it could not be
// started; reason says how, in words ("/usr/games/vidro ended with status 1").
void front_engine_gone(Front& front, const std::string& reason, std::int64_t now, FrontOutput& out);

// The interface's input ended: a search that runs is answered as on "stop",
// and the program ends as on "quit".
void front_gui_closed(Front& front, std::int64_t now, FrontOutput& out);

// The time at which front_tick must be called, or -1.
std::int64_t front_deadline(const Front& front);
void front_tick(Front& front, std::int64_t now, FrontOutput& out);

// The deepest search the engine makes.
constexpr int ENGINE_MAX_PLY = 10;
