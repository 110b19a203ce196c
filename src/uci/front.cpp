#include "uci/front.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "game/parse.h"
#include "game/timectrl.h"
#include "uci/engine_output.h"

namespace {

constexpr const char* ENGINE_NAME = "Vidro 0.25";
constexpr const char* ENGINE_AUTHOR = "the Vidro developers";

// The engine's first search of a growing series stops deepening after its
// first iteration: it is told that no time is left.
constexpr std::int64_t EMPTY_CLOCK = 0;
// The time for the move of the second search of a growing series; each
// further search gets four times as much.
constexpr std::int64_t FIRST_SHARE_MS = 20;
constexpr std::int64_t SHARE_GROWTH = 4;
// The most the engine's clock is set to: its clock counts milliseconds in
// an int.
constexpr std::int64_t LONGEST_CLOCK_MS = 2000000000;
// "go nodes N" is searched for the time the engine takes for about N nodes
// (it searches some million nodes a second here; it does not count them).
constexpr std::int64_t NODES_PER_MS = 1000;
// What a "go movetime" keeps back for the lines to reach the interface: 30
// ms, or a tenth of a shorter movetime.
constexpr std::int64_t MOVETIME_RESERVE_MS = 30;
// The most moves the engine is sent to reach a position along the one it
// stands on; further away it is set up with the position's FEN, one line.
constexpr std::size_t FEW_MOVES = 3;

void say(FrontOutput& out, std::string text) { out.to_gui.push_back("info string " + std::move(text)); }

void send(Front& front, FrontOutput& out, std::string line) {
    out.to_engine.push_back(std::move(line));
    front.engine_idle = false;
}

// An unknown word for the engine to answer: its answer comes after its
// answers to everything sent before.
void send_sync(Front& front, FrontOutput& out, Awaiting what, std::int64_t now) {
    front.sync_word = "vidro-uci-sync-" + std::to_string(++front.sync_count);
    front.sync_sent = now;
    front.awaiting = what;
    front.refusal.clear();
    send(front, out, front.sync_word);
}

void start_engine(Front& front, FrontOutput& out, std::int64_t now) {
    out.start_engine = true;
    out.to_engine.clear();
    front.engine_running = true;
    front.engine_failed = false;
    // A fresh engine stands on the initial position, a new game.
    front.engine_fen = write_fen(initial_position());
    front.engine_needs_new = false;
    front.go.engine_searching = false;
    send(front, out, "xboard");
    send_sync(front, out, Awaiting::START, now);
}

bool busy(const Front& front) { return front.awaiting != Awaiting::NOTHING; }

// The engine's history position of the next move.
int history_position(const Front& front) {
    const Position& p = front.position;
    return history_index_of_move(p.move_number, p.white_to_move ? WHITE : BLACK);
}

std::int64_t clamp_clock(std::int64_t ms) { return std::clamp<std::int64_t>(ms, -LONGEST_CLOCK_MS, LONGEST_CLOCK_MS); }

// A whole number of milliseconds since start, never negative.
std::int64_t since(std::int64_t start, std::int64_t now) { return std::max<std::int64_t>(0, now - start); }

// ------------------------------------------------------------ positions

// Where a position that stopped at a bad move stands, in words.
std::string after_moves(std::size_t count) {
    if (count == 0) return "at the start, before any move";
    if (count == 1) return "after the move before it";
    return "after the " + std::to_string(count) + " moves before it";
}

bool engine_set_up(const Front& front) { return !front.engine_needs_new && front.engine_fen == front.fens.back(); }

// Puts the engine in force mode on the position the interface asked for:
// the moves that lead there from the position the engine stands on, when
// it is one of the positions along them and few moves away, else the
// position's FEN. The first FEN of a start the interface gave is waited on,
// as the engine may refuse it; the positions after legal moves from a
// position it took it takes too.
void set_up_engine(Front& front, FrontOutput& out, std::int64_t now) {
    if (front.engine_needs_new) {
        send(front, out, "new");
        front.engine_fen = write_fen(initial_position());
        front.engine_needs_new = false;
    }
    const std::size_t length = front.fens.size();
    std::size_t known = length;
    for (std::size_t k = length; k-- > 0;) {
        if (front.fens[k] == front.engine_fen) {
            known = k;
            break;
        }
    }
    if (known < length && length - 1 - known <= FEW_MOVES) {
        send(front, out, "force");
        for (std::size_t i = known; i < front.moves.size(); ++i) send(front, out, front.moves[i]);
    } else {
        send(front, out, "setboard " + front.fens.back());
        if (front.verified_start != front.fens.front()) send_sync(front, out, Awaiting::SETUP, now);
    }
    front.engine_fen = front.fens.back();
}

void setup_answered(Front& front, FrontOutput& out) {
    if (front.refusal.empty()) {
        front.verified_start = front.fens.front();
        return;
    }
    front.playable = false;
    front.engine_fen.clear();
    say(out, "the engine cannot play the position " + front.fens.back() + " (" + front.refusal +
                 "); the next go answers bestmove 0000");
}

void handle_position(Front& front, const std::vector<std::string_view>& words, std::int64_t now, FrontOutput& out) {
    const PositionRequest request = read_position(words);
    if (!request.well_formed) {
        front.playable = false;
        say(out, "malformed position command (" + request.problem + "); the next go answers bestmove 0000");
        return;
    }
    Position p;
    std::string problem;
    if (!read_fen(request.fen, p, problem)) {
        front.playable = false;
        say(out, "the FEN " + request.fen + " is not one (" + problem + "); the next go answers bestmove 0000");
        return;
    }
    front.playable = true;
    front.moves.clear();
    front.fens.assign(1, write_fen(p));
    for (const std::string& text : request.moves) {
        const std::string move = engine_move_text(text);
        if (!is_legal(p, move)) {
            say(out, "\"" + text + "\" is not a legal move here; the position stands " +
                         after_moves(front.moves.size()));
            break;
        }
        make_move(p, move);
        front.moves.push_back(move);
        front.fens.push_back(write_fen(p));
    }
    front.position = p;
    set_up_engine(front, out, now);
}

// ------------------------------------------------------------ searches

void start_search(Front& front, std::int64_t own_ms, std::int64_t now, FrontOutput& out) {
    GoState& go = front.go;
    if (!engine_set_up(front)) set_up_engine(front, out, now);
    const std::int64_t opp_ms = go.mode == GoMode::CLOCK ? go.opponent_clock : own_ms;
    send(front, out, "time " + std::to_string(clamp_clock(own_ms) / 10));
    send(front, out, "otim " + std::to_string(clamp_clock(opp_ms) / 10));
    send(front, out, "go");
    go.engine_searching = true;
}

// The engine's clock that makes its time for this move about share_ms: the
// engine shares its clock among time_divisor moves.
std::int64_t clock_for_share(const Front& front, std::int64_t share_ms) {
    return clamp_clock(share_ms * time_divisor(history_position(front)));
}

// Answers the go: the move of the last finished search; when none has
// finished (the engine ended, or did not answer in time), a legal move of
// the position, said so; 0000 in a position without one.
void finish_go(Front& front, FrontOutput& out, std::int64_t now) {
    GoState& go = front.go;
    std::string move = go.best.have ? go.best.move : "";
    if (move.empty() && !go.no_move) {
        const std::vector<std::string> legal = legal_moves(front.position);
        if (!legal.empty()) {
            move = legal.front();
            say(out, "no move of the engine is at hand; " + move + " is a legal move");
        }
    }
    out.to_gui.push_back("bestmove " + (move.empty() ? std::string("0000") : move));
    const bool cut_short = go.engine_searching;
    go = GoState{};
    // The engine reads nothing until its search ends: a fresh one takes its
    // place.
    if (cut_short) start_engine(front, out, now);
}

void deepen_or_wait(Front& front, std::int64_t now, FrontOutput& out) {
    GoState& go = front.go;
    if (go.best.ply >= ENGINE_MAX_PLY) {
        // Nothing deeper to wait for: a movetime is answered now, an
        // analysis waits for "stop".
        if (go.mode == GoMode::MOVETIME) finish_go(front, out, now);
        return;
    }
    start_search(front, clock_for_share(front, go.next_share), now, out);
    go.next_share = std::min(go.next_share * SHARE_GROWTH, LONGEST_CLOCK_MS);
}

void start_clock_search(Front& front, std::int64_t now, FrontOutput& out) {
    front.go.clock_search = true;
    start_search(front, front.go.clock - since(front.go.started, now), now, out);
}

// A search has ended: answer, or start the next one.
void search_ended(Front& front, std::int64_t now, FrontOutput& out) {
    GoState& go = front.go;
    if (go.stop_requested) return finish_go(front, out, now);
    switch (go.mode) {
        case GoMode::CLOCK:
            if (go.clock_search) return finish_go(front, out, now);
            // A ponder search that ended after ponderhit: now the clock's.
            start_clock_search(front, now, out);
            return;
        case GoMode::DEPTH:
            if (go.best.ply >= go.target_ply) return finish_go(front, out, now);
            deepen_or_wait(front, now, out);
            return;
        case GoMode::MOVETIME:
        case GoMode::INFINITE:
        case GoMode::PONDER:
            // A movetime is answered at its deadline with the deepest
            // search finished by then.
            deepen_or_wait(front, now, out);
            return;
    }
}

// When the front answers a clock game's search that is still running: after
// nineteen twentieths of the clock less 30 ms, but never before half of it.
// The engine moves by nine tenths of it in any case; this is for the engine
// that does not.
std::int64_t clock_deadline(std::int64_t started, std::int64_t clock) {
    return started + std::max<std::int64_t>(clock / 2, clock - clock / 20 - 30);
}

std::int64_t movetime_reserve(std::int64_t movetime) { return std::min(MOVETIME_RESERVE_MS, movetime / 10); }

void set_deadline(Front& front) {
    GoState& go = front.go;
    switch (go.mode) {
        case GoMode::CLOCK: go.deadline = clock_deadline(go.started, go.clock); break;
        case GoMode::MOVETIME: go.deadline = go.started + go.movetime - movetime_reserve(go.movetime); break;
        default: go.deadline = -1; break;
    }
}

// A figure that is less than any search: the first finished search
// answers, with a word when the figure makes no sense.
GoMode least_search(GoState& go, FrontOutput& out, const char* name, std::int64_t figure) {
    if (figure < 0)
        say(out, std::string("go ") + name + " " + std::to_string(figure) +
                     " is less than nothing; the first finished search answers");
    go.target_ply = 1;
    return GoMode::DEPTH;
}

// The mode of a go without "ponder", and the words about what the engine
// cannot do as asked.
GoMode plain_mode(Front& front, const GoRequest& r, FrontOutput& out) {
    GoState& go = front.go;
    const bool white = front.position.white_to_move;
    const std::int64_t own = white ? r.wtime : r.btime;
    if (r.infinite) return GoMode::INFINITE;
    if (r.movetime != NOT_GIVEN) {
        if (r.movetime <= 0) return least_search(go, out, "movetime", r.movetime);
        go.movetime = r.movetime;
        return GoMode::MOVETIME;
    }
    if (r.depth != NOT_GIVEN || r.mate != NOT_GIVEN) {
        if (r.depth != NOT_GIVEN && r.depth < 0) return least_search(go, out, "depth", r.depth);
        if (r.mate != NOT_GIVEN && r.mate <= 0) return least_search(go, out, "mate", r.mate);
        // A mate in n moves is seen by a search of 2n plies.
        const std::int64_t plies = r.depth != NOT_GIVEN ? r.depth : 2 * r.mate;
        if (r.mate != NOT_GIVEN)
            say(out, "Vidro does not look for mates alone; go mate is searched as go depth " +
                         std::to_string(std::min<std::int64_t>(plies, ENGINE_MAX_PLY)));
        if (plies > ENGINE_MAX_PLY) say(out, "Vidro searches at most " + std::to_string(ENGINE_MAX_PLY) + " plies");
        go.target_ply = static_cast<int>(std::clamp<std::int64_t>(plies, 1, ENGINE_MAX_PLY));
        return GoMode::DEPTH;
    }
    if (r.nodes != NOT_GIVEN) {
        if (r.nodes <= 0) return least_search(go, out, "nodes", r.nodes);
        go.movetime = std::max<std::int64_t>(1, r.nodes / NODES_PER_MS);
        say(out, "Vidro does not count nodes; go nodes " + std::to_string(r.nodes) + " is searched as go movetime " +
                     std::to_string(go.movetime));
        return GoMode::MOVETIME;
    }
    if (own != NOT_GIVEN) {
        if (own <= 0) return least_search(go, out, white ? "wtime" : "btime", own);
        go.clock = own;
        const std::int64_t opp = white ? r.btime : r.wtime;
        go.opponent_clock = opp != NOT_GIVEN ? opp : own;
        if (!front.told_clock_rule && (r.winc > 0 || r.binc > 0 || r.movestogo != NOT_GIVEN)) {
            say(out, "Vidro shares the time left by its own rule; increments and movestogo are not counted");
            front.told_clock_rule = true;
        }
        return GoMode::CLOCK;
    }
    // A "go" whose words made no limit is not taken for analysis, which
    // would wait for a "stop" that the interface may never send: the first
    // finished search answers it.
    if (!r.problem.empty()) {
        go.target_ply = 1;
        return GoMode::DEPTH;
    }
    return GoMode::INFINITE;
}

bool analysing(const GoState& go) { return go.mode == GoMode::INFINITE || go.mode == GoMode::PONDER; }

void handle_go(Front& front, const std::vector<std::string_view>& words, std::int64_t arrived, std::int64_t now,
               FrontOutput& out) {
    const GoRequest request = read_go(words);
    if (!request.problem.empty()) say(out, "in go: " + request.problem + ", left out");
    if (!front.playable || front.engine_failed) {
        if (front.engine_failed) say(out, "no engine to search with");
        out.to_gui.push_back("bestmove 0000");
        return;
    }
    if (request.searchmoves) say(out, "Vidro searches every move; searchmoves is left out");
    GoState& go = front.go;
    go = GoState{};
    go.active = true;
    go.request = request;
    go.started = arrived;
    go.next_share = FIRST_SHARE_MS;
    // A ponder search becomes the plain go at ponderhit, which works it out then.
    go.mode = request.ponder ? GoMode::PONDER : plain_mode(front, request, out);
    if (legal_moves(front.position).empty()) {
        // Mate or stalemate: an analysis waits for "stop" all the same.
        go.no_move = true;
        say(out, "the game in this position is over: no move");
        if (!analysing(go)) finish_go(front, out, now);
        return;
    }
    set_deadline(front);
    if (go.mode == GoMode::CLOCK) start_clock_search(front, now, out);
    else start_search(front, EMPTY_CLOCK, now, out);
}

void handle_stop(Front& front, std::int64_t now, FrontOutput& out) {
    GoState& go = front.go;
    if (!go.active) return;
    go.stop_requested = true;
    // The first search ends within milliseconds; until then there is no move.
    if (go.best.have || !go.engine_searching) finish_go(front, out, now);
}

void handle_ponderhit(Front& front, std::int64_t arrived, std::int64_t now, FrontOutput& out) {
    GoState& go = front.go;
    if (!go.active || go.mode != GoMode::PONDER) return;
    GoRequest request = go.request;
    request.ponder = false;
    go.mode = plain_mode(front, request, out);
    go.started = arrived;
    set_deadline(front);
    if (go.no_move) return finish_go(front, out, now);
    // The running search goes on; what follows it is the plain go's.
    if (!go.engine_searching) search_ended(front, now, out);
}

void tell_about_engine(FrontOutput& out) {
    out.to_gui.push_back(std::string("id name ") + ENGINE_NAME);
    out.to_gui.push_back(std::string("id author ") + ENGINE_AUTHOR);
    out.to_gui.push_back("uciok");
}

// ------------------------------------------------------------ the interface's lines

const std::string_view COMMANDS[] = {"uci",  "debug", "isready",   "setoption", "register", "ucinewgame",
                                     "position", "go", "stop", "ponderhit", "quit"};

bool is_command(std::string_view word) {
    return std::find(std::begin(COMMANDS), std::end(COMMANDS), word) != std::end(COMMANDS);
}

// The words of a line from its first command word on: UCI lets an engine
// skip words it does not know before the command.
std::vector<std::string_view> command_words(const std::string& line) {
    std::vector<std::string_view> words = split_words(line);
    const auto first = std::find_if(words.begin(), words.end(), is_command);
    words.erase(words.begin(), first);
    return words;
}

bool needs_engine(std::string_view command, const std::vector<std::string_view>& words, const Front& front) {
    if (command == "isready") return true;
    if (command == "position") return read_position(words).well_formed;
    if (command == "go") return front.playable;
    return false;
}

// Handles one line with the engine free to take commands (or known not to
// start).
void handle_line(Front& front, const std::vector<std::string_view>& words, std::int64_t arrived, std::int64_t now,
                 FrontOutput& out) {
    const std::string_view command = words.front();
    if (command == "uci") {
        tell_about_engine(out);
    } else if (command == "isready") {
        // An engine that has answered everything sent to it is ready as it
        // is: only one that may still be at work is asked.
        if (front.engine_running && !front.engine_idle) send_sync(front, out, Awaiting::READY, now);
        else out.to_gui.push_back("readyok");
    } else if (command == "setoption") {
        say(out, "Vidro has no options");
    } else if (command == "ucinewgame") {
        front.engine_needs_new = true;
        front.told_clock_rule = false;
    } else if (command == "position") {
        if (front.engine_failed && read_position(words).well_formed) {
            front.playable = false;
            say(out, "no engine to play the position");
            return;
        }
        handle_position(front, words, now, out);
    } else if (command == "go") {
        handle_go(front, words, arrived, now, out);
    }
    // "debug", "register", "stop" and "ponderhit" outside a search: nothing to do.
}

// Handles the waiting lines for as long as the engine lets it.
void drain(Front& front, std::int64_t now, FrontOutput& out) {
    while (!front.pending.empty() && !busy(front)) {
        const PendingLine line = front.pending.front();
        const std::vector<std::string_view> words = command_words(line.text);
        if (words.empty()) {
            front.pending.pop_front();
            continue;
        }
        const std::string_view command = words.front();
        if (command == "quit") {
            // A "stop" before it is answered first: that takes until the
            // first search of the go has ended, a few milliseconds.
            if (front.go.active && front.go.stop_requested) return;
            // Everything before it has been answered; a search that runs is
            // ended with the engine.
            if (front.engine_running && !front.go.engine_searching) send(front, out, "quit");
            front.pending.clear();
            out.quit = true;
            return;
        }
        if (front.go.active) {
            if (command == "isready") {
                out.to_gui.push_back("readyok");
            } else if (command == "stop") {
                handle_stop(front, now, out);
            } else if (command == "ponderhit") {
                handle_ponderhit(front, line.arrived, now, out);
            } else if (command == "position" || command == "go" || command == "ucinewgame") {
                // A new task while one runs: the running one is answered first.
                handle_stop(front, now, out);
                if (front.go.active) return;  // answered once its first search ends
                continue;
            } else if (command == "uci") {
                tell_about_engine(out);
            }
            front.pending.pop_front();
            continue;
        }
        if (needs_engine(command, words, front) && !front.engine_running && !front.engine_failed) {
            start_engine(front, out, now);
            return;
        }
        // A go waits for the engine to stand on its position (a fresh engine
        // is set up anew, the whole position, before it searches).
        if (command == "go" && front.playable && front.engine_running && !engine_set_up(front)) {
            set_up_engine(front, out, now);
            if (busy(front)) return;
        }
        front.pending.pop_front();
        handle_line(front, words, line.arrived, now, out);
        // A failed start is tried again by the next command that needs it.
        if (command == "isready" || command == "position" || command == "go") front.engine_failed = false;
    }
}

// The engine has gone, or is given up: what waited on it is answered.
void lose_engine(Front& front, std::int64_t now, FrontOutput& out) {
    front.engine_running = false;
    if (front.awaiting == Awaiting::READY) out.to_gui.push_back("readyok");
    front.awaiting = Awaiting::NOTHING;
    front.sync_word.clear();
    front.engine_fen.clear();
    if (front.go.active) {
        front.go.engine_searching = false;
        finish_go(front, out, now);
    }
}

// How long the engine has to answer the awaited word.
std::int64_t answer_time(const Front& front) {
    return front.awaiting == Awaiting::START ? ENGINE_START_MS : ENGINE_ANSWER_MS;
}

void give_up_on(Front& front, std::int64_t now, FrontOutput& out) {
    const bool starting = front.awaiting == Awaiting::START;
    say(out, "the engine did not answer within " + std::to_string(answer_time(front) / 1000) + " s; " +
                 (starting ? "it is ended" : "it is ended and a fresh one takes its place"));
    lose_engine(front, now, out);
    // One that hangs as it starts is not started again until a command
    // needs it; the hung one is ended when one is started, or at the end.
    if (starting) front.engine_failed = true;
    else start_engine(front, out, now);
}

void push_line(Front& front, const std::string& line, std::int64_t now) {
    front.pending.push_back({line, now});
    const std::vector<std::string_view> words = command_words(line);
    if (!words.empty() && words.front() == "quit" && front.quit_by < 0) front.quit_by = now + QUIT_WITHIN_MS;
}

}  // namespace

void front_begin(Front& front, std::int64_t now, FrontOutput& out) {
    front.position = initial_position();
    front.fens.assign(1, write_fen(front.position));
    // The engine stands on the initial position as it starts.
    front.verified_start = front.fens.front();
    start_engine(front, out, now);
}

void front_gui_line(Front& front, const std::string& line, std::int64_t now, FrontOutput& out) {
    push_line(front, line, now);
    drain(front, now, out);
}

// A search that runs is answered as on "stop", then the program ends.
void front_gui_closed(Front& front, std::int64_t now, FrontOutput& out) {
    push_line(front, "stop", now);
    front_gui_line(front, "quit", now, out);
}

void front_engine_line(Front& front, const std::string& line, std::int64_t now, FrontOutput& out) {
    const EngineLine seen = read_engine_line(line, front.sync_word);
    GoState& go = front.go;
    switch (seen.kind) {
        case EngineLineKind::SYNC: {
            const Awaiting done = front.awaiting;
            front.awaiting = Awaiting::NOTHING;
            front.sync_word.clear();
            front.engine_idle = true;
            if (done == Awaiting::READY) out.to_gui.push_back("readyok");
            if (done == Awaiting::SETUP) setup_answered(front, out);
            break;
        }
        case EngineLineKind::REFUSAL:
            if (front.awaiting != Awaiting::NOTHING) front.refusal = line;
            // A refused line leaves the engine on a position that may not be
            // the one the front thinks: the next search sets it up anew.
            if (front.awaiting != Awaiting::START) front.engine_fen.clear();
            break;
        case EngineLineKind::VALUE:
            if (go.engine_searching) {
                go.value = seen.value;
                go.ply = seen.ply;
            }
            break;
        case EngineLineKind::MOVE:
            if (go.engine_searching) {
                // Nothing is sent during a search: the move answers all.
                go.engine_searching = false;
                front.engine_idle = true;
                if (is_legal(front.position, seen.move)) {
                    Position after = front.position;
                    make_move(after, seen.move);
                    front.engine_fen = write_fen(after);
                    go.best = {true, seen.move, go.ply};
                    // The engine does not say how many nodes it searched, so
                    // the count is 0; some interfaces (ChessX) show no line
                    // without one.
                    out.to_gui.push_back("info depth " + std::to_string(go.ply) + " score " +
                                         uci_score(go.value, go.ply) + " time " + std::to_string(since(go.started, now)) +
                                         " nodes 0 pv " + seen.move);
                } else {
                    front.engine_fen.clear();
                    say(out, "the engine's move " + seen.move + " is not legal in the position " +
                                 front.fens.back() + "; it is left out");
                }
                search_ended(front, now, out);
            }
            break;
        case EngineLineKind::NO_LEGAL_MOVE:
            if (go.engine_searching) {
                go.engine_searching = false;
                front.engine_idle = true;
                go.no_move = true;
                say(out, "the game in this position is over: no move");
                if (go.stop_requested || !analysing(go)) finish_go(front, out, now);
            }
            break;
        case EngineLineKind::OTHER: break;
    }
    drain(front, now, out);
}

void front_engine_gone(Front& front, const std::string& reason, std::int64_t now, FrontOutput& out) {
    const bool starting = front.awaiting == Awaiting::START;
    say(out, starting ? "could not start the engine: " + reason
                      : "the engine stopped (" + reason + "); a fresh one starts for the next command");
    lose_engine(front, now, out);
    front.engine_failed = starting;
    drain(front, now, out);
}

std::int64_t front_deadline(const Front& front) {
    std::int64_t first = front.go.active ? front.go.deadline : -1;
    const auto earlier = [&first](std::int64_t t) {
        if (t >= 0 && (first < 0 || t < first)) first = t;
    };
    if (front.awaiting != Awaiting::NOTHING) earlier(front.sync_sent + answer_time(front));
    earlier(front.quit_by);
    return first;
}

void front_tick(Front& front, std::int64_t now, FrontOutput& out) {
    GoState& go = front.go;
    if (front.quit_by >= 0 && now >= front.quit_by) {
        // The end came and the engine holds it up: what runs is answered,
        // and the engine is ended with the program.
        if (go.active) {
            go.engine_searching = false;
            finish_go(front, out, now);
        }
        front.pending.clear();
        out.quit = true;
        return;
    }
    if (front.awaiting != Awaiting::NOTHING && now >= front.sync_sent + answer_time(front)) give_up_on(front, now, out);
    if (go.active && go.deadline >= 0 && now >= go.deadline) {
        const bool again = go.stop_requested;
        go.deadline = -1;
        go.stop_requested = true;
        // A movetime whose first search has not ended (a fresh engine under
        // Wine can take longer than a short movetime) waits for its move, a
        // few milliseconds more, rather than play one not searched; an
        // engine that does not give it in time is given up on.
        if (go.mode == GoMode::MOVETIME && !go.best.have && go.engine_searching && !again)
            go.deadline = now + ENGINE_ANSWER_MS;
        else
            finish_go(front, out, now);
    }
    drain(front, now, out);
}
