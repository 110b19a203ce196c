// The recursive search keeps everything it needs on the stack: a move list,
// one move and one child position per node. This binary counts every heap
// allocation made while alphabeta runs, through operator new and, with
// glibc (whose __libc_ entry points these are) outside the sanitizer build
// (whose runtime owns malloc), through malloc itself.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "game/diverse.h"
#include "game/parse.h"
#include "search/alfabeta.h"
#include "support/position.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* malloc(std::size_t size) {
    ++allocations;
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
    ++allocations;
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
    ++allocations;
    return __libc_realloc(p, size);
}
}
#endif

TEST(SearchAllocation, AlphabetaAllocatesNothing) {
    // A middle game with captures, checks, castling and en passant in reach.
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbqkb1r/pp1p1ppp/4pn2/2pP4/2P5/8/PP2PPPP/RNBQKBNR w KQkq c6 0 4",
    };
    bitboard killer_table[10] = {};
    killers = killer_table;
    for (const char* fen : fens) {
        Board b;
        const int side = setup_position(fen, b);
        int mover = side;
        switch_colors(&mover);  // alphabeta is told who moved last
        const long before = allocations.load();
        const int score = alphabeta(&b, mover, side, MAX_NODE, -INFINITY_SCORE, INFINITY_SCORE, 4, histpos);
        EXPECT_EQ(allocations.load() - before, 0) << fen;
        EXPECT_NE(score, ILLEGAL_MOVE_SCORE);
        EXPECT_GT(nodes_searched, 1000u);
    }
    killers = nullptr;
}
