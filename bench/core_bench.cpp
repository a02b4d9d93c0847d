// Speed of the hot text helpers: hashing names and filling placeholders.
#include <benchmark/benchmark.h>

#include "core/BaseString.h"
#include "core/HashString.h"

static void BM_HashName(benchmark::State& state)
{
    // The name is built once, outside the timed loop.
    const String name = "Animations/Worker/WalkCycle_Left";
    for (auto _ : state)
        benchmark::DoNotOptimize(HashString(name).GetHash());
}
BENCHMARK(BM_HashName);

static void BM_ReplaceArg(benchmark::State& state)
{
    for (auto _ : state) {
        // The text is rebuilt on each iteration because ReplaceArg fills it in place; the four
        // calls fill %1 to %4 in turn.
        String text = "Worker %1 carries %2 of %3 to %4";
        ReplaceArg(text, "Dwalin");
        ReplaceArg(text, "12");
        ReplaceArg(text, "stone");
        ReplaceArg(text, "the warehouse");
        // Keeps the filled text from being optimised away.
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ReplaceArg);
