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
    // The sound just before the replacement: the panel's latest values and the host's automation are
    // in it, so undoing the replacement takes back only the replacement.
    auto replaced = takeRecordBeforeReplacement();
    if (replaced.getSize() == 0)
        replaced = historyBase;
    else if (!deliveringHostEvents)
        deliverHostEvents(); // the panel's values still queued open their gestures on the old sound
    // Gestures still open under a replacement (the instrument's panel keeps one for a second after its
    // last value) are a step of their own first, with the bytes they had reached.
    if (!comparing)
        if (auto open = gestureSteps.closeAll(replaced))
        {
            open->label = editing::changeLabel(open->changes);
            history.record(std::move(*open));
        }
    gestureSteps.reset();
    // A sound replaced while comparing replaces the edited sound, which was kept aside (compare's own
    // showing of the reference leaves the record as the history last saw it, and is no step).
    const auto& before = comparing && now != historyBase ? comparedEdit : replaced;
    if (auto step = editing::replacementStep(replacementLabel(source, now), before, now))
    {
        // What was loaded, received or pasted is what compare goes back to; undone, the one before.
        step->setsReference = true;
        step->referenceBefore = reference;
        history.record(std::move(*step));
        reference = now;
        if (comparing)
        {
            const juce::SpinLock::ScopedLockType l(comparedEditLock);
            comparing = false;
            postChange(CS_HISTORY_CHANGED);
        }
    }
    pendingReplacementLabel.clear();
    historyBase = now;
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
        if (step.setsReference)
        {
            reference = forwards ? step.after : step.referenceBefore;
            postChange(CS_HISTORY_CHANGED);
        }
        hostProgramBank->setEdit(record);
        historyBase = hostProgramBank->getEdit(); // the history has seen this one: no new step
        editRecordReplaced();
        if (!historySendsHeld)
            sendEditRecord();
        return;
    }

    // The shorter form on the cable: each change as a parameter message, or the record as one dump.
    const bool asDump = editing::wireBytes(step) < 9 * (int)step.changes.size();
    const bool send = !historySendsHeld;
    auto* base = static_cast<std::uint8_t*>(historyBase.getData());
    for (const auto& c : step.changes)
    {
        const std::uint8_t v = forwards ? c.after : c.before;
        applyParameterByte(c.index, v, send && !asDump);
        if ((size_t)c.index < historyBase.getSize())
            base[c.index] = v;
    }
    if (asDump && send)
        sendEditRecord();
}

void MidiCntrState::applyParameterByte(int index, std::uint8_t value, bool send)
{
    hostProgramBank->setEditByte(index, value);
    if ((size_t)index < writtenSinceRelay.size())
        writtenSinceRelay[(size_t)index] = true;
    if (send)
    {
        if (index < params::numSoundParams)
            sendParameterChange(index, value);
        else
            sendSequencerStepChange(index - params::firstSeqStep, value);
    }
    postChange(codes::paramChanged(index, value));
    if (hostNotifier != nullptr)
    {
        // Already stored and sent: the host hears the value inside a gesture of its own, unless one is
        // open on the parameter now.
        const bool ownGesture = ownerBits(index) == 0;
        if (ownGesture)
            hostNotifier->hostGestureBegin(index);
        hostNotifier->hostValue(index, value, true);
        if (ownGesture)
            hostNotifier->hostGestureEnd(index);
    }
}

bool MidiCntrState::readyForHistoryMove()
{
    finishMorph({}); // a morph still going on is a step of its own
    leaveCompare();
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
    if (position == history.position() || !readyForHistoryMove())
        return false;
    // The steps pass over the record, the host and the window one by one; the instrument gets only
    // where they end, in the shorter form.
    const auto start = hostProgramBank->getEdit();
    historySendsHeld = true;
    bool moved = false;
    while (history.position() > position && undoEdit())
        moved = true;
    while (history.position() < position && redoEdit())
        moved = true;
    historySendsHeld = false;
    const auto changed = editing::differingParameters(start, hostProgramBank->getEdit());
    if (9 * (int)changed.size() >= records::editProgramMessage)
        sendEditRecord();
    else
        for (int i : changed)
        {
            if (i < params::numSoundParams)
                sendParameterChange(i, editByte(i));
            else
                sendSequencerStepChange(i - params::firstSeqStep, editByte(i));
        }
    return moved;
}

// Compare ----------------------------------------------------------------------------------------

void MidiCntrState::showWithoutStep(const juce::MemoryBlock& record)
{
    hostProgramBank->setEdit(record);
    historyBase = hostProgramBank->getEdit(); // the history sees no change
    editRecordReplaced();
    sendEditRecord();
}

void MidiCntrState::setComparing(bool on)
{
    settleHistory();
    if (on == comparing)
        return;
    if (!on)
    {
        leaveCompare();
        return;
    }
    // What the instrument's panel sent until now becomes a step of its own; a control being moved on
    // the screen is not taken away under the user's hand.
    if (!readyForHistoryMove() || reference.getSize() == 0)
        return;
    {
        const juce::SpinLock::ScopedLockType l(comparedEditLock);
        comparedEdit = hostProgramBank->getEdit();
        comparing = true;
    }
    showWithoutStep(reference);
    postChange(CS_HISTORY_CHANGED);
}

juce::MemoryBlock MidiCntrState::editedSound() const
{
    {
        const juce::SpinLock::ScopedLockType l(comparedEditLock);
        if (comparing.load())
            return comparedEdit;
    }
    return hostProgramBank->getEdit();
}

void MidiCntrState::leaveCompare(int keepIndex)
{
    if (!comparing)
        return;
    {
        const juce::SpinLock::ScopedLockType l(comparedEditLock);
        comparing = false;
    }
    auto edited = comparedEdit;
    if (keepIndex >= 0 && (size_t)keepIndex < edited.getSize())
        static_cast<std::uint8_t*>(edited.getData())[keepIndex] = editByte(keepIndex);
    showWithoutStep(edited);
    postChange(CS_HISTORY_CHANGED);
}

void MidiCntrState::markEditStored()
{
    settleHistory();
    // A write leaves compare first: the edit record is the sound written.
    reference = hostProgramBank->getEdit();
    // The name written with it is part of the stored program, not a step of its own.
    if (!gestureSteps.anyOpen())
        historyBase = reference;
    postChange(CS_HISTORY_CHANGED);
}

void MidiCntrState::markStored(const juce::MemoryBlock& record)
{
    if (record.getSize() < (size_t)records::programSize)
        return;
    settleHistory();
    reference = record;
    postChange(CS_HISTORY_CHANGED);
}

void MidiCntrState::revertToStored()
{
    leaveCompare();
    if (reference.getSize() > 0)
    {
        storeProgram(false, 0, 0, reference, "Revert to Stored");
        sendEditRecord(); // the instrument plays the stored sound again
    }
}
} // namespace zentak
