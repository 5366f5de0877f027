// The controller state's program selection: a program from a bank into the edit record (from the
// screen, the host or the instrument), storing records, the host program, and keeping a restored
// project's edit record against the host's own re-selection. Message, MIDI-input and audio threads
// (selectProgram neither allocates nor waits).
#include "MidiCntrState.h"

#include "MessageThread.h"

namespace zentak
{
void MidiCntrState::editRecordReplaced(int code)
{
    editReplacedPending.store(true);
    historyCheckPending.store(true);
    if (onMessageThread())
        settleHistory();
    postChange(code);
}

void MidiCntrState::markEditRestored()
{
    restoredEditPending.store(true);
}

bool MidiCntrState::keepsRestoredEdit(int program)
{
    // Hosts re-select the restored program at once, later, or more than once (a wrapper echoing its
    // program parameter, a busy machine): no clock decides, only what happened since the restore. An
    // edit or another program or sound ends it (forgetRestoredEdit), and then the slot loads again.
    return restoredEditPending.load() && program == currentHostProgram.load();
}

// Replacements -----------------------------------------------------------------------------------

void MidiCntrState::replaceEditRecord(const void* record, size_t size, int source, int bank, int slot)
{
    int expected = beforeFree;
    if (beforeReplacementState.compare_exchange_strong(expected, beforeWriting))
    {
        for (int i = 0; i < records::programSize; ++i)
            recordBeforeReplacement[(size_t)i].store(hostProgramBank->editByte(i), std::memory_order_relaxed);
        beforeReplacementState.store(beforeHeld);
    }
    hostProgramBank->setEdit(record, size);
    noteReplacement(source, bank, slot);
}

juce::MemoryBlock MidiCntrState::takeRecordBeforeReplacement()
{
    int expected = beforeHeld;
    if (!beforeReplacementState.compare_exchange_strong(expected, beforeWriting))
        return {}; // none, or one still being written (its replacement is settled on the next turn)
    juce::MemoryBlock record((size_t)records::programSize);
    auto* bytes = static_cast<std::uint8_t*>(record.getData());
    for (int i = 0; i < records::programSize; ++i)
        bytes[i] = recordBeforeReplacement[(size_t)i].load(std::memory_order_relaxed);
    beforeReplacementState.store(beforeFree);
    return record;
}

// Programs ---------------------------------------------------------------------------------------

void MidiCntrState::selectProgram(int bank, int slot, bool toSynth, bool toHost)
{
    if (bank < 0 || bank > 3 || slot < 0 || slot > 127)
        return;
    currentBank.store(bank);
    currentProgram.store(slot);
    forgetRestoredEdit();
    std::uint8_t record[Bank_Program::slotSize];
    programBanks[(size_t)bank]->copySlot(slot, record);
    replaceEditRecord(record, sizeof(record), replacedByProgram, bank, slot);
    editRecordReplaced();

    if (toHost)
    {
        queueHostController(hostChannel, 32, bank);
        queueHostProgramChange(hostChannel, slot);
    }
    if (toSynth)
    {
        const int ch = instrumentChannel.load();
        portsControl->sendController(ch, 32, bank);
        portsControl->sendProgramChange(ch, slot);
    }
}

void MidiCntrState::loadHostProgram()
{
    forgetRestoredEdit();
    const int program = juce::jlimit(0, 127, currentHostProgram.load());
    std::uint8_t record[Bank_Program::slotSize];
    hostProgramBank->copySlot(program, record);
    replaceEditRecord(record, sizeof(record), replacedByHostProgram, 0, program);
    editRecordReplaced();
}

void MidiCntrState::storeProgram(bool intoBank, int bank, int slot, const juce::MemoryBlock& record,
                                 const juce::String& label)
{
    if (intoBank)
    {
        auto* target = programBank(bank);
        if (target == nullptr || slot < 0 || slot > 127)
            return;
        recordLibraryChange();
        target->setSlot(slot, record);
        recordLibraryChange((label.isNotEmpty() ? label + " into " : juce::String("Stored into ")) +
                            libraryhistory::placeText({bank, slot}));
        postChange(CS_PROGRAM_STORED);
        postChange(CS_EDIT_BUFFER_LOADED);
        return;
    }
    forgetRestoredEdit();
    settleHistory(); // anything before belongs to a step of its own
    pendingReplacementLabel = label;
    replaceEditRecord(record.getData(), record.getSize(), replacedByLabel);
    editRecordReplaced();
}

void MidiCntrState::checkConnection()
{
    onLine.store(false);
    postChange(CS_SYNTH_OFFLINE);
    sendRequest(14, 0, 0);
}
} // namespace zentak
