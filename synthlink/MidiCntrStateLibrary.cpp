// The controller state's organising of the program banks: moves, copies, sorts and clears as steps of
// the library's own history, with undo and redo; whole libraries saved, loaded and kept as versions.
// Message thread.
#include "MidiCntrState.h"

#include "SettingsFiles.h"
#include "library/DataImage.h"
#include "library/LibraryVersions.h"

#include <algorithm>

namespace zentak
{
// Returns the four program banks in order 0 to 3 as pointers taken with get(), so the banks stay
// owned by programBanks and the view is only good while they exist.
libraryhistory::Banks MidiCntrState::libraryBanks()
{
    return {programBanks[0].get(), programBanks[1].get(), programBanks[2].get(), programBanks[3].get()};
}

// True means the caller must stop: a send, a receive into a bank or a wave job is running. The
// notice reads "Not " + what, so what is a past participle such as "done" or "undone".
bool MidiCntrState::refuseWhileTransferring(const juce::String& what)
{
    if (!sending.load() && !receiveIntoBank.load() && !waveJobRunning.load())
        return false;
    addNotice("Not " + what + ": a transfer with " + instrumentWord() +
              " is still running and owns the banks until it ends (or CANCEL).");
    return true;
}

// Keeps one label for the changes waiting to be recorded. "Renamed" then "Renamed" keeps
// "Renamed"; "Renamed" then "Sorted" leaves it empty, and it stays empty until recordLibraryChange
// clears the pending flag, so the step is then described by its changes.
void MidiCntrState::noteLibraryChange(const juce::String& label)
{
    {
        // Two different changes waiting together are named by what they changed.
        const juce::SpinLock::ScopedLockType l(libraryChangeLabelLock);
        const bool first = !libraryChangePending.load();
        libraryChangeLabel = first || libraryChangeLabel == label ? label : juce::String();
        libraryChangePending.store(true);
    }
}

// Turns whatever changed the banks since libraryHistoryBase into one step. The label comes from
// the argument first, then from the pending label, and otherwise is "Changed " plus the
// description of the step.
void MidiCntrState::recordLibraryChange(const juce::String& label)
{
    if (receiveIntoBank.load() || waveJobRunning.load())
        return; // a receive or a wave job is one step when it ends
    juce::String named = label;
    {
        const juce::SpinLock::ScopedLockType l(libraryChangeLabelLock);
        if (named.isEmpty() && libraryChangePending.load())
            named = libraryChangeLabel;
        libraryChangeLabel.clear();
        libraryChangePending.store(false);
    }
    const auto now = buildDataImage();
    // Until a full-size base exists (as on the first call), nothing is recorded; the current image
    // just becomes the base.
    if (libraryHistoryBase.getSize() == image::size)
    {
        auto step = libraryhistory::between(libraryHistoryBase, now, named);
        if (step.label.isEmpty())
            step.label = "Changed " + libraryhistory::describe(step);
        libraryStepsHistory.record(std::move(step)); // the changes were announced by their roads
    }
    libraryHistoryBase = now;
}

// The order matters. Earlier untracked changes are recorded first, then this step is applied
// forwards and recorded, then the base is rebuilt, so the next recordLibraryChange sees no
// difference. An empty step, or a running transfer, returns false with the banks untouched.
bool MidiCntrState::organise(libraryhistory::Step step)
{
    if (step.isEmpty() || refuseWhileTransferring("done"))
        return false;
    recordLibraryChange(); // what changed the banks before this is a step of its own
    applyLibraryStep(step, true);
    libraryStepsHistory.record(std::move(step));
    libraryHistoryBase = buildDataImage();
    return true;
}

bool MidiCntrState::moveProgramsInLibrary(const std::vector<libraryhistory::Place>& selection,
                                          libraryhistory::Place to, bool copy)
{
    if (!organise(libraryhistory::move(libraryBanks(), selection, to, copy)))
        return false;
    // A block dropped near the end of a bank goes only as far as slot 128: the user hears of the rest.
    std::vector<libraryhistory::Place> distinct;
    for (const auto& p : selection)
        if (std::find(distinct.begin(), distinct.end(), p) == distinct.end())
            distinct.push_back(p);
    const int fit = 128 - to.slot;
    if ((int)distinct.size() > fit)
        addNotice("Only " + juce::String(fit) + " of " + juce::String((int)distinct.size()) +
                  " programs fit from " + libraryhistory::placeText(to) +
                  " to the end of the bank; the other " + juce::String((int)distinct.size() - fit) +
                  (copy ? " were not copied." : " stayed where they were."));
    return true;
}

bool MidiCntrState::putProgramInLibrary(libraryhistory::Place place, const juce::MemoryBlock& record,
                                        const juce::String& label)
{
    // Only a record of exactly one slot's size becomes a step; anything else returns false before
    // any history is touched.
    if (record.getSize() != (size_t)Bank_Program::slotSize)
        return false;
    return organise(libraryhistory::put(libraryBanks(), place,
                                        static_cast<const std::uint8_t*>(record.getData()), label));
}

bool MidiCntrState::sortLibraryBank(int bank, bool byCategory)
{
    return organise(libraryhistory::sortBank(libraryBanks(), bank, byCategory));
}

bool MidiCntrState::clearLibrarySlots(const std::vector<libraryhistory::Place>& places,
                                      const juce::String& label)
{
    return organise(libraryhistory::clearSlots(libraryBanks(), places, label));
}

bool MidiCntrState::putProgramsInLibrary(
    const std::vector<std::pair<libraryhistory::Place, std::array<std::uint8_t, 208>>>& records,
    const juce::String& label)
{
    return organise(libraryhistory::putRecords(libraryBanks(), records, label));
}

bool MidiCntrState::replaceLibrary(const juce::MemoryBlock& image, const juce::String& label)
{
    if (image.getSize() != image::size)
        return false;
    auto step = libraryhistory::fromImage(libraryBanks(), image, label);
    const auto now = buildDataImage();
    // The images are put on the step only when the library really differs. Otherwise the step
    // keeps what fromImage gave it, which decides whether applyLibraryStep reloads combos and wave
    // shapes.
    if (now != image)
    {
        step.imageBefore = now;
        step.imageAfter = image;
    }
    return organise(std::move(step));
}

// Bank slots are applied first. A full-size image on the side being applied also reloads the three
// combo banks and the user wave shapes, and posts CS_WAVE_STORED offset by 96 through 127. The
// program and name notices are posted in every case.
void MidiCntrState::applyLibraryStep(const libraryhistory::Step& step, bool forwards)
{
    libraryhistory::apply(step, forwards, libraryBanks());
    const auto& image = forwards ? step.imageAfter : step.imageBefore;
    if (image.getSize() == image::size)
    {
        // A whole library also brings its user wave shapes and combos.
        for (int c = 0; c < 3; ++c)
            comboBanks[(size_t)c]->loadFromImage(c, image);
        waves->loadUserShapesFromImage(image);
        postChange(CS_COMBO_STORED);
        for (int n = 96; n < 128; ++n)
            postChange(CS_WAVE_STORED + n);
    }
    postChange(CS_PROGRAM_STORED);
    postChange(CS_NAMES_STORED);
}

bool MidiCntrState::stepLibrary(bool forwards)
{
    if (refuseWhileTransferring(forwards ? "redone" : "undone"))
        return false;
    // The step is only peeked at here, and it is popped and applied only after holdsSide confirms
    // the banks still hold the side being left. A refused step therefore stays where it is in the
    // history.
    recordLibraryChange(); // a change made since the last step is the one to take back first
    const auto* next = forwards ? libraryStepsHistory.nextRedo() : libraryStepsHistory.nextUndo();
    if (next == nullptr)
        return false;
    if (!libraryhistory::holdsSide(*next, !forwards, libraryBanks()))
    {
        addNotice("Not " + juce::String(forwards ? "redone" : "undone") + ": " + next->label +
                  " - the slots it changed have changed since. Nothing was written.");
        return false;
    }
    const auto* step = forwards ? libraryStepsHistory.redo() : libraryStepsHistory.undo();
    applyLibraryStep(*step, forwards);
    libraryHistoryBase = buildDataImage();
    addNotice((forwards ? "Redone in the library: " : "Undone in the library: ") + step->label + ".");
    return true;
}

// Whole libraries ---------------------------------------------------------------------------------

juce::File MidiCntrState::libraryVersionsFolder() const
{
    return folder.getChildFile(libraryversions::folderName);
}

// The file must exist and have exactly image::size bytes, both on disk and after reading. On any
// failure a notice is posted, nothing is changed and nullopt is returned.
std::optional<juce::MemoryBlock> MidiCntrState::readLibraryImage(const juce::File& file)
{
    juce::MemoryBlock image;
    const auto quoted = "\"" + file.getFileName() + "\"";
    if (!file.existsAsFile())
    {
        addNotice("Not loaded: " + quoted + " does not exist. Nothing was changed.");
        return std::nullopt;
    }
    if (file.getSize() != (juce::int64)image::size || !readLibraryFile(file, image) ||
        image.getSize() != image::size)
    {
        addNotice("Not loaded: " + quoted + " is not a library file (a data image of " +
                  juce::String((int)image::size) + " bytes; it has " + juce::String(file.getSize()) +
                  "). Nothing was changed.");
        return std::nullopt;
    }
    return image;
}

bool MidiCntrState::saveLibraryAs(const juce::File& file)
{
    const auto image = buildDataImage();
    const auto quoted = "\"" + file.getFileName() + "\"";
    juce::MemoryBlock previous;
    // If the file already holds a different full-size image, that image is kept as a version
    // first; an empty File from keep means keeping failed, and the save stops without writing.
    // Identical or wrong-sized old content is simply overwritten.
    if (file.existsAsFile() && file.getSize() == (juce::int64)image::size &&
        readLibraryFile(file, previous) && previous.getSize() == image::size && previous != image &&
        libraryversions::keep(libraryVersionsFolder(), previous, juce::Time::getCurrentTime()) ==
            juce::File())
    {
        addNotice("Not saved: the library in " + quoted + " could not be kept in \"" +
                  juce::String(libraryversions::folderName) + "\" first, so it was left as it was.");
        return false;
    }
    if (!settingsfiles::replaceFile(file, image.getData(), image.getSize()))
    {
        addNotice("Not saved: " + quoted + " could not be written (" +
                  file.getParentDirectory().getFullPathName() + ").");
        return false;
    }
    addNotice("Library saved to " + quoted + ".");
    return true;
}
} // namespace zentak
