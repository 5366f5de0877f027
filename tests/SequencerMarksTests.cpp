// The sequencer page's marks, locks and resets in the whole window: steps and knobs that differ from the
// stored program carry the changed mark, a lane's context menu locks a step or the lane through the
// controller state and the page draws the padlocks, and a double-click on Tempo is one gesture back to
// the initial program's value.
#include "HostRecorder.h"
#include "WindowFixture.h"
#include "ui/widgets/EditMarks.h"

using namespace zentak;
using namespace zentak::test;

namespace
{
/** Step k of a lane at scale 1 spans x 32k .. 32k + 32; its marks lie just below the toggle strip. */
float stepX(int k)
{
    return 32.0f * (float)k + 16.0f;
}

/** The pixels of a colour in the mark area of step k (left half: padlock, right half: changed dot). */
int markPixels(SeqClass& lane, int k, bool left, juce::Colour colour)
{
    const auto image = lane.createComponentSnapshot(lane.getLocalBounds(), true, 1.0f);
    return countNear(image, {32 * k + (left ? 0 : 16), 15, 16, 12}, colour, 23);
}

/** The steps of a lane that carry the lock (or the changed) mark. */
std::vector<int> marked(SeqClass& lane, bool lock)
{
    std::vector<int> out;
    for (int k = 0; k < SeqClass::numSteps; ++k)
        if (lock ? lane.hasLockMark(k) : lane.hasChangedMark(k))
            out.push_back(k);
    return out;
}

struct SequencerWindow : WindowFixture
{
    void SetUp() override
    {
        WindowFixture::SetUp();
        window->closeAbout();
        window->showPage(98);
        settle();
    }

    SeqPanel& page() { return window->sequencerPage(); }

    /** A right click on step k of lane l (on its toggle strip, which a left press would flip). */
    void contextClick(int l, int k)
    {
        auto& lane = page().lane(l);
        lane.mouseDown(
            mouse(lane, stepX(k), 8.0f, juce::ModifierKeys(juce::ModifierKeys::popupMenuClickModifier)));
        lane.mouseUp(mouse(lane, stepX(k), 8.0f));
        lane.timerCallback();
        deliver(lane);
        settle();
    }

    /** Lane l's step parameters locked in the state, as step numbers. */
    std::vector<int> lockedSteps(int l)
    {
        std::vector<int> out;
        for (int k = 0; k < 16; ++k)
            if (state().isLocked(128 + 16 * l + k))
                out.push_back(k);
        return out;
    }
};

const std::vector<int> allSteps{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
} // namespace

// A lane's context menu locks and unlocks its step or the whole lane in the state, offering only what
// applies; the page draws a padlock on exactly the locked steps and the click edits nothing.
TEST_F(SequencerWindow, ALaneMenuLocksStepsAndLanesInTheStateAndThePageDrawsThem)
{
    std::vector<juce::String> shown;
    int answer = 0;
    menus::ScopedShower shower(recordingShower(shown, answer));
    auto& lane = page().lane(1);
    ASSERT_EQ(lane.getWidth(), 522) << "the page at scale 1";
    const auto record = state().hostBank().getEdit();
    const int unlockedPixels = markPixels(lane, 3, true, editmarks::lockColour);
    HostRecorder host(*processor);

    const struct
    {
        int step, answer;
        std::vector<juce::String> menu;
        std::vector<int> lockedAfter;
    } cases[] = {
        {3, 0, {"Lock Step", "Lock Lane"}, {}}, // dismissed: nothing changes
        {3, SeqPanel::lockStepItem, {"Lock Step", "Lock Lane"}, {3}},
        {5, SeqPanel::lockLaneItem, {"Lock Step", "Lock Lane", "Unlock Lane"}, allSteps},
        {3,
         SeqPanel::unlockStepItem,
         {"Unlock Step", "Unlock Lane"},
         {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {3, SeqPanel::unlockLaneItem, {"Lock Step", "Lock Lane", "Unlock Lane"}, {}},
    };
    for (const auto& c : cases)
    {
        answer = c.answer;
        contextClick(1, c.step);
        EXPECT_EQ(shown, c.menu) << "step " << c.step << ", answer " << c.answer;
        EXPECT_EQ(lockedSteps(1), c.lockedAfter) << "answer " << c.answer;
        EXPECT_EQ(marked(lane, true), c.lockedAfter) << "answer " << c.answer;
        EXPECT_EQ(state().lockedParameters().count(), c.lockedAfter.size()) << "no other lane or control";
    }

    answer = SeqPanel::lockStepItem;
    contextClick(1, 3);
    EXPECT_TRUE(lane.hasLockMark(3));
    EXPECT_GT(markPixels(lane, 3, true, editmarks::lockColour), unlockedPixels + 4) << "the padlock is drawn";
    EXPECT_EQ(markPixels(lane, 4, true, editmarks::lockColour), unlockedPixels) << "and only on its step";
    EXPECT_TRUE(marked(page().lane(0), true).empty());

    EXPECT_EQ(state().hostBank().getEdit(), record) << "a context click edits no step";
    EXPECT_EQ(host.begins, 0);
    EXPECT_TRUE(host.events.empty());

    // A lock from the Tempo knob's own menu shows on the page's knob too.
    auto& tempo = page().tempo();
    answer = ControlEdits::lockItem;
    tempo.mouseDown(mouse(tempo, 10, 10, juce::ModifierKeys(juce::ModifierKeys::popupMenuClickModifier)));
    deliver(tempo);
    settle();
    EXPECT_TRUE(state().isLocked(params::tempoIndex));
    EXPECT_TRUE(tempo.lockMark);
}

// A step or a sequencer knob whose value differs from the stored program carries the changed mark (drawn
// on the step), loses it when changed back, and no mark shows while comparing.
TEST_F(SequencerWindow, ChangedStepsAndKnobsAreMarkedAgainstTheStoredProgram)
{
    state().selectProgram(0, 3, true, true);
    settle();
    const auto stored = state().referenceRecord();
    const auto* storedBytes = static_cast<const std::uint8_t*>(stored.getData());
    auto& lane = page().lane(2);
    for (int l = 0; l < 4; ++l)
        EXPECT_TRUE(marked(page().lane(l), false).empty()) << l;
    EXPECT_FALSE(page().tempo().changedMark);
    const int unmarkedPixels = markPixels(lane, 5, false, editmarks::changedColour);

    // One wheel step on step 5 of lane 3 (towards the middle, so it always moves).
    const int p = params::seqStepIndex(2, 5), before = storedBytes[p];
    ASSERT_LE(before, 100) << "a value step, not reset or off";
    const float up = before < 50 ? 1.0f : -1.0f;
    lane.mouseWheelMove(mouse(lane, stepX(5), 80.0f), wheel(up));
    deliver(lane);
    settle();
    ASSERT_NE(state().editByte(p), before);
    EXPECT_EQ(marked(lane, false), std::vector<int>{5});
    EXPECT_GT(markPixels(lane, 5, false, editmarks::changedColour), unmarkedPixels + 4)
        << "the mark is drawn";
    EXPECT_EQ(window->editorPage().lcd().getNoteText(), juce::String("1 changed"));

    // The tempo from the host: its knob on the page is marked as well.
    const int tempoBefore = storedBytes[params::tempoIndex];
    state().beginHostGesture(params::tempoIndex);
    state().notifyHostValue(params::tempoIndex, tempoBefore == 100 ? 101 : 100);
    state().endHostGesture(params::tempoIndex);
    settle();
    EXPECT_TRUE(page().tempo().changedMark);
    EXPECT_FALSE(page().clockDivide().changedMark);

    state().setComparing(true);
    settle();
    EXPECT_TRUE(marked(lane, false).empty());
    EXPECT_FALSE(page().tempo().changedMark);
    state().setComparing(false);
    settle();
    EXPECT_EQ(marked(lane, false), std::vector<int>{5});

    // Changed back, the step's mark goes; the tempo's stays.
    lane.mouseWheelMove(mouse(lane, stepX(5), 80.0f), wheel(-up));
    deliver(lane);
    settle();
    EXPECT_EQ(state().editByte(p), before);
    EXPECT_TRUE(marked(lane, false).empty());
    EXPECT_EQ(markPixels(lane, 5, false, editmarks::changedColour), unmarkedPixels);
    EXPECT_TRUE(page().tempo().changedMark);
}

// A double-click on the page's Tempo knob returns it to the initial program's value, on the instrument
// too, as one step the host sees as one gesture.
TEST_F(SequencerWindow, DoubleClickOnTempoReturnsItToTheInitialValueAsOneGesture)
{
    const int initial = params::initialProgram()[params::tempoIndex];
    state().beginHostGesture(params::tempoIndex);
    state().notifyHostValue(params::tempoIndex, initial == 100 ? 101 : 100);
    state().endHostGesture(params::tempoIndex);
    settle();
    auto& c = page().tempo();
    ASSERT_NE(c.value, initial);

    const int at = state().editHistory().position();
    HostRecorder host(*processor);
    c.mouseDown(mouse(c, 30, 20));
    c.mouseUp(mouse(c, 30, 20));
    c.mouseDoubleClick(mouse(c, 30, 20));
    deliver(c);
    c.timerCallback();
    deliver(c);
    settle();
    EXPECT_EQ(c.value, initial);
    EXPECT_EQ(state().editByte(params::tempoIndex), initial);
    EXPECT_EQ(sim().editBuffer()[params::tempoIndex], initial);
    EXPECT_EQ(state().editHistory().position(), at + 1);
    EXPECT_EQ(host.begins, 1);
    EXPECT_EQ(host.ends, 1);
    EXPECT_EQ(host.faults, 0);
}
