// The UCI front's translator without processes: the interface's lines and
// the engine's answers go in, the lines for both come out. What the engine
// is sent is checked here, line by line; tests/e2e/uci_front_test.cpp runs
// the same front against the real engine.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "uci/engine_output.h"
#include "uci/front.h"
#include "uci/placement.h"
#include "uci/uci_command.h"

namespace {

using Lines = std::vector<std::string>;

// A mate found by a search of ply plies, the mated side to move at
// mated_at plies from the root, scores 999899 + (ply - mated_at).
TEST(UciScore, MateScoresBecomeMovesFromTheEnginesSide) {
    struct Case {
        int value, ply;
        const char* score;
    };
    const Case cases[] = {
        {999900, 2, "mate 1"},   {999903, 5, "mate 1"},   {999901, 5, "mate 2"},  {999899 + 1, 10, "mate 5"},
        {-999902, 5, "mate -1"}, {-999900, 5, "mate -2"}, {-999900, 3, "mate -1"}, {150, 6, "cp 150"},
        {-320, 4, "cp -320"},    {0, 2, "cp 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(uci_score(c.value, c.ply), c.score) << c.value << " at ply " << c.ply;
}

TEST(UciCommand, PositionsAndTheirMoves) {
    const auto position = [](const char* line) { return read_position(split_words(line)); };
    EXPECT_TRUE(position("position startpos").initial);
    EXPECT_EQ(position("position startpos moves e2e4 e7e5").moves, (Lines{"e2e4", "e7e5"}));
    EXPECT_TRUE(position("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves e2e4").initial);
    EXPECT_TRUE(position("position  fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -").initial);
    EXPECT_FALSE(position("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1").initial);
    EXPECT_FALSE(position("position fen 8/8/8/4k3/8/8/4P3/4K3 w - - 0 1").initial);
    EXPECT_TRUE(position("position fen 8/8/8/4k3/8/8/4P3/4K3 w - - 0 1").well_formed);
    for (const char* bad : {"position", "position fen", "position startpos e2e4", "position start"})
        EXPECT_FALSE(position(bad).well_formed) << bad;
    for (const char* text : {"e2e4", "e7e8q", "a7a8N"}) EXPECT_TRUE(is_move_text(text)) << text;
    for (const char* text : {"quit", "e2e9", "e7e8k", "e2e4e", "", "new"}) EXPECT_FALSE(is_move_text(text)) << text;
    EXPECT_EQ(engine_move_text("a7a8N"), "a7a8n");
}

// The move between two placements, as FEN-sending interfaces imply it:
// the plain moves, and the three whose placement changes on more than two
// squares or in kind.
TEST(UciPlacement, TheMoveBetweenTwoPositions) {
    struct Case {
        const char* before;  // moves from the initial position
        const char* fen;     // the first field of the FEN after one more move
        bool white;
        const char* move;
    };
    const Case cases[] = {
        {"", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", true, "e2e4"},
        {"e2e4 e7e5 g1f3 b8c6 f1c4 g8f6", "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1", true, "e1g1"},
        {"e2e4 a7a6 e4e5 d7d5", "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR", true, "e5d6"},
        {"h2h4 g7g5 h4g5 f7f6 g5g6 e8f7 g6g7 f7e6", "rnbq1bnN/ppppp2p/4kp2/8/8/8/PPPPPPP1/RNBQKBNR", true, "g7h8n"},
        {"d2d4 d7d5 c1f4 b8c6 d1d2 c8f5 b1c3 d8d7", "2kr1bnr/pppqpppp/2n5/3p1b2/3P1B2/2N5/PPPQPPPP/R3KBNR", false,
         "e8c8"},
        {"", "rnbqkbnr/pppppppp/8/8/3PP3/8/PPP2PPP/RNBQKBNR", true, ""},  // two moves on
        // A king that walked off its square steps along the rank with a
        // piece two squares beside it: its two-square step is tried too and
        // must not castle (the rook's corner lies off the board).
        {"e2e4 d7d6 d2d4 c8e6 g1f3 d8d7 b1c3 e8d8 f1e2 d8c8 e1g1",
         "rn1k1bnr/pppqpppp/3pb3/8/3PP3/2N2N2/PPP1BPPP/R1BQ1RK1", false, "c8d8"},
        {"e2e3 a7a6 f1e2 a6a5 g1f3 a5a4 e1f1 a4a3", "rnbqkbnr/2pppppp/1p6/8/8/p3PN2/PPPPBPPP/RNBQ2KR", true, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> moves;
        for (std::string_view w : split_words(c.before)) moves.emplace_back(w);
        Placement after;
        ASSERT_TRUE(read_placement(c.fen, after)) << c.fen;
        EXPECT_EQ(move_between(placements_along(moves).back(), after, c.white), c.move) << c.before << " -> " << c.fen;
    }
    Placement p;
    for (const char* bad :
         {"8/8/8", "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR", "xnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"})
        EXPECT_FALSE(read_placement(bad, p)) << bad;
}

TEST(UciCommand, GoLimits) {
    const GoRequest go = read_go(split_words("go wtime 300000 btime 299000 winc 2000 binc 2000 movestogo 40"));
    EXPECT_EQ(go.wtime, 300000);
    EXPECT_EQ(go.btime, 299000);
    EXPECT_EQ(go.movestogo, 40);
    EXPECT_TRUE(go.problem.empty());
    EXPECT_TRUE(read_go(split_words("go infinite searchmoves e2e4 d2d4")).infinite);
    EXPECT_EQ(read_go(split_words("go depth x")).depth, NOT_GIVEN);
    EXPECT_FALSE(read_go(split_words("go depth x")).problem.empty());
    EXPECT_FALSE(read_go(split_words("go sideways")).problem.empty());
    const GoRequest huge =
        read_go(split_words("go wtime 9223372036854775807 btime -9223372036854775808 mate 4611686018427387904"));
    EXPECT_EQ(huge.wtime, LARGEST_GO_FIGURE);
    EXPECT_EQ(huge.btime, -LARGEST_GO_FIGURE);
    EXPECT_EQ(huge.mate, LARGEST_GO_FIGURE);
}

// Drives a Front as the driver does; the engine's answers are given by hand.
struct Script {
    Front front;
    std::int64_t now = 1000;
    FrontOutput out;

    Script() { front_begin(front, out); }
    FrontOutput& gui(const std::string& line) {
        out = {};
        front_gui_line(front, line, now, out);
        return out;
    }
    FrontOutput& engine(const std::string& line) {
        out = {};
        front_engine_line(front, line, now, out);
        return out;
    }
    // Answers the unknown word the front is waiting on.
    FrontOutput& sync() { return engine(unknown_word_answer(front.sync_word)); }
    FrontOutput& tick() {
        out = {};
        front_tick(front, now, out);
        return out;
    }
};

TEST(UciFrontScript, AGameSendsOnlyTheNewMovesInForceMode) {
    Script s;
    EXPECT_TRUE(s.out.start_engine);
    EXPECT_EQ(s.out.to_engine, (Lines{"xboard", "vidro-uci-sync-1"}));
    s.sync();
    EXPECT_EQ(s.gui("position startpos moves e2e4").to_engine, (Lines{"force", "e2e4", "vidro-uci-sync-2"}));
    s.sync();
    // The first search of a go is on an empty clock.
    EXPECT_EQ(s.gui("go wtime 60000 btime 50000").to_engine, (Lines{"force", "time 0", "otim 6000", "go"}));
    s.engine("Value = 0 (ply = 2)");
    s.now += 3;
    // Then the real one: Black's clock less the 3 ms, in centiseconds, and
    // the game set up again.
    EXPECT_EQ(s.engine("move e7e5").to_engine, (Lines{"new", "force", "e2e4", "time 4999", "otim 6000", "go"}));
    EXPECT_EQ(s.out.to_gui, (Lines{"info depth 2 score cp 0 time 3 nodes 0 pv e7e5"}));
    s.engine("Value = -12 (ply = 6)");
    s.now += 400;
    EXPECT_EQ(s.engine("move c7c5").to_gui, (Lines{"info depth 6 score cp -12 time 403 nodes 0 pv c7c5", "bestmove c7c5"}));
    EXPECT_FALSE(s.out.start_engine);
    // The engine's game holds its move: the next position sends the reply.
    EXPECT_EQ(s.gui("position startpos moves e2e4 c7c5 g1f3").to_engine, (Lines{"force", "g1f3", "vidro-uci-sync-3"}));
    s.sync();
    // A new game starts the engine's game anew.
    s.gui("ucinewgame");
    EXPECT_EQ(s.gui("position startpos moves d2d4").to_engine, (Lines{"new", "force", "d2d4", "vidro-uci-sync-4"}));
}

TEST(UciFrontScript, ARefusedMoveEndsThePositionThere) {
    Script s;
    s.sync();
    s.gui("position startpos moves e2e4 e7e6 e1e3 e8e7");
    s.sync();
    s.sync();
    s.engine("Illegal move: e1e3");
    EXPECT_TRUE(s.sync().to_engine.empty());
    ASSERT_EQ(s.out.to_gui.size(), 1u);
    EXPECT_EQ(s.out.to_gui[0].rfind("info string the engine refused the move e1e3", 0), 0u) << s.out.to_gui[0];
    EXPECT_EQ(s.front.position, (Lines{"e2e4", "e7e6"}));
    // isready waits for the engine like everything else.
    EXPECT_EQ(s.gui("isready").to_engine, (Lines{"vidro-uci-sync-5"}));
    EXPECT_TRUE(s.out.to_gui.empty());
    EXPECT_EQ(s.sync().to_gui, (Lines{"readyok"}));
}

TEST(UciFrontScript, StopAnswersTheLastFinishedSearchAndRestartsTheEngine) {
    Script s;
    s.sync();
    s.gui("position startpos");
    s.gui("go infinite");
    // Until the first search has ended there is no move: stop waits for it.
    EXPECT_TRUE(s.gui("stop").to_gui.empty());
    s.engine("Value = 0 (ply = 2)");
    s.engine("move g1f3");
    EXPECT_EQ(s.out.to_gui, (Lines{"info depth 2 score cp 0 time 0 nodes 0 pv g1f3", "bestmove g1f3"}));
    EXPECT_FALSE(s.out.start_engine);

    s.gui("go infinite");
    s.engine("Value = 0 (ply = 2)");
    EXPECT_EQ(s.engine("move b1c3").to_engine.back(), "go");  // the second, longer search
    EXPECT_EQ(s.gui("isready").to_gui, (Lines{"readyok"}));  // at once, the search goes on
    FrontOutput& out = s.gui("stop");
    EXPECT_EQ(out.to_gui, (Lines{"bestmove b1c3"}));
    EXPECT_TRUE(out.start_engine);
    EXPECT_EQ(out.to_engine, (Lines{"xboard", s.front.sync_word}));
    // Lines from then on wait for the fresh engine.
    EXPECT_TRUE(s.gui("position startpos moves e2e4").to_engine.empty());
    const FrontOutput& fresh = s.sync();
    EXPECT_EQ(fresh.to_engine, (Lines{"force", "e2e4", s.front.sync_word}));
}

// A ponder search is an analysis until ponderhit turns it into its plain
// go: what the front says about that go's limits comes then, once.
TEST(UciFrontScript, APonderSearchSaysItsLimitsOnceAtPonderhit) {
    Script s;
    s.sync();
    s.gui("position startpos");
    EXPECT_TRUE(s.gui("go ponder mate 7").to_gui.empty());
    s.engine("Value = 0 (ply = 2)");
    s.engine("move e2e4");
    EXPECT_EQ(s.out.to_gui, (Lines{"info depth 2 score cp 0 time 0 nodes 0 pv e2e4"}));
    EXPECT_EQ(s.gui("ponderhit").to_gui, (Lines{"info string Vidro does not look for mates alone; go mate is searched as go depth 10",
                                               "info string Vidro searches at most 10 plies"}));
}

// A movetime search is answered at the movetime less what is kept back; the
// largest movetime too, searched on the longest clock (the go's start plus
// that movetime once overflowed, which left the search no deadline).
TEST(UciFrontScript, MovetimeIsAnsweredAtItsDeadline) {
    struct Case {
        const char* go;
        const char* clock;         // the engine's clock for the second search
        std::int64_t answer_after;  // the movetime less what is kept back
    };
    const Case cases[] = {
        // The engine's clock that makes its share at move 1 (37 moves) about
        // the 970 ms left.
        {"go movetime 1000", "3589", 970},
        {"go movetime 9223372036854775807", "200000000", LARGEST_GO_FIGURE - 30},
    };
    for (const Case& c : cases) {
        Script s;
        s.sync();
        s.gui("position startpos");
        s.gui(c.go);
        const std::int64_t started = s.now;
        s.engine("Value = 0 (ply = 2)");
        s.engine("move e2e4");
        EXPECT_EQ(s.out.to_engine, (Lines{"new", "force", std::string("time ") + c.clock,
                                          std::string("otim ") + c.clock, "go"}))
            << c.go;
        s.now = started + c.answer_after - 1;
        EXPECT_TRUE(s.tick().to_gui.empty()) << c.go;
        s.now += 1;
        EXPECT_EQ(s.tick().to_gui, (Lines{"bestmove e2e4"})) << c.go;
        EXPECT_TRUE(s.out.start_engine) << c.go;
    }
}

TEST(UciFrontScript, AVanishedEngineIsReportedAndReplacedWhenNeeded) {
    Script s;
    s.sync();
    s.gui("position startpos moves e2e4");
    s.sync();
    s.gui("go depth 8");
    FrontOutput out;
    front_engine_gone(s.front, "vidro ended by signal 11", s.now, out);
    ASSERT_EQ(out.to_gui.size(), 2u);
    EXPECT_EQ(out.to_gui[0].rfind("info string the engine stopped (vidro ended by signal 11)", 0), 0u);
    EXPECT_EQ(out.to_gui[1], "bestmove 0000");
    EXPECT_FALSE(out.start_engine);
    // The next go starts a fresh engine, and plays the position on it.
    FrontOutput& go = s.gui("go depth 2");
    EXPECT_TRUE(go.start_engine);
    EXPECT_EQ(s.sync().to_engine, (Lines{"force", "e2e4", "time 0", "otim 0", "go"}));
}

TEST(UciFrontScript, PositionsTheEngineCannotPlayAreAnsweredWithNoMove) {
    Script s;
    s.sync();
    FrontOutput& out = s.gui("position fen 8/8/8/4k3/8/8/4P3/4K3 w - - 0 1");
    EXPECT_TRUE(out.to_engine.empty());
    ASSERT_EQ(out.to_gui.size(), 1u);
    EXPECT_EQ(out.to_gui[0].rfind("info string Vidro can only play from the initial position", 0), 0u);
    EXPECT_EQ(s.gui("go wtime 1000 btime 1000").to_gui, (Lines{"bestmove 0000"}));
    EXPECT_TRUE(s.out.to_engine.empty());
}

// Analysis windows (ChessX's, PyChess's hints) send every position as a
// FEN. After a search the engine's game holds its own move, but the next
// FEN is the last position and the person's move: it is played as that.
TEST(UciFrontScript, AFenOneMoveOnFromTheLastPositionIsFollowedAfterASearch) {
    Script s;
    s.sync();
    s.gui("position fen rnbqkbnr/pppppppp/8/8/8/7P/PPPPPPP1/RNBQKBNR b KQkq - 0 1");
    s.sync();
    ASSERT_EQ(s.front.position, (Lines{"h2h3"}));
    s.gui("go movetime 1000");
    s.engine("Value = 0 (ply = 2)");
    s.engine("move c7c6");
    s.engine("Value = 0 (ply = 7)");
    s.now += 500;
    EXPECT_EQ(s.engine("move c7c6").to_gui.back(), "bestmove c7c6");
    const FrontOutput& out = s.gui("position fen rnbqkbnr/1ppppppp/p7/8/8/7P/PPPPPPP1/RNBQKBNR w KQkq - 0 2");
    EXPECT_TRUE(out.to_gui.empty()) << out.to_gui[0];
    EXPECT_EQ(out.to_engine, (Lines{"new", "force", "h2h3", "vidro-uci-sync-3"}));
    s.sync();
    EXPECT_EQ(s.out.to_engine, (Lines{"a7a6", "vidro-uci-sync-4"}));
    s.sync();
    EXPECT_EQ(s.front.position, (Lines{"h2h3", "a7a6"}));
}

// Stepping back through a game in an analysis window sends the FENs of
// earlier positions, and a move tried there is one move on from one of them.
TEST(UciFrontScript, AFenOfAnEarlierPositionOfTheGameIsFollowed) {
    struct Case {
        const char* fen;
        Lines moves;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", {"e2e4"}},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", {"e2e4", "d7d5"}},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", {}},  // Black to move: no such position
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Script s;
        s.sync();
        s.gui("position startpos moves e2e4 e7e5 g1f3 b8c6");
        for (int move = 0; move < 5; ++move) s.sync();
        ASSERT_EQ(s.front.position.size(), 4u);
        const FrontOutput& out = s.gui(std::string("position fen ") + c.fen);
        EXPECT_EQ(out.to_gui.empty(), !c.moves.empty());
        for (std::size_t move = 0; move <= c.moves.size(); ++move) s.sync();
        EXPECT_EQ(s.front.position, c.moves);
    }
}

TEST(UciFrontScript, QuitEndsBoth) {
    Script s;
    s.sync();
    FrontOutput& out = s.gui("quit");
    EXPECT_TRUE(out.quit);
    EXPECT_EQ(out.to_engine, (Lines{"quit"}));
}

// A script piped in ends before its search does: the search is answered as
// on "stop", then both programs end.
TEST(UciFrontScript, TheEndOfInputAnswersARunningSearch) {
    Script s;
    s.sync();
    s.gui("go infinite");
    FrontOutput closed;
    front_gui_closed(s.front, s.now, closed);
    EXPECT_TRUE(closed.to_gui.empty());
    EXPECT_FALSE(closed.quit);
    s.engine("Value = 0 (ply = 2)");
    FrontOutput& out = s.engine("move d2d4");
    EXPECT_EQ(out.to_gui.back(), "bestmove d2d4");
    EXPECT_EQ(out.to_engine, (Lines{"quit"}));
    EXPECT_TRUE(out.quit);
}

}  // namespace
