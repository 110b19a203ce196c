// The UCI front's translator without processes: the interface's lines and
// the engine's answers go in, the lines for both come out. What the engine
// is sent is checked here, line by line; tests/e2e/uci_front_test.cpp runs
// the same front against the real engine.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "uci/engine_output.h"
#include "uci/front.h"
#include "uci/position.h"
#include "uci/uci_command.h"

namespace {

using Lines = std::vector<std::string>;

// A mate found by a search of ply plies, the mated side to move at
// mated_at plies from the root, scores 999899 + (ply - mated_at).
TEST(UciScore, MateScoresBecomeMovesFromTheEnginesSide) {
    // The value is the engine's own score and ply the depth of the search that gave it. Both are
    // needed, because a mate score alone does not tell how far off the mate is: -999900 is mate in
    // 2 at ply 5 but mate in 1 at ply 3.
    struct Case {
        int value, ply;
        const char* score;
    };
    // 999901 at ply 5 is 2 above 999899, so the mated side is to move 5 - 2 = 3 plies from the
    // root; three plies are two moves of the winner, hence mate 2. -999902 at ply 5 is 3 above,
    // the mated side is the engine's own at ply 2, hence mate -1. The other values lie far below
    // the mate range and pass through unchanged as centipawns.
    const Case cases[] = {
        {999900, 2, "mate 1"},   {999903, 5, "mate 1"},   {999901, 5, "mate 2"},  {999899 + 1, 10, "mate 5"},
        {-999902, 5, "mate -1"}, {-999900, 5, "mate -2"}, {-999900, 3, "mate -1"}, {150, 6, "cp 150"},
        {-320, 4, "cp -320"},    {0, 2, "cp 0"},
    };
    // The rows share one check, so a failure prints the value and ply to tell which row it was.
    for (const Case& c : cases) EXPECT_EQ(uci_score(c.value, c.ply), c.score) << c.value << " at ply " << c.ply;
}

// Reading a position command is a matter of form alone. Whether the FEN makes sense or the moves
// are legal is settled later, on the front's board.
TEST(UciCommand, PositionsAndTheirMoves) {
    // The readers take a list of words and not the raw line, so every case goes through
    // split_words first, as words separated by any run of spaces.
    const auto position = [](const char* line) { return read_position(split_words(line)); };
    EXPECT_EQ(position("position startpos").fen, INITIAL_FEN);
    EXPECT_EQ(position("position startpos moves e2e4 e7e5").moves, (Lines{"e2e4", "e7e5"}));
    // The doubled and tripled spaces are deliberate: the FEN must come back with single spaces
    // between its six fields, and the word moves must end it instead of being taken into it.
    const PositionRequest fen = position("position  fen 8/8/8/4k3/8/8/4P3/4K3   w - - 0 1 moves e2e4 e5e4");
    EXPECT_TRUE(fen.well_formed);
    EXPECT_EQ(fen.fen, "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1");
    EXPECT_EQ(fen.moves, (Lines{"e2e4", "e5e4"}));
    // In turn: no kind of position, a FEN with no fields, moves without the word moves before
    // them, and a cut-off startpos. Each must be reported as badly formed, not read as the nearest
    // valid command.
    for (const char* bad : {"position", "position fen", "position startpos e2e4", "position start"})
        EXPECT_FALSE(position(bad).well_formed) << bad;
    // A promotion letter is accepted in either case here, since interfaces may send the upper
    // case.
    for (const char* text : {"e2e4", "e7e8q", "a7a8N"}) EXPECT_TRUE(is_move_text(text)) << text;
    // Only the shape counts: e2e9 leaves the board, e7e8k promotes to a king, e2e4e ends in a
    // letter that is no piece, and new is an engine command that must not pass for a move.
    for (const char* text : {"quit", "e2e9", "e7e8k", "e2e4e", "", "new"}) EXPECT_FALSE(is_move_text(text)) << text;
    // The engine is sent the lower-case letter, so a move's text goes through this conversion
    // before it is written out.
    EXPECT_EQ(engine_move_text("a7a8N"), "a7a8n");
}

TEST(UciCommand, GoLimits) {
    // The increments are given as well, and the empty problem below shows that they are no error
    // in the command.
    const GoRequest go = read_go(split_words("go wtime 300000 btime 299000 winc 2000 binc 2000 movestogo 40"));
    EXPECT_EQ(go.wtime, 300000);
    EXPECT_EQ(go.btime, 299000);
    EXPECT_EQ(go.movestogo, 40);
    EXPECT_TRUE(go.problem.empty());
    // The words after searchmoves are moves, not options, and must neither undo infinite nor hide
    // it.
    EXPECT_TRUE(read_go(split_words("go infinite searchmoves e2e4 d2d4")).infinite);
    // A figure that cannot be read leaves the field at NOT_GIVEN, so that it cannot be mistaken
    // for a real depth, and the reason goes into problem, checked next.
    EXPECT_EQ(read_go(split_words("go depth x")).depth, NOT_GIVEN);
    EXPECT_FALSE(read_go(split_words("go depth x")).problem.empty());
    // An unknown word after go is reported too, and not silently passed over.
    EXPECT_FALSE(read_go(split_words("go sideways")).problem.empty());
    // These are the two ends of the signed 64-bit range and 2 to the power 62. Later sums would
    // overflow on them: a mate figure is doubled into a depth, and 2 times 2^62 no longer fits;
    // nor does the negated lowest value. Clamping while reading keeps that arithmetic within
    // range.
    const GoRequest huge =
        read_go(split_words("go wtime 9223372036854775807 btime -9223372036854775808 mate 4611686018427387904"));
    EXPECT_EQ(huge.wtime, LARGEST_GO_FIGURE);
    // The clamp is symmetric and keeps the sign, so a clock that has run below zero still reads as
    // negative.
    EXPECT_EQ(huge.btime, -LARGEST_GO_FIGURE);
    EXPECT_EQ(huge.mate, LARGEST_GO_FIGURE);
}

// Drives a Front as the driver does; the engine's answers are given by hand.
struct Script {
    // The whole state of the translator, carried from call to call; a Script therefore stands for
    // one run of the program.
    Front front;
    // The time in milliseconds that is handed to each call. It moves only when a test adds to it,
    // so deadlines can be checked to the millisecond without sleeping.
    std::int64_t now = 1000;
    // Holds the result of the latest call. The methods return a reference to this one object, so
    // the next call overwrites what an earlier reference showed; check the lines before going on,
    // or copy them.
    FrontOutput out;

    // Starting the front leaves it waiting for the engine's first answer, so most tests call
    // sync() before anything else. Until then out holds what the start itself wrote.
    Script() { front_begin(front, now, out); }
    // The output is emptied before the call, since the front is handed an object to fill; without
    // this, lines of earlier calls would be compared again.
    FrontOutput& gui(const std::string& line) {
        out = {};
        front_gui_line(front, line, now, out);
        return out;
    }
    // Takes one line as the engine would print it, under the same time as the interface's lines,
    // so the order of calls alone decides which came first.
    FrontOutput& engine(const std::string& line) {
        out = {};
        front_engine_line(front, line, now, out);
        return out;
    }
    // Answers the unknown word the front is waiting on.
    FrontOutput& sync() { return engine(unknown_word_answer(front.sync_word)); }
    // Lets the front look at its deadlines at the present time. Adding to now does nothing by
    // itself: a deadline passes unnoticed until this or another call is made.
    FrontOutput& tick() {
        out = {};
        front_tick(front, now, out);
        return out;
    }
};


// The conversations below join these strings into their steps while the program starts, and
// objects in one source file are initialized in the order they are written. The strings must
// therefore stay above the table.
const std::string INITIAL = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// The square e3 is written after the double step although no black pawn can take there; the front
// writes it so, and the comparison is by exact text.
const std::string AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
// The single step e7e6 leaves no en passant square, and Black's move raises the move number to 2.
const std::string AFTER_E4_E6 = "rnbqkbnr/pppp1ppp/4p3/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";
// The half-move clock is 3: the two knight moves and the bishop move since the last pawn move.
// Black is to move at move 3, which is what makes the engine's share 35 moves and not the 37 of
// the first move.
const std::string SPANISH = "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3";
// SPANISH after a7a6: the pawn move sets the half-move clock back to 0, and White is to move at
// move 4.
const std::string SPANISH_A6 = "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4";
// White is mated here. It serves for a go that has no legal move to answer with.
const std::string FOOLS_MATE = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
// The form is right, so the front passes it on, and only the engine's refusal tells that it cannot
// be played. That is a different path from a FEN the front cannot read, which is not sent at all.
const std::string NO_BLACK_KING = "8/8/8/8/8/8/8/K7 w - - 0 1";

// One step of a scripted conversation, and every line the front must then
// write to the interface and to the engine. The step is "> line" from the
// interface, "< line" from the engine, "sync" (the engine answers the word
// the front waits on), "+N" (N ms pass, then the front looks at its
// deadline), "gone" (the engine's output ends) or "closed" (the
// interface's).
struct Step {
    // The first characters select the call, and the rest of the text is the line or the number of
    // milliseconds handed to it.
    std::string act;
    // The exact lines in their order. An empty list is a check too: the front must write nothing
    // to the interface at this step.
    Lines gui;
    // The same for the engine. When fresh is set, these lines belong to the new engine, which
    // begins with xboard and a new word to answer.
    Lines engine;
    bool fresh = false;  // a fresh engine is started
    // Set where the program must end with this step. The steps are filled in by position, so the
    // order of the fields must stay: a step that ends the program without a fresh engine has to
    // spell out false, true.
    bool quit = false;
};

// One run from a started engine on, with steps that depend on all those before them. What the
// engine holds matters: a move it has played is in its game, so another go on the same position
// needs a setboard first, while a next position that continues the game needs only the new moves.
struct Conversation {
    const char* name;
    // Many steps come in pairs around a deadline, such as +919 and then +1 for a clock of 1000:
    // the front must be silent a millisecond early and act on the millisecond. For a movetime the
    // part kept back is a tenth in the short cases (2 of 20, 5 of 50) and 30 in the long ones, so
    // 1000 is answered at 970, here 5 + 300 + 664 + 1.
    std::vector<Step> steps;
};

// Plays the steps on a front of its own and compares all four results after each one, so a line
// written too early fails at the step where it appears.
void run(const Conversation& c) {
    SCOPED_TRACE(c.name);
    Script s;
    // Answers the word sent at the start, so that the engine is ready. That uses up the first
    // numbered word, which is why the first one seen in the table ends in 2; a fresh engine
    // carries the count on and does not restart it.
    s.sync();
    for (const Step& step : c.steps) {
        // Together with the conversation's name this tells which step failed, since the checks
        // below are the same lines for all of them.
        SCOPED_TRACE(step.act);
        // The helpers of Script clear the output themselves, but the steps gone and closed call
        // the front directly and would otherwise add to the lines of the step before.
        s.out = {};
        // A search for the last occurrence that may start only at index 0 is a test for a prefix;
        // the two characters of it are then cut off.
        if (step.act.rfind("> ", 0) == 0) {
            s.gui(step.act.substr(2));
        } else if (step.act.rfind("< ", 0) == 0) {
            s.engine(step.act.substr(2));
        } else if (step.act == "sync") {
            s.sync();
        } else if (step.act[0] == '+') {
            // The time is moved first and the deadline looked at after, so +N means N ms have
            // fully passed. The number is read as a long long because one step passes 999999999969
            // ms, more than 32 bits hold.
            s.now += std::stoll(step.act.substr(1));
            s.tick();
        } else if (step.act == "gone") {
            // The reason is free text that the front repeats within its message to the interface,
            // so the expected lines contain it word for word.
            front_engine_gone(s.front, "vidro ended by signal 9", s.now, s.out);
        } else if (step.act == "closed") {
            front_gui_closed(s.front, s.now, s.out);
        } else {
            // A misspelt step must not pass as one that does nothing. FAIL returns from run, which
            // is possible only because run returns void; the rest of this conversation is skipped
            // and the next one still runs.
            FAIL() << "no such step";
        }
        // Failures here do not stop the conversation. After the first wrong step the later ones
        // may fail as a consequence, so read the earliest failure first.
        EXPECT_EQ(s.out.to_gui, step.gui);
        EXPECT_EQ(s.out.to_engine, step.engine);
        EXPECT_EQ(s.out.start_engine, step.fresh);
        EXPECT_EQ(s.out.quit, step.quit);
    }
}

// Each go mode with the engine's answers and the time they take: what the
// engine is sent, when the interface is answered and with what.
const Conversation CONVERSATIONS[] = {
    {"a clock game: one search on the clock, then only the new moves in force mode",
     {{"> position startpos moves e2e4", {}, {"force", "e2e4"}},
      // Black's clock in centiseconds, White's as the opponent's.
      {"> go wtime 60000 btime 50000", {}, {"time 5000", "otim 6000", "go"}},
      {"< Value = -12 (ply = 6)", {}, {}},
      {"+400", {}, {}},
      {"< move c7c5", {"info depth 6 score cp -12 time 400 nodes 0 pv c7c5", "bestmove c7c5"}, {}},
      // The engine's game holds its move: the next position sends the reply.
      {"> position startpos moves e2e4 c7c5 g1f3", {}, {"force", "g1f3"}},
      {"> ucinewgame", {}, {}},
      {"> position startpos moves d2d4", {}, {"new", "force", "d2d4"}}}},
    {"the clock of a go counts from when the interface sent it, while the engine takes a FEN",
     {{"> position fen " + SPANISH, {}, {"setboard " + SPANISH, "vidro-uci-sync-2"}},
      {"> go wtime 1000 btime 2000", {}, {}},
      {"+200", {}, {}},
      {"sync", {}, {"time 180", "otim 100", "go"}},
      {"< move a7a6", {"info depth 0 score cp 0 time 200 nodes 0 pv a7a6", "bestmove a7a6"}, {}},
      // At Black's third move the engine shares its clock among 35 moves:
      // 20 ms a move is a clock of 700.
      {"> go depth 3", {}, {"setboard " + SPANISH, "time 0", "otim 0", "go"}},
      {"< Value = 0 (ply = 2)", {}, {}},
      {"< move a7a6", {"info depth 2 score cp 0 time 0 nodes 0 pv a7a6"}, {"setboard " + SPANISH, "time 70", "otim 70", "go"}},
      {"< Value = 0 (ply = 4)", {}, {}},
      {"< move a7a6", {"info depth 4 score cp 0 time 0 nodes 0 pv a7a6", "bestmove a7a6"}, {}},
      // The engine's game holds its move: three more are sent.
      {"> position fen " + SPANISH + " moves a7a6 b5a4 g8f6 e1g1", {}, {"force", "b5a4", "g8f6", "e1g1"}},
      // A position farther from the engine's is set up by its FEN, from a
      // start the engine has taken positions of without waiting.
      {"> position fen " + SPANISH + " moves a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3", {},
       {"setboard r1bqk2r/2ppbppp/p1n2n2/1p2p3/4P3/1B3N2/PPPP1PPP/RNBQR1K1 b kq - 1 7"}}}},
    {"a clock search past its deadline is answered with a legal move and the engine replaced",
     {{"> position startpos", {}, {"force"}},
      // The deadline: 1000 less a twentieth and 30 ms.
      {"> go wtime 1000 btime 1000", {}, {"time 100", "otim 100", "go"}},
      {"+919", {}, {}},
      {"+1",
       {"info string no move of the engine is at hand; a2a3 is a legal move", "bestmove a2a3"},
       {"xboard", "vidro-uci-sync-2"},
       true},
      {"sync", {}, {}},
      {"> position startpos moves e2e4", {}, {"force", "e2e4"}}}},
    {"a short clock's deadline is half of it",
     {{"> position startpos", {}, {"force"}},
      {"> go wtime 40 btime 1000", {}, {"time 4", "otim 100", "go"}},
      {"+19", {}, {}},
      {"+1",
       {"info string no move of the engine is at hand; a2a3 is a legal move", "bestmove a2a3"},
       {"xboard", "vidro-uci-sync-2"},
       true}}},
    {"the largest figures: the longest clock the engine takes, a movetime's deadline a trillion ms on",
     {{"> position startpos", {}, {"force"}},
      {"> go wtime 9223372036854775807 btime 9223372036854775807", {}, {"time 200000000", "otim 200000000", "go"}},
      {"< move e2e4", {"info depth 0 score cp 0 time 0 nodes 0 pv e2e4", "bestmove e2e4"}, {}},
      {"> go movetime 9223372036854775807", {}, {"setboard " + INITIAL, "time 0", "otim 0", "go"}},
      {"< move e2e4", {"info depth 0 score cp 0 time 0 nodes 0 pv e2e4"}, {"setboard " + INITIAL, "time 74", "otim 74", "go"}},
      {"+999999999969", {}, {}},
      {"+1", {"bestmove e2e4"}, {"xboard", "vidro-uci-sync-2"}, true}}},
    {"promotion letters: the interface's upper case is the engine's lower case, the engine's is passed on",
     {{"> position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1", {}, {"setboard 4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "vidro-uci-sync-2"}},
      {"sync", {}, {}},
      {"> go depth 2", {}, {"time 0", "otim 0", "go"}},
      {"< Value = 900 (ply = 2)", {}, {}},
      {"< move a7a8q", {"info depth 2 score cp 900 time 0 nodes 0 pv a7a8q", "bestmove a7a8q"}, {}},
      {"> position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8N", {}, {"setboard N3k3/8/8/8/8/8/8/4K3 b - - 0 1"}},
      {"> position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1", {}, {"setboard 4k3/P7/8/8/8/8/8/4K3 w - - 0 1"}},
      // A promotion without its letter is no move.
      {"> go wtime 1000 btime 1000", {}, {"time 100", "otim 100", "go"}},
      {"< move a7a8",
       {"info string the engine's move a7a8 is not legal in the position 4k3/P7/8/8/8/8/8/4K3 w - - 0 1; it is left out",
        "info string no move of the engine is at hand; a7a8q is a legal move", "bestmove a7a8q"},
       {}}}},
    {"a movetime whose first search has not ended at the deadline waits for its move, not for ever",
     {// Answered at 18 ms: a tenth of a short movetime is kept back.
      {"> go movetime 20", {}, {"time 0", "otim 0", "go"}},
      {"+17", {}, {}},
      {"< move e2e4", {"info depth 0 score cp 0 time 17 nodes 0 pv e2e4"}, {"setboard " + INITIAL, "time 74", "otim 74", "go"}},
      {"+1", {"bestmove e2e4"}, {"xboard", "vidro-uci-sync-2"}, true},
      {"sync", {}, {}},
      {"> go movetime 20", {}, {"time 0", "otim 0", "go"}},
      {"+18", {}, {}},
      {"+12", {}, {}},
      {"< move d2d4", {"info depth 0 score cp 0 time 30 nodes 0 pv d2d4", "bestmove d2d4"}, {}},
      {"> go movetime 20", {}, {"setboard " + INITIAL, "time 0", "otim 0", "go"}},
      {"+18", {}, {}},
      {"+4999", {}, {}},
      {"+1",
       {"info string no move of the engine is at hand; a2a3 is a legal move", "bestmove a2a3"},
       {"xboard", "vidro-uci-sync-3"},
       true}}},
    {"go movetime deepens on growing clocks and is answered at its deadline",
     {{"> position startpos", {}, {"force"}},
      {"> go movetime 1000", {}, {"time 0", "otim 0", "go"}},
      {"< Value = 0 (ply = 2)", {}, {}},
      {"+5", {}, {}},
      // 20 ms a move, then 80, at the engine's 37 moves for the first one.
      {"< move e2e4", {"info depth 2 score cp 0 time 5 nodes 0 pv e2e4"}, {"setboard " + INITIAL, "time 74", "otim 74", "go"}},
      {"< Value = 10 (ply = 5)", {}, {}},
      {"+300", {}, {}},
      {"< move d2d4",
       {"info depth 5 score cp 10 time 305 nodes 0 pv d2d4"},
       {"setboard " + INITIAL, "time 296", "otim 296", "go"}},
      {"+664", {}, {}},
      {"+1", {"bestmove d2d4"}, {"xboard", "vidro-uci-sync-2"}, true}}},
    {"go depth waits for a search of that depth; beyond 10 plies it is 10",
     {{"> position startpos moves e2e4", {}, {"force", "e2e4"}},
      {"> go depth 3", {}, {"time 0", "otim 0", "go"}},
      {"< Value = 0 (ply = 2)", {}, {}},
      {"< move e7e5", {"info depth 2 score cp 0 time 0 nodes 0 pv e7e5"}, {"setboard " + AFTER_E4, "time 74", "otim 74", "go"}},
      {"< Value = 3 (ply = 4)", {}, {}},
      {"< move c7c5", {"info depth 4 score cp 3 time 0 nodes 0 pv c7c5", "bestmove c7c5"}, {}},
      {"> go depth 11 searchmoves e7e5 c7c5",
       {"info string Vidro searches every move; searchmoves is left out", "info string Vidro searches at most 10 plies"},
       {"setboard " + AFTER_E4, "time 0", "otim 0", "go"}},
      {"< Value = 7 (ply = 10)", {}, {}},
      {"< move g8f6", {"info depth 10 score cp 7 time 0 nodes 0 pv g8f6", "bestmove g8f6"}, {}}}},
    {"go mate is a depth of twice its moves, go nodes a movetime of a millisecond a thousand",
     {{"> position startpos", {}, {"force"}},
      {"> go mate 2",
       {"info string Vidro does not look for mates alone; go mate is searched as go depth 4"},
       {"time 0", "otim 0", "go"}},
      {"< Value = 0 (ply = 2)", {}, {}},
      {"< move e2e4", {"info depth 2 score cp 0 time 0 nodes 0 pv e2e4"}, {"setboard " + INITIAL, "time 74", "otim 74", "go"}},
      {"< Value = 20 (ply = 4)", {}, {}},
      {"< move d2d4", {"info depth 4 score cp 20 time 0 nodes 0 pv d2d4", "bestmove d2d4"}, {}},
      {"> go nodes 50000",
       {"info string Vidro does not count nodes; go nodes 50000 is searched as go movetime 50"},
       {"setboard " + INITIAL, "time 0", "otim 0", "go"}},
      {"< move e2e4", {"info depth 0 score cp 0 time 0 nodes 0 pv e2e4"}, {"setboard " + INITIAL, "time 74", "otim 74", "go"}},
      {"+44", {}, {}},
      {"+1", {"bestmove e2e4"}, {"xboard", "vidro-uci-sync-2"}, true}}},
    {"stop waits for the first search's move, then answers the last finished search",
     {{"> position startpos", {}, {"force"}},
      {"> go infinite", {}, {"time 0", "otim 0", "go"}},
      {"> stop", {}, {}},
      {"< Value = 0 (ply = 2)", {}, {}},
      {"< move g1f3", {"info depth 2 score cp 0 time 0 nodes 0 pv g1f3", "bestmove g1f3"}, {}},
      {"> go infinite", {}, {"setboard " + INITIAL, "time 0", "otim 0", "go"}},
      {"< move b1c3", {"info depth 0 score cp 0 time 0 nodes 0 pv b1c3"}, {"setboard " + INITIAL, "time 74", "otim 74", "go"}},
      {"> isready", {"readyok"}, {}},
      {"> uci", {"id name Vidro 0.25", "id author the Vidro developers", "uciok"}, {}},
      {"> stop", {"bestmove b1c3"}, {"xboard", "vidro-uci-sync-2"}, true},
      // Lines from then on wait for the fresh engine.
      {"> position startpos moves e2e4", {}, {}},
      {"sync", {}, {"force", "e2e4"}}}},
    {"a mated position: analysis waits for stop, a clock go is answered at once, both with no move",
     {{"> position startpos moves f2f3 e7e5 g2g4 d8h4", {}, {"setboard " + FOOLS_MATE}},
      {"> go infinite", {"info string the game in this position is over: no move"}, {}},
      {"> stop", {"bestmove 0000"}, {}},
      {"> go wtime 1000 btime 1000", {"info string the game in this position is over: no move", "bestmove 0000"}, {}},
      {"> go ponder wtime 1000 btime 1000", {"info string the game in this position is over: no move"}, {}},
      {"> ponderhit", {"bestmove 0000"}, {}}}},
    {"ponderhit turns the ponder search into the clock's, counted from the ponderhit",
     {{"> position startpos moves e2e4", {}, {"force", "e2e4"}},
      {"> go ponder wtime 10000 btime 10000", {}, {"time 0", "otim 0", "go"}},
      {"< move e7e5", {"info depth 0 score cp 0 time 0 nodes 0 pv e7e5"}, {"setboard " + AFTER_E4, "time 74", "otim 74", "go"}},
      {"+100", {}, {}},
      {"> ponderhit", {}, {}},
      {"+200", {}, {}},
      {"< move c7c5",
       {"info depth 0 score cp 0 time 200 nodes 0 pv c7c5"},
       {"setboard " + AFTER_E4, "time 980", "otim 1000", "go"}},
      {"< move d7d5", {"info depth 0 score cp 0 time 200 nodes 0 pv d7d5", "bestmove d7d5"}, {}},
      // The clock's deadline counts from the ponderhit: 9,470 ms after it.
      {"> go ponder wtime 10000 btime 10000", {}, {"setboard " + AFTER_E4, "time 0", "otim 0", "go"}},
      {"+100", {}, {}},
      {"> ponderhit", {}, {}},
      {"+9469", {}, {}},
      {"+1",
       {"info string no move of the engine is at hand; b8a6 is a legal move", "bestmove b8a6"},
       {"xboard", "vidro-uci-sync-2"},
       true}}},
    {"an illegal move of the interface ends its position there; one of the engine's is never passed on",
     {{"> position startpos moves e2e4 e7e6 e1e3 e8e7",
       {"info string \"e1e3\" is not a legal move here; the position stands after the 2 moves before it"},
       {"force", "e2e4", "e7e6"}},
      {"> go wtime 1000 btime 1000", {}, {"time 100", "otim 100", "go"}},
      {"< move e6e5",
       {"info string the engine's move e6e5 is not legal in the position " + AFTER_E4_E6 + "; it is left out",
        "info string no move of the engine is at hand; e4e5 is a legal move", "bestmove e4e5"},
       {}},
      // The engine is set up anew.
      {"> go wtime 1000 btime 1000", {}, {"setboard " + AFTER_E4_E6, "time 100", "otim 100", "go"}}}},
    {"an engine that ends during the hand-over: the fresh one gets the whole position before the go",
     {{"> position fen " + SPANISH + " moves a7a6", {}, {"setboard " + SPANISH_A6, "vidro-uci-sync-2"}},
      {"gone", {"info string the engine stopped (vidro ended by signal 9); a fresh one starts for the next command"}, {}},
      {"> go depth 1", {}, {"xboard", "vidro-uci-sync-3"}, true},
      {"sync", {}, {"setboard " + SPANISH_A6, "vidro-uci-sync-4"}},
      {"sync", {}, {"time 0", "otim 0", "go"}},
      {"< Value = 0 (ply = 2)", {}, {}},
      {"< move b5c6", {"info depth 2 score cp 0 time 0 nodes 0 pv b5c6", "bestmove b5c6"}, {}}}},
    {"an engine that does not answer is replaced; quit ends the program all the same",
     {// An engine that has answered all it was sent is ready at once.
      {"> isready", {"readyok"}, {}},
      {"> position startpos moves e2e4", {}, {"force", "e2e4"}},
      {"> isready", {}, {"vidro-uci-sync-2"}},
      {"+4999", {}, {}},
      {"+1",
       {"info string the engine did not answer within 5 s; it is ended and a fresh one takes its place", "readyok"},
       {"xboard", "vidro-uci-sync-3"},
       true},
      {"> quit", {}, {}},
      {"+49", {}, {}},
      {"+1", {}, {}, false, true}}},
    {"a position the engine refuses, or a FEN that is not one, is answered with no move",
     {{"> position fen " + NO_BLACK_KING, {}, {"setboard " + NO_BLACK_KING, "vidro-uci-sync-2"}},
      {"< tellusererror Illegal position: Black has no king", {}, {}},
      {"sync",
       {"info string the engine cannot play the position " + NO_BLACK_KING +
        " (tellusererror Illegal position: Black has no king); the next go answers bestmove 0000"},
       {}},
      {"> go depth 2", {"bestmove 0000"}, {}},
      {"> position fen 8/8/8 w - - 0 1",
       {"info string the FEN 8/8/8 w - - 0 1 is not one (the placement \"8/8/8\" is not eight ranks of eight "
        "squares); the next go answers bestmove 0000"},
       {}},
      {"> go depth 2", {"bestmove 0000"}, {}},
      {"> position startpos moves e2e4", {}, {"setboard " + AFTER_E4}}}},
    {"the end of input answers a running search, then both programs end",
     {{"> go infinite", {}, {"time 0", "otim 0", "go"}},
      {"closed", {}, {}},
      {"< move d2d4", {"info depth 0 score cp 0 time 0 nodes 0 pv d2d4", "bestmove d2d4"}, {"quit"}, false, true}}},
    {"quit ends both", {{"> quit", {}, {"quit"}, false, true}}},
    {"a move the engine refuses leaves its position unknown: the next search sets it up anew",
     {{"> position startpos moves e2e4", {}, {"force", "e2e4"}},
      {"< Illegal move: e2e4", {}, {}},
      {"> go depth 1", {}, {"setboard " + AFTER_E4, "time 0", "otim 0", "go"}}}},
    {"a movetime search that reaches the engine's 10 plies is answered at once",
     {{"> go movetime 5000", {}, {"time 0", "otim 0", "go"}},
      {"< Value = 5 (ply = 10)", {}, {}},
      {"< move e2e4", {"info depth 10 score cp 5 time 0 nodes 0 pv e2e4", "bestmove e2e4"}, {}}}},
    {"an analysis that reaches the engine's 10 plies searches no deeper and still waits for stop",
     {{"> go infinite", {}, {"time 0", "otim 0", "go"}},
      {"< Value = 5 (ply = 10)", {}, {}},
      {"< move e2e4", {"info depth 10 score cp 5 time 0 nodes 0 pv e2e4"}, {}},
      {"+60000", {}, {}},
      {"> stop", {"bestmove e2e4"}, {}}}},
    {"an engine that finds no move where the front sees one: stop answers no move",
     {{"> go infinite", {}, {"time 0", "otim 0", "go"}},
      {"> stop", {}, {}},
      {"< ERROR, NO LEGAL MOVE FOUND!", {"info string the game in this position is over: no move", "bestmove 0000"}, {}}}},
    {"the word about increments comes once a game",
     {{"> go wtime 1000 btime 1000 winc 100 binc 100",
       {"info string Vidro shares the time left by its own rule; increments and movestogo are not counted"},
       {"time 100", "otim 100", "go"}},
      {"< move e2e4", {"info depth 0 score cp 0 time 0 nodes 0 pv e2e4", "bestmove e2e4"}, {}},
      {"> go wtime 1000 btime 1000 movestogo 20", {}, {"setboard " + INITIAL, "time 100", "otim 100", "go"}},
      {"< move e2e4", {"info depth 0 score cp 0 time 0 nodes 0 pv e2e4", "bestmove e2e4"}, {}},
      {"> ucinewgame", {}, {}},
      {"> go wtime 1000 btime 1000 winc 100 binc 100",
       {"info string Vidro shares the time left by its own rule; increments and movestogo are not counted"},
       {"new", "force", "time 100", "otim 100", "go"}}}},
};

// A new conversation needs only an entry in the table. Each gets a new Script, so their order does
// not matter and no engine state leaks from one to the next.
TEST(UciFrontScript, Conversations) {
    for (const Conversation& c : CONVERSATIONS) run(c);
}

// A go figure below any search gets a word, and the first finished search
// answers.
TEST(UciFrontScript, GoFiguresBelowNothing) {
    // One negative figure for each kind of limit. For the clock it is White's that counts, as
    // White is to move in the starting position.
    for (const char* go : {"go nodes -1", "go mate -1", "go movetime -5", "go wtime -10 btime 100", "go depth -3"}) {
        SCOPED_TRACE(go);
        Script s;
        s.sync();
        s.gui("position startpos");
        // This reference is to the Script's own output, which the engine lines further down
        // overwrite, so the checks on the go come first.
        FrontOutput& out = s.gui(go);
        // A failed count ends the test here, because the next checks read the first line.
        ASSERT_EQ(out.to_gui.size(), 1u);
        // Builds the expected beginning from the command: for "go nodes -1" the space after the
        // option is at index 8, so the first 9 characters, "go nodes ", must follow "info string
        // ".
        EXPECT_EQ(out.to_gui[0].rfind("info string " + std::string(go).substr(0, std::string(go).find(' ', 3) + 1), 0), 0u)
            << out.to_gui[0];
        EXPECT_NE(out.to_gui[0].find("is less than nothing; the first finished search answers"), std::string::npos);
        // The figure does not stop the search: the engine gets the empty clock that also opens a
        // search by depth or movetime, since the interface still needs a move.
        EXPECT_EQ(out.to_engine, (Lines{"time 0", "otim 0", "go"}));
        s.engine("Value = 0 (ply = 2)");
        // An info line comes first, so the bestmove is looked for at the end.
        EXPECT_EQ(s.engine("move e2e4").to_gui.back(), "bestmove e2e4");
        // The engine had finished its search by itself, so there is nothing to cut short and no
        // reason to replace it.
        EXPECT_FALSE(s.out.start_engine);
    }
    // A mate in no moves is no search either, but a figure UCI allows: no word.
    Script s;
    // No position command follows: a front that has been given none searches the starting
    // position.
    s.sync();
    FrontOutput& out = s.gui("go mate 0");
    // The message after the check is built only when the check fails, so the first line exists
    // whenever it is read.
    EXPECT_TRUE(out.to_gui.empty()) << out.to_gui[0];
    EXPECT_EQ(out.to_engine, (Lines{"time 0", "otim 0", "go"}));
}

// An engine that cannot be started is said so; a go then has no engine to
// search with, and the next command that needs one tries again.
TEST(UciFrontScript, AnEngineThatCannotStart) {
    // There is no sync() here on purpose. The engine goes before it has answered once, and that is
    // what makes the front speak of a failed start; an engine lost after its first answer is
    // reported as stopped.
    Script s;
    // A separate output, because the Script's own still holds the lines written at the start.
    FrontOutput out;
    front_engine_gone(s.front, "vidro: No such file or directory", s.now, out);
    EXPECT_EQ(out.to_gui, (Lines{"info string could not start the engine: vidro: No such file or directory"}));
    // The go is answered even so, with the null move, since an interface waits for a bestmove
    // after every go.
    EXPECT_EQ(s.gui("go depth 1").to_gui, (Lines{"info string no engine to search with", "bestmove 0000"}));
    // Reads the output of that same go: it must not start an engine and answer 0000 at once. The
    // second go below is the one that does.
    EXPECT_FALSE(s.out.start_engine);
    EXPECT_TRUE(s.gui("go depth 1").start_engine);
}

// The program's end, after quit or the end of input, comes by the clock
// when the engine holds it up: the driver wakes for it.
TEST(UciFrontScript, TheEndIsADeadline) {
    // Both ways to end, the closed input and the command quit, must set the same deadline.
    for (bool closed : {false, true}) {
        Script s;
        s.sync();
        s.gui("position startpos moves d2d4");
        // The engine has been sent a move it has not confirmed, so the front cannot say readyok at
        // once and waits for an answer. That wait has to be open for the rest of the test to mean
        // anything.
        s.gui("isready");
        // The engine is given up on if it does not answer.
        EXPECT_EQ(front_deadline(s.front), s.now + ENGINE_ANSWER_MS);
        // The 10 ms keep the two starting points apart. The wait for the engine ends at 1000 +
        // 5000, the end of the program at 1010 + 50; a front that kept the older deadline, or
        // counted from the isready, would give another figure.
        s.now += 10;
        if (closed) front_gui_closed(s.front, s.now, s.out);
        else s.gui("quit");
        // The nearer deadline must win, or the driver would sleep on for the engine's answer while
        // the interface waits for the program to end.
        EXPECT_EQ(front_deadline(s.front), s.now + QUIT_WITHIN_MS) << closed;
    }
}

}  // namespace
