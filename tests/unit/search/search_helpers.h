// Helpers shared by the search tests.
#pragma once

#include <array>
#include <string>

#include "board/bitboards.h"
#include "moves/genmoves.h"
#include "search/alfabeta.h"
#include "support/position.h"

// A zeroed killer table for calling alphabeta directly; the root search
// normally owns it.
struct KillerTable {
    std::array<bitboard, 10> entry{};
    KillerTable() { killers = entry.data(); }
    ~KillerTable() { killers = nullptr; }
    KillerTable(const KillerTable&) = delete;
    KillerTable& operator=(const KillerTable&) = delete;
};

// The bitboard of a named square (a8 is bit 0, h1 bit 63). It does not read
// the square table, so it may also initialise constants before the tables
// are built.
constexpr bitboard bb(const char* name) { return bitboard{1} << (8 * ('8' - name[1]) + (name[0] - 'a')); }

inline std::string square_name(bitboard b) {
    const int s = get_first_bitpos(b);
    if (s < 0) return "--";
    return std::string{static_cast<char>('a' + s % 8), static_cast<char>('8' - s / 8)};
}

// From and to squares, e.g. "e2e4", whatever the move type.
inline std::string squares_of(const Move& m) { return square_name(m.from) + square_name(m.to); }

inline bool same_position(const Board& a, const Board& b) { return same_board(a, b); }
