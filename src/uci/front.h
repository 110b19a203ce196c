// The UCI front's translator: UCI from the interface in, the engine's own
// xboard protocol out, and back. It makes no platform call: it is handed
// each line and the time, and says what to write where, when to start a
// fresh engine and when to look again at the clock. uci_main.cpp runs it
// against real pipes; the tests run it against scripts.
//
// The engine reads nothing while it searches and cannot be told a depth.
// So every UCI search is built from whole engine searches: the engine is
// set up in force mode on the position (the moves it has not seen yet when
// they are few, else "setboard" with the position's FEN), given a clock
// with "time" and "otim", and told "go"; its one "move" line ends the
// search. A search that must end early ends the engine: the front answers
// with the move of the last finished search and starts a fresh engine. A
// clock game's go is one search on the clock; the other kinds begin with a
// search on an empty clock, which the engine ends after its first
// iteration, a few milliseconds, and go on with searches on growing clocks.
//
// The front keeps the position on a board of its own (position.h): it
// judges the interface's moves there and every move of the engine before it
// goes out, so that no move for another position ever reaches the
// interface.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "uci/position.h"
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
enum class Awaiting { NOTHING, START, READY, SETUP };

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
    std::int64_t started = 0;   // when the interface sent the go (or ponderhit), ms
    std::int64_t deadline = -1;  // when the front answers whatever runs, -1 none
    std::int64_t clock = 0;      // CLOCK: the side to move's time, ms
    std::int64_t opponent_clock = 0;
    std::int64_t movetime = 0;   // MOVETIME: the time for the move, ms
    int target_ply = 0;          // DEPTH
    std::int64_t next_share = 0;  // time for the move of the next growing search, ms
    bool clock_search = false;   // CLOCK: the search on the game's clock has started
    bool engine_searching = false;
    int value = 0;               // the running search's value line
    int ply = 0;
    FinishedSearch best;         // the last finished search
    bool no_move = false;        // the position has no legal move
    bool stop_requested = false;
};

// A line from the interface and when it came.
struct PendingLine {
    std::string text;
    std::int64_t arrived = 0;
};

struct Front {
    // The engine.
    bool engine_running = false;
    bool engine_failed = false;  // the last start failed; the next command tries again
    Awaiting awaiting = Awaiting::NOTHING;
    std::string sync_word;  // the unknown word whose answer is awaited
    std::int64_t sync_sent = 0;
    int sync_count = 0;
    std::string refusal;    // a refusal that came before the awaited answer
    bool engine_idle = false;  // it has answered everything it was sent
    std::string engine_fen;  // the position the engine stands on, "" when not known
    bool engine_needs_new = false;  // "ucinewgame": the engine starts a new game first

    // The position the interface asked for: a start, the moves from it and
    // the FEN of each position along them (fens[0] the start's).
    bool playable = true;
    std::vector<std::string> moves;
    std::vector<std::string> fens;
    Position position;            // the position after the moves
    std::string verified_start;   // a start the engine has taken a position of

    std::deque<PendingLine> pending;  // the interface's lines not yet handled
    std::int64_t quit_by = -1;        // quit or the end of input came: the program ends by then
    GoState go;
    bool told_clock_rule = false;     // the once-a-game word about increments
};

// Starts the first engine. now: milliseconds on a steady clock.
void front_begin(Front& front, std::int64_t now, FrontOutput& out);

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

// The time at which front_tick must be called, or -1: a search's deadline,
// the time an engine that does not answer is given up, the end of the
// program.
std::int64_t front_deadline(const Front& front);
void front_tick(Front& front, std::int64_t now, FrontOutput& out);

// The deepest search the engine makes.
constexpr int ENGINE_MAX_PLY = 10;
// An engine that has not answered the word it was sent for this long is
// taken for hung: it is ended and a fresh one takes its place.
constexpr std::int64_t ENGINE_ANSWER_MS = 5000;
// A starting engine gets longer: under Wine the first program can take
// seconds.
constexpr std::int64_t ENGINE_START_MS = 20000;
// After "quit" or the end of input the program ends within this, whatever
// the engine does.
constexpr std::int64_t QUIT_WITHIN_MS = 50;
