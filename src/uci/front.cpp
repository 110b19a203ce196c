#include "uci/front.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "game/parse.h"
#include "game/timectrl.h"
#include "uci/engine_output.h"
#include "uci/placement.h"

namespace {

constexpr const char* ENGINE_NAME = "Vidro 0.25";
constexpr const char* ENGINE_AUTHOR = "the Vidro developers";

// The engine's first search after a "go" stops deepening after its first
// iteration: it is told that no time is left.
constexpr std::int64_t EMPTY_CLOCK = 0;
// The time for the move of the second search of a deepening series; each
// further search gets four times as much.
constexpr std::int64_t FIRST_SHARE_MS = 20;
constexpr std::int64_t SHARE_GROWTH = 4;
// The most the engine's clock is set to: its clock counts milliseconds in
// an int.
constexpr std::int64_t LONGEST_CLOCK_MS = 2000000000;
// "go nodes N" is searched for the time the engine takes for about N nodes
// (it searches some million nodes a second here; it does not count them).
constexpr std::int64_t NODES_PER_MS = 1000;
// What a "go movetime" keeps back for the lines to reach the interface.
constexpr std::int64_t MOVETIME_RESERVE_MS = 30;

void say(FrontOutput& out, std::string text) { out.to_gui.push_back("info string " + std::move(text)); }

void send(FrontOutput& out, std::string line) { out.to_engine.push_back(std::move(line)); }

// An unknown word for the engine to answer: its answer comes after its
// answers to everything sent before.
void send_sync(Front& front, FrontOutput& out, Awaiting what) {
    front.sync_word = "vidro-uci-sync-" + std::to_string(++front.sync_count);
    front.awaiting = what;
    front.refused = false;
    send(out, front.sync_word);
}

void start_engine(Front& front, FrontOutput& out) {
    out.start_engine = true;
    out.to_engine.clear();
    front.engine_running = true;
    front.engine_failed = false;
    front.engine_moves.clear();
    front.engine_needs_new = false;
    front.go.engine_searching = false;
    send(out, "xboard");
    send_sync(front, out, Awaiting::START);
}

bool busy(const Front& front) { return front.awaiting != Awaiting::NOTHING; }

// The engine's history position of the next move.
int history_position(const Front& front) { return HISTORY_START + static_cast<int>(front.position.size()); }

bool white_to_move(const Front& front) { return front.position.size() % 2 == 0; }

std::int64_t clamp_clock(std::int64_t ms) { return std::clamp<std::int64_t>(ms, -LONGEST_CLOCK_MS, LONGEST_CLOCK_MS); }

// ------------------------------------------------------------ positions

// Sends the next unchecked move, with the word whose answer says whether the
// engine took it.
void check_next_move(Front& front, FrontOutput& out) {
    if (front.unchecked.empty()) {
        front.position = front.engine_moves;
        return;
    }
    front.checking = front.unchecked.front();
    front.unchecked.erase(front.unchecked.begin());
    send(out, front.checking);
    send_sync(front, out, Awaiting::MOVE);
}

// Where a position that stopped at a bad move stands, in words.
std::string after_moves(std::size_t count) {
    if (count == 0) return "at the start, before any move";
    if (count == 1) return "after the move before it";
    return "after the " + std::to_string(count) + " moves before it";
}

void move_checked(Front& front, FrontOutput& out) {
    if (front.refused) {
        say(out, "the engine refused the move " + front.checking + " (illegal here); the position stands " +
                     after_moves(front.engine_moves.size()));
        front.unchecked.clear();
    } else {
        front.engine_moves.push_back(front.checking);
    }
    front.checking.clear();
    check_next_move(front, out);
}

bool extends(const std::vector<std::string>& longer, const std::vector<std::string>& shorter) {
    return longer.size() >= shorter.size() && std::equal(shorter.begin(), shorter.end(), longer.begin());
}

// Puts the engine's game in force mode on the moves, sending only what it
// has not seen when they extend its game; unchecked moves are sent one at a
// time, each with its check, known ones all at once.
void set_up_engine(Front& front, FrontOutput& out, const std::vector<std::string>& moves, bool checked) {
    std::size_t known = 0;
    if (!front.engine_needs_new && extends(moves, front.engine_moves)) {
        send(out, "force");
        known = front.engine_moves.size();
    } else {
        send(out, "new");
        send(out, "force");
        front.engine_moves.clear();
        front.engine_needs_new = false;
    }
    if (checked) {
        for (std::size_t i = known; i < moves.size(); ++i) send(out, moves[i]);
        front.engine_moves = moves;
    } else {
        front.unchecked.assign(moves.begin() + static_cast<std::ptrdiff_t>(known), moves.end());
        check_next_move(front, out);
    }
}

// Whether the FEN's position (wanted, and the side to move) is the position
// after the first length moves of base, or that and one more move; if so,
// moves becomes those moves.
bool fen_follows(const std::vector<std::string>& base, std::size_t length, const Placement& known,
                 const Placement& wanted, bool white_to_move, std::vector<std::string>& moves) {
    const bool white_in_base = length % 2 == 0;
    std::string move;
    if (white_in_base == white_to_move) {
        if (known != wanted) return false;
    } else {
        move = move_between(known, wanted, white_in_base);
        if (move.empty()) return false;
    }
    moves.assign(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(length));
    if (!move.empty()) moves.push_back(move);
    return true;
}

// The moves from the initial position to a FEN's position, when it is a
// position of the game the front knows, or one move on from one: first the
// whole of the engine's game, of the last go's position with its bestmove
// (the engine may have been replaced since) and of the last position; then
// their earlier positions, the latest first, as an interface that steps
// back through the game sends them.
bool moves_to_fen(const Front& front, const std::string& fen, std::vector<std::string>& moves) {
    const std::vector<std::string_view> fields = split_words(fen);
    Placement wanted;
    if (fields.size() < 2 || !read_placement(fields[0], wanted) || (fields[1] != "w" && fields[1] != "b"))
        return false;
    const bool white_to_move = fields[1] == "w";
    const std::array<const std::vector<std::string>*, 3> bases{&front.engine_moves, &front.answered, &front.position};
    const std::array<std::vector<Placement>, 3> after{placements_along(*bases[0]), placements_along(*bases[1]),
                                                      placements_along(*bases[2])};
    for (std::size_t i = 0; i < bases.size(); ++i)
        if (fen_follows(*bases[i], bases[i]->size(), after[i].back(), wanted, white_to_move, moves)) return true;
    for (std::size_t i = 0; i < bases.size(); ++i)
        for (std::size_t length = bases[i]->size(); length-- > 0;)
            if (fen_follows(*bases[i], length, after[i][length], wanted, white_to_move, moves)) return true;
    return false;
}

void handle_position(Front& front, const std::vector<std::string_view>& words, FrontOutput& out) {
    const PositionRequest request = read_position(words);
    // A FEN is read against the positions known so far, the last one
    // among them, before the new position takes its place.
    std::vector<std::string> moves;
    const bool known = request.well_formed && (request.initial || moves_to_fen(front, request.fen, moves));
    front.position.clear();
    front.unchecked.clear();
    if (!request.well_formed) {
        front.playable = false;
        say(out, "malformed position command (" + request.problem + "); the next go answers bestmove 0000");
        return;
    }
    if (!known) {
        front.playable = false;
        say(out, "Vidro can only play from the initial position and the positions of the game it plays, not from " +
                     request.fen + "; the next go answers bestmove 0000");
        return;
    }
    front.playable = true;
    for (const std::string& text : request.moves) {
        if (!is_move_text(text)) {
            say(out, "\"" + text + "\" is not a move; the position stands " + after_moves(moves.size()));
            break;
        }
        moves.push_back(engine_move_text(text));
    }
    set_up_engine(front, out, moves, false);
}

// ------------------------------------------------------------ searches

void start_search(Front& front, std::int64_t own_ms, FrontOutput& out) {
    GoState& go = front.go;
    set_up_engine(front, out, front.position, true);
    const std::int64_t opp_ms = go.mode == GoMode::CLOCK ? go.opponent_clock : own_ms;
    send(out, "time " + std::to_string(clamp_clock(own_ms) / 10));
    send(out, "otim " + std::to_string(clamp_clock(opp_ms) / 10));
    send(out, "go");
    go.engine_searching = true;
    go.searches += 1;
}

// The engine's clock that makes its time for this move about share_ms: the
// engine shares its clock among time_divisor moves.
std::int64_t clock_for_share(const Front& front, std::int64_t share_ms) {
    return clamp_clock(share_ms * time_divisor(history_position(front)));
}

void finish_go(Front& front, FrontOutput& out) {
    GoState& go = front.go;
    front.answered = front.position;
    if (go.best.have) front.answered.push_back(go.best.move);
    out.to_gui.push_back("bestmove " + (go.best.have ? go.best.move : std::string("0000")));
    const bool cut_short = go.engine_searching;
    go = GoState{};
    // The engine reads nothing until its search ends: a fresh one takes its
    // place.
    if (cut_short) start_engine(front, out);
}

// A whole number of milliseconds since start, never negative.
std::int64_t since(std::int64_t start, std::int64_t now) { return std::max<std::int64_t>(0, now - start); }

void deepen_or_wait(Front& front, FrontOutput& out) {
    GoState& go = front.go;
    if (go.best.ply >= ENGINE_MAX_PLY) return;  // nothing deeper to wait for
    start_search(front, clock_for_share(front, go.next_share), out);
    go.next_share = std::min(go.next_share * SHARE_GROWTH, LONGEST_CLOCK_MS);
}

// A search has ended: answer, or start the next one.
void search_ended(Front& front, std::int64_t now, FrontOutput& out) {
    GoState& go = front.go;
    if (go.stop_requested) return finish_go(front, out);
    const bool analysing = go.mode == GoMode::INFINITE || go.mode == GoMode::PONDER;
    if (go.no_move) {
        if (!analysing) finish_go(front, out);
        return;  // analysis waits for "stop"
    }
    switch (go.mode) {
        case GoMode::CLOCK:
            if (go.searches > 1) return finish_go(front, out);
            start_search(front, go.clock - since(go.started, now), out);
            return;
        case GoMode::MOVETIME: {
            if (go.searches > 1) return finish_go(front, out);
            const std::int64_t left = go.movetime - MOVETIME_RESERVE_MS - since(go.started, now);
            if (left <= 0) return finish_go(front, out);
            start_search(front, clock_for_share(front, left), out);
            return;
        }
        case GoMode::DEPTH:
            if (go.best.ply >= go.target_ply) return finish_go(front, out);
            deepen_or_wait(front, out);
            return;
        case GoMode::INFINITE:
        case GoMode::PONDER:
            deepen_or_wait(front, out);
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

void set_deadline(Front& front) {
    GoState& go = front.go;
    switch (go.mode) {
        case GoMode::CLOCK: go.deadline = clock_deadline(go.started, go.clock); break;
        case GoMode::MOVETIME:
            go.deadline = go.started + std::max<std::int64_t>(0, go.movetime - MOVETIME_RESERVE_MS);
            break;
        default: go.deadline = -1; break;
    }
}

// The mode of a go without "ponder", and the words about what the engine
// cannot do as asked.
GoMode plain_mode(Front& front, const GoRequest& r, FrontOutput& out) {
    GoState& go = front.go;
    const bool white = white_to_move(front);
    const std::int64_t own = white ? r.wtime : r.btime;
    if (r.infinite) return GoMode::INFINITE;
    if (r.movetime != NOT_GIVEN) {
        go.movetime = std::max<std::int64_t>(0, r.movetime);
        return GoMode::MOVETIME;
    }
    if (r.depth != NOT_GIVEN || r.mate != NOT_GIVEN) {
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
        go.movetime = std::max<std::int64_t>(1, r.nodes / NODES_PER_MS);
        say(out, "Vidro does not count nodes; go nodes " + std::to_string(r.nodes) + " is searched as go movetime " +
                     std::to_string(go.movetime));
        return GoMode::MOVETIME;
    }
    if (own != NOT_GIVEN) {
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

void handle_go(Front& front, const std::vector<std::string_view>& words, std::int64_t now, FrontOutput& out) {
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
    go.started = now;
    go.next_share = FIRST_SHARE_MS;
    // A ponder search becomes the plain go at ponderhit, which works it out then.
    go.mode = request.ponder ? GoMode::PONDER : plain_mode(front, request, out);
    set_deadline(front);
    start_search(front, EMPTY_CLOCK, out);
}

void handle_stop(Front& front, FrontOutput& out) {
    GoState& go = front.go;
    if (!go.active) return;
    go.stop_requested = true;
    // The first search ends within milliseconds; until then there is no move.
    if (go.best.have || !go.engine_searching) finish_go(front, out);
}

void handle_ponderhit(Front& front, std::int64_t now, FrontOutput& out) {
    GoState& go = front.go;
    if (!go.active || go.mode != GoMode::PONDER) return;
    GoRequest request = go.request;
    request.ponder = false;
    go.mode = plain_mode(front, request, out);
    go.started = now;
    set_deadline(front);
    // The running search (the first one, or one on a growing clock) goes on;
    // what follows it is the plain go's.
    if (go.mode == GoMode::CLOCK || go.mode == GoMode::MOVETIME) go.searches = 1;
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
void handle_line(Front& front, const std::vector<std::string_view>& words, std::int64_t now, FrontOutput& out) {
    const std::string_view command = words.front();
    if (command == "uci") {
        tell_about_engine(out);
    } else if (command == "isready") {
        if (front.engine_running) send_sync(front, out, Awaiting::READY);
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
        handle_position(front, words, out);
    } else if (command == "go") {
        handle_go(front, words, now, out);
    }
    // "debug", "register", "stop" and "ponderhit" outside a search: nothing to do.
}

// Handles the waiting lines for as long as the engine lets it.
void drain(Front& front, std::int64_t now, FrontOutput& out) {
    while (!front.pending.empty() && !busy(front)) {
        const std::string line = front.pending.front();
        const std::vector<std::string_view> words = command_words(line);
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
            if (front.engine_running && !front.go.engine_searching) send(out, "quit");
            front.pending.clear();
            out.quit = true;
            return;
        }
        if (front.go.active) {
            if (command == "isready") {
                out.to_gui.push_back("readyok");
            } else if (command == "stop") {
                handle_stop(front, out);
            } else if (command == "ponderhit") {
                handle_ponderhit(front, now, out);
            } else if (command == "position" || command == "go" || command == "ucinewgame") {
                // A new task while one runs: the running one is answered first.
                handle_stop(front, out);
                if (front.go.active) return;  // answered once its first search ends
                continue;
            } else if (command == "uci") {
                tell_about_engine(out);
            }
            front.pending.pop_front();
            continue;
        }
        if (needs_engine(command, words, front) && !front.engine_running && !front.engine_failed) {
            start_engine(front, out);
            return;
        }
        front.pending.pop_front();
        handle_line(front, words, now, out);
        // A failed start is tried again by the next command that needs it.
        if (command == "isready" || command == "position" || command == "go") front.engine_failed = false;
    }
}

}  // namespace

void front_begin(Front& front, FrontOutput& out) { start_engine(front, out); }

void front_gui_line(Front& front, const std::string& line, std::int64_t now, FrontOutput& out) {
    front.pending.push_back(line);
    drain(front, now, out);
}

// A search that runs is answered as on "stop", then the program ends.
void front_gui_closed(Front& front, std::int64_t now, FrontOutput& out) {
    front.pending.push_back("stop");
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
            if (done == Awaiting::READY) out.to_gui.push_back("readyok");
            if (done == Awaiting::MOVE) move_checked(front, out);
            break;
        }
        case EngineLineKind::REFUSAL:
            if (front.awaiting == Awaiting::MOVE) front.refused = true;
            break;
        case EngineLineKind::VALUE:
            if (go.engine_searching) {
                go.value = seen.value;
                go.ply = seen.ply;
            }
            break;
        case EngineLineKind::MOVE:
            if (go.engine_searching) {
                go.engine_searching = false;
                front.engine_moves.push_back(seen.move);
                go.best = {true, seen.move, go.ply};
                // The engine does not say how many nodes it searched, so the
                // count is 0; some interfaces (ChessX) show no line without one.
                out.to_gui.push_back("info depth " + std::to_string(go.ply) + " score " + uci_score(go.value, go.ply) +
                                     " time " + std::to_string(since(go.started, now)) + " nodes 0 pv " + seen.move);
                search_ended(front, now, out);
            }
            break;
        case EngineLineKind::NO_LEGAL_MOVE:
            if (go.engine_searching) {
                go.engine_searching = false;
                go.no_move = true;
                say(out, "the game in this position is over: no move");
                search_ended(front, now, out);
            }
            break;
        case EngineLineKind::OTHER: break;
    }
    drain(front, now, out);
}

void front_engine_gone(Front& front, const std::string& reason, std::int64_t now, FrontOutput& out) {
    const bool starting = front.awaiting == Awaiting::START;
    front.engine_running = false;
    front.engine_failed = starting;
    say(out, starting ? "could not start the engine: " + reason
                      : "the engine stopped (" + reason + "); a fresh one starts for the next command");
    if (front.awaiting == Awaiting::READY) out.to_gui.push_back("readyok");
    if (front.awaiting == Awaiting::MOVE) {
        front.position = front.engine_moves;
        say(out, "the position stands after the " + std::to_string(front.position.size()) + " moves the engine took");
    }
    front.awaiting = Awaiting::NOTHING;
    front.sync_word.clear();
    front.unchecked.clear();
    front.engine_moves.clear();
    if (front.go.active) {
        front.go.engine_searching = false;
        finish_go(front, out);
    }
    drain(front, now, out);
}

std::int64_t front_deadline(const Front& front) { return front.go.active ? front.go.deadline : -1; }

void front_tick(Front& front, std::int64_t now, FrontOutput& out) {
    GoState& go = front.go;
    if (!go.active || go.deadline < 0 || now < go.deadline) return;
    go.deadline = -1;
    go.stop_requested = true;
    if (go.best.have) finish_go(front, out);
    drain(front, now, out);
}
