// The recorded signature of the search suite (search_suite.h): for every
// position, in suite order, the move chosen, its score and the nodes
// searched, at the depth the unit test runs and at the depth the benchmark
// runs. Recorded from the program as it is (vidro-bench --record --depth D);
// an entry may change only with a change of behaviour that is meant.
#pragma once

#include <cstdint>

struct RecordedSearch {
    const char* move;
    int value;
    std::uint64_t nodes;
};

inline constexpr int TEST_DEPTH = 4;
inline constexpr RecordedSearch TEST_SIGNATURE[] = {
    {"d4e5", 2, 39758},
    {"g4f3", -97, 65960},
    {"h4f6", 0, 40098},
    {"c4d5", -99, 41448},
    {"a5c3", 303, 10320},
    {"f6e8", 0, 16191},
    {"d2d1", 0, 87730},
    {"d1f3", 0, 37052},
    {"e4f6", 1, 15572},
    {"g5f6", -98, 102655},
    {"f4b8", -199, 19806},
    {"f6b2", -197, 143111},
    {"a3e7", -98, 53309},
    {"b2c3", 2, 15844},
    {"c5b6", 0, 171660},
    {"e7e6", 0, 105982},
    {"f4d6", 1, 15450},
    {"d1d2", -200, 32286},
    {"c6b5", 203, 8501},
    {"h2g1", -500, 25740},
    {"e4d2", 602, 20898},
    {"d1c1", -601, 2980},
    {"h8h7", 301, 6669},
    {"e1e2", -300, 7974},
    {"d2d1", -401, 21878},
};
inline constexpr std::uint64_t TEST_SIGNATURE_TOTAL = 1108872;

inline constexpr int BENCH_DEPTH = 6;
inline constexpr RecordedSearch BENCH_SIGNATURE[] = {
    {"d4e5", 3, 1570921},
    {"g4f3", 4, 614365},
    {"h4f6", 0, 1325211},
    {"c4d5", -99, 1730534},
    {"a5c3", 304, 358808},
    {"f6e8", 0, 782145},
    {"d2d3", 0, 4079013},
    {"d1d3", 0, 1658024},
    {"e4f6", 1, 566511},
    {"g5f6", -97, 2352943},
    {"b1c3", -199, 1255238},
    {"f6b2", 107, 538064},
    {"c4d3", 7, 1480610},
    {"b2c3", 6, 375187},
    {"c5b6", 100, 909371},
    {"b7c6", 0, 4647490},
    {"f4d6", -100, 4737828},
    {"d1d2", -200, 1118031},
    {"c6b5", 105, 2172973},
    {"h2g1", -500, 1001506},
    {"c5f2", 1099, 819735},
    {"d1c1", -1401, 189665},
    {"h8f6", 300, 159913},
    {"d3d2", -401, 359437},
    {"d2d1", -301, 126100},
};
inline constexpr std::uint64_t BENCH_SIGNATURE_TOTAL = 34929623;
