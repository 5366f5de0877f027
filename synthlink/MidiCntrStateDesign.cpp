// The controller state's sound design: locks kept in the settings file, and randomize, mutate, morph
// and breeding of the edit record through the sound-design engine, each result one step of the edit
// history on its way to the instrument, the host and the window. Message thread only.
#include "MidiCntrState.h"

#include "SettingsFiles.h"

namespace zentak
{
namespace sf = settingsfiles;

namespace
{
juce::String percent(double amount)
{
    return juce::String(juce::roundToInt(juce::jlimit(0.0, 1.0, amount) * 100.0)) + " %";
}

juce::String locksText(const editing::ParamSet& locks)
{
    juce::String text;
    for (int digit = 47; digit >= 0; --digit)
    {
        int v = 0;
        for (int bit = 0; bit < 4; ++bit)
            v |= locks.test((size_t)(digit * 4 + bit)) ? 1 << bit : 0;
        text << juce::String::toHexString(v);
    }
    return text;
}

editing::ParamSet parseLocks(const juce::String& text)
{
    editing::ParamSet locks;
    if (text.length() != 48 || !text.containsOnly("0123456789abcdefABCDEF"))
        return locks;
    for (int digit = 0; digit < 48; ++digit)
    {
        const int v = juce::CharacterFunctions::getHexDigitValue(text[47 - digit]);
        for (int bit = 0; bit < 4; ++bit)
            if (v & (1 << bit))
                locks.set((size_t)(digit * 4 + bit));
    }
    return locks;
}
} // namespace

// Locks ------------------------------------------------------------------------------------------

void MidiCntrState::loadLocks()
{
    locks = settings.size() > sf::locksField ? parseLocks(settings[sf::locksField]) : editing::ParamSet{};
}

void MidiCntrState::setLocked(const editing::ParamSet& which, bool on)
{
    const auto before = locks;
    locks = on ? (locks | which) : (locks & ~which);
    if (locks == before)
        return;
    while (settings.size() <= sf::locksField)
        settings.add("0");
    settings.set(sf::locksField, locks.none() ? juce::String("0") : locksText(locks));
    saveSettings();
    postChange(CS_LOCKS_CHANGED);
}

// New sounds -------------------------------------------------------------------------------------

bool MidiCntrState::replaceByDesign(const juce::MemoryBlock& record, const juce::String& label)
{
    if (!readyForHistoryMove())
        return false; // a control still held on the screen is not taken from under the hand
    auto step = editing::replacementStep(label, historyBase, record);
    if (!step)
        return false;
    forgetRestoredEdit();
    gestureSteps.reset();
    hostProgramBank->setEdit(record);
    history.record(std::move(*step));
    historyBase = hostProgramBank->getEdit(); // recorded here: the announcement below makes no step
    editRecordReplaced();
    sendEditRecord();
    return true;
}

bool MidiCntrState::randomizeSound(const juce::StringArray& groups)
{
    editing::ParamSet which;
    juce::StringArray titles;
    for (const auto& g : groups)
    {
        const auto set = editing::groupParams(g);
        if (set.none())
            continue;
        which |= set;
        titles.add(editing::groupTitle(g));
    }
    if (groups.isEmpty())
        which = editing::wholeSound();
    // Leave compare first: the result is built from the edited sound, never the reference shown.
    if (which.none() || !readyForHistoryMove())
        return false;
    const auto record = editing::randomize(hostProgramBank->getEdit(), which, locks, designRandom);
    return replaceByDesign(record, titles.isEmpty() || groups.isEmpty()
                                       ? juce::String("Randomized")
                                       : "Randomized: " + titles.joinIntoString(", "));
}

bool MidiCntrState::mutateSound(double amount)
{
    amount = juce::jlimit(0.0, 1.0, amount);
    if (!readyForHistoryMove())
        return false;
    const auto record = editing::mutate(hostProgramBank->getEdit(), amount, locks, designRandom);
    return replaceByDesign(record, "Mutated " + percent(amount));
}

void MidiCntrState::morphTo(const juce::MemoryBlock& b, double position)
{
    if (b.getSize() < (size_t)records::programSize)
        return;
    // The instrument's panel values queued before this slider move come first: one that arrived during
    // the drag ends the morph as its step, and the next move starts a morph of its own from there.
    deliverHostEvents();
    if (!morphing)
    {
        if (!readyForHistoryMove())
            return;
        morphStart = hostProgramBank->getEdit();
        morphA = reference.getSize() >= (size_t)records::programSize ? reference : morphStart;
        morphing = true;
    }
    morphPosition = juce::jlimit(0.0, 1.0, position);
    const auto blend = editing::morph(morphA, b, morphPosition);
    // Only what changes travels: parameter and step messages, which the output replaces while they
    // wait for the cable, so a fast slider never queues more than one message per parameter. The name
    // stays the sound's own until the step is made.
    for (int i = 0; i < params::numProgramParams; ++i)
    {
        const auto v =
            locks.test((size_t)i) ? (std::uint8_t)morphStart[(size_t)i] : (std::uint8_t)blend[(size_t)i];
        if (v != editByte(i))
            applyParameterByte(i, v, true);
    }
    morphLatest = hostProgramBank->getEdit();
}

bool MidiCntrState::finishMorph(const juce::String& bName)
{
    if (!morphing)
        return false;
    morphing = false;
    // The morph is one step from where it started to where it left the sound: an edit that arrived
    // during the drag (the instrument's panel) is not part of it, and follows as a step of its own.
    const auto now = morphLatest.getSize() > 0 ? morphLatest : hostProgramBank->getEdit();
    morphLatest.reset();
    auto step = editing::replacementStep(
        "Morph " + percent(morphPosition) + (bName.isNotEmpty() ? " to " + bName : ""), historyBase, now);
    historyBase = now;
    if (!step)
        return false;
    history.record(std::move(*step));
    postChange(CS_HISTORY_CHANGED);
    return true;
}

// Breeding ---------------------------------------------------------------------------------------

void MidiCntrState::startBreeding(const juce::MemoryBlock& parentB)
{
    finishMorph({});
    settleHistory();
    const auto parentA = comparing ? comparedEdit : hostProgramBank->getEdit();
    breeder.start(parentA, parentB.getSize() >= (size_t)records::programSize ? parentB : juce::MemoryBlock(),
                  locks, designRandom);
}

bool MidiCntrState::breedNext(const std::vector<int>& keep)
{
    settleHistory();
    // Locks set since the chosen were bred hold for the next generation: their values are the edited
    // sound's.
    return breeder.next(keep, locks, designRandom, comparing ? comparedEdit : hostProgramBank->getEdit());
}

bool MidiCntrState::auditionChild(int index)
{
    if (breeder.generationCount() == 0)
        return false;
    const auto& children = breeder.currentGeneration().children;
    if (index < 0 || index >= (int)children.size())
        return false;
    // Locks set after breeding hold too: the child takes the edited sound's locked values.
    if (!readyForHistoryMove())
        return false;
    return replaceByDesign(editing::withLocks(children[(size_t)index], locks, hostProgramBank->getEdit()),
                           "Child " + juce::String(index + 1) + " of generation " +
                               juce::String(breeder.currentNumber()));
}

bool MidiCntrState::revisitGeneration(int number)
{
    return breeder.goBack(number);
}
} // namespace zentak
