#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "core/Array.h"
#include "core/Random.h"

namespace {

// The generator's position, by comparing the next draw with a fresh copy of
// the standard engine advanced by a number of draws.
uint32_t NthDraw(uint32_t seed, int n)
{
    std::mt19937 reference(seed);
    reference.discard(static_cast<unsigned long long>(n));
    return static_cast<uint32_t>(reference());
}

}  // namespace

TEST(Random, SequenceIsTheStandardMersenneTwister)
{
    RandomSeed(5489);
    EXPECT_EQ(g_random.Next(), 3499211612u);
    for (uint32_t seed : {5489u, 0u, 1u, 123456789u, 0xffffffffu}) {
        RandomSeed(seed);
        std::mt19937 reference(seed);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(g_random.Next(), static_cast<uint32_t>(reference())) << "seed " << seed << " draw " << i;
    }
    // The generator is seeded before any code runs.
    MersenneTwister fresh;
    EXPECT_EQ(fresh.Next(), 3499211612u);
}

TEST(Random, HelpersThatNeedNoNumberMakeNoDraw)
{
    iqArray<int> one{42};
    iqArray<int> none;
    std::vector<int> oneVector{7};
    RandomSeed(99);
    EXPECT_EQ(RandomRange(3, 3), 3);
    EXPECT_EQ(RandomIndex(1), 0);
    EXPECT_EQ(RandomIndex(0), 0);
    EXPECT_EQ(RandomIndex(-4), 0);
    ASSERT_NE(one.RandomItemSeeded(), nullptr);
    EXPECT_EQ(*one.RandomItemSeeded(), 42);
    EXPECT_EQ(none.RandomItemSeeded(), nullptr);
    EXPECT_EQ(*RandomElement(oneVector), 7);
    EXPECT_EQ(RandomByNormalizedWeight(std::vector<std::pair<int, float>>{}), 0);
    EXPECT_EQ(RandomIndexByWeight({}), 0);
    EXPECT_EQ(g_random.Next(), NthDraw(99, 0));
}

TEST(Random, UniformIntegersUseTheRejectionRule)
{
    // 2^31 + 1 values: only draws below that count are accepted, and the
    // result is first + u.
    RandomSeed(7);
    std::mt19937 reference(7);
    uint32_t u = 0;
    do {
        u = static_cast<uint32_t>(reference());
    } while (u >= 0x80000001u);
    EXPECT_EQ(RandomRange(-1, INT_MAX), static_cast<int>(static_cast<int64_t>(u) - 1));
    EXPECT_EQ(g_random.Next(), static_cast<uint32_t>(reference()));

    // Small ranges: first + u mod n, one draw, either argument order.
    for (auto [a, b] : {std::pair{5, 2}, std::pair{2, 5}, std::pair{-3, 3}}) {
        RandomSeed(11);
        const uint32_t draw = NthDraw(11, 0);
        const int low = std::min(a, b);
        const int n = std::max(a, b) - low + 1;
        EXPECT_EQ(RandomRange(a, b), low + static_cast<int>(draw % static_cast<uint32_t>(n)));
        EXPECT_EQ(g_random.Next(), NthDraw(11, 1));
    }
    // The whole 32-bit range takes one draw as it is.
    RandomSeed(3);
    EXPECT_EQ(RandomRange(INT_MIN, INT_MAX), static_cast<int>(static_cast<int64_t>(INT_MIN) + NthDraw(3, 0)));
}

TEST(Random, UnitFloatsSignsAndSpread)
{
    EXPECT_EQ(UnitFloatOfDraw(0), 0.0f);
    EXPECT_EQ(UnitFloatOfDraw(4294967167u), 0.99999994f);
    EXPECT_EQ(UnitFloatOfDraw(4294967168u), 1.0f);
    EXPECT_EQ(UnitFloatOfDraw(0xffffffffu), 1.0f);
    RandomSeed(5489);
    EXPECT_EQ(Random01(), UnitFloatOfDraw(3499211612u));

    RandomSeed(1);
    int counts[2] = {0, 0};
    for (int i = 0; i < 1000; ++i) {
        int s = RandomSign();
        ASSERT_TRUE(s == -1 || s == 1);
        ++counts[(s + 1) / 2];
        int v = RandomSigned(6);
        ASSERT_TRUE(v == -6 || v == 6);
    }
    EXPECT_GT(counts[0], 400);
    EXPECT_GT(counts[1], 400);
}

TEST(Random, WeightedChoicesFollowTheWeights)
{
    struct Case {
        std::vector<float> weights;
        std::vector<double> expected;  // share of each position
    };
    const Case cases[] = {
        {{1, 1, 1}, {1 / 3.0, 1 / 3.0, 1 / 3.0}},
        {{0.5f, 0.5f}, {0.5, 0.5}},
        {{1, 2, 7}, {0.1, 0.2, 0.7}},
        {{0, 3, 0, 1}, {0, 0.75, 0, 0.25}},
        {{30, 10}, {0.75, 0.25}},
    };
    const int draws = 20000;
    for (const Case& c : cases) {
        RandomSeed(2024);
        std::vector<int> hits(c.weights.size(), 0);
        std::vector<int> hitsByValue(c.weights.size(), 0);
        std::vector<std::pair<int, float>> pairs;
        for (size_t i = 0; i < c.weights.size(); ++i)
            pairs.emplace_back(static_cast<int>(i) + 1, c.weights[i]);
        for (int i = 0; i < draws; ++i) {
            int index = RandomIndexByWeight(c.weights);
            ASSERT_GE(index, 0);
            ASSERT_LT(index, static_cast<int>(c.weights.size()));
            ++hits[static_cast<size_t>(index)];
            int value = RandomByWeight(pairs);
            ASSERT_GE(value, 1);
            ++hitsByValue[static_cast<size_t>(value - 1)];
        }
        for (size_t i = 0; i < hits.size(); ++i) {
            EXPECT_NEAR(hits[i] / double(draws), c.expected[i], 0.02) << "position " << i;
            EXPECT_NEAR(hitsByValue[i] / double(draws), c.expected[i], 0.02) << "value " << i + 1;
        }
    }
}

TEST(Random, WeightedEdgeCases)
{
    RandomSeed(5);
    EXPECT_EQ(RandomByNormalizedWeight(std::vector<std::pair<int, float>>{{9, 0.0f}}), 0);
    EXPECT_EQ(RandomByNormalizedWeight(std::vector<std::pair<int, float>>{{9, 1.0f}}), 9);
    // Weights that sum to 0 choose nothing, but still draw one number.
    RandomSeed(5);
    EXPECT_EQ(RandomByWeight(std::vector<std::pair<int, float>>{{4, 0.0f}, {5, 0.0f}}), 0);
    EXPECT_EQ(g_random.Next(), NthDraw(5, 1));
    // No positive weight: the first position of the sorted list.
    EXPECT_EQ(RandomIndexByWeight({0.0f, 0.0f}), 0);
    // Sorted 3 (0), 1 (0.1), 2 (0.2): r below 0.1 picks 1, below 0.3 picks 2,
    // and a draw beyond the total falls back to the largest weight, 2.
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        RandomSeed(seed);
        const float r = UnitFloatOfDraw(NthDraw(seed, 0));
        const int expected = r < 0.1f ? 1 : 2;
        EXPECT_EQ(RandomByNormalizedWeight(std::vector<std::pair<int, float>>{{1, 0.1f}, {2, 0.2f}, {3, 0.0f}}),
                  expected)
            << seed;
    }
}

TEST(Random, SpreadSegmentsStayInOrderInsideTheTotal)
{
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        RandomSeed(seed);
        std::vector<SpreadSegment> segments{{0, 3}, {1, 5}, {2, 2}};
        RandomSpreadSegments(30, segments);
        EXPECT_EQ(segments[2].latestEnd, 29);
        EXPECT_EQ(segments[1].latestEnd, 27);
        EXPECT_EQ(segments[0].latestEnd, 22);
        int pos = 0;
        for (const SpreadSegment& s : segments) {
            ASSERT_GE(s.start, pos);
            ASSERT_LE(s.start, s.latestEnd - s.length + 1);
            pos = s.start + s.length;
        }
        EXPECT_EQ(segments[0].tag, 0);
        EXPECT_EQ(segments[2].tag, 2);
    }
    // Segments that fill the total keep their latest starts, without a draw.
    RandomSeed(8);
    std::vector<SpreadSegment> full{{0, 4}, {0, 6}};
    RandomSpreadSegments(11, full);
    EXPECT_EQ(full[0].start, 1);
    EXPECT_EQ(full[1].start, 5);
    EXPECT_EQ(g_random.Next(), NthDraw(8, 0));
}

TEST(Random, GuidsComeFromSixtyFourDraws)
{
    RandomSeed(77);
    const uint64_t a = GenerateGuid();
    EXPECT_EQ(g_random.Next(), NthDraw(77, 64));
    RandomSeed(77);
    EXPECT_EQ(GenerateGuid(), a);
    EXPECT_NE(GenerateGuid(), a);

    // The first value by hand: h = 5381, then h * 33 + v with v as a signed byte.
    RandomSeed(77);
    std::mt19937 reference(77);
    uint64_t h = 5381;
    for (int i = 0; i < 64; ++i) {
        uint32_t u = static_cast<uint32_t>(reference());
        int v = static_cast<int>(u % 255u) + 1;
        h = h * 33 + static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(v)));
    }
    EXPECT_EQ(GenerateGuid(), h);
}
