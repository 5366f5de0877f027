// The edit history held by the controller state, driven through the processor and the simulator as the
// instrument: gestures of the screen and the instrument's panel, program loads and pastes make steps;
// after every undo and redo the edit record, the instrument's edit buffer and the host agree, host
// gestures stay balanced, and a new edit drops the redo branch.
#include "HostRecorder.h"
#include "SimulatorRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace zentak;
using namespace zentak::test;

namespace
{
struct HistoryLink : ::testing::Test, SimulatorRig
{
    void SetUp() override
    {
        openInstance();
        settle();
    }

    void settle() { settleLink(); }
    std::vector<std::uint8_t> edit()
    {
        std::vector<std::uint8_t> r(208);
        state().hostBank().copyEdit(r.data());
        return r;
    }
    /** The instrument plays the edit record and the host knows every byte of it. */
    void expectAllAgree(HostRecorder& host, const std::string& when)
    {
        expectInstrumentAgrees(when.c_str());
        EXPECT_EQ(host.disagreeing(), std::vector<int>{}) << "the host disagrees " << when;
    }
    /** A knob turn on the screen: one gesture through the given bytes. */
    void turn(int p, std::initializer_list<int> values)
    {
        state().beginHostGesture(p);
        for (int v : values)
            state().notifyHostValue(p, v);
        state().endHostGesture(p);
        settle();
    }
};
} // namespace

TEST_F(HistoryLink, EveryRoadMakesOneStepAndUndoRedoKeepRecordInstrumentAndHostTogether)
{
    // Start from a sound the instrument plays too.
    ASSERT_TRUE(state().sendEditRecord());
    expectInstrumentAgrees("at the start");
    HostRecorder host(*processor);
    std::vector<std::vector<std::uint8_t>> records{edit()};
    const int start = state().editHistory().size();

    // 1. A knob turn from the screen.
    turn(24, {30, 45, 60});
    records.push_back(edit());
    expectAllAgree(host, "after a knob turn");
    // 2. Two overlapping gestures: one step.
    state().beginHostGesture(19);
    state().beginHostGesture(20);
    state().notifyHostValue(19, 5);
    state().notifyHostValue(20, 6);
    state().endHostGesture(19);
    state().notifyHostValue(20, 7);
    state().endHostGesture(20);
    settle();
    records.push_back(edit());
    expectAllAgree(host, "after overlapping gestures");
    // 3. An edit on the instrument's panel: its gesture closes a second after the last value.
    sim().panelEdit(5, 77);
    for (int i = 0; i < 200 && state().editByte(5) != 77; ++i)
    {
        settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    settle();
    state().timerCallback();
    records.push_back(edit());
    expectAllAgree(host, "after a panel edit");
    // 4. A program loaded from bank B, as the screen loads it.
    state().selectProgram(1, 9, true, true);
    settle();
    records.push_back(edit());
    // (The instrument plays its own program B:010, which need not be the library's: only the host here.)
    EXPECT_EQ(host.disagreeing(), std::vector<int>{}) << "after a program load";
    // 5. A paste of another sound into the edit record (the screen's paste sends it too).
    auto pasted = state().programBank(2)->getSlot(40);
    state().storeProgram(false, 0, 0, pasted, "Paste");
    ASSERT_TRUE(state().sendEditRecord());
    settle();
    records.push_back(edit());
    expectAllAgree(host, "after a paste");

    const auto& history = state().editHistory();
    ASSERT_EQ(history.size() - start, 5);
    EXPECT_EQ(history.step(start).label,
              juce::String(juce::CharPointer_UTF8("AMP VCA Level 0 \xe2\x86\x92 60")));
    EXPECT_EQ(history.step(start + 1).changes.size(), 2u);
    EXPECT_EQ(history.step(start + 2).changes.size(), 1u);
    EXPECT_EQ(history.step(start + 2).changes[0].index, 5);
    EXPECT_TRUE(history.step(start + 3).label.startsWith("B:010 ")) << history.step(start + 3).label;
    EXPECT_TRUE(history.step(start + 3).label.endsWith(" loaded"));
    EXPECT_EQ(history.step(start + 4).label, juce::String("Paste"));

    // Back through every step, then forward again: the record is each earlier sound exactly, the
    // instrument plays it, and the host has heard every parameter value the record now holds.
    for (int back = 1; back <= 5; ++back)
    {
        ASSERT_TRUE(state().undoEdit()) << back;
        settle();
        EXPECT_EQ(edit(), records[(size_t)(5 - back)]) << "after undo " << back;
        expectAllAgree(host, "after undo " + std::to_string(back));
        const auto& undone = history.step(start + 5 - back);
        for (const auto& c : undone.changes)
        {
            ASSERT_FALSE(host.values[c.index].empty());
            EXPECT_EQ(host.values[c.index].back(), c.before) << "the host hears parameter " << (int)c.index;
        }
    }
    EXPECT_EQ(history.position(), start);
    for (int forward = 1; forward <= 5; ++forward)
    {
        ASSERT_TRUE(state().redoEdit());
        settle();
        EXPECT_EQ(edit(), records[(size_t)forward]) << "after redo " << forward;
        expectAllAgree(host, "after redo " + std::to_string(forward));
    }
    EXPECT_FALSE(state().redoEdit());
    EXPECT_EQ(host.faults, 0);
    EXPECT_EQ(host.begins, host.ends);

    // A new edit after two undos drops the redo branch.
    state().undoEdit();
    state().undoEdit();
    turn(30, {12});
    EXPECT_EQ(history.size(), history.position());
    EXPECT_EQ(history.size() - start, 4);
    EXPECT_FALSE(state().redoEdit());
}

// A step applied back with more changes than one dump costs goes to the instrument as one dump; a
// step with a few changes as parameter messages. Never more bytes than the shorter form.
TEST_F(HistoryLink, UndoSendsTheShorterFormOnTheCable)
{
    ASSERT_TRUE(state().sendEditRecord());
    settle();
    for (const int count : {2, 40})
    {
        SCOPED_TRACE(count);
        // One gesture over many parameters at once, as a panel or a tool would make it.
        for (int p = 0; p < count; ++p)
            state().beginHostGesture(p + 40);
        for (int p = 0; p < count; ++p)
            state().notifyHostValue(p + 40, (state().editByte(p + 40) + 1) %
                                                juce::jmax(2, (int)state().paramMaximum[p + 40]));
        for (int p = 0; p < count; ++p)
            state().endHostGesture(p + 40);
        settle();
        const auto bytesBefore = sim().bytesOnWire();
        ASSERT_TRUE(state().undoEdit());
        settle();
        const auto sent = sim().bytesOnWire() - bytesBefore;
        EXPECT_LE(sent, juce::jmin(9 * count, 226));
        EXPECT_GT(sent, 0);
        expectInstrumentAgrees("after the undo");
    }
}

// The instrument's panel keeps sending while the window undoes and redoes (on the threads the two
// run on in a host): the host's gestures stay balanced, and the history it leaves is exact: walking it
// all the way back and forward again ends on the same sound, and the instrument plays it. (A value the
// panel sends for the very parameter an undo sets at that moment is the user's own race on the cable:
// whichever arrives last wins on each side, so that is not asserted.)
TEST_F(HistoryLink, InstrumentEditsArrivingWhileUndoIsAppliedKeepTheHistoryExact)
{
    ASSERT_TRUE(state().sendEditRecord());
    settle();
    HostRecorder host(*processor);
    for (int v : {10, 20, 30, 40})
        turn(24, {v});
    std::atomic<bool> done{false};
    std::thread panel(
        [&]
        {
            for (int v = 0; v < 100; ++v)
            {
                sim().panelEdit(5, v);
                std::this_thread::sleep_for(std::chrono::microseconds(400));
            }
            done.store(true);
        });
    int moves = 0;
    while (!done.load())
    {
        moves += state().undoEdit() ? 1 : 0;
        settle();
        moves += state().redoEdit() ? 1 : 0;
        settle();
    }
    panel.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    settle();
    state().timerCallback();
    settle();
    EXPECT_GT(moves, 0);
    EXPECT_EQ(host.faults, 0);
    EXPECT_EQ(host.begins, host.ends);

    // The sound the racing steps left, and where it stands in the history: walking back to the start
    // and forward to here again passes only over parameter steps, so it ends on this sound only if
    // every one of them holds exactly what it changed.
    const auto afterRace = edit();
    const int racePosition = state().editHistory().position();
    for (int slot : {10, 20, 30}) // whole sounds too, which the output cannot fold together
        state().storeProgram(false, 0, 0, state().programBank(2)->getSlot(slot), "Paste");
    ASSERT_TRUE(state().sendEditRecord()); // from one agreed sound
    settle();
    const auto now = edit();
    // A jump over many steps sends only where it ends, in the shorter form.
    const auto nowRecord = state().hostBank().getEdit();
    const auto sentBefore = sim().receivedCount();
    state().moveHistoryTo(0);
    settle();
    EXPECT_EQ(state().editHistory().position(), 0);
    const auto changed = editing::differingParameters(nowRecord, state().hostBank().getEdit()).size();
    ASSERT_GT(changed, 0u);
    EXPECT_LE(sim().receivedCount() - sentBefore, 9 * changed >= 226 ? 1u : changed);
    expectInstrumentAgrees("at the start of the history");
    state().moveHistoryTo(racePosition);
    settle();
    EXPECT_EQ(edit(), afterRace) << "the racing steps are exact";
    expectInstrumentAgrees("after walking back to the race's end");
    state().moveHistoryTo(state().editHistory().size());
    settle();
    EXPECT_EQ(edit(), now);
    expectInstrumentAgrees("after walking the history");
    EXPECT_EQ(host.faults, 0);
}

// Compare and revert: at every moment the instrument plays what the record holds and the host reads
// the same values; compare makes no step, a touch on the instrument's panel while comparing goes back
// to the edited sound with the panel's value kept, and "Revert to Stored" is one step that undoes.
TEST_F(HistoryLink, CompareAndRevertKeepInstrumentHostAndHistoryTogether)
{
    state().selectProgram(0, 3, true, true);
    settle();
    ASSERT_TRUE(state().sendEditRecord());
    settle();
    const auto stored = edit();
    HostRecorder host(*processor);
    turn(24, {stored[24] == 60 ? 61 : 60});
    turn(30, {stored[30] == 12 ? 13 : 12});
    const auto edited = edit();
    ASSERT_NE(edited, stored);
    const auto& history = state().editHistory();
    const int steps = history.size();
    auto hostByte = [&](int p) { return host.heard[(size_t)p]; }; // what the host was told

    state().setComparing(true);
    settle();
    EXPECT_TRUE(state().isComparing());
    EXPECT_EQ(edit(), stored);
    expectAllAgree(host, "while comparing");
    EXPECT_EQ(hostByte(24), stored[24]);
    state().setComparing(false);
    settle();
    EXPECT_EQ(edit(), edited);
    expectAllAgree(host, "after comparing");
    EXPECT_EQ(hostByte(30), edited[30]);
    EXPECT_EQ(history.size(), steps) << "compare is not a step";

    // The instrument's panel moves a control while the stored sound is shown.
    state().setComparing(true);
    settle();
    const int panelValue = edited[5] == 77 ? 78 : 77;
    sim().panelEdit(5, panelValue);
    for (int i = 0; i < 200 && state().isComparing(); ++i)
    {
        settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    settle();
    state().timerCallback();
    settle();
    EXPECT_FALSE(state().isComparing());
    auto expected = edited;
    expected[5] = (std::uint8_t)panelValue;
    EXPECT_EQ(edit(), expected);
    expectAllAgree(host, "after the panel ended compare");
    ASSERT_EQ(history.size(), steps + 1);
    EXPECT_EQ(history.step(steps).changes.size(), 1u);
    EXPECT_EQ(history.step(steps).changes[0].before, edited[5]);

    // Revert is one step back to the stored sound, and undoing it brings the edits back.
    state().revertToStored();
    settle();
    EXPECT_EQ(edit(), stored);
    expectAllAgree(host, "after revert");
    ASSERT_EQ(history.size(), steps + 2);
    EXPECT_EQ(history.step(steps + 1).label, juce::String("Revert to Stored"));
    ASSERT_TRUE(state().undoEdit());
    settle();
    EXPECT_EQ(edit(), expected);
    expectAllAgree(host, "after undoing the revert");

    // Compare asked for within the second the panel's gesture stays open: the panel's edit becomes a
    // step of its own first, and the stored sound is shown and played.
    const int at = history.position();
    const int panelSix = state().editByte(6) == 40 ? 41 : 40;
    sim().panelEdit(6, panelSix);
    for (int i = 0; i < 200 && state().editByte(6) != panelSix; ++i)
    {
        settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    state().setComparing(true);
    settle();
    EXPECT_TRUE(state().isComparing());
    EXPECT_EQ(history.position(), at + 1);
    EXPECT_EQ(edit(), stored);
    expectAllAgree(host, "comparing after a panel edit");
    state().setComparing(false);
    settle();
    EXPECT_EQ(state().editByte(6), panelSix);

    // Writing the edited sound makes it the sound compare goes back to.
    ASSERT_TRUE(state().writeProgram(0, 3, "Kept", false));
    settle();
    EXPECT_EQ(state().hostBank().getEdit(), state().referenceRecord());
    EXPECT_EQ(host.faults, 0);
    EXPECT_EQ(host.begins, host.ends);
}

TEST_F(HistoryLink, WhatIsSavedOrCopiedWhileComparingIsTheEditedSound)
{
    state().selectProgram(0, 3, true, true);
    settle();
    const auto stored = edit();
    turn(24, {stored[24] == 60 ? 61 : 60});
    const auto edited = edit();
    state().setComparing(true);
    settle();
    ASSERT_EQ(edit(), stored) << "compare shows the stored sound";

    // Both chunk forms, each restored into a new instance (a DAW saving, then reopening the project).
    juce::MemoryBlock bank, program;
    processor->getStateInformation(bank);
    processor->getCurrentProgramStateInformation(program);
    EXPECT_TRUE(state().isComparing()) << "saving does not end compare";
    EXPECT_EQ(edit(), stored);
    EXPECT_EQ(state().editedSound(), juce::MemoryBlock(edited.data(), edited.size()));
    for (const auto* chunk : {&bank, &program})
    {
        TempFolder otherFolder;
        ZentakAudioProcessor reopened(MidiCntrStateOptions{otherFolder.folder, {}, devices, false});
        if (chunk == &bank)
            reopened.setStateInformation(chunk->getData(), (int)chunk->getSize());
        else
            reopened.setCurrentProgramStateInformation(chunk->getData(), (int)chunk->getSize());
        std::vector<std::uint8_t> restored(208);
        reopened.state().hostBank().copyEdit(restored.data());
        EXPECT_EQ(restored, edited) << (chunk == &bank ? "bank chunk" : "program chunk");
    }
}

TEST_F(HistoryLink, AReplacementKeepsAPanelEditStillOpenAndTheHostsAutomationAndMovesTheReference)
{
    state().selectProgram(0, 3, true, true);
    settle();
    const auto first = edit();
    const auto& history = state().editHistory();

    // The panel turns a control; within its second, and after the host automated another, the screen
    // loads a program.
    const int panelValue = first[5] == 77 ? 78 : 77;
    sim().panelEdit(5, panelValue);
    for (int i = 0; i < 500 && state().editByte(5) != panelValue; ++i)
    {
        settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(state().editByte(5), panelValue);
    const int automated = first[29] == 12 ? 13 : 12;
    processor->setParameter(29, (float)automated / (float)state().paramMaximum[29]);
    ASSERT_EQ(state().editByte(29), automated);
    const int steps = history.size();
    state().selectProgram(1, 9, true, true);
    settle();
    const auto second = edit();
    ASSERT_NE(second, first);

    // The panel's edit is a step of its own before the load; undoing the load brings back exactly the
    // sound that was replaced, automation included; one more undo takes back the panel's edit.
    ASSERT_EQ(history.size(), steps + 2);
    ASSERT_EQ(history.step(steps).changes.size(), 1u);
    EXPECT_EQ(history.step(steps).changes[0].index, 5);
    EXPECT_EQ(history.step(steps).changes[0].after, panelValue);
    EXPECT_EQ(state().referenceRecord(), juce::MemoryBlock(second.data(), second.size()));
    ASSERT_TRUE(state().undoEdit());
    settle();
    auto expected = first;
    expected[5] = (std::uint8_t)panelValue;
    expected[29] = (std::uint8_t)automated;
    EXPECT_EQ(edit(), expected);
    expectInstrumentAgrees("after undoing the load");
    // The reference follows the history: the program loaded before, for the marks, compare and revert.
    EXPECT_EQ(state().referenceRecord(), juce::MemoryBlock(first.data(), first.size()));
    ASSERT_TRUE(state().undoEdit());
    settle();
    EXPECT_EQ(state().editByte(5), first[5]);
    EXPECT_EQ(state().editByte(29), automated) << "automation is the host's, never undone by us";
    ASSERT_TRUE(state().redoEdit());
    ASSERT_TRUE(state().redoEdit());
    settle();
    EXPECT_EQ(edit(), second);
    EXPECT_EQ(state().referenceRecord(), juce::MemoryBlock(second.data(), second.size()));
}
