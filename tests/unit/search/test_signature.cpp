// The signature of the search: the benchmark's suite of positions from real
// games, searched to a fixed depth, must choose the recorded moves with the
// recorded scores after the recorded number of nodes. A change here is a
// change of behaviour, never a mere change of speed.
#include <gtest/gtest.h>

#include "../../../bench/search_signature.h"
#include "../../../bench/search_suite.h"

static_assert(sizeof TEST_SIGNATURE / sizeof TEST_SIGNATURE[0] == SUITE_SIZE);
static_assert(SUITE_SIZE >= 16);

TEST(SearchSignature, FixedDepthSuite) {
    std::uint64_t total = 0;
    for (int i = 0; i < SUITE_SIZE; ++i) {
        const SearchResult r = fixed_depth_search(SUITE[i].fen, TEST_DEPTH);
        EXPECT_EQ(r.move, TEST_SIGNATURE[i].move) << SUITE[i].game;
        EXPECT_EQ(r.value, TEST_SIGNATURE[i].value) << SUITE[i].game;
        EXPECT_EQ(r.nodes, TEST_SIGNATURE[i].nodes) << SUITE[i].game;
        total += r.nodes;
    }
    EXPECT_EQ(total, TEST_SIGNATURE_TOTAL);
}
