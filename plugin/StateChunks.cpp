/*
 * Writes and reads the host's state chunks. A bank chunk is a text header, a version text and the
 * 128 host slots, followed by an edit section. That section holds its own 15-byte header, the
 * current program as four little-endian bytes and the edited record. A program chunk is the two
 * headers followed by one record. Reading puts records into the host bank and the edit record,
 * then calls the state's replaced, restored and recall methods in that order.
 */
#include "StateChunks.h"

#include <cstring>

namespace zentak::chunks
{
namespace
{
const char bankHeader[] = "EvolverPluginBank";
const char programHeader[] = "EvolverPluginSettings";
const char version[] = "Version100";

// Only the header text is compared; the version text after it is not checked.
bool startsWith(const void* data, int size, const char* text, int length)
{
    return data != nullptr && size >= length && std::memcmp(data, text, (size_t)length) == 0;
}
} // namespace

void writeBank(MidiCntrState& state, juce::MemoryBlock& dest)
{
    auto& host = state.hostBank();
    dest.append(bankHeader, bankHeaderLength);
    dest.append(version, versionLength);
    std::uint8_t record[Bank_Program::slotSize];
    for (int s = 0; s < 128; ++s)
    {
        host.copySlot(s, record);
        dest.append(record, sizeof(record));
    }

    dest.append(editSectionHeader, 15);
    // Stored little-endian: program 5 is written as 05 00 00 00.
    const juce::uint32 program = (juce::uint32)state.currentHostProgram.load();
    const juce::uint8 le[] = {(juce::uint8)program, (juce::uint8)(program >> 8), (juce::uint8)(program >> 16),
                              (juce::uint8)(program >> 24)};
    dest.append(le, 4);
    // While comparing, the edited sound is saved, not the reference shown.
    const auto edited = state.editedSound();
    dest.append(edited.getData(), juce::jmin(edited.getSize(), sizeof(record)));
}

bool readBank(MidiCntrState& state, const void* data, int size)
{
    // Only the slots are required. A chunk that ends before the edit section, or whose section
    // header does not match, still loads the slots and returns true.
    if (!startsWith(data, size, bankHeader, bankHeaderLength) || size < bankChunkSize)
        return false;
    const auto* bytes = static_cast<const juce::uint8*>(data);
    auto& host = state.hostBank();
    for (int s = 0; s < 128; ++s)
        host.setSlot(s, bytes + bankHeaderLength + versionLength + 208 * s, 208);

    const auto* section = bytes + bankChunkSize;
    if (size >= bankChunkSize + editSectionSize && std::memcmp(section, editSectionHeader, 15) == 0)
    {
        const int program = (int)((juce::uint32)section[15] | ((juce::uint32)section[16] << 8) |
                                  ((juce::uint32)section[17] << 16) | ((juce::uint32)section[18] << 24));
        // A stored value outside 0..127, negative ones included, leaves the current program as it
        // was; the record is restored all the same.
        if (program >= 0 && program < 128)
            state.currentHostProgram.store(program);
        state.replaceEditRecord(section + 19, 208, MidiCntrState::replacedByRestore);
        state.editRecordReplaced();
        state.markEditRestored();
        state.recallRestoredEdit(); // the instrument gets the sound the project saved
    }
    return true;
}

void writeProgram(MidiCntrState& state, juce::MemoryBlock& dest)
{
    // The edited sound, also while comparing; it is what the host program now holds.
    const auto edited = state.editedSound();
    // The edited sound goes into the current host slot first, so the bank agrees with the program
    // chunk.
    state.hostBank().setSlot(state.currentHostProgram.load(), edited.getData(), edited.getSize());
    dest.append(programHeader, programHeaderLength);
    dest.append(version, versionLength);
    dest.append(edited.getData(), edited.getSize());
}

bool readProgram(MidiCntrState& state, const void* data, int size)
{
    // The read is refused when the header text or the full record is missing, and nothing changes
    // in that case.
    if (!startsWith(data, size, programHeader, programHeaderLength) || size < programChunkSize)
        return false;
    const auto* record = static_cast<const juce::uint8*>(data) + programHeaderLength + versionLength;
    auto& host = state.hostBank();
    host.setSlot(state.currentHostProgram.load(), record, 208);
    state.replaceEditRecord(record, 208, MidiCntrState::replacedByRestore);
    // The host program now holds the record: it is the edit record, restored by the host.
    state.forgetRestoredEdit();
    state.editRecordReplaced();
    state.markEditRestored();
    state.recallRestoredEdit();
    return true;
}
} // namespace zentak::chunks
