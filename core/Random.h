// The game's random numbers: one shared 32-bit Mersenne twister, g_random,
// and the helpers that turn its output into ranges, signs, unit floats and
// weighted choices.
//
// Every helper is written out here rather than taken from the standard
// library's distributions, whose results differ between libraries: a seed
// gives the same world everywhere. The sequence depends only on the last
// seed and the number of draws since, so helpers that need no number (a
// pick from one element, an empty range) make no draw.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

// The standard MT19937 generator: 624 words of state, output 0 .. 2^32 - 1.
class MersenneTwister {
public:
    static constexpr uint32_t kDefaultSeed = 5489u;

    constexpr MersenneTwister() { Seed(kDefaultSeed); }
    constexpr explicit MersenneTwister(uint32_t seed) { Seed(seed); }

    // word 0 = seed, word i = 1812433253 * (word i-1 ^ (word i-1 >> 30)) + i;
    // the next draw regenerates the state.
    constexpr void Seed(uint32_t seed)
    {
        m_state[0] = seed;
        for (uint32_t i = 1; i < kWords; ++i)
            m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + i;
        m_index = kWords;
    }

    constexpr uint32_t Next()
    {
        if (m_index >= kWords)
            Twist();
        uint32_t y = m_state[m_index++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= y >> 18;
        return y;
    }

private:
    static constexpr uint32_t kWords = 624;
    static constexpr uint32_t kShift = 397;

    constexpr void Twist()
    {
        for (uint32_t i = 0; i < kWords; ++i) {
            uint32_t y = (m_state[i] & 0x80000000u) | (m_state[(i + 1) % kWords] & 0x7fffffffu);
            uint32_t v = m_state[(i + kShift) % kWords] ^ (y >> 1);
            if (y & 1u)
                v ^= 0x9908b0dfu;
            m_state[i] = v;
        }
        m_index = 0;
    }

    uint32_t m_state[kWords] = {};
    uint32_t m_index = kWords;
};

// The shared generator; seeded with 5489 before any code runs.
extern MersenneTwister g_random;

void RandomSeed(uint32_t seed);

// A uniform number among count values starting at first (count 2 .. 2^32):
// draw u; accept it when u / count < (2^32 - 1) / count or when
// (2^32 - 1) mod count = count - 1, else draw again; first + u mod count.
int64_t RandomUniform(int64_t first, uint64_t count);

// a when a = b (no draw); else uniform between min(a, b) and max(a, b).
int RandomRange(int a, int b);
// 0 when n <= 1 (no draw); else uniform in 0 .. n - 1.
int RandomIndex(int n);
// One draw u as float (rounded to nearest) / 2^32: [0, 1]; the 128 largest
// draws give exactly 1.0.
float Random01();
// The unit float of a given draw.
inline float UnitFloatOfDraw(uint32_t u)
{
    return static_cast<float>(u) / 4294967296.0f;
}
// -1 or +1.
int RandomSign();
// v or -v.
int RandomSigned(int v);

// A pointer to an element chosen with RandomRange over the positions; the
// only element without a draw; null for an empty vector.
template <class T>
T* RandomElement(std::vector<T>& v)
{
    if (v.empty())
        return nullptr;
    if (v.size() == 1)
        return &v[0];
    return &v[static_cast<size_t>(RandomRange(0, static_cast<int>(v.size()) - 1))];
}

namespace random_detail {

// Ascending weights; NaN weights first, so the order stays strict.
inline bool WeightBefore(float a, float b)
{
    if (std::isnan(a))
        return !std::isnan(b);
    if (std::isnan(b))
        return false;
    return a < b;
}

// Sorts by weight (equal weights keep their order), draws r and walks the
// running sum. Fills chosen and returns true on a hit; otherwise false with
// fallback set to the first pair holding the largest positive weight, or -1.
template <class V>
bool PickSorted(std::vector<std::pair<V, float>>& list, size_t& chosen, int& fallback)
{
    std::stable_sort(list.begin(), list.end(), [](const std::pair<V, float>& a, const std::pair<V, float>& b) {
        return WeightBefore(a.second, b.second);
    });
    const float r = Random01();
    float sum = 0.0f;
    for (size_t i = 0; i < list.size(); ++i) {
        sum += list[i].second;
        if (r < sum) {
            chosen = i;
            return true;
        }
    }
    fallback = -1;
    float best = 0.0f;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].second > 0.0f && (fallback < 0 || list[i].second > best)) {
            best = list[i].second;
            fallback = static_cast<int>(i);
        }
    }
    return false;
}

}  // namespace random_detail

// Picks by weights meant to sum to 1: the list sorted by weight ascending,
// r = Random01, the first pair at which r < running sum. When rounding
// leaves r beyond the total: the first pair with the largest positive
// weight. An empty list (no draw) or no positive weight gives V{} (0).
template <class V>
V RandomByNormalizedWeight(std::vector<std::pair<V, float>> list)
{
    if (list.empty())
        return V{};
    size_t chosen = 0;
    int fallback = -1;
    if (random_detail::PickSorted(list, chosen, fallback))
        return list[chosen].first;
    return fallback >= 0 ? list[static_cast<size_t>(fallback)].first : V{};
}

// Each weight times 1 / their sum, then RandomByNormalizedWeight. Weights
// that sum to 0 choose nothing: V{} (one number is still drawn).
template <class V>
V RandomByWeight(const std::vector<std::pair<V, float>>& list)
{
    float sum = 0.0f;
    for (const auto& entry : list)
        sum += entry.second;
    const float scale = 1.0f / sum;
    std::vector<std::pair<V, float>> normalized;
    normalized.reserve(list.size());
    for (const auto& entry : list)
        normalized.emplace_back(entry.first, entry.second * scale);
    return RandomByNormalizedWeight(std::move(normalized));
}

// The position of a weight chosen in proportion to the weights: each weight
// is divided by their sum, then chosen as RandomByNormalizedWeight does.
// When rounding leaves no choice, the first sorted position with the
// largest positive weight; with no positive weight, the first position of
// the sorted list. An empty list gives 0 without a draw.
int RandomIndexByWeight(const std::vector<float>& weights);

// One segment of RandomSpreadSegments: the first field is the caller's.
struct SpreadSegment {
    int32_t tag = 0;
    int32_t length = 0;     // in cells
    int32_t start = 0;      // written: the chosen first cell
    int32_t latestEnd = 0;  // written: the last cell the segment may end on
};

// Places the segments in order inside 0 .. total - 1 with random gaps: each
// starts anywhere between the end of the previous one and its latest start.
// When they fill total - 1 cells or more, each keeps its latest start.
void RandomSpreadSegments(int total, std::vector<SpreadSegment>& segments);

// A new random 64-bit identifier: h = 5381, then 64 times h = h * 33 + v
// with v uniform in 1 .. 255 taken as a signed byte. Not checked for
// uniqueness.
uint64_t GenerateGuid();
