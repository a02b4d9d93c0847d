/*
 * Implements the helpers over g_random, which is seeded at compile time. RandomUniform turns raw
 * 32-bit draws into an unbiased choice, and the range, index and sign helpers build on it.
 * Weighted picks rank their pairs through PickSorted.
 */
#include "core/Random.h"

constinit MersenneTwister g_random{};

void RandomSeed(uint32_t seed)
{
    g_random.Seed(seed);
}

int64_t RandomUniform(int64_t first, uint64_t count)
{
    if (count <= 1)
        return first;
    if (count >= 0x100000000ull)
        return first + static_cast<int64_t>(g_random.Next());
    const uint64_t max = 0xffffffffull;
    for (;;) {
        const uint64_t u = g_random.Next();
        // Rejection keeps every residue equally likely. For count 3: max / 3 = 1431655765 and max
        // % 3 = 0, so only u = 4294967295 is drawn again.
        if (u / count < max / count || max % count == count - 1)
            return first + static_cast<int64_t>(u % count);
    }
}

int RandomRange(int a, int b)
{
    if (a == b)
        return a;
    // Widening to 64 bits keeps high - low + 1 from overflowing: INT_MIN .. INT_MAX gives a count
    // of 2^32.
    const int64_t low = std::min(a, b);
    const int64_t high = std::max(a, b);
    return static_cast<int>(RandomUniform(low, static_cast<uint64_t>(high - low + 1)));
}

int RandomIndex(int n)
{
    if (n <= 1)
        return 0;
    return static_cast<int>(RandomUniform(0, static_cast<uint64_t>(n)));
}

float Random01()
{
    return UnitFloatOfDraw(g_random.Next());
}

int RandomSign()
{
    return 2 * static_cast<int>(RandomUniform(0, 2)) - 1;
}

int RandomSigned(int v)
{
    return v * (2 * static_cast<int>(RandomUniform(0, 2)) - 1);
}

int RandomIndexByWeight(const std::vector<float>& weights)
{
    if (weights.empty())
        return 0;
    float sum = 0.0f;
    for (float w : weights)
        sum += w;
    // Only a positive total can be divided out; otherwise no weight can be
    // reached and the fallback below decides.
    const float scale = sum > 0.0f ? 1.0f / sum : 1.0f;
    // Each pair carries its original index, because PickSorted reorders the list.
    std::vector<std::pair<int, float>> list;
    list.reserve(weights.size());
    for (size_t i = 0; i < weights.size(); ++i)
        list.emplace_back(static_cast<int>(i), weights[i] * scale);
    size_t chosen = 0;
    int fallback = -1;
    if (random_detail::PickSorted(list, chosen, fallback))
        return list[chosen].first;
    return list[fallback >= 0 ? static_cast<size_t>(fallback) : 0].first;
}

void RandomSpreadSegments(int total, std::vector<SpreadSegment>& segments)
{
    // The first pass packs the segments against the end, from back to front. With total 10 and
    // lengths 2 and 3: the second ends at 9 and starts at 7, the first ends at 6 and starts at 5,
    // and the loop leaves limit at 4.
    int limit = total - 1;
    for (size_t i = segments.size(); i-- > 0;) {
        SpreadSegment& s = segments[i];
        s.latestEnd = limit;
        s.start = limit - s.length + 1;
        limit -= s.length;
    }
    if (limit <= 0)
        return;
    int pos = 0;
    for (SpreadSegment& s : segments) {
        // slack + 1 equals the latest start minus pos, so d keeps each segment within its
        // latestEnd. The first segment above takes d in 0 .. 5.
        const int slack = s.latestEnd - pos - s.length;
        const int d = slack >= 0 ? RandomRange(0, slack + 1) : 0;
        s.start = pos + d;
        pos = s.start + s.length;
    }
}

uint64_t GenerateGuid()
{
    uint64_t h = 5381;
    for (int i = 0; i < 64; ++i) {
        const int v = RandomRange(0, 254) + 1;
        // Draws above 127 turn negative as a signed byte, so 200 adds 2^64 - 56; h wraps modulo
        // 2^64.
        const int64_t widened = static_cast<int8_t>(static_cast<uint8_t>(v));
        h = h * 33 + static_cast<uint64_t>(widened);
    }
    return h;
}
