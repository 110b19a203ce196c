// Random numbers for choosing among equally good moves: a fixed seed, so
// every run draws the same sequence, and results from 0 to n inclusive.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <vector>

#include "game/slump.h"

namespace {

std::vector<int> draw(int n, int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(get_random_number(n));
    return values;
}

}  // namespace

TEST(Random, SameSequenceAfterReseeding) {
    init_random_seed();
    const std::vector<int> first = draw(1000, 200);
    init_random_seed();
    const std::vector<int> second = draw(1000, 200);
    EXPECT_EQ(first, second);
    EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 100u);  // it does vary
}

// The seed is the constant 400 and the largest n passes the generator's
// value through unscaled.
TEST(Random, PlatformGeneratorSeededWith400) {
    srandom(400);
    std::vector<long> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(random());
    init_random_seed();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(get_random_number(INT_MAX), expected[i]) << i;
}

TEST(Random, ResultsStayWithinZeroToN) {
    init_random_seed();
    for (int v : draw(0, 2000)) ASSERT_EQ(v, 0);

    // Small ranges: every value from 0 to n turns up, nothing beyond.
    for (int n : {1, 2, 5, 37}) {
        std::set<int> seen;
        for (int v : draw(n, 200 * (n + 1))) {
            ASSERT_GE(v, 0) << n;
            ASSERT_LE(v, n) << n;
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(n + 1)) << n;
    }

    // Large ranges, where n + 1 or r x (n + 1) no longer fits in an int.
    for (int n : {INT_MAX, INT_MAX - 1, 1 << 30, 65535}) {
        for (int v : draw(n, 2000)) {
            ASSERT_GE(v, 0) << n;
            ASSERT_LE(v, n) << n;
        }
    }
}
