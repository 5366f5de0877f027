// Tests of the sound-design engine: ranges, locks and guards over many draws, the ends and
// monotonicity of morph, fixed results for a fixed seed, and breeding over generations.
#include "editing/SoundDesign.h"
#include "sounddata/ParamCatalogue.h"
#include "tests/RecordSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

using namespace zentak;
using namespace zentak::editing;

namespace
{
// The name is padded to 16 characters because the tests compare the name as the 16 bytes from
// offset 192.
juce::MemoryBlock initialRecord()
{
    return testrecords::initialRecord("Night Groove    ");
}

// Reads the byte as unsigned, so a stored value above 127 is not read as negative when it is
// compared with a range.
int at(const juce::MemoryBlock& record, int index)
{
    return (std::uint8_t)record[(size_t)index];
}

// A record with every parameter at a random value in its range, and sequencer markers here and there.
juce::MemoryBlock anyRecord(DesignRandom& random)
{
    // Starting from the initial record keeps its name and every byte past the program parameters,
    // so only the parameters vary between draws.
    auto record = initialRecord();
    for (int i = 0; i < params::numProgramParams; ++i)
        record[(size_t)i] = (char)random.between(params::rangeMinimum(i), params::rangeMaximum(i));
    return record;
}

// Every value in range, locked and unchosen parameters as they were, no sequencer marker made up,
// the name kept; the guards hold for what the operation changed, and a whole new sound is audible.
void expectPlayable(const juce::MemoryBlock& result, const juce::MemoryBlock& source, const ParamSet& free,
                    bool wholeSound, const std::string& what)
{
    for (int i = 0; i < params::numProgramParams; ++i)
    {
        ASSERT_GE(at(result, i), params::rangeMinimum(i)) << what << " parameter " << i;
        ASSERT_LE(at(result, i), params::rangeMaximum(i)) << what << " parameter " << i;
        if (!free.test((size_t)i))
        {
            ASSERT_EQ(at(result, i), at(source, i)) << what << " changed locked parameter " << i;
        }
        // Any value above 100 at or after the first sequencer step counts as a marker. It may
        // appear in the result only where the source already held that same value.
        if (i >= params::firstSeqStep && at(result, i) > 100)
        {
            ASSERT_EQ(at(result, i), at(source, i)) << what << " made a sequencer marker at " << i;
        }
    }
    ASSERT_EQ(juce::MemoryBlock(result.begin() + 192, 16), juce::MemoryBlock(source.begin() + 192, 16));
    // Parameter 31 must match the source even when it is free, so no operation may change the
    // output volume.
    ASSERT_EQ(at(result, 31), at(source, 31)) << what << ": output volume";

    const auto changed = [&](int index) { return at(result, index) != at(source, index); };
    // The audibility check runs only for whole-sound changes with all five of 3, 7, 11, 15 and 60
    // free. A locked one of them may rightly keep all five below 40.
    if (wholeSound && free.test(3) && free.test(7) && free.test(11) && free.test(15) && free.test(60))
    {
        ASSERT_TRUE(at(result, 3) >= 40 || at(result, 7) >= 40 || at(result, 11) >= 40 ||
                    at(result, 15) >= 40 || at(result, 60) >= 40)
            << what << ": nothing audible";
    }
    // The caps are checked only on parameters the operation changed. A source value above the cap
    // that was left alone passes.
    for (auto [index, most] : {std::pair{26, 80}, {33, 80}, {37, 85}, {38, 85}})
    {
        if (changed(index))
        {
            ASSERT_LE(at(result, index), most) << what << ": parameter " << index;
        }
    }
}
} // namespace

TEST(SoundDesign, RandomizeAndMutateStayInRangeKeepLocksAndGuardsOverManyDraws)
{
    DesignRandom random(7);
    for (int draw = 0; draw < 10000; ++draw)
    {
        const auto source = anyRecord(random);
        ParamSet locked;
        // Each parameter is locked on roughly one draw in ten, so most draws lock several
        // parameters at once.
        for (int i = 0; i < params::numProgramParams; ++i)
            locked.set((size_t)i, random.unit() < 0.1);
        const auto lpf = groupParams("Grp_LowPassFlt");

        // ~ParamSet() has every bit set, so every parameter is chosen and the free set is
        // everything not locked.
        expectPlayable(randomize(source, ~ParamSet(), locked, random), source, ~locked, true, "randomize");
        // Group randomizing is not a whole-sound change, so the audibility check is skipped here.
        expectPlayable(randomize(source, lpf, locked, random), source, lpf & ~locked, false,
                       "randomize group");
        // The amount cycles through 0.1, 0.5, 0.9 and 1.0 with the draw. Only 1.0 counts as a
        // whole-sound change for the audibility check.
        const double amount = std::array{0.1, 0.5, 0.9, 1.0}[(size_t)draw % 4];
        expectPlayable(mutate(source, amount, locked, random), source, ~locked, amount >= 1.0,
                       "mutate " + std::to_string(amount));
        // A failed ASSERT inside expectPlayable only leaves that helper. This check stops the loop
        // so one fault does not report ten thousand times.
        if (HasFatalFailure())
            return;
    }
}

TEST(SoundDesign, EachGuardHoldsOnTheResultWhereverTheChangeReached)
{
    // Each case: a source that keeps the guard, the bytes a change set, the parameters the change
    // touched (mutate's `changed`), what is locked, and the condition the result must keep.
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> source, change;
        std::vector<int> touched, locked;
        std::function<bool(const juce::MemoryBlock&)> holds;
    };
    const std::vector<Case> cases = {
        {"amplifier level lowered while its envelope amount was 0 already",
         {{24, 90}, {25, 0}},
         {{24, 5}},
         {24},
         {},
         [](const juce::MemoryBlock& r) { return at(r, 24) >= 40 || at(r, 25) >= 60; }},
        {"... and the amount locked: the level is mended",
         {{24, 90}, {25, 0}},
         {{24, 5}},
         {24},
         {25},
         [](const juce::MemoryBlock& r) { return at(r, 24) >= 40 && at(r, 25) == 0; }},
        {"Key Off/Xpose set to No MIDI",
         {{55, 40}},
         {{55, 0}},
         {55},
         {},
         [](const juce::MemoryBlock& r) { return at(r, 55) == 40; }},
        {"ENV3 Trig Sel set to the sequencer alone",
         {{54, 2}},
         {{54, 1}},
         {54},
         {},
         [](const juce::MemoryBlock& r) { return at(r, 54) == 2; }},
        {"ENV3 Trig Sel set to the external input",
         {{54, 1}},
         {{54, 7}},
         {54},
         {},
         [](const juce::MemoryBlock& r) { return at(r, 54) == 0; }},
        {"low-pass shut while its envelope amount was already low",
         {{16, 100}, {17, 50}},
         {{16, 3}},
         {16},
         {},
         [](const juce::MemoryBlock& r) { return at(r, 16) >= 40; }},
        {"a source that did not follow the keys stays as it was where the change did not reach",
         {{55, 0}},
         {{16, 120}},
         {16},
         {},
         [](const juce::MemoryBlock& r) { return at(r, 55) == 0; }},
    };
    // Each case builds its source on the initial record and makes the result by applying the
    // change bytes to a copy of that source.
    for (const auto& c : cases)
    {
        auto source = initialRecord();
        for (auto [index, value] : c.source)
            source[(size_t)index] = (char)value;
        auto result = source;
        for (auto [index, value] : c.change)
            result[(size_t)index] = (char)value;
        ParamSet touched, locked;
        for (int i : c.touched)
            touched.set((size_t)i);
        for (int i : c.locked)
            locked.set((size_t)i);
        // The guards see what the change touched and what is locked, and they repair the result in
        // place.
        applyGuardsToResult(result, source, touched, locked);
        EXPECT_TRUE(c.holds(result)) << c.what;
        // A guard may never repair by moving a locked byte, even when that byte is part of the
        // condition.
        for (int i : c.locked)
            EXPECT_EQ(at(result, i), at(source, i)) << c.what << ": locked " << i;
    }
}

TEST(SoundDesign, WholeSoundChangesKeepTheCategoryAndTheKeys)
{
    DesignRandom random(3);
    for (int draw = 0; draw < 2000; ++draw)
    {
        auto source = anyRecord(random);
        // The category cycles through 0 to 25, so every category value goes through both
        // operations.
        source[(size_t)params::categoryIndex] = (char)(draw % 26);
        source[55] = (char)random.between(1, 73);
        source[24] = (char)80; // the amplifier opens
        // Only trigger values that the check below accepts are placed in the source.
        source[54] = (char)std::array{0, 2, 3, 4, 5, 10, 11, 13}[(size_t)draw % 8];
        for (const auto& result : {randomize(source, wholeSound(), {}, random),
                                   mutate(source, std::array{0.3, 0.7, 1.0}[(size_t)draw % 3], {}, random)})
        {
            ASSERT_EQ(at(result, params::categoryIndex), draw % 26) << draw;
            ASSERT_NE(at(result, 55), 0) << draw << ": No MIDI";
            const int trigger = at(result, 54);
            // Trigger values 1, 6 to 9 and 12 must never come out of a whole-sound change.
            ASSERT_TRUE(trigger != 1 && (trigger < 6 || trigger > 9) && trigger != 12)
                << draw << ": " << trigger;
            ASSERT_TRUE(at(result, 24) >= 40 || at(result, 25) >= 60) << draw << ": amplifier shut";
        }
    }
    // The category changes only when its group is chosen on purpose.
    bool changed = false;
    // One draw may give back the original category by chance, so up to 50 draws are tried before
    // the test fails.
    for (int draw = 0; draw < 50 && !changed; ++draw)
        changed = at(randomize(initialRecord(), groupParams("Grp_Ext_In"), {}, random),
                     params::categoryIndex) != at(initialRecord(), params::categoryIndex);
    EXPECT_TRUE(changed);
}

TEST(SoundDesign, MutateByNothingChangesNothingAndMoreChangesMore)
{
    DesignRandom random(11);
    const auto source = initialRecord();
    // At amount 0 the result must equal the whole source record, not only its parameters.
    EXPECT_EQ(mutate(source, 0.0, {}, random), source);

    double previous = 0;
    for (double amount : {0.05, 0.3, 0.8})
    {
        // Changes are counted over 200 results per amount, so the strict increase across 0.05, 0.3
        // and 0.8 holds on totals, not on single draws.
        double changed = 0;
        for (int n = 0; n < 200; ++n)
        {
            const auto result = mutate(source, amount, {}, random);
            for (int i = 0; i < params::numProgramParams; ++i)
                changed += at(result, i) != at(source, i);
        }
        EXPECT_GT(changed, previous) << amount;
        previous = changed;
    }
}

TEST(SoundDesign, MorphEndsAreTheProgramsAndScalesMoveOneWay)
{
    DesignRandom random(3);
    auto a = anyRecord(random), b = anyRecord(random);
    b.copyFrom("Glass Keys      ", 192, 16);
    // A value above 100 in the sequence marks a reset, while 40 in B is a plain step. The morph
    // must not blend a marker into an ordinary value.
    a[128] = 101; // a reset in A's first sequence, a plain step in B's
    b[128] = 40;
    EXPECT_EQ(morph(a, b, 0.0), a);
    EXPECT_EQ(morph(a, b, 1.0), b);
    EXPECT_EQ(at(morph(a, b, 0.3), 128), 101) << "a reset is kept while blending";

    // last starts at A's values and follows the previous step, so each parameter is checked for
    // moving in one direction only.
    std::vector<int> last(params::numProgramParams);
    for (int i = 0; i < params::numProgramParams; ++i)
        last[(size_t)i] = at(a, i);
    for (int step = 1; step < 100; ++step)
    {
        const auto m = morph(a, b, step / 100.0);
        for (int i = 0; i < params::numProgramParams; ++i)
        {
            const int v = at(m, i);
            if (kindOf(i) == ParamKind::choice || kindOf(i) == ParamKind::toggle)
            {
                // Choices and toggles switch all at once at the midpoint: steps 1 to 49 give A's
                // value and 50 to 99 give B's.
                ASSERT_EQ(v, step < 50 ? at(a, i) : at(b, i)) << i;
            }
            else if (v != at(a, i) && v != at(b, i))
            {
                ASSERT_TRUE((at(a, i) <= at(b, i)) ? v >= last[(size_t)i] : v <= last[(size_t)i])
                    << "parameter " << i << " at " << step;
            }
            last[(size_t)i] = v;
        }
        // The name switches at the same midpoint as the choices.
        EXPECT_EQ(juce::String((const char*)m.begin() + 192, 16),
                  step < 50 ? "Night Groove    " : "Glass Keys      ");
    }
}

TEST(SoundDesign, AFixedSeedGivesAFixedResult)
{
    // Regression table: the same seed must keep giving the same sounds on every platform.
    DesignRandom first(1);
    // This first draw from seed 1 pins the generator itself, apart from randomize and mutate.
    EXPECT_EQ(first.between(0, 1000), 417);

    struct Case
    {
        int index, randomized, mutated;
    };
    // Two generators with the same seed let randomize and mutate each start from the same point in
    // the stream, so neither table column depends on the other call.
    DesignRandom r1(2026), r2(2026);
    const auto randomized = randomize(initialRecord(), ~ParamSet(), {}, r1);
    const auto mutated = mutate(initialRecord(), 0.5, {}, r2);
    for (const Case& c : {Case{0, 26, 40},
                          {16, 92, 114},
                          {31, 100, 100},
                          {41, 0, 0},
                          {84, 4, 0},
                          {128, 100, 22},
                          {150, 71, 0},
                          {191, 34, 0}})
    {
        EXPECT_EQ(at(randomized, c.index), c.randomized) << c.index;
        EXPECT_EQ(at(mutated, c.index), c.mutated) << c.index;
    }
}

TEST(SoundDesign, BreedingKeepsLocksAndGenerationsCanBeRevisited)
{
    DesignRandom random(5);
    const auto a = initialRecord();
    auto b = anyRecord(random);
    ParamSet locked;
    locked.set(16);
    locked.set(130);

    // An empty second parent breeds from A alone, and B breeds from two parents. Both must keep
    // the locks.
    for (const auto& second : {juce::MemoryBlock(), b})
    {
        const auto children = breed(a, second, locked, random);
        ASSERT_EQ(children.size(), 8u);
        int differ = 0;
        for (const auto& child : children)
        {
            EXPECT_EQ(at(child, 16), at(a, 16));
            EXPECT_EQ(at(child, 130), at(a, 130));
            differ += child != a;
            for (int i = 0; i < params::numProgramParams; ++i)
                ASSERT_LE(at(child, i), params::rangeMaximum(i)) << i;
        }
        // One child in eight may come out equal to A. The test requires at least seven to differ.
        EXPECT_GE(differ, 7);
    }

    Breeder breeder;
    breeder.start(a, {}, locked, random);
    const auto generation1 = breeder.currentGeneration().children;
    // Breeding with no chosen children fails and leaves the breeder at generation 1.
    EXPECT_FALSE(breeder.next({}, locked, random));
    ASSERT_TRUE(breeder.next({2, 5}, locked, random));
    EXPECT_EQ(breeder.currentNumber(), 2);
    // The first parent of the new generation is the first child chosen from the previous one, so
    // parents follow the order of choice.
    EXPECT_EQ(breeder.currentGeneration().parents[0], generation1[2]);
    ASSERT_TRUE(breeder.next({0, 1, 3}, locked, random));
    EXPECT_EQ(breeder.currentGeneration().children.size(), 8u);
    EXPECT_EQ(breeder.generationCount(), 3);

    ASSERT_TRUE(breeder.goBack(1));
    EXPECT_EQ(breeder.currentGeneration().children, generation1);
    ASSERT_TRUE(breeder.next({7}, locked, random)); // a new branch from generation 1 drops 2 and 3
    // Breeding from a revisited generation discards the generations after it, so the count falls
    // from 3 to 2.
    EXPECT_EQ(breeder.generationCount(), 2);
    EXPECT_EQ(breeder.currentGeneration().parents[0], generation1[7]);
    // Only two generations remain, so going back to generation 3 fails.
    EXPECT_FALSE(breeder.goBack(3));

    // A lock set after a generation was bred holds in the next: the chosen take the locked byte first.
    ParamSet later = locked;
    later.set(20);
    auto values = a;
    values[20] = (char)77;
    // The extra record supplies the locked values, so byte 20 becomes 77 in the chosen parents
    // before they breed.
    ASSERT_TRUE(breeder.next({0, 3}, later, random, values));
    for (const auto& parent : breeder.currentGeneration().parents)
        EXPECT_EQ(at(parent, 20), 77);
    for (const auto& child : breeder.currentGeneration().children)
        EXPECT_EQ(at(child, 20), 77);
}
