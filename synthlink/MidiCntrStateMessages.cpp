// The controller state's sends to the instrument: requests, SysEx bodies, parameter, sequencer step
// and main parameter changes, notes, the wheels and controllers of the on-screen keyboard. Message
// and MIDI-input threads, and the audio thread through the parameter sends (no allocation there).
#include "MidiCntrState.h"

namespace zentak
{
// Sends ------------------------------------------------------------------------------------------

void MidiCntrState::sendRequest(int kind, int bank, int slot)
{
    const juce::uint8 withSlot[] = {
        0xF0, 0x01, 0x20, 0x01, (juce::uint8)kind, (juce::uint8)(bank & 0x7f), (juce::uint8)(slot & 0x7f),
        0xF7};
    const juce::uint8 plain[] = {0xF0, 0x01, 0x20, 0x01, (juce::uint8)kind, 0xF7};
    const juce::uint8 numbered[] = {0xF0, 0x01, 0x20, 0x01, (juce::uint8)kind, (juce::uint8)(bank & 0x7f),
                                    0xF7};
    switch (kind)
    {
    case 0x0B: // a wave shape: its number in place of the bank
        portsControl->sendSysexNow(numbered, sizeof(numbered));
        break;
    case 0x05:
    case 0x10:
    case 0x21:
        portsControl->sendSysexNow(withSlot, sizeof(withSlot));
        break;
    case 0x06:
    case 0x0E:
        portsControl->sendSysexNow(plain, sizeof(plain));
        break;
    default:
        break;
    }
}

void MidiCntrState::sendSysexBody(const void* body, size_t size)
{
    if (!portsControl->isOutputOpen())
        return;
    juce::MemoryBlock m;
    const juce::uint8 header[] = {0xF0, 0x01, 0x20, 0x01};
    m.append(header, sizeof(header));
    m.append(body, size);
    const juce::uint8 end = 0xF7;
    m.append(&end, 1);
    portsControl->sendSysex(m.getData(), m.getSize());
}

namespace
{
MIDI_PORTS_Control::SendResult sendNibbleCommand(MIDI_PORTS_Control& ports, int command, int param, int value)
{
    const juce::uint8 m[] = {0xF0,
                             0x01,
                             0x20,
                             0x01,
                             (juce::uint8)command,
                             (juce::uint8)(param & 0x7f),
                             (juce::uint8)(value & 0x0f),
                             (juce::uint8)((value >> 4) & 0x0f),
                             0xF7};
    return ports.sendSysex(m, sizeof(m));
}

// Where each kind of change keeps a refused value: parameters, then steps, then main parameters.
constexpr int stepSlots = 128, mainSlots = 128 + 64;

int commandOfSlot(int slot)
{
    return slot < stepSlots ? 0x01 : slot < mainSlots ? 0x08 : 0x09;
}

int numberOfSlot(int slot)
{
    return slot < stepSlots ? slot : slot < mainSlots ? slot - stepSlots : slot - mainSlots;
}
} // namespace

void MidiCntrState::sendChange(int slot, int value)
{
    resendRefusedChanges(); // older refused changes keep their place before this one
    if (sendNibbleCommand(*portsControl, commandOfSlot(slot), numberOfSlot(slot), value) ==
        MIDI_PORTS_Control::SendResult::queueFull)
    {
        // The queue is full after a flood of changes: the last value of each goes out once it has room,
        // so the instrument never keeps a value the record has left.
        refusedChanges[(size_t)slot].store((std::int16_t)((value & 0xff) + 1));
        changesRefused.store(true);
    }
    else
        refusedChanges[(size_t)slot].store(0); // a newer value went out: an older refusal is moot
}

void MidiCntrState::resendRefusedChanges()
{
    if (!changesRefused.exchange(false))
        return;
    for (int slot = 0; slot < (int)refusedChanges.size(); ++slot)
    {
        const int value = refusedChanges[(size_t)slot].exchange(0) - 1;
        if (value < 0)
            continue;
        if (sendNibbleCommand(*portsControl, commandOfSlot(slot), numberOfSlot(slot), value) ==
            MIDI_PORTS_Control::SendResult::queueFull)
        {
            std::int16_t none = 0; // kept unless a newer value was refused meanwhile
            refusedChanges[(size_t)slot].compare_exchange_strong(none, (std::int16_t)(value + 1));
            changesRefused.store(true);
            return; // still full: the rest wait for the next try
        }
    }
}

void MidiCntrState::sendParameterChange(int index, int value)
{
    if (index >= 0 && index < params::numSoundParams)
        sendChange(index, value);
}

void MidiCntrState::sendSequencerStepChange(int step, int value)
{
    if (step >= 0 && step < 64)
        sendChange(stepSlots + step, value);
}

void MidiCntrState::sendMainParameterChange(int index, int value)
{
    if (index >= 0 && index < 128)
        sendChange(mainSlots + index, value);
}

void MidiCntrState::sendNoteOn(int channel, int note, int velocity)
{
    if (note >= 128 || channel > 16)
        return;
    portsControl->sendNoteOn(channel, note, velocity);
    pushPreview(0x90, note, velocity);
    tellWhyPreviewIsSilent();
}

void MidiCntrState::sendNoteOff(int channel, int note)
{
    portsControl->sendNoteOff(channel, note);
    if (note >= 0 && note < 128)
        pushPreview(0x80, note, 0);
}

void MidiCntrState::sendInstrumentPitchWheel(int channel, int value)
{
    portsControl->sendPitchWheelMessage(channel, juce::jlimit(0, 16383, value));
    const int v = juce::jlimit(0, 16383, value);
    pushPreview(0xE0, v & 0x7f, v >> 7);
}

void MidiCntrState::sendInstrumentController(int channel, int controller, int value)
{
    if (controller >= 0 && controller < 128)
    {
        portsControl->sendController(channel, controller, value & 0x7f);
        pushPreview(0xB0, controller, value);
    }
}
} // namespace zentak
