// LibraryHistory: the organising of the program banks as steps that can be taken back: moving (the
// programs swap places), copying, moving a selection as a block, sorting a bank by name or category,
// and clearing slots to the initial program; and the bounded history of those steps, kept apart from
// the sound's edit history. Steps are computed from the banks as they are and applied to them; plain
// data without locks: the message thread owns it.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace zentak
{
class Bank_Program;

namespace libraryhistory
{
using Banks = std::array<Bank_Program*, 4>;

/** A place in the banks: bank 0..3, slot 0..127. */
struct Place
{
    int bank = 0, slot = 0;
    bool operator==(const Place& o) const { return bank == o.bank && slot == o.slot; }
};

/** "A:003" for bank 0, slot 2. */
juce::String placeText(Place p);

/** One slot's whole 208-byte record before and after a step. */
struct SlotChange
{
    Place place;
    std::array<std::uint8_t, 208> before{}, after{};
};

struct Step
{
    juce::String label; // "Move A:003 to B:010", "Sort Bank C by Name", …
    std::vector<SlotChange> changes;
    /** Whole data images before and after, when the step also replaces the user wave shapes and combos
        (a library loaded or restored, and only when the library differs); empty otherwise. */
    juce::MemoryBlock imageBefore, imageAfter;
    bool isEmpty() const { return changes.empty() && imageAfter.isEmpty(); }
    /** Bytes the step holds, counted against the history's bound. */
    size_t footprint() const;
};

/** The selected programs go to the slots from `to` on, in the order given (cut off at slot 128); the
    programs they displace move into the slots the selection left, in order, so nothing is lost (one
    program dropped on another: the two swap). With copy the targets get copies and nothing else
    changes. An empty step when nothing would change. */
Step move(const Banks& banks, const std::vector<Place>& selection, Place to, bool copy);
/** Bank b sorted by name (case-insensitive) or by category then name; the order among equals is kept
    and free slots (the initial program) go to the end. */
Step sortBank(const Banks& banks, int b, bool byCategory);
/** The slots given become the initial program named "Untitled" (free). */
Step clearSlots(const Banks& banks, const std::vector<Place>& places, const juce::String& label);

/** The slot at place becomes the 208-byte record given. */
Step put(const Banks& banks, Place place, const std::uint8_t* record208, const juce::String& label);

/** Each place becomes the record paired with it (an import, say). */
Step putRecords(const Banks& banks,
                const std::vector<std::pair<Place, std::array<std::uint8_t, 208>>>& records,
                const juce::String& label);

/** Every slot of banks A-D becomes the program a data image holds there; image must be whole. */
Step fromImage(const Banks& banks, const juce::MemoryBlock& image, const juce::String& label);

/** The change between two whole data images as a step: each slot whose sound or name differs, and the
    two images themselves when the user wave shapes or the combos differ. Empty when they are equal or
    either is not whole. */
Step between(const juce::MemoryBlock& imageBefore, const juce::MemoryBlock& imageAfter,
             const juce::String& label);

/** What a step changed, for people: "A:002", "A:002, A:005 and 3 more", "U-3", "the combos". */
juce::String describe(const Step& step);

/** True when the banks hold, at every slot the step changes, the side it would be applied from (the
    after records to undo it, the before records to redo it): nothing else has changed them since. */
bool holdsSide(const Step& step, bool undoing, const Banks& banks);

/** Writes a step's after (forwards) or before (backwards) records into the banks. */
void apply(const Step& step, bool forwards, const Banks& banks);

/** The list of steps with the position between the applied and the undone ones. */
class History
{
public:
    static constexpr size_t maxSteps = 200;
    /** 24 MiB: about 40 whole-library loads with their images, or 400 whole-bank receives. */
    static constexpr size_t maxBytes = 24u << 20;

    /** Adds an applied step and drops the redo branch; an empty step is not recorded. The oldest steps
        drop while either bound is exceeded (the newest step always stays). */
    bool record(Step step);
    bool canUndo() const { return applied > 0; }
    bool canRedo() const { return applied < steps.size(); }
    const Step* nextUndo() const { return canUndo() ? &steps[applied - 1] : nullptr; }
    const Step* nextRedo() const { return canRedo() ? &steps[applied] : nullptr; }
    /** Moves back (forward) one step and returns it, to be applied backwards (forwards). */
    const Step* undo();
    const Step* redo();
    size_t size() const { return steps.size(); }
    size_t footprint() const { return bytes; }
    void clear();

private:
    std::vector<Step> steps;
    size_t applied = 0;
    size_t bytes = 0;
};
} // namespace libraryhistory
} // namespace zentak
