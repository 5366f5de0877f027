// The controller state's edit history: gestures of the screen and the instrument's panel recorded as
// steps when their last gesture closes, replacements of the edit record recorded when they are
// announced, and undo and redo applied through the state's own roads to the edit record, the
// instrument, the host and the window. Message thread only; the roads of other threads only raise
// a flag (historyCheckPending) that the next turn of the message thread settles.
#include "MidiCntrState.h"

#include "MessageThread.h"

namespace zentak
{
namespace
{
juce::String slotText(int bank, int slot)
{
    return juce::String::charToString((juce::juce_wchar)('A' + juce::jlimit(0, 3, bank))) + ":" +
           juce::String(slot + 1).paddedLeft('0', 3);
}

juce::String recordName(const juce::MemoryBlock& record)
{
    if (record.getSize() < (size_t)records::programSize)
        return {};
    return records::decodeName(static_cast<const std::uint8_t*>(record.getData()) + records::nameOffset)
        .trimEnd();
}
} // namespace

juce::String MidiCntrState::replacementLabel(int source, const juce::MemoryBlock& record) const
{
    const int bank = (source >> 8) & 0xff, slot = (source >> 16) & 0xff;
    switch (source & 0xff)
    {
    case replacedByProgram:
        return (slotText(bank, slot) + " " + recordName(record)).trimEnd() + " loaded";
    case replacedByHostProgram:
        return ("Host " + juce::String(slot + 1).paddedLeft('0', 3) + " " + recordName(record)).trimEnd() +
               " loaded";
    case replacedByReceive:
        return "Received from the instrument";
    case replacedByRestore:
        return "Restored by the host";
    case replacedByLabel:
        if (pendingReplacementLabel.isNotEmpty())
            return pendingReplacementLabel;
        break;
    default:
        break;
    }
    return "Sound replaced";
}

void MidiCntrState::settleHistory()
{
    if (!historyCheckPending.exchange(false))
        return;
    const auto now = hostProgramBank->getEdit();
    const int source = replacementSource.exchange(replacedOther);
    if (auto step = editing::replacementStep(replacementLabel(source, now), historyBase, now))
        history.record(std::move(*step));
    pendingReplacementLabel.clear();
    historyBase = now;
    // Gestures open under a replacement belong to the sound that was replaced.
    gestureSteps.reset();
}

void MidiCntrState::recordGestureStep(editing::EditStep step)
{
    step.label = editing::changeLabel(step.changes);
    history.record(std::move(step));
    // Nothing is open any more: what automation changed meanwhile is the host's, and the next step
    // starts from the record as it is now.
    historyBase = hostProgramBank->getEdit();
}

void MidiCntrState::applyHistoryStep(const editing::EditStep& step, bool forwards)
{
    forgetRestoredEdit();
    gestureSteps.reset();
    if (step.isReplacement())
    {
        const auto& record = forwards ? step.after : step.before;
        hostProgramBank->setEdit(record);
        historyBase = hostProgramBank->getEdit(); // the history has seen this one: no new step
        editRecordReplaced();
        sendEditRecord();
        return;
    }

    // The shorter form on the cable: each change as a parameter message, or the record as one dump.
    const bool asDump = editing::wireBytes(step) < 9 * (int)step.changes.size();
    auto* base = static_cast<std::uint8_t*>(historyBase.getData());
    for (const auto& c : step.changes)
    {
        const int i = c.index;
        const std::uint8_t v = forwards ? c.after : c.before;
        hostProgramBank->setEditByte(i, v);
        if ((size_t)i < historyBase.getSize())
            base[i] = v;
        if (!asDump)
        {
            if (i < params::numSoundParams)
                sendParameterChange(i, v);
            else
                sendSequencerStepChange(i - params::firstSeqStep, v);
        }
        postChange(codes::paramChanged(i, v));
        if (hostNotifier != nullptr)
        {
            // Already stored and sent: the host hears the value inside a gesture of its own, unless
            // one is open on the parameter now.
            const bool ownGesture = ownerBits(i) == 0;
            if (ownGesture)
                hostNotifier->hostGestureBegin(i);
            hostNotifier->hostValue(i, v, true);
            if (ownGesture)
                hostNotifier->hostGestureEnd(i);
        }
    }
    if (asDump)
        sendEditRecord();
}

bool MidiCntrState::readyForHistoryMove()
{
    // What the instrument sent until now is a step of its own before anything is taken back: its
    // gestures close now rather than a second after its last value.
    deliverHostEvents();
    if (!touchedParameters.empty())
    {
        stopTimer();
        const auto touched = touchedParameters;
        touchedParameters.clear();
        for (int index : touched)
            closeGesture(index, instrumentOwner);
    }
    settleHistory();
    return !gestureSteps.anyOpen(); // the screen's own drag still going on is not interrupted
}

bool MidiCntrState::undoEdit()
{
    if (!readyForHistoryMove())
        return false;
    const auto* step = history.undo();
    if (step == nullptr)
        return false;
    applyHistoryStep(*step, false);
    return true;
}

bool MidiCntrState::redoEdit()
{
    if (!readyForHistoryMove())
        return false;
    const auto* step = history.redo();
    if (step == nullptr)
        return false;
    applyHistoryStep(*step, true);
    return true;
}

bool MidiCntrState::moveHistoryTo(int position)
{
    settleHistory();
    position = juce::jlimit(0, history.size(), position);
    bool moved = false;
    while (history.position() > position && undoEdit())
        moved = true;
    while (history.position() < position && redoEdit())
        moved = true;
    return moved;
}
} // namespace zentak
