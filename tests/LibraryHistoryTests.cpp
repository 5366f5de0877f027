// Organising the program banks: moves that swap, copies, block moves, sorts and clears, each one step
// that undo takes back byte for byte and redo applies again; and the same through the controller state.
#include "TestSupport.h"
#include "library/Bank_Combo.h"
#include "library/Bank_Program.h"
#include "library/DataImage.h"
#include "library/LibraryHistory.h"
#include "library/WaveBank.h"
#include "sounddata/ParamCatalogue.h"
#include "synthlink/MidiCntrState.h"
#include "synthlink/MidiDevices.h"

#include <gtest/gtest.h>

using namespace zentak;
using namespace zentak::libraryhistory;
using namespace zentak::test;

namespace
{
// Four banks are owned here; Banks holds plain pointers to them, which is what the library-history
// functions take.
struct Organise : ::testing::Test
{
    // Keeps the banks alive for the whole test while banks refers to them.
    std::array<std::unique_ptr<Bank_Program>, 4> owned;
    Banks banks{};

    void SetUp() override
    {
        for (size_t b = 0; b < 4; ++b)
        {
            owned[b] = std::make_unique<Bank_Program>("Bank");
            owned[b]->initialise();
            banks[b] = owned[b].get();
        }
        // Bank A: ten sounds of their own, "P0" … "P9", categories 9 … 0.
        for (int s = 0; s < 10; ++s)
        {
            auto r = banks[0]->getSlot(s);
            auto* b = static_cast<std::uint8_t*>(r.getData());
            // Each of the ten slots gets its own bytes, (s * 13 + i) % 80, so no two of them, and
            // none of them, equals the initial sound.
            for (int i = 0; i < 192; ++i)
                b[i] = (std::uint8_t)((s * 13 + i) % 80);
            // Categories run opposite to slot order, 9 for P0 down to 0 for P9, so a category sort
            // reverses them.
            b[params::categoryIndex] = (std::uint8_t)(9 - s);
            banks[0]->setSlot(s, r);
            banks[0]->setSlotName(s, "P" + juce::String(s));
        }
    }

    // Names are stored padded to 16 characters; trimming lets tests compare plain text.
    juce::String name(int b, int s) const { return banks[(size_t)b]->slotName(s).trim(); }
    // A snapshot of all 512 records in bank and slot order, so a comparison covers every byte of
    // the library.
    std::vector<juce::MemoryBlock> all() const
    {
        std::vector<juce::MemoryBlock> out;
        for (auto* b : banks)
            for (int s = 0; s < 128; ++s)
                out.push_back(b->getSlot(s));
        return out;
    }
    /** Applies a step through a history, then checks that undo and redo restore every byte. */
    void doAndCheck(Step step, History& history)
    {
        // The step is applied forward before it is recorded; undo must return it to be applied
        // backwards and redo to be applied forward again, each compared against the whole library.
        const auto before = all();
        ASSERT_FALSE(step.isEmpty());
        apply(step, true, banks);
        ASSERT_TRUE(history.record(step));
        const auto after = all();
        apply(*history.undo(), false, banks);
        EXPECT_EQ(all(), before) << step.label;
        apply(*history.redo(), true, banks);
        EXPECT_EQ(all(), after) << step.label;
    }
};
} // namespace

TEST_F(Organise, MovesSwapCopiesCopyBlocksMoveAndNothingIsLost)
{
    History history;
    // Places are (bank, slot) from zero; the label uses 1-based places, so slot 3 of bank 0 reads
    // "A:004".
    auto step = move(banks, {{0, 3}}, {1, 9}, false);
    EXPECT_EQ(step.label, juce::String("Move A:004 to B:010"));
    doAndCheck(step, history);
    EXPECT_EQ(name(1, 9), "P3");
    // A move swaps the two slots, so the program's old slot takes the free slot it was dropped on.
    EXPECT_EQ(name(0, 3), "Untitled") << "the free slot it was dropped on took its place";

    doAndCheck(move(banks, {{0, 1}}, {0, 5}, false), history);
    EXPECT_EQ(name(0, 5), "P1");
    EXPECT_EQ(name(0, 1), "P5") << "two programs swap";

    doAndCheck(move(banks, {{0, 2}}, {2, 0}, true), history);
    EXPECT_EQ(name(2, 0), "P2");
    EXPECT_EQ(name(0, 2), "P2") << "a copy leaves the original";

    // A block of three dropped one slot further on: it overlaps itself.
    doAndCheck(move(banks, {{0, 0}, {0, 5}, {0, 2}}, {0, 5}, false), history);
    // The block keeps the order the places were given in, not slot order: slots 0, 5 and 2 hold
    // P0, P1 and P2.
    EXPECT_EQ((std::vector<juce::String>{name(0, 5), name(0, 6), name(0, 7)}),
              (std::vector<juce::String>{"P0", "P1", "P2"}));
    // The programs it displaced, P6 and P7 from slots 6 and 7, take the vacated slots 0 and 2 in
    // turn; P1 at slot 5 was part of the block itself.
    EXPECT_EQ(name(0, 0), "P6");
    EXPECT_EQ(name(0, 2), "P7");

    // Near the end of a bank a block is cut at the last slot.
    const auto cut = move(banks, {{0, 8}, {0, 9}, {0, 4}}, {3, 126}, true);
    // Only slots 126 and 127 remain from the drop point, so the copy of three programs makes two
    // changes.
    EXPECT_EQ(cut.changes.size(), 2u);
    EXPECT_TRUE(move(banks, {{0, 4}}, {0, 4}, false).isEmpty()) << "a program dropped on itself";
    // Bank index 5 does not exist, so there is nothing to move.
    EXPECT_TRUE(move(banks, {{5, 4}}, {0, 4}, false).isEmpty());

    // Only the four steps passed to doAndCheck were recorded; the cut step and the empty moves
    // were not.
    EXPECT_EQ(history.size(), 4u);
    history.undo();
    EXPECT_TRUE(history.canRedo());
    // Recording after an undo discards the undone step, so redo is no longer offered.
    history.record(clearSlots(banks, {{0, 9}}, "Clear"));
    EXPECT_FALSE(history.canRedo()) << "a new step drops the redo branch";
    // A step with no changes is refused and leaves the history as it was.
    EXPECT_FALSE(history.record(Step{"Nothing", {}}));
}

TEST_F(Organise, SortsKeepFreeSlotsLastAndClearsMakeSlotsFree)
{
    History history;
    banks[0]->setSlotName(3, "alpha");
    banks[0]->setSlotName(7, "Zed");
    // The name sort ignores case, so "alpha" comes before "P0", and free slots go after every
    // named program.
    doAndCheck(sortBank(banks, 0, false), history);
    std::vector<juce::String> first;
    for (int s = 0; s < 11; ++s)
        first.push_back(name(0, s));
    EXPECT_EQ(first, (std::vector<juce::String>{"alpha", "P0", "P1", "P2", "P4", "P5", "P6", "P8", "P9",
                                                "Zed", "Untitled"}));

    // The category sort is ascending and carries each record with its name: P9 has category 0, P0
    // category 9.
    doAndCheck(sortBank(banks, 0, true), history);
    EXPECT_EQ(name(0, 0), "P9") << "category 0 first";
    EXPECT_EQ(name(0, 9), "P0");
    // A sort that would change nothing yields an empty step.
    EXPECT_TRUE(sortBank(banks, 0, true).isEmpty()) << "sorted already";

    // Cleared slots take the initial program and the initial name, which makes them free.
    doAndCheck(clearSlots(banks, {{0, 0}, {0, 1}}, "Clear 2 Duplicates"), history);
    EXPECT_EQ(name(0, 0), "Untitled");
    EXPECT_EQ(std::memcmp(banks[0]->slotData(1), params::initialProgram().data(), 192), 0);
}

TEST_F(Organise, AChangeBetweenTwoImagesIsOneStepAndAStepKnowsWhenItsSlotsChangedSince)
{
    const Bank_Program* const programs[4] = {banks[0], banks[1], banks[2], banks[3]};
    WaveBank waves;
    Bank_Combo comboA("A"), comboB("B"), comboC("C");
    const Bank_Combo* const combos[3] = {&comboA, &comboB, &comboC};
    // The data image packs the program banks, the wave shapes and the combo banks into one block,
    // so between() can compare two whole library states.
    const auto before = image::build(programs, waves, combos);
    banks[0]->setSlotName(3, "Renamed");
    // A copy of A:005 lands in C:101, a second slot change.
    banks[2]->setSlot(100, banks[0]->getSlot(4));
    std::array<std::uint8_t, 256> shape{};
    shape[7] = 9;
    // A user-shape change is not a program slot change, so the step has to keep both whole images
    // as well.
    waves.setUserShape(98, shape.data());
    const auto after = image::build(programs, waves, combos);

    // Changes come in bank and slot order: A:004 first, then C:101.
    const auto step = between(before, after, "");
    ASSERT_EQ(step.changes.size(), 2u);
    EXPECT_EQ(step.changes[0].place, (Place{0, 3}));
    EXPECT_EQ(step.changes[1].place, (Place{2, 100}));
    EXPECT_EQ(step.imageBefore, before) << "a shape changed: the images are kept";
    EXPECT_EQ(describe(step), juce::String("A:004, C:101 and U-3"));
    // Two equal images give an empty step.
    EXPECT_TRUE(between(after, after, "").isEmpty());

    // The banks hold the step's after side: it can be undone; once a slot changes again, it cannot.
    EXPECT_TRUE(holdsSide(step, true, banks));
    // The banks hold the after side; the before side differs in the renamed slot.
    EXPECT_FALSE(holdsSide(step, false, banks));
    banks[2]->setSlotName(100, "Newer");
    // Once a slot the step covers changes again, the banks no longer hold either side, so undoing
    // is unsafe.
    EXPECT_FALSE(holdsSide(step, true, banks));
}

TEST(LibraryHistoryBound, TheHistoryIsBoundByBytesAndKeepsTheNewestStep)
{
    // Each step below carries two whole images, so the byte bound, not the step count, limits how
    // many steps are kept.
    History history;
    juce::MemoryBlock image(image::size, true);
    for (int n = 0; n < 200; ++n)
    {
        Step step;
        step.label = "Library " + juce::String(n);
        step.imageBefore = image;
        step.imageAfter = image;
        // Each step's after image differs in one byte of its own, so no two steps are equal.
        static_cast<std::uint8_t*>(step.imageAfter.getData())[n] = 1;
        ASSERT_TRUE(history.record(std::move(step)));
    }
    // Older steps are dropped until the history fits its byte bound.
    EXPECT_LE(history.footprint(), History::maxBytes);
    // One more step of two images plus some slack would go past the bound, so the bound really
    // limited what was kept.
    EXPECT_GT(history.footprint() + 2 * image::size + 1024, History::maxBytes) << "the bound binds";
    EXPECT_LT(history.size(), 200u);
    // Trimming drops the oldest steps; the newest one is always undone first.
    EXPECT_EQ(history.nextUndo()->label, juce::String("Library 199"));
}

TEST(LibraryHistoryLink, TheStateOrganisesTheBanksAsStepsAndTellsTheWindow)
{
    TempFolder temp;
    // The temporary folder serves as the settings folder, so the test leaves nothing elsewhere.
    MidiCntrState state(MidiCntrStateOptions{temp.folder, {}, {}, false});
    // Counts the change codes the state reports, standing for what the window would be told.
    CodeRecorder codes(state);
    state.programBank(0)->setSlotName(0, "First");
    state.programBank(0)->setSlotName(1, "Second");
    ASSERT_TRUE(state.moveProgramsInLibrary({{0, 0}}, {0, 1}, false));
    // Change codes are held until delivered; without this the recorder would have counted nothing.
    state.deliverPendingWakes();
    EXPECT_EQ(state.programBank(0)->slotName(1).trim(), "First");
    EXPECT_GE(codes.count(CS_PROGRAM_STORED), 1);
    EXPECT_GE(codes.count(CS_NAMES_STORED), 1);
    ASSERT_TRUE(state.libraryHistory().canUndo());
    EXPECT_EQ(state.libraryHistory().nextUndo()->label, juce::String("Move A:001 to A:002"));
    EXPECT_TRUE(state.undoLibrary());
    EXPECT_EQ(state.programBank(0)->slotName(1).trim(), "Second");
    EXPECT_TRUE(state.redoLibrary());
    EXPECT_EQ(state.programBank(0)->slotName(0).trim(), "Second");
    EXPECT_FALSE(state.redoLibrary());
    EXPECT_TRUE(state.sortLibraryBank(0, false));
    // A move onto its own slot makes no step and reports false.
    EXPECT_FALSE(state.moveProgramsInLibrary({{0, 0}}, {0, 0}, false)) << "nothing to do";
}

TEST(LibraryHistoryLink, ABlockDroppedNearTheEndOfABankSaysWhatDidNotFit)
{
    TempFolder temp;
    MidiCntrState state(MidiCntrStateOptions{temp.folder, {}, {}, false});
    // Takes any notices left from start-up, so only the move's notice is checked.
    state.takeNotices();
    for (int s = 0; s < 4; ++s)
        state.programBank(0)->setSlotName(s, "Block " + juce::String(s));
    // From B:127 only two slots remain, so Block 0 and Block 1 move and Block 2 and Block 3 stay
    // in bank A.
    ASSERT_TRUE(state.moveProgramsInLibrary({{0, 0}, {0, 1}, {0, 2}, {0, 3}}, {1, 126}, false));
    EXPECT_EQ(state.programBank(1)->slotName(126).trim(), "Block 0");
    EXPECT_EQ(state.programBank(1)->slotName(127).trim(), "Block 1");
    EXPECT_EQ(state.programBank(0)->slotName(2).trim(), "Block 2") << "what did not fit stays";
    EXPECT_TRUE(state.takeNotices().contains(
        "Only 2 of 4 programs fit from B:127 to the end of the bank; the other 2 stayed where they were."));
}

TEST(LibraryHistoryLink, TheLibraryFileHoldsTheBanksAsTheOrganisingLeftThem)
{
    // The first state lives in an inner scope and is destroyed before the second one opens the
    // same folder, so the second reads only what was saved.
    TempFolder temp;
    std::vector<juce::MemoryBlock> organised;
    {
        // NoMidiDevices keeps the state from reaching any real MIDI port.
        MidiCntrState state(MidiCntrStateOptions{temp.folder, {}, std::make_shared<NoMidiDevices>()});
        ASSERT_TRUE(state.moveProgramsInLibrary({{0, 3}}, {2, 7}, true));
        ASSERT_TRUE(state.sortLibraryBank(2, false));
        ASSERT_TRUE(state.clearLibrarySlots({{1, 4}}, "Clear B:005"));
        // After the undo, the library holds the copy and the sort but not the clear; those are the
        // banks that must be saved.
        ASSERT_TRUE(state.undoLibrary()); // the clear taken back: B:005 as it was
        for (int b = 0; b < 4; ++b)
            for (int s = 0; s < 128; ++s)
                organised.push_back(state.programBank(b)->getSlot(s));
        ASSERT_TRUE(state.saveLibrary());
    }
    // Reopening reads the saved library from the same settings folder and must give every one of
    // the 512 slots byte for byte.
    MidiCntrState reopened(MidiCntrStateOptions{temp.folder, {}, std::make_shared<NoMidiDevices>()});
    for (int b = 0; b < 4; ++b)
        for (int s = 0; s < 128; ++s)
            ASSERT_EQ(reopened.programBank(b)->getSlot(s), organised[(size_t)(b * 128 + s)]) << b << ":" << s;
}
