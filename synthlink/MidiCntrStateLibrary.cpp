// The controller state's organising of the program banks: moves, copies, sorts and clears as steps of
// the library's own history, with undo and redo. Message thread.
#include "MidiCntrState.h"

namespace zentak
{
libraryhistory::Banks MidiCntrState::libraryBanks()
{
    return {programBanks[0].get(), programBanks[1].get(), programBanks[2].get(), programBanks[3].get()};
}

bool MidiCntrState::organise(libraryhistory::Step step)
{
    if (step.isEmpty())
        return false;
    libraryhistory::apply(step, true, libraryBanks());
    libraryStepsHistory.record(std::move(step));
    postChange(CS_PROGRAM_STORED);
    postChange(CS_NAMES_STORED);
    return true;
}

bool MidiCntrState::moveProgramsInLibrary(const std::vector<libraryhistory::Place>& selection,
                                          libraryhistory::Place to, bool copy)
{
    return organise(libraryhistory::move(libraryBanks(), selection, to, copy));
}

bool MidiCntrState::putProgramInLibrary(libraryhistory::Place place, const juce::MemoryBlock& record,
                                        const juce::String& label)
{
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

bool MidiCntrState::undoLibrary()
{
    const auto* step = libraryStepsHistory.undo();
    if (step == nullptr)
        return false;
    libraryhistory::apply(*step, false, libraryBanks());
    postChange(CS_PROGRAM_STORED);
    postChange(CS_NAMES_STORED);
    addNotice("Undone in the library: " + step->label + ".");
    return true;
}

bool MidiCntrState::redoLibrary()
{
    const auto* step = libraryStepsHistory.redo();
    if (step == nullptr)
        return false;
    libraryhistory::apply(*step, true, libraryBanks());
    postChange(CS_PROGRAM_STORED);
    postChange(CS_NAMES_STORED);
    addNotice("Redone in the library: " + step->label + ".");
    return true;
}
} // namespace zentak
