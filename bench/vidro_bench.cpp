// vidro-bench: a fixed workload that tells speed changes from behaviour
// changes. It times perft on published positions and the fixed-depth search
// suite, and prints the suite's signature (the chosen moves and the node
// count), the start-up time and the peak memory of the run.
//
//   vidro-bench                 everything
//   vidro-bench --perft N       only perft from the initial position to depth N
//   vidro-bench --perft N --reference
//                               the same with the perft that makes and tests every move
//   vidro-bench --search        only the search suite
//   vidro-bench --depth D       search the suite to D plies (default: the recorded depth)
//   vidro-bench --moves "e2e4 e7e5 ..." --depth D
//                               only the root search, to D plies, of the position after
//                               the moves (none: the initial position)
//   vidro-bench --record        print the suite's results as entries of search_signature.h
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "peak_memory.h"
#include "search_signature.h"
#include "search_suite.h"

static_assert(sizeof BENCH_SIGNATURE / sizeof BENCH_SIGNATURE[0] == SUITE_SIZE);

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct PerftCase {
    const char* name;
    const char* fen;
    int depth;
    std::uint64_t expected;  // published count
};

const PerftCase PERFT_CASES[] = {
    {"initial position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6, 119060324},
    {"Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 4085603},
    {"position 3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6, 11030083},
    {"position 4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5, 15833292},
    {"position 5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
};

// Returns false when a count differs from the published one.
bool run_perft_table() {
    std::printf("%-18s %5s %12s %9s %8s  %s\n", "perft", "depth", "nodes", "seconds", "Mnps", "check");
    bool all_right = true;
    std::uint64_t total_nodes = 0;
    double total_seconds = 0;
    for (const PerftCase& c : PERFT_CASES) {
        Board b;
        const int side = setup_position(c.fen, b);
        const Clock::time_point start = Clock::now();
        const std::uint64_t nodes = perft(b, side, c.depth, histpos);
        const double secs = seconds_since(start);
        const bool right = nodes == c.expected;
        all_right = all_right && right;
        total_nodes += nodes;
        total_seconds += secs;
        std::printf("%-18s %5d %12llu %9.3f %8.2f  %s\n", c.name, c.depth, static_cast<unsigned long long>(nodes),
                    secs, nodes / secs / 1e6, right ? "ok" : "WRONG");
    }
    std::printf("%-18s %5s %12llu %9.3f %8.2f\n\n", "total", "", static_cast<unsigned long long>(total_nodes),
                total_seconds, total_nodes / total_seconds / 1e6);
    return all_right;
}

// Perft from the initial position only, for the side-by-side comparison.
void run_single_perft(int depth, bool reference) {
    Board b;
    const int side = setup_position(PERFT_CASES[0].fen, b);
    const Clock::time_point start = Clock::now();
    const std::uint64_t nodes = reference ? perft_by_making(b, side, depth, histpos) : perft(b, side, depth, histpos);
    const double secs = seconds_since(start);
    std::printf("perft %d nodes %llu seconds %.3f Mnps %.2f\n", depth, static_cast<unsigned long long>(nodes), secs,
                nodes / secs / 1e6);
}

// The root search of the position after moves, timed, for the side-by-side
// comparison of the time to a depth. Returns false when a move is illegal.
bool run_single_search(const char* moves, int depth) {
    Board b;
    const int side = setup_after_moves(moves, b);
    if (side < 0) {
        std::fprintf(stderr, "not a legal sequence of moves: %s\n", moves);
        return false;
    }
    const Clock::time_point start = Clock::now();
    const SearchResult r = search_to_depth(b, side, depth);
    const double secs = seconds_since(start);
    std::printf("search depth %d nodes %llu seconds %.3f move %s value %d\n", depth,
                static_cast<unsigned long long>(r.nodes), secs, r.move.c_str(), r.value);
    return true;
}

// The depth of the untimed search of the suite that comes before the timed
// one: in WebAssembly the engine starts in the browser's quick first
// compilation of each function, and the optimised one of the search's busy
// functions comes only after they have run a while, compiled beside the
// running program (on its own core when the browser is pinned to one), so
// the first searches would time the browser's compiler as much as the
// engine. Natively it takes a hundredth of a second and changes nothing.
// Only the run at the recorded depth has it: the lower depths are counted
// in instructions (callgrind at depth 5), which it would only add to.
constexpr int WARM_UP_DEPTH = 4;

// Returns false when the signature differs from the recorded one (only
// checked at the recorded depth).
bool run_search_table(int depth) {
    const bool recorded = depth == BENCH_DEPTH;
    if (recorded)
        for (int i = 0; i < SUITE_SIZE; ++i) fixed_depth_search(SUITE[i].fen, WARM_UP_DEPTH);
    std::printf("search, depth %d\n", depth);
    std::printf("%-3s %-48s %-6s %8s %12s %9s  %s\n", "#", "position", "move", "value", "nodes", "seconds",
                recorded ? "check" : "");
    bool all_right = true;
    std::uint64_t total_nodes = 0;
    double total_seconds = 0;
    for (int i = 0; i < SUITE_SIZE; ++i) {
        const Clock::time_point start = Clock::now();
        const SearchResult r = fixed_depth_search(SUITE[i].fen, depth);
        const double secs = seconds_since(start);
        total_nodes += r.nodes;
        total_seconds += secs;
        const char* check = "";
        if (recorded) {
            const RecordedSearch& want = BENCH_SIGNATURE[i];
            const bool right = r.move == want.move && r.value == want.value && r.nodes == want.nodes;
            all_right = all_right && right;
            check = right ? "ok" : "CHANGED";
        }
        std::printf("%-3d %-48s %-6s %8d %12llu %9.3f  %s\n", i + 1, SUITE[i].game, r.move.c_str(), r.value,
                    static_cast<unsigned long long>(r.nodes), secs, check);
    }
    std::printf("%-3s %-48s %-6s %8s %12llu %9.3f\n", "", "total (signature)", "", "",
                static_cast<unsigned long long>(total_nodes), total_seconds);
    std::printf("nodes per second: %.0f\n", total_nodes / total_seconds);
    if (recorded) {
        all_right = all_right && total_nodes == BENCH_SIGNATURE_TOTAL;
        std::printf("signature: %s (recorded total %llu)\n", all_right ? "unchanged" : "CHANGED",
                    static_cast<unsigned long long>(BENCH_SIGNATURE_TOTAL));
    }
    std::printf("\n");
    return all_right;
}

// The suite's results in the form search_signature.h records them, for a
// change of behaviour that is meant.
void print_record(int depth) {
    std::uint64_t total = 0;
    std::printf("// depth %d\n", depth);
    for (int i = 0; i < SUITE_SIZE; ++i) {
        const SearchResult r = fixed_depth_search(SUITE[i].fen, depth);
        total += r.nodes;
        std::printf("    {\"%s\", %d, %llu},\n", r.move.c_str(), r.value, static_cast<unsigned long long>(r.nodes));
    }
    std::printf("// total %llu\n", static_cast<unsigned long long>(total));
}

void print_peak_memory() {
    const long long kib = peak_resident_kib();
    if (kib < 0) {
        std::printf("peak resident memory: unknown\n");
        return;
    }
    std::printf("peak resident memory: %lld KiB (%.2f MiB)\n", kib, kib / 1024.0);
}

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: vidro-bench [--perft N [--reference] | --search | --record | --moves MOVES] [--depth D]\n");
    std::exit(2);
}

int parse_number(const char* text) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < 1 || n > 20) usage();
    return static_cast<int>(n);
}

}  // namespace

int main(int argc, char** argv) {
    int perft_depth = 0;
    bool search_only = false;
    bool record = false;
    bool reference = false;
    const char* moves = nullptr;
    int depth = BENCH_DEPTH;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--perft") == 0 && i + 1 < argc) {
            perft_depth = parse_number(argv[++i]);
        } else if (std::strcmp(argv[i], "--search") == 0) {
            search_only = true;
        } else if (std::strcmp(argv[i], "--reference") == 0) {
            reference = true;
        } else if (std::strcmp(argv[i], "--moves") == 0 && i + 1 < argc) {
            moves = argv[++i];
        } else if (std::strcmp(argv[i], "--record") == 0) {
            record = true;
        } else if (std::strcmp(argv[i], "--depth") == 0 && i + 1 < argc) {
            depth = parse_number(argv[++i]);
            if (depth < 2) usage();
        } else {
            usage();
        }
    }

    const Clock::time_point start = Clock::now();
    set_bitboards();
    const double startup = seconds_since(start);

    if (perft_depth > 0) {
        run_single_perft(perft_depth, reference);
        return 0;
    }

    if (moves != nullptr) return run_single_search(moves, depth) ? 0 : 2;

    if (record) {
        print_record(depth);
        return 0;
    }

    std::printf("start-up (set_bitboards): %.3f ms\n\n", startup * 1e3);
    bool right = true;
    if (!search_only) right = run_perft_table() && right;
    right = run_search_table(depth) && right;
    print_peak_memory();
    return right ? 0 : 1;
}
