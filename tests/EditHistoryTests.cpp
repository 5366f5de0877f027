// Tests of the edit history: undo, redo and the redo branch, the bounds, the gesture recorder and the
// labels and cable costs of steps.
#include "editing/EditHistory.h"
#include "sounddata/ParamCatalogue.h"
#include "tests/RecordSupport.h"

#include <gtest/gtest.h>

using namespace zentak;
using namespace zentak::editing;

namespace
{
juce::MemoryBlock initialRecord()
{
    return testrecords::initialRecord();
}

// Builds a step with one change at index, with all three values narrowed to bytes, and labels it
// as changeLabel names it.
EditStep oneChange(int index, int before, int after)
{
    EditStep step;
    step.changes.push_back({(std::uint8_t)index, (std::uint8_t)before, (std::uint8_t)after});
    step.label = changeLabel(step.changes);
    return step;
}
} // namespace

TEST(EditHistory, UndoAndRedoRestoreEveryByteAndANewEditDropsTheRedoBranch)
{
    EditHistory history;
    auto record = initialRecord();
    // states[i] holds the record after i steps and states[0] the untouched one, so each undo can
    // be compared with the state before it.
    std::vector<juce::MemoryBlock> states{record};

    // Three parameter steps and a replacement, each applied to the record as the state would.
    for (auto [index, value] : {std::pair{16, 92}, {16, 30}, {140, 77}})
    {
        // The before value is read from the live record, so undo restores the byte the step
        // replaced. Index 16 is changed twice, so two steps chain on the same byte.
        auto step = oneChange(index, (std::uint8_t)record[(size_t)index], value);
        applyStep(step, true, record);
        ASSERT_TRUE(history.record(step));
        states.push_back(record);
    }
    auto other = initialRecord();
    other[0] = 99;
    other[200] = 'Z';
    // A replacement step holds the whole record before and after; other differs from the initial
    // record at bytes 0 and 200.
    auto replacement = replacementStep("A:003 Night Groove loaded", record, other);
    ASSERT_TRUE(replacement.has_value());
    applyStep(*replacement, true, record);
    history.record(*replacement);
    states.push_back(record);

    // Undoing from the newest step back must give each earlier state in turn. After the last step
    // there is nothing left, and undo returns null.
    for (int i = (int)states.size() - 1; i > 0; --i)
    {
        const auto* step = history.undo();
        ASSERT_NE(step, nullptr);
        applyStep(*step, false, record);
        EXPECT_EQ(record, states[(size_t)i - 1]) << "after undoing to " << i - 1;
    }
    EXPECT_EQ(history.undo(), nullptr);
    // Redo replays the same steps forward to the final state.
    for (size_t i = 1; i < states.size(); ++i)
    {
        applyStep(*history.redo(), true, record);
        EXPECT_EQ(record, states[i]);
    }
    EXPECT_EQ(history.redo(), nullptr);

    // Two undos, then a new edit: the two undone steps are gone for good.
    applyStep(*history.undo(), false, record);
    applyStep(*history.undo(), false, record);
    // Two undos from four steps leave position 2, so the new edit drops both undone steps, leaving
    // 3 and nothing to redo.
    history.record(oneChange(24, (std::uint8_t)record[24], 5));
    EXPECT_EQ(history.size(), 3);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.nextUndo()->label, changeLabel({{24, (std::uint8_t)record[24], 5}}));
}

TEST(EditHistory, StepsThatChangeNothingAreNotRecorded)
{
    EditHistory history;
    // A change whose before equals its after, a step with no changes and a replacement between
    // equal records are all refused.
    EXPECT_FALSE(history.record(oneChange(3, 40, 40)));
    EXPECT_FALSE(history.record(EditStep{}));
    EXPECT_FALSE(replacementStep("Paste", initialRecord(), initialRecord()).has_value());
    EXPECT_EQ(history.size(), 0);
}

TEST(EditHistory, BoundsKeepAtLeastAThousandStepsWithinOneMegabyteOldestFirst)
{
    struct Case
    {
        const char* what;
        bool replacements;
    };
    for (const Case& c : {Case{"parameter steps", false}, Case{"replacements", true}})
    {
        EditHistory history;
        auto record = initialRecord();
        // 6000 steps run far past both default bounds, so the oldest must be dropped while the
        // newest survive.
        for (int n = 0; n < 6000; ++n)
        {
            if (c.replacements)
            {
                auto next = record;
                // Flipping the low bit of one of the first 192 bytes makes each replacement differ
                // from the record before it.
                next[(size_t)(n % 192)] = (char)((std::uint8_t)next[(size_t)(n % 192)] ^ 1);
                auto step = replacementStep("step " + juce::String(n), record, next);
                history.record(*step);
                record = next;
            }
            else
            {
                auto step = oneChange(n % 192, n % 100, n % 100 + 1);
                step.label = "step " + juce::String(n);
                history.record(step);
            }
        }
        EXPECT_GE(history.size(), 1000) << c.what;
        EXPECT_LE(history.footprint(), EditHistory::defaultMaxBytes) << c.what;
        EXPECT_EQ(history.position(), history.size()) << c.what;
        EXPECT_EQ(history.step(history.size() - 1).label, "step 5999") << c.what;
        // The kept steps are the last size() made, so the oldest one held is step 6000 − size.
        EXPECT_EQ(history.step(0).label, "step " + juce::String(6000 - history.size())) << c.what;
    }

    // The byte bound binds: whole replacements with long labels, far more steps allowed than fit.
    constexpr std::size_t bound = 64 * 1024;
    // The count limit of 100000 is never reached, so only the 64 KiB byte limit drops steps.
    EditHistory history(100000, bound);
    auto record = initialRecord();
    const juce::String longLabel = juce::String::repeatedString("Morph 50 % to B:017 ", 20);
    std::size_t oneStep = 0;
    for (int n = 0; n < 1000; ++n)
    {
        auto next = record;
        next[(size_t)(n % 192)] = (char)((std::uint8_t)next[(size_t)(n % 192)] ^ 1);
        auto step = *replacementStep(longLabel + juce::String(n), record, next);
        oneStep = juce::jmax(oneStep, step.footprint());
        history.record(step);
        record = next;
    }
    // A step counts its two records and its label's text at least.
    EXPECT_GE(oneStep, 2 * 208 + (size_t)longLabel.length());
    EXPECT_LT(history.size(), 1000) << "the byte bound dropped the oldest";
    EXPECT_LE(history.footprint(), bound);
    // The history drops only as much as it must: one more step would have crossed the bound.
    EXPECT_GT(history.footprint() + oneStep, bound) << "no more than one step's room is left";
    std::size_t held = 0;
    for (int i = 0; i < history.size(); ++i)
        held += history.step(i).footprint();
    // footprint is the sum of the held steps' footprints, with nothing else counted.
    EXPECT_EQ(held, history.footprint());
}

TEST(EditHistory, BoundsDropStepsUnderAnUndonePositionWithoutLosingTheRedoBranch)
{
    EditHistory history(4, EditHistory::defaultMaxBytes);
    for (int n = 0; n < 4; ++n)
        history.record(oneChange(n, 0, 1));
    history.undo();
    history.undo();
    EXPECT_EQ(history.position(), 2);
    history.record(oneChange(10, 0, 1)); // drops the two undone steps
    history.record(oneChange(11, 0, 1));
    history.record(oneChange(12, 0, 1)); // five steps: the oldest goes
    EXPECT_EQ(history.size(), 4);
    EXPECT_EQ(history.position(), 4);
    // Five steps were held, for indexes 1, 10, 11 and 12 plus index 0. The limit of four dropped
    // the step for index 0 first.
    EXPECT_EQ(history.step(0).changes[0].index, 1);
}

TEST(GestureRecorder, OverlappingGesturesMakeOneStepAndAReplacementClosesThoseStillOpen)
{
    GestureRecorder recorder;
    recorder.begin(16, 44);
    // A second begin on an open index keeps the first before value, 44, not 60.
    recorder.begin(16, 60); // a second owner of the same gesture
    recorder.begin(176, 10);
    EXPECT_FALSE(recorder.end(16, 92).has_value()); // 176 still open
    // A step is returned only once the last open gesture ends, and it gathers the changes of both.
    auto step = recorder.end(176, 30);
    ASSERT_TRUE(step.has_value());
    ASSERT_EQ(step->changes.size(), 2u);
    EXPECT_EQ(step->changes[0].index, 16);
    EXPECT_EQ(step->changes[0].before, 44);
    EXPECT_EQ(step->changes[0].after, 92);
    EXPECT_EQ(step->changes[1].index, 176);
    EXPECT_EQ(step->changes[1].before, 10);
    EXPECT_EQ(step->changes[1].after, 30);
    EXPECT_FALSE(recorder.anyOpen());

    // A drag that ends where it began, and an end with no begin: no step.
    recorder.begin(24, 50);
    EXPECT_FALSE(recorder.end(24, 50).has_value());
    EXPECT_FALSE(recorder.end(25, 3).has_value());

    // Gestures still open when the sound is replaced close with the bytes the sound had then.
    recorder.begin(5, 20);
    recorder.begin(6, 30);
    EXPECT_FALSE(recorder.end(6, 30).has_value()); // 5 is still open
    // A 208-byte, zero-filled record stands as the sound that replaced the open one.
    juce::MemoryBlock replaced(208, true);
    replaced[5] = (char)77;
    replaced[6] = (char)99; // closed before: its own end counts
    // closeAll takes each still-open index's after value from the new record, so index 5 gets 77.
    // Index 6 already closed with after equal to before, so it is left out and replaced[6] is not
    // used.
    auto open = recorder.closeAll(replaced);
    ASSERT_TRUE(open.has_value());
    ASSERT_EQ(open->changes.size(), 1u);
    EXPECT_EQ(open->changes[0].index, 5);
    EXPECT_EQ(open->changes[0].before, 20);
    EXPECT_EQ(open->changes[0].after, 77);
    EXPECT_FALSE(recorder.anyOpen());
    // Nothing is open any more, so a second closeAll yields no step.
    EXPECT_FALSE(recorder.closeAll(replaced).has_value());
}

TEST(EditStep, LabelsAndCableCosts)
{
    // A single change names the parameter and shows both values. With more changes, the label
    // names the first and counts the rest.
    EXPECT_EQ(changeLabel({{16, 44, 92}}), juce::String::fromUTF8("LPF Frequency 44 \xe2\x86\x92 92"));
    EXPECT_EQ(changeLabel({{16, 44, 92}, {17, 0, 1}, {18, 0, 1}}), "LPF Frequency and 2 more");
    // Index 128 is named as a sequencer step, and only the label's prefix is checked.
    EXPECT_EQ(changeLabel({{128, 0, 101}}).substring(0, 11), "Seq 1 Step ");

    EditStep step;
    for (int n = 1; n <= 30; ++n)
    {
        step.changes.push_back({(std::uint8_t)n, 0, 1});
        // Each change costs 9 bytes up to a cap of 226, so 25 changes cost 225 and from 26 on the
        // cost is 226.
        EXPECT_EQ(wireBytes(step), std::min(9 * n, 226)) << n;
    }
    // A whole replacement costs the same 226 as the cap.
    EXPECT_EQ(wireBytes(*replacementStep("Recv", juce::MemoryBlock(208, true), initialRecord())), 226);
}
