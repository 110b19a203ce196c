// Random numbers for choosing among equally good moves: a fixed seed, so
// every run draws the same sequence, and results from 0 to n inclusive.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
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

// The program's generator gives glibc's random() sequence from the same
// seed: the first eight numbers and the ten-thousandth, as glibc 2.36 draws
// them. Seed 0 counts as 1, and a seed past 2^31 is read as a negative word.
TEST(Random, GeneratorDrawsGlibcRandomSequence) {
    struct Case {
        std::uint32_t seed;
        std::array<std::int32_t, 8> first;
        std::int32_t ten_thousandth;
    };
    const Case cases[] = {
        {400, {1784236095, 446136711, 76643922, 1112826242, 1255498020, 1721903022, 1886588038, 2099549627},
         727791972},
        {1, {1804289383, 846930886, 1681692777, 1714636915, 1957747793, 424238335, 719885386, 1649760492},
         1908609430},
        {0, {1804289383, 846930886, 1681692777, 1714636915, 1957747793, 424238335, 719885386, 1649760492},
         1908609430},
        {2147483647, {1065668062, 2142264300, 1066566375, 1064012770, 2141034222, 1065509725, 2135810236, 2139491828},
         1070115311},
        {4294967295, {254925627, 1205188300, 366127624, 1401405153, 76053476, 1604170158, 1302235366, 362229243},
         1100600380},
    };
    for (const Case& c : cases) {
        seed_random_generator(c.seed);
        for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(next_random_value(), c.first[i]) << c.seed << " " << i;
        for (int i = 8; i < 9999; ++i) next_random_value();
        EXPECT_EQ(next_random_value(), c.ten_thousandth) << c.seed;
    }
}

// The seed is the constant 400 and the largest n passes the generator's
// value through unscaled.
TEST(Random, EngineSeedIs400) {
    seed_random_generator(400);
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(next_random_value());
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
