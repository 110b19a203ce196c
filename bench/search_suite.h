// The fixed-depth search suite: positions from well-known games, each
// searched by the engine's own root search to a fixed depth with the clock
// out of the way. The chosen moves, their scores and the node counts are the
// signature of the search: they change only when its behaviour does. The
// benchmark times the suite; a unit test checks the recorded signature.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "board/bitboards.h"
#include "game/parse.h"
#include "game/slump.h"
#include "game/timectrl.h"
#include "moves/moves.h"
#include "search/alfabeta.h"
#include "search/iterdeep.h"
#include "support/null_device.h"
#include "support/perft.h"
#include "support/position.h"

struct SuitePosition {
    const char* game;  // the game and the move after which the position arose
    const char* fen;
};

// Openings, middle games and endings, both sides to move.
inline constexpr SuitePosition SUITE[] = {
    // Openings.
    {"Morphy-Duke/Count, Paris 1858, 3...Bg4", "rn1qkbnr/ppp2ppp/3p4/4p3/3PP1b1/5N2/PPP2PPP/RNBQKB1R w KQkq - 1 4"},
    {"Morphy-Duke/Count, Paris 1858, 4.dxe5", "rn1qkbnr/ppp2ppp/3p4/4P3/4P1b1/5N2/PPP2PPP/RNBQKB1R b KQkq - 0 4"},
    {"Anderssen-Kieseritzky, London 1851, 5.Bxb5", "rnb1kbnr/p1pp1ppp/8/1B6/4Pp1q/8/PPPP2PP/RNBQ1KNR b kq - 0 5"},
    {"Anderssen-Dufresne, Berlin 1852, 4...Bxb4", "r1bqk1nr/pppp1ppp/2n5/4p3/1bB1P3/5N2/P1PP1PPP/RNBQK2R w KQkq - 0 5"},
    {"Anderssen-Dufresne, Berlin 1852, 7.O-O", "r1bqk1nr/pppp1ppp/2n5/b7/2BpP3/2P2N2/P4PPP/RNBQ1RK1 b kq - 1 7"},
    {"D. Byrne-Fischer, New York 1956, 7.Qxc4", "rnbq1rk1/ppp1ppbp/5np1/8/2QP1B2/2N2N2/PP2PPPP/R3KB1R b KQ - 0 7"},
    {"Kasparov-Topalov, Wijk aan Zee 1999, 5...c6", "rnbqk2r/pp2ppbp/2pp1np1/8/3PP3/2N1B3/PPPQ1PPP/R3KBNR w KQkq - 0 6"},
    {"Deep Blue-Kasparov, New York 1997, 5...Ngf6", "r1bqkb1r/pp1npppp/2p2n2/6N1/3P4/8/PPP2PPP/R1BQKBNR w KQkq - 3 6"},
    {"Reti-Tartakower, Vienna 1910, 4...Nf6", "rnbqkb1r/pp2pppp/2p2n2/8/3PN3/8/PPP2PPP/R1BQKBNR w KQkq - 1 5"},
    // Middle games.
    {"Morphy-Duke/Count, Paris 1858, 12...Rd8", "3rkb1r/p2nqppp/5n2/1B2p1B1/4P3/1Q6/PPP2PPP/2KR3R w k - 3 13"},
    {"Anderssen-Kieseritzky, London 1851, 15...Qf6", "rnb1kbnr/p2p1ppp/5q2/1p3N1P/4PBP1/3P1Q2/PPP5/RN3KR1 w kq - 1 16"},
    {"Anderssen-Kieseritzky, London 1851, 17.Nd5", "rnb1k1nr/p2p1ppp/5q2/1pbN1N1P/4PBP1/3P1Q2/PPP5/R4KR1 b kq - 4 17"},
    {"Anderssen-Dufresne, Berlin 1852, 15...Qf5", "1r2k2r/pbppnppp/1bn5/4Pq2/Q1B1N3/B1Pp1N2/P4PPP/R3R1K1 w k - 7 16"},
    {"D. Byrne-Fischer, New York 1956, 12...Nxc3", "r2q1rk1/pp2ppbp/2p2np1/6B1/3PP1b1/Q1n2N2/PP3PPP/3RKB1R w K - 0 13"},
    {"D. Byrne-Fischer, New York 1956, 17...Be6", "r3r1k1/pp3pbp/1qp1b1p1/2B5/2BP4/Q1n2N2/P4PPP/3R1K1R w - - 4 18"},
    {"Kasparov-Topalov, Wijk aan Zee 1999, 16.Rd1", "2kr3r/1b1nqp1p/p2p1npQ/1pp5/4P3/PNN2P2/1PP3PP/1K1R1B1R b - - 1 16"},
    {"Kasparov-Topalov, Wijk aan Zee 1999, 23...Qd6", "b2r3r/k4p1p/p2q1np1/NppP4/3p1Q2/P4PPB/1PP4P/1K1RR3 w - - 1 24"},
    {"Deep Blue-Kasparov, New York 1997, 10...Kd8", "r1bk1b1r/pp1nq1p1/2p1pnBp/8/3P4/5N2/PPP2PPP/R1BQ1RK1 w - - 2 11"},
    {"Deep Blue-Kasparov, New York 1997, 15.axb5", "r1k2b1r/pb1nq1p1/2p1p1Bp/1P1n4/3P4/5NB1/1PP2PPP/R2QR1K1 b - - 0 15"},
    // Endings.
    {"D. Byrne-Fischer, New York 1956, 33...h5", "1Q3bk1/5p2/2p3p1/1p1b3p/4n2P/5N2/r5PK/8 w - - 0 34"},
    {"D. Byrne-Fischer, New York 1956, 36.Kf1", "1Q6/5pk1/2p3p1/1pbbN2p/4n2P/8/r5P1/5K2 b - - 5 36"},
    {"D. Byrne-Fischer, New York 1956, 38...Bb3+", "1Q6/5pk1/2p3p1/1p2N2p/1b5P/1b4n1/r5P1/3K4 w - - 10 39"},
    {"Kasparov-Topalov, Wijk aan Zee 1999, 39...Rd3", "7Q/5p1p/6p1/8/2p5/3r1PP1/7P/1K1k4 w - - 1 40"},
    {"Kasparov-Topalov, Wijk aan Zee 1999, 43.Kc1", "8/7p/6p1/5p2/Q4P2/2pr2P1/7P/2K1k3 b - - 1 43"},
    {"Kasparov-Topalov, Wijk aan Zee 1999, 44.Qa7", "8/Q6p/6p1/5p2/5P2/2p3P1/3r3P/2K1k3 b - - 3 44"},
};

inline constexpr int SUITE_SIZE = static_cast<int>(sizeof SUITE / sizeof SUITE[0]);

struct SearchResult {
    std::string move;  // coordinate notation
    int value;         // score of the move, from the side to move
    std::uint64_t nodes;
};

// Sends standard output to the null device while it lives: the root search
// prints its progress lines there.
class SilencedStdout {
public:
    SilencedStdout() {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        const int null = open(NULL_DEVICE, O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            close(null);
        }
    }
    ~SilencedStdout() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
    }
    SilencedStdout(const SilencedStdout&) = delete;
    SilencedStdout& operator=(const SilencedStdout&) = delete;

private:
    int saved_;
};

// The root search of b, side to move, to exactly depth plies (depth >= 2):
// the killer table has depth entries, which ends the deepening there, and a
// clock that is not running with all the time in the world never stops it
// earlier. The random tie-break is seeded afresh, so every run picks the
// same move.
inline SearchResult search_to_depth(Board& b, int side, int depth) {
    own_time = INT_MAX;
    own_checkpoint_time = NOT_RUNNING;
    init_random_seed();
    nodes_searched = 0;
    Move move{};
    {
        SilencedStdout quiet;
        move = iterative_deepening_aspiration_search(&b, side, depth, histpos);
    }
    char text[8] = {};
    move2str(b, side, move, text);
    return SearchResult{text, move.value, nodes_searched};
}

inline SearchResult fixed_depth_search(const char* fen, int depth) {
    Board b;
    const int side = setup_position(fen, b);
    return search_to_depth(b, side, depth);
}
