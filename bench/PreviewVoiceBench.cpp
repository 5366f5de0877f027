// The preview voice's cost: one second of audio at 48 kHz from one voice with every module busy (four
// oscillators with sync, FM and ring modulation, noise, the feedback resonator, both filters with
// resonance, audio modulation and the L/R split, a pan mode, three envelopes, four LFOs, the
// modulation slots, the sequencer, distortion, three delay taps with feedback, output hack), against a
// plain pass-through of the same audio in the same run. The goal: at most 2 % of one core,
// that is at most 20 ms per second of audio.
#include "library/FactorySets.h"
#include "sounddata/ParamCatalogue.h"
#include "voice/PreviewVoice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace zentak;

namespace
{
constexpr int rate = 48000, block = 256;

std::array<std::uint8_t, 192> busyProgram()
{
    std::array<std::uint8_t, 192> p{};
    const auto& initial = params::initialProgram();
    std::copy(initial.begin(), initial.end(), p.begin());
    const std::pair<int, int> values[] = {
        {3, 80},    {7, 80},   {11, 70},  {15, 70},  {2, 40},   {6, 1},    {10, 5},   {14, 40},
        {60, 20},   {65, 1},   {16, 80},  {17, 150}, {22, 60},  {84, 10},  {24, 0},   {25, 100},
        {28, 80},   {31, 90},  {35, 40},  {36, 50},  {37, 40},  {38, 30},  {99, 70},  {100, 40},
        {101, 100}, {102, 30}, {39, 2},   {103, 30}, {40, 80},  {42, 30},  {43, 20},  {44, 60},
        {46, 20},   {47, 1},   {104, 70}, {106, 20}, {107, 25}, {108, 50}, {110, 20}, {111, 13},
        {48, 140},  {49, 3},   {50, 20},  {51, 60},  {73, 30},  {75, 20},  {77, 20},  {79, 10},
        {85, 5},    {86, 130}, {87, 20},  {90, 23},  {91, 120}, {92, 16},  {56, 20},  {57, 1},
        {64, 30},   {69, 2},   {55, 37},  {82, 30},  {83, 40},  {30, 1},   {32, 30},  {33, 40}};
    for (const auto& [index, value] : values)
        p[(size_t)index] = (std::uint8_t)value;
    for (int s = 128; s < 192; ++s)
        p[(size_t)s] = (std::uint8_t)((s * 37) % 100);
    return p;
}
} // namespace

static void BM_PreviewVoiceOneSecond(benchmark::State& state)
{
    voice::PreviewVoice v;
    v.prepare(rate, block);
    const auto p = busyProgram();
    v.setProgram(p.data());
    v.noteOn(60, 100);
    std::vector<float> left(block), right(block);
    for (auto _ : state)
        for (int done = 0; done < rate; done += block)
        {
            v.render(left.data(), right.data(), block);
            benchmark::DoNotOptimize(left.data());
        }
    // One iteration is one second of audio: the share of a core is 100 x the seconds it took.
    state.counters["percentOfCore"] = benchmark::Counter(
        (double)state.iterations() / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PreviewVoiceOneSecond)->Unit(benchmark::kMillisecond);

/** The same second passed through unchanged (a copy per block): the floor to compare against. */
static void BM_PassThroughOneSecond(benchmark::State& state)
{
    std::vector<float> in(block, 0.25f), out(block);
    for (auto _ : state)
        for (int done = 0; done < rate; done += block)
        {
            std::copy(in.begin(), in.end(), out.begin());
            benchmark::DoNotOptimize(out.data());
        }
}
BENCHMARK(BM_PassThroughOneSecond)->Unit(benchmark::kMillisecond);
