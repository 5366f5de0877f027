// The sound-design tools held by the controller state, driven through the processor with the simulator
// as the instrument: every result is one step of the edit history that undo takes back on the
// instrument too, locks hold on every road and are kept in the settings file, a new sound reaches the
// instrument as one edit-buffer dump, and a morph swept faster than the cable carries never overruns
// the instrument's input and ends on the exact blend.
#include "HostRecorder.h"
#include "SimulatorRig.h"
#include "synthlink/SettingsFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace zentak;
using namespace zentak::test;

namespace
{
struct SoundDesignLink : ::testing::Test, SimulatorRig
{
    void SetUp() override
    {
        openInstance();
        state().seedSoundDesign(1234);
        state().selectProgram(0, 4, true, true); // the stored program compare and morph start from
        ASSERT_TRUE(state().sendEditRecord());   // which the instrument plays too
        settleLink();
    }

    juce::MemoryBlock edit() { return state().hostBank().getEdit(); }
    std::uint8_t at(const juce::MemoryBlock& r, int i) { return (std::uint8_t)r[(size_t)i]; }

    /** The last message the instrument took in was an edit-buffer dump. */
    bool lastMessageWasEditDump()
    {
        const auto received = sim().received();
        return !received.empty() && received.back().size() == 226 && received.back()[4] == 0x03;
    }
};
} // namespace

TEST_F(SoundDesignLink, EveryToolMakesOneStepKeepsLocksAndReachesTheInstrumentAsOneDump)
{
    editing::ParamSet locked;
    for (int i : {0, 20, 21, 40, 100, 130})
        locked.set((size_t)i);
    state().setLocked(locked, true);
    const auto start = edit();
    const int first = state().editHistory().size();
    HostRecorder host(*processor);

    struct Tool
    {
        const char* label;
        std::function<bool()> run;
    };
    const std::vector<Tool> tools{
        {"Randomized: Filter, Amp",
         [&] {
             return state().randomizeSound({"Grp_LowPassFlt", "Grp_Amp"});
         }},
        {"Randomized", [&] { return state().randomizeSound({}); }},
        {"Mutated 30 %", [&] { return state().mutateSound(0.3); }},
        {"Child 5 of generation 1",
         [&]
         {
             state().startBreeding();
             return state().auditionChild(4);
         }},
        {"Child 2 of generation 2",
         [&] {
             return state().breedNext({1, 4, 6}) && state().auditionChild(1);
         }},
    };
    std::vector<juce::MemoryBlock> records{start};
    for (const auto& tool : tools)
    {
        const auto before = edit();
        const auto sentBefore = sim().receivedCount();
        ASSERT_TRUE(tool.run()) << tool.label;
        settleLink();
        const auto after = edit();
        EXPECT_NE(after, before) << tool.label;
        for (int i = 0; i < 192; ++i)
        {
            if (locked.test((size_t)i))
            {
                EXPECT_EQ(at(after, i), at(start, i)) << tool.label << ": locked parameter " << i;
            }
        }
        EXPECT_EQ(state().editHistory().step(state().editHistory().size() - 1).label,
                  juce::String(tool.label));
        EXPECT_TRUE(lastMessageWasEditDump()) << tool.label;
        EXPECT_GT(sim().receivedCount(), sentBefore);
        expectInstrumentAgrees(tool.label);
        EXPECT_EQ(host.disagreeing(), std::vector<int>{}) << tool.label << ": the host knows the new sound";
        records.push_back(after);
    }
    ASSERT_EQ(state().editHistory().size() - first, (int)tools.size());
    // A randomized group leaves the other groups as they were.
    const auto filterAndAmp = editing::groupParams("Grp_LowPassFlt") | editing::groupParams("Grp_Amp");
    for (int i = 0; i < 192; ++i)
    {
        if (!filterAndAmp.test((size_t)i))
        {
            EXPECT_EQ(at(records[1], i), at(records[0], i)) << "parameter " << i;
        }
    }

    // Every step back brings the earlier sound to the record and the instrument.
    for (int back = 1; back <= (int)tools.size(); ++back)
    {
        ASSERT_TRUE(state().undoEdit());
        settleLink();
        EXPECT_EQ(edit(), records[records.size() - 1 - (size_t)back]) << "after undo " << back;
        expectInstrumentAgrees("after an undo");
        EXPECT_EQ(host.disagreeing(), std::vector<int>{}) << "after undo " << back;
    }
    // The generations stay: the first can be revisited and bred again.
    EXPECT_EQ(state().breeding().generationCount(), 2);
    ASSERT_TRUE(state().revisitGeneration(1));
    EXPECT_EQ(state().breeding().currentNumber(), 1);
    ASSERT_TRUE(state().auditionChild(0));
    EXPECT_EQ(state().editHistory().step(state().editHistory().size() - 1).label,
              juce::String("Child 1 of generation 1"));
}

TEST_F(SoundDesignLink, AMorphSweptFasterThanTheCableNeverOverrunsAndEndsOnTheExactBlend)
{
    sim().setWireSpeed(EvolverSimulator::dinBytesPerSecond);
    sim().setInputBufferBytes(64); // a small interface: an unpaced sweep would overrun it at once
    const auto a = edit();
    const auto b = state().programBank(1)->getSlot(16);
    ASSERT_GT(editing::differingParameters(a, b).size(), 60u) << "the test needs programs far apart";
    editing::ParamSet locked;
    locked.set(3);
    state().setLocked(locked, true);
    const int first = state().editHistory().size();

    // Swept from A to B and back to 73 % over a second, as a hand on the slider: far more changes
    // than the cable carries in that time.
    const auto sweepStart = std::chrono::steady_clock::now();
    for (int k = 0; k <= 100; ++k)
    {
        const double position = k <= 70 ? k / 70.0 : 1.0 - (k - 70) * (0.27 / 30.0);
        state().morphTo(b, position);
        state().deliverPendingWakes();
        std::this_thread::sleep_until(sweepStart + std::chrono::milliseconds(10 * k));
    }
    EXPECT_TRUE(state().isMorphing());
    ASSERT_TRUE(state().finishMorph("B:017"));
    settleLink();

    auto expected = editing::morph(a, b, 0.73);
    expected[3] = a[3];
    for (int i = 0; i < 192; ++i)
        EXPECT_EQ(at(edit(), i), at(expected, i)) << "parameter " << i;
    EXPECT_EQ(sim().overruns(), 0);
    EXPECT_GT(state().ports().coalescedSends(), 0u) << "the sweep outran the cable";
    expectInstrumentAgrees("after the sweep");

    // The whole sweep is one step, and undo brings A back to the instrument (as one dump, for which
    // the interface gets room).
    sim().setInputBufferBytes(256);
    ASSERT_EQ(state().editHistory().size() - first, 1);
    EXPECT_EQ(state().editHistory().step(first).label, juce::String("Morph 73 % to B:017"));
    ASSERT_TRUE(state().undoEdit());
    settleLink();
    EXPECT_EQ(edit(), a);
    expectInstrumentAgrees("after undoing the morph");
}

TEST(SoundDesignLocks, LocksAreKeptInTheSettingsFileAndAFieldNotOfOursLocksNothing)
{
    TempFolder temp;
    editing::ParamSet locked;
    for (int i : {0, 1, 63, 127, 128, 191})
        locked.set((size_t)i);
    {
        MidiCntrState state(MidiCntrStateOptions{temp.folder, {}, std::make_shared<NoMidiDevices>()});
        EXPECT_TRUE(state.lockedParameters().none()) << "a new settings file locks nothing";
        state.setLocked(locked, true);
        state.setLocked(editing::groupParams("Grp_Amp"), true);
        state.setLocked(editing::groupParams("Grp_Amp"), false);
    }
    {
        MidiCntrState reopened(MidiCntrStateOptions{temp.folder, {}, std::make_shared<NoMidiDevices>()});
        EXPECT_EQ(reopened.lockedParameters(), locked & ~editing::groupParams("Grp_Amp"));
        for (const char* text : {"0", "", "xyz", "0000000000000000000000000000000000000000000000001"})
        {
            reopened.settings.set(settingsfiles::locksField, text);
            reopened.saveSettings();
            MidiCntrState again(MidiCntrStateOptions{temp.folder, {}, std::make_shared<NoMidiDevices>()});
            EXPECT_TRUE(again.lockedParameters().none()) << text;
        }
    }
}

TEST_F(SoundDesignLink, ToolsUsedWhileComparingWorkOnTheEditedSoundAndLocksSetLaterHold)
{
    // The edited sound differs from the stored one at two parameters; both are locked while comparing.
    const auto edited = [&](int index, int value)
    {
        state().beginHostGesture(index);
        state().notifyHostValue(index, value);
        state().endHostGesture(index);
    };
    const int storedFrequency = at(edit(), 16);
    edited(16, storedFrequency == 90 ? 91 : 90);
    edited(20, at(edit(), 20) == 7 ? 8 : 7);
    settleLink();
    const auto mine = edit();
    editing::ParamSet locked;
    locked.set(16);
    locked.set(20);

    struct Tool
    {
        const char* label;
        std::function<bool()> run;
    };
    for (const Tool& tool : {Tool{"randomize", [&] { return state().randomizeSound({"Grp_LowPassFlt"}); }},
                             Tool{"mutate", [&] { return state().mutateSound(0.8); }}})
    {
        state().setLocked(locked, false);
        state().setComparing(true);
        ASSERT_TRUE(state().isComparing());
        state().setLocked(locked, true);
        ASSERT_TRUE(tool.run()) << tool.label;
        settleLink();
        EXPECT_FALSE(state().isComparing()) << tool.label;
        EXPECT_EQ(at(edit(), 16), at(mine, 16)) << tool.label << ": the locked value is the edited sound's";
        EXPECT_EQ(at(edit(), 20), at(mine, 20)) << tool.label;
        expectInstrumentAgrees(tool.label);
        ASSERT_TRUE(state().undoEdit());
        settleLink();
        EXPECT_EQ(edit(), mine) << tool.label << ": undo returns to the edited sound";
    }

    // Bred without locks, auditioned after locking: the child keeps the edited sound's locked values,
    // and so does every child of the next generation.
    state().setLocked(locked, false);
    state().startBreeding();
    state().setLocked(locked, true);
    ASSERT_TRUE(state().auditionChild(7));
    EXPECT_EQ(at(edit(), 16), at(mine, 16));
    EXPECT_EQ(at(edit(), 20), at(mine, 20));
    ASSERT_TRUE(state().breedNext({6, 7}));
    for (const auto& child : state().breeding().currentGeneration().children)
    {
        EXPECT_EQ(at(child, 16), at(mine, 16));
        EXPECT_EQ(at(child, 20), at(mine, 20));
    }
}

TEST(SoundDesignSettings, LocksSetInOneInstanceOutliveAnotherClosingOnTheSameFolder)
{
    TempFolder temp;
    editing::ParamSet locked;
    locked.set(16);
    locked.set(130);
    {
        // Both open; the first locks and changes its window size, the second changes only its channel
        // and closes last: every instance's own fields survive.
        MidiCntrState first(MidiCntrStateOptions{temp.folder, {}, std::make_shared<NoMidiDevices>()});
        MidiCntrState second(MidiCntrStateOptions{temp.folder, {}, std::make_shared<NoMidiDevices>()});
        first.setLocked(locked, true);
        first.settings.set(6, "1205");
        first.saveSettings();
        second.settings.set(settingsfiles::channelField, "7");
        second.saveSettings();
    }
    MidiCntrState again(MidiCntrStateOptions{temp.folder, {}, std::make_shared<NoMidiDevices>()});
    EXPECT_EQ(again.lockedParameters(), locked);
    EXPECT_EQ(again.settings[6], juce::String("1205"));
    EXPECT_EQ(again.settings[settingsfiles::channelField], juce::String("7"));
}

TEST_F(SoundDesignLink, APanelEditDuringAMorphIsAStepOfItsOwnAndUndoReachesTheStart)
{
    const auto a = edit();
    const auto b = state().programBank(1)->getSlot(16);
    state().morphTo(b, 0.3);
    state().morphTo(b, 0.5);
    settleLink();
    const auto halfway = edit();
    ASSERT_NE(halfway, a);

    // The instrument's panel turns a control while the slider is held.
    const int panelValue = at(halfway, 5) == 77 ? 78 : 77;
    sim().panelEdit(5, panelValue);
    for (int i = 0; i < 500 && state().editByte(5) != panelValue; ++i)
    {
        settleLink();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(state().editByte(5), panelValue);
    settleLink(); // the panel's value reaches the message thread
    EXPECT_FALSE(state().isMorphing()) << "the morph so far became its step";

    // The next slider move is a morph of its own, from the sound with the panel's value.
    state().morphTo(b, 0.9);
    ASSERT_TRUE(state().finishMorph("B:017"));
    settleLink();
    const auto& history = state().editHistory();
    const int n = history.size();
    ASSERT_GE(n, 3);
    EXPECT_TRUE(history.step(n - 1).label.startsWith("Morph 90 %"));
    EXPECT_TRUE(history.step(n - 3).label.startsWith("Morph 50 %"));
    ASSERT_EQ(history.step(n - 2).changes.size(), 1u) << history.step(n - 2).label;
    EXPECT_EQ(history.step(n - 2).changes[0].index, 5);
    EXPECT_EQ(history.step(n - 2).changes[0].before, at(halfway, 5));

    ASSERT_TRUE(state().undoEdit());
    settleLink();
    EXPECT_EQ(state().editByte(5), panelValue) << "undoing the second morph keeps the panel's value";
    ASSERT_TRUE(state().undoEdit());
    ASSERT_TRUE(state().undoEdit());
    settleLink();
    EXPECT_EQ(edit(), a) << "three undos reach where the first morph started";
    expectInstrumentAgrees("after undoing both morphs and the panel edit");
}
