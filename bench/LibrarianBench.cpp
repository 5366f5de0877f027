// The librarian: a search per keystroke over the 2,048 programs of banks A–D and the factory sets
// (goal at most 1 ms), and the duplicate search over 512 programs with near sounds up to 3 parameters
// apart (goal at most 50 ms).
#include "library/Bank_Program.h"
#include "library/Librarian.h"

#include <benchmark/benchmark.h>

using namespace zentak;

namespace
{
const librarian::SearchIndex& factoryIndex()
{
    static const auto index = []
    {
        std::array<std::unique_ptr<Bank_Program>, 4> banks;
        for (int b = 0; b < 4; ++b)
        {
            banks[(size_t)b] = std::make_unique<Bank_Program>("Bank");
            banks[(size_t)b]->loadFactory(1 + b % 3, b);
        }
        return librarian::SearchIndex::build({banks[0].get(), banks[1].get(), banks[2].get(), banks[3].get()},
                                             true);
    }();
    return index;
}
} // namespace

/** Each keystroke of "warm pad" searches again, as the field filters while the user types. */
static void BM_SearchPerKeystroke(benchmark::State& state)
{
    const auto& index = factoryIndex();
    const juce::String typed = "warm pad";
    size_t found = 0;
    for (auto _ : state)
        for (int n = 1; n <= typed.length(); ++n)
            found += index.search(typed.substring(0, n)).size();
    benchmark::DoNotOptimize(found);
    state.counters["programs"] = (double)index.size();
    state.SetItemsProcessed(state.iterations() * typed.length());
}
BENCHMARK(BM_SearchPerKeystroke)->Unit(benchmark::kMicrosecond);

/** 512 programs (the four library banks filled from the factory sets), near sounds within 3. */
static void BM_DuplicatesOf512(benchmark::State& state)
{
    const auto& index = factoryIndex();
    std::vector<const std::uint8_t*> params;
    for (size_t i = 0; i < 512; ++i)
        params.push_back(index.at(i).params.data());
    size_t groups = 0;
    for (auto _ : state)
        groups = librarian::findDuplicates(params, 3).size();
    state.counters["groups"] = (double)groups;
}
BENCHMARK(BM_DuplicatesOf512)->Unit(benchmark::kMillisecond);
