// The position record and everything precomputed about the board: square
// bitboards, the three rotated square numberings, pawn ranks, diagonal
// geometry, the attack tables of every piece, and the 16-bit tables behind
// bit counting and bit scanning. All tables are filled once by set_bitboards
// at start-up and only read afterwards.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

using bitboard = std::uint64_t;

// Colours and piece kinds are plain ints used as indexes.
constexpr int WHITE = 0;
constexpr int BLACK = 1;

constexpr int PAWN = 0;
constexpr int ROOK = 1;
constexpr int KNIGHT = 2;
constexpr int BISHOP = 3;
constexpr int QUEEN = 4;
constexpr int KING = 5;

// Flags of Board::castling_status.
constexpr int LONG_CASTLING_OK = 1;
constexpr int SHORT_CASTLING_OK = 2;
constexpr int CASTLED = 4;

// One position. Plain data without pointers, so a move is made by copying
// the whole record and editing the copy. Each side's occupancy is kept in
// four numberings: the ordinary one and three rotations in which every file
// or every diagonal occupies consecutive bits, so a sliding piece's line can
// be cut out with one shift and one mask.
struct Board {
    std::array<std::array<bitboard, 6>, 2> pieces;
    std::array<bitboard, 2> all_pieces;
    std::array<bitboard, 2> rot90_pieces;
    std::array<bitboard, 2> rotNE_pieces;
    std::array<bitboard, 2> rotNW_pieces;
    std::array<std::int32_t, 2> castling_status;
    std::array<std::int32_t, 2> capture_bonus;
    std::int32_t plies_to_draw;
};

// Attack sets. The slider members are indexed by square and by the 8-bit
// pattern of occupied squares on the line through it; an entry holds the
// squares reached up to and including the first blocker in each direction.
struct Attack {
    std::array<std::array<bitboard, 64>, 2> pawn;
    std::array<std::array<bitboard, 256>, 64> hslider;
    std::array<std::array<bitboard, 256>, 64> vslider;
    std::array<std::array<bitboard, 256>, 64> sliderNE;
    std::array<std::array<bitboard, 256>, 64> sliderNW;
    std::array<bitboard, 64> knight;
    std::array<bitboard, 64> king;
};

// The bit of one square in each of the four numberings of an occupancy,
// side by side, so a move updates all four copies from one cache line.
struct OccupancyBits {
    bitboard plain;
    bitboard rot90;
    bitboard rotNE;
    bitboard rotNW;
};

using SquareTable = std::array<bitboard, 64>;
using SquareMap = std::array<int, 64>;
using ColourRanks = std::array<bitboard, 2>;
using Table16 = std::array<std::int32_t, 65536>;

extern SquareTable square;
extern SquareTable lower;
extern Table16 bits_in_16bits;
extern Table16 first_bit_in_16bits;

extern SquareMap rotate0to90;
extern SquareMap rotate90to0;
extern SquareMap rotate0toNE;
extern SquareMap rotateNEto0;
extern SquareMap rotate0toNW;
extern SquareMap rotateNWto0;

extern std::array<int, 9> ones;
extern std::array<int, 6> pieceval;
extern std::array<int, 129> promotion_piece;
extern ColourRanks pawn_start;
extern ColourRanks pawn_lastrow;
extern ColourRanks pawn_passantrow;
extern SquareMap diagNE_length;
extern SquareMap diagNE_start;
extern SquareMap diagNW_length;
extern SquareMap diagNW_start;

extern Attack attack;
extern std::array<OccupancyBits, 64> occupancy_bits;
// What a rook and a bishop reach from each square on an empty board, packed
// for the check test's quick rejection (the slider tables hold the same sets
// 2 KiB apart).
extern SquareTable empty_board_lines;
extern SquareTable empty_board_diagonals;

// Where the occupancy pattern of a square's two diagonals lies in their
// rotated numberings: the shift that brings the diagonal's lower end to bit
// 0 and the mask of its length, one small record per square so a bishop's
// lookup reads one entry instead of four tables.
struct DiagonalIndex {
    std::uint8_t ne_shift;
    std::uint8_t ne_mask;
    std::uint8_t nw_shift;
    std::uint8_t nw_mask;
};
extern std::array<DiagonalIndex, 64> diagonal_index;

// The current game position, allocated by set_bitboards.
extern Board* board;

// Builders, each filling the table it is given.
void set_square(SquareTable& table);
void set_lower(SquareTable& table);
void set_bits_in_16bits(Table16& table);
void set_first_bit_in_16bits(Table16& table);
void set_rotate90to0(SquareMap& table);
void set_rotate0to90(SquareMap& table);
void set_rotate0toNE(SquareMap& table);
void set_rotateNEto0(SquareMap& table);
void set_rotate0toNW(SquareMap& table);
void set_rotateNWto0(SquareMap& table);
void set_ones(std::array<int, 9>& table);
void set_pieceval(std::array<int, 6>& table);
void set_pawn_start(ColourRanks& table);
void set_pawn_lastrow(ColourRanks& table);
void set_pawn_passantrow(ColourRanks& table);
void set_diagNE_length(SquareMap& table);
void set_diagNE_start(SquareMap& table);
void set_diagNW_length(SquareMap& table);
void set_diagNW_start(SquareMap& table);
void set_attack_knight(std::array<bitboard, 64>& table);
void set_attack_king(std::array<bitboard, 64>& table);
void set_attack_hslider(std::array<std::array<bitboard, 256>, 64>& table);
void set_attack_vslider(std::array<std::array<bitboard, 256>, 64>& table);
void set_attack_sliderNE(std::array<std::array<bitboard, 256>, 64>& table);
void set_attack_sliderNW(std::array<std::array<bitboard, 256>, 64>& table);
void set_attack_pawn(std::array<std::array<bitboard, 64>, 2>& table);
void set_occupancy_bits(std::array<OccupancyBits, 64>& table);
void set_empty_board_lines(SquareTable& table);
void set_empty_board_diagonals(SquareTable& table);
void set_diagonal_index(std::array<DiagonalIndex, 64>& table);

// Writes the initial position into b, every field included.
void set_board(Board* b);

// Builds every table in dependency order and allocates the current position.
void set_bitboards();

// The slow bit operations the 16-bit tables are built from.
int iterated_bitcount(bitboard b);
int fbit(bitboard b);

// Number of set bits: four lookups, one per 16-bit slice.
inline int bitcount(bitboard b) {
    return bits_in_16bits[b & 0xFFFF] + bits_in_16bits[(b >> 16) & 0xFFFF] +
           bits_in_16bits[(b >> 32) & 0xFFFF] + bits_in_16bits[b >> 48];
}

// Index of the lowest set bit, the occupied square nearest a8 in reading
// order; -1 for an empty bitboard. The processor's bit scan answers in one
// instruction what first_bit_in_16bits answers for a slice; where the caller
// has already tested the bitboard, the compiler drops the test for zero.
inline int get_first_bitpos(bitboard b) { return b != 0 ? std::countr_zero(b) : -1; }
