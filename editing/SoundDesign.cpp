// SoundDesign: randomize, mutate, morph and breed on program records. Pure functions; any thread.
#include "SoundDesign.h"

#include "sounddata/ParamCatalogue.h"
#include "sounddata/SoundRecords.h"

#include <cmath>

namespace zentak::editing
{

namespace
{
// Every loop below walks indices 0 to numParams − 1 and tests them against a ParamSet, so bytes at
// and past numParams (the name) are never changed by design operations.
constexpr int numParams = params::numProgramParams;
constexpr int stepMaximum = 100; // a step's value; 101 resets the sequence, 102 (sequence 1) is off

// An inclusive range lo … hi of values that belong together.
struct Section
{
    int lo, hi;
};

/** A scale parameter's sections: a value moves freely inside one; changing section is a choice
    (routing in or out of the filter, key-synced LFO, fingered glide, clock-synced times). */
std::vector<Section> sectionsOf(int index)
{
    // All sequencer steps share one section 0 … 100. Reset and off markers lie above it, and
    // callers deal with them before they get here.
    if (index >= params::firstSeqStep)
        return {{0, stepMaximum}};
    const auto* info = params::info(index);
    switch (info->rule)
    {
    case TextRule::InOut:
        // The hundreds digit carries the routing, as the high-pass guard below also reads it.
        return {{0, 99}, {100, 199}};
    case TextRule::LfoAmount:
        return {{0, 100}, {101, 200}};
    case TextRule::Glide:
        return {{0, 100}, {101, 199}, {200, 200}};
    case TextRule::DelayTime:
        // Values above 150 up to the parameter's maximum form the synced section.
        return {{0, 150}, {151, info->maximum}};
    case TextRule::LfoFrequency:
        return {{0, 150}, {151, info->maximum}};
    default:
        return {{info->minimum, info->maximum}};
    }
}

// Returns the first section whose hi is at or above the value. A value above every section falls
// into the last one. For example, Glide 150 gives section 1.
int sectionIndex(const std::vector<Section>& sections, int value)
{
    for (size_t i = 0; i < sections.size(); ++i)
        if (value <= sections[i].hi)
            return (int)i;
    return (int)sections.size() - 1;
}

// Bytes past the end of the record read as 0, so a short record behaves as if zero-padded.
int byteAt(const juce::MemoryBlock& record, int index)
{
    return (size_t)index < record.getSize() ? (int)(std::uint8_t)record[(size_t)index] : 0;
}

// This is not bounds-checked: the index must lie inside the record, which is why callers work on
// normalised records.
void setByte(juce::MemoryBlock& record, int index, int value)
{
    record[(size_t)index] = (char)(std::uint8_t)value;
}

// Pads a short record with zeros to programSize; a longer one is copied as it is.
juce::MemoryBlock normalised(const juce::MemoryBlock& record)
{
    juce::MemoryBlock copy(record);
    if (copy.getSize() < (size_t)records::programSize)
        copy.setSize((size_t)records::programSize, true);
    return copy;
}

// Only sequencer steps can be markers: 101 (reset) or 102 (off).
bool isMarker(int index, int value)
{
    return kindOf(index) == ParamKind::seqStep && value > stepMaximum;
}

// A marker step keeps its value, so the sequence's length and on/off state survive. Every other
// parameter is drawn uniformly over its whole range, across all of its sections.
int randomValue(int index, int current, DesignRandom& random)
{
    const auto kind = kindOf(index);
    if (kind == ParamKind::seqStep)
        return isMarker(index, current) ? current : random.between(0, stepMaximum);
    return random.between(params::rangeMinimum(index), params::rangeMaximum(index));
}

// A toggle always flips and a choice jumps uniformly, so it may land on its current value. The
// amount only affects scales and steps.
int mutatedValue(int index, int current, double amount, DesignRandom& random)
{
    switch (kindOf(index))
    {
    case ParamKind::toggle:
        return current == 0 ? 1 : 0;
    case ParamKind::choice:
        return random.between(params::rangeMinimum(index), params::rangeMaximum(index));
    case ParamKind::seqStep:
    case ParamKind::continuous:
        break;
    }
    // Markers are never moved, so a mutation cannot shorten, lengthen or switch off a sequence.
    if (isMarker(index, current))
        return current;
    const auto sections = sectionsOf(index);
    auto section = sections[(size_t)sectionIndex(sections, current)];
    // A section change is a choice: it happens rarely, more often the larger the amount.
    if (sections.size() > 1 && random.unit() < amount * 0.25)
    {
        // The new section is drawn from all sections and may be the current one again; the value
        // is then uniform inside it.
        section = sections[(size_t)random.between(0, (int)sections.size() - 1)];
        return random.between(section.lo, section.hi);
    }
    const int span = section.hi - section.lo;
    // reach is half the section span scaled by the amount, and at least 1. For example, amount 0.2
    // on section 0 … 99 gives reach lround(9.9) = 10, so 50 becomes a value in 40 … 60, clamped to
    // the section.
    const int reach = juce::jmax(1, (int)std::lround(amount * span * 0.5));
    return juce::jlimit(section.lo, section.hi, current + random.between(-reach, reach));
}

// Decides each parameter of a morph. Choices and toggles switch at 0.5. A marker on either side
// wins, with A's checked first. Values in different sections switch at 0.5 rather than crossing a
// section edge. Otherwise the result is a rounded linear blend: a = 20, b = 80 at 0.25 gives 35.
int blended(int index, int a, int b, double position)
{
    const auto kind = kindOf(index);
    if (kind == ParamKind::choice || kind == ParamKind::toggle)
        return position < 0.5 ? a : b;
    if (kind == ParamKind::seqStep && (isMarker(index, a) || isMarker(index, b)))
        return isMarker(index, a) ? a : b;
    const auto sections = sectionsOf(index);
    if (sectionIndex(sections, a) != sectionIndex(sections, b))
        return position < 0.5 ? a : b;
    return (int)std::lround(a + (b - a) * position);
}

// Parameters the guards look at.
constexpr int oscLevels[] = {3, 7, 11, 15};
constexpr int noiseLevel = 60;
constexpr int lpfFrequency = 16, lpfEnvAmount = 17;
constexpr int ampLevel = 24, ampEnvAmount = 25, ampAttack = 26, ampDecay = 27, ampSustain = 28;
constexpr int outputVolume = 31;
constexpr int feedbackLevel = 33, delayFeedback1 = 37, delayFeedback2 = 38;
// The hundreds digit of this value carries the filter's routing, and the guard only clamps the
// rest.
constexpr int hpfFrequency = 84;
constexpr int env3TriggerSelect = 54, keyOffTranspose = 55;
} // namespace

// Indices from firstSeqStep up to numParams are sequencer steps. An index with no catalogue entry
// counts as a choice, so it only ever jumps. Any rule not listed here is also a choice.
ParamKind kindOf(int index)
{
    if (index >= params::firstSeqStep && index < numParams)
        return ParamKind::seqStep;
    const auto* info = params::info(index);
    if (info == nullptr)
        return ParamKind::choice;
    switch (info->rule)
    {
    case TextRule::OffOn:
    case TextRule::FilterPoles:
    case TextRule::EnvelopeCurve:
        return ParamKind::toggle;
    case TextRule::Plain:
    case TextRule::Offset50:
    case TextRule::Offset99:
    case TextRule::NoteName:
    case TextRule::DelayTime:
    case TextRule::LfoFrequency:
    case TextRule::LfoAmount:
    case TextRule::Glide:
    case TextRule::Tempo:
    case TextRule::InOut:
        return ParamKind::continuous;
    default:
        return ParamKind::choice;
    }
}

// Used by mutate at amount 1, so a full mutation never randomises the category.
ParamSet wholeSound()
{
    return ~ParamSet().set((size_t)params::categoryIndex);
}

// Matches each sound parameter's catalogue group by name; an unknown group gives an empty set. For
// "Grp_Seq" the steps are added as well, because they have no catalogue group of their own.
ParamSet groupParams(const juce::String& group)
{
    ParamSet set;
    for (int i = 0; i < params::numSoundParams; ++i)
        if (group == params::info(i)->group)
            set.set((size_t)i);
    if (group == "Grp_Seq")
        for (int i = params::firstSeqStep; i < numParams; ++i)
            set.set((size_t)i);
    return set;
}

// Only sound parameters are scanned, so "Grp_Seq" appears here only if some sound parameter
// carries it; the steps alone do not add it.
juce::StringArray groupNames()
{
    juce::StringArray names;
    for (int i = 0; i < params::numSoundParams; ++i)
        names.addIfNotAlreadyThere(params::info(i)->group);
    return names;
}

// A name missing from the table loses everything up to "Grp_" and has its underscores turned into
// spaces: "Grp_Foo_Bar" becomes "Foo Bar". JUCE returns an empty string when "Grp_" is absent.
juce::String groupTitle(const juce::String& group)
{
    static const std::pair<const char*, const char*> titles[] = {{"Grp_Osc", "Oscillators"},
                                                                 {"Grp_Osc3_4_Mods", "Osc 3/4 Mods"},
                                                                 {"Grp_LowPassFlt", "Filter"},
                                                                 {"Grp_HP_Flt", "HP Filter"},
                                                                 {"Grp_Amp", "Amp"},
                                                                 {"Grp_Env3", "Envelope 3"},
                                                                 {"Grp_LFO", "LFOs"},
                                                                 {"Grp_Mod", "Modulators"},
                                                                 {"Grp_Contr", "Controllers"},
                                                                 {"Grp_Delay", "Delay"},
                                                                 {"Grp_Feedb", "Feedback"},
                                                                 {"Grp_Dist", "Distortion"},
                                                                 {"Grp_Ext_In", "External In"},
                                                                 {"Grp_Noise", "Noise"},
                                                                 {"Grp_KeyMode", "Key Mode"},
                                                                 {"Grp_Out", "Output"},
                                                                 {"Grp_Out_Hack", "Out Hack"},
                                                                 {"Grp_Seq", "Sequencer"}};
    for (const auto& t : titles)
        if (group == t.first)
            return t.second;
    return group.fromFirstOccurrenceOf("Grp_", false, false).replaceCharacter('_', ' ');
}

juce::String groupOf(int index)
{
    if (index >= params::firstSeqStep && index < numParams)
        return "Grp_Seq";
    // A negative index gives an empty string without asking the catalogue.
    const auto* info = index >= 0 ? params::info(index) : nullptr;
    return info != nullptr ? juce::String(info->group) : juce::String();
}

// Maps one 32-bit engine output onto the span by multiplying and shifting instead of using modulo.
// With lo 0 and hi 9, the span is 10 and x·10 >> 32 falls in 0 … 9. std::mt19937's sequence is
// fixed by the standard, which is what keeps results the same on every platform.
int DesignRandom::between(int lo, int hi)
{
    if (hi <= lo)
        return lo;
    const auto span = (std::uint64_t)(hi - lo) + 1;
    return lo + (int)(((std::uint64_t)engine() * span) >> 32);
}

double DesignRandom::unit()
{
    // Dividing by 2^32 keeps the result below 1, since the engine gives 32-bit values.
    return (double)engine() / 4294967296.0;
}

juce::MemoryBlock randomize(const juce::MemoryBlock& record, const ParamSet& which, const ParamSet& locked,
                            DesignRandom& random)
{
    auto result = normalised(record);
    // Only parameters that are both requested and unlocked change. They are also the parameters
    // the first guard pass may mend.
    const ParamSet free = which & ~locked;
    for (int i = 0; i < numParams; ++i)
        if (free.test((size_t)i))
            setByte(result, i, randomValue(i, byteAt(result, i), random));
    // The unchanged record is the guards' source, so output volume and the key and trigger
    // settings fall back to the record's own values.
    applyGuardsToResult(result, normalised(record), free, locked);
    return result;
}

juce::MemoryBlock mutate(const juce::MemoryBlock& record, double amount, const ParamSet& locked,
                         DesignRandom& random)
{
    // Amount 1 becomes a full randomise. Amount 0 returns the padded copy without drawing any
    // random numbers.
    amount = juce::jlimit(0.0, 1.0, amount);
    if (amount >= 1.0)
        return randomize(record, wholeSound(), locked, random);
    auto result = normalised(record);
    if (amount <= 0.0)
        return result;
    ParamSet changed;
    for (int i = 0; i < numParams; ++i)
    {
        // A locked parameter is skipped before a draw is made, while the category check comes
        // after its draw. Reordering these tests changes which sound a given seed produces.
        if (locked.test((size_t)i) || random.unit() >= amount || i == params::categoryIndex)
            continue;
        setByte(result, i, mutatedValue(i, byteAt(result, i), amount, random));
        // Only mutated parameters go into changed, so the first guard pass mends with these alone.
        changed.set((size_t)i);
    }
    applyGuardsToResult(result, normalised(record), changed, locked);
    return result;
}

juce::MemoryBlock morph(const juce::MemoryBlock& a, const juce::MemoryBlock& b, double position)
{
    // The endpoints copy a whole record, bytes past the parameters included.
    position = juce::jlimit(0.0, 1.0, position);
    if (position <= 0.0)
        return normalised(a);
    if (position >= 1.0)
        return normalised(b);
    // Between the endpoints, the bytes beyond the parameters (the name) come from A below 0.5 and
    // from B from 0.5, in the same way as choices.
    auto result = normalised(position < 0.5 ? a : b);
    const auto fromA = normalised(a), fromB = normalised(b);
    for (int i = 0; i < numParams; ++i)
        setByte(result, i, blended(i, byteAt(fromA, i), byteAt(fromB, i), position));
    return result;
}

namespace
{
/** One condition a playable sound keeps, and how it is mended with the parameters it may change. */
struct Guard
{
    // Tests the condition on the record as it now stands.
    bool (*holds)(const juce::MemoryBlock& record);
    // May only write parameters set in may. The source is the record before the change, and it is
    // where restored values are read from.
    void (*mend)(juce::MemoryBlock& record, const juce::MemoryBlock& source, const ParamSet& may);
};

// The level threshold used by the sound and amplifier guards.
constexpr int audible = 40;

// Does nothing when the parameter may not change, so a guard can stay broken.
void raiseTo(juce::MemoryBlock& record, const ParamSet& may, int index, int least)
{
    if (may.test((size_t)index) && byteAt(record, index) < least)
        setByte(record, index, least);
}

void lowerTo(juce::MemoryBlock& record, const ParamSet& may, int index, int most)
{
    if (may.test((size_t)index) && byteAt(record, index) > most)
        setByte(record, index, most);
}

bool followsKeys(int keyOffXpose)
{
    return keyOffXpose != 0; // 0: "No MIDI"
}

bool triggeredByKeys(int triggerSelect)
{
    // Sequencer alone and the external input's triggers leave the envelopes deaf to the keys.
    return triggerSelect != 1 && !(triggerSelect >= 6 && triggerSelect <= 9) && triggerSelect != 12;
}

// The guards run in this order, so a later guard sees the earlier mends.
const Guard guards[] = {
    // Something sounds: an oscillator or the noise at a useful level.
    {[](const juce::MemoryBlock& r)
     {
         bool any = byteAt(r, noiseLevel) >= audible;
         for (int level : oscLevels)
             any = any || byteAt(r, level) >= audible;
         return any;
     },
     [](juce::MemoryBlock& r, const juce::MemoryBlock&, const ParamSet& may)
     {
         // Sets the first changeable source among the four oscillators and the noise to 80, then
         // stops. If none may change, the record stays silent.
         for (int level : {oscLevels[0], oscLevels[1], oscLevels[2], oscLevels[3], noiseLevel})
             if (may.test((size_t)level))
             {
                 setByte(r, level, 80);
                 return;
             }
     }},
    // The amplifier opens: by its level or by its envelope.
    {[](const juce::MemoryBlock& r)
     { return byteAt(r, ampLevel) >= audible || byteAt(r, ampEnvAmount) >= 60; },
     [](juce::MemoryBlock& r, const juce::MemoryBlock&, const ParamSet& may)
     {
         // The envelope amount is raised first. The level is raised only when the amount could not
         // be: amount 10 (fixed) with level 20 gives level 40.
         raiseTo(r, may, ampEnvAmount, 60);
         if (byteAt(r, ampEnvAmount) < 60)
             raiseTo(r, may, ampLevel, audible);
     }},
    // ... soon enough to be heard, and does not close at once.
    {[](const juce::MemoryBlock& r) { return byteAt(r, ampAttack) <= 80; },
     [](juce::MemoryBlock& r, const juce::MemoryBlock&, const ParamSet& may)
     { lowerTo(r, may, ampAttack, 80); }},
    {[](const juce::MemoryBlock& r) { return byteAt(r, ampSustain) >= 20 || byteAt(r, ampDecay) >= 40; },
     [](juce::MemoryBlock& r, const juce::MemoryBlock&, const ParamSet& may)
     { raiseTo(r, may, ampDecay, 40); }},
    // The low-pass filter lets something through.
    {[](const juce::MemoryBlock& r) { return byteAt(r, lpfEnvAmount) > 99 || byteAt(r, lpfFrequency) >= 40; },
     [](juce::MemoryBlock& r, const juce::MemoryBlock&, const ParamSet& may)
     { raiseTo(r, may, lpfFrequency, 40); }},
    // The high-pass filter does not take everything (its routing stays as it is).
    {[](const juce::MemoryBlock& r) { return byteAt(r, hpfFrequency) % 100 <= 60; },
     [](juce::MemoryBlock& r, const juce::MemoryBlock&, const ParamSet& may)
     {
         // Leaves the record unchanged unless this parameter may change.
         if (!may.test((size_t)hpfFrequency))
             return;
         // Keeps the hundreds (routing) and caps the rest at 60: 185 becomes 160.
         const int v = byteAt(r, hpfFrequency), route = v / 100 * 100;
         setByte(r, hpfFrequency, route + juce::jmin(v - route, 60));
     }},
    // The sound follows the keys, and the keys trigger its envelopes.
    {[](const juce::MemoryBlock& r) { return followsKeys(byteAt(r, keyOffTranspose)); },
     [](juce::MemoryBlock& r, const juce::MemoryBlock& source, const ParamSet& may)
     {
         if (may.test((size_t)keyOffTranspose))
         {
             const int was = byteAt(source, keyOffTranspose);
             // Restores the source's setting if it followed the keys, otherwise 37.
             setByte(r, keyOffTranspose, followsKeys(was) ? was : 37); // 37: no transpose
         }
     }},
    {[](const juce::MemoryBlock& r) { return triggeredByKeys(byteAt(r, env3TriggerSelect)); },
     [](juce::MemoryBlock& r, const juce::MemoryBlock& source, const ParamSet& may)
     {
         if (may.test((size_t)env3TriggerSelect))
         {
             const int was = byteAt(source, env3TriggerSelect);
             // Restores the source's trigger if the keys fired it, otherwise 0.
             setByte(r, env3TriggerSelect, triggeredByKeys(was) ? was : 0); // 0: sequencer or MIDI
         }
     }},
    // No runaway feedback.
    {[](const juce::MemoryBlock& r)
     {
         // Each of the three parameters has its own ceiling and is lowered on its own by the mend.
         return byteAt(r, feedbackLevel) <= 80 && byteAt(r, delayFeedback1) <= 85 &&
                byteAt(r, delayFeedback2) <= 85;
     },
     [](juce::MemoryBlock& r, const juce::MemoryBlock&, const ParamSet& may)
     {
         lowerTo(r, may, feedbackLevel, 80);
         lowerTo(r, may, delayFeedback1, 85);
         lowerTo(r, may, delayFeedback2, 85);
     }},
};
} // namespace

void applyGuards(juce::MemoryBlock& record, const juce::MemoryBlock& source, const ParamSet& mayChange)
{
    // Output volume goes back to the source's value whenever it may change, before any guard is
    // checked, so a random volume never survives.
    if (mayChange.test((size_t)outputVolume))
        setByte(record, outputVolume, byteAt(source, outputVolume));
    for (const auto& g : guards)
        if (!g.holds(record))
            g.mend(record, source, mayChange);
}

void applyGuardsToResult(juce::MemoryBlock& record, const juce::MemoryBlock& source, const ParamSet& changed,
                         const ParamSet& locked)
{
    // Output volume is reset only in this first pass; the second pass leaves it as it is. A
    // condition that the source already broke is left broken.
    applyGuards(record, source, changed);
    // A condition the source kept and the change broke is mended even where the change did not reach:
    // a lowered amplifier level whose envelope amount was already 0 is mended by the amount.
    for (const auto& g : guards)
        if (!g.holds(record) && g.holds(source))
            g.mend(record, source, ~locked);
}

juce::MemoryBlock withLocks(const juce::MemoryBlock& record, const ParamSet& locked,
                            const juce::MemoryBlock& lockedValues)
{
    // Bytes past the end of a short lockedValues read as 0.
    auto result = normalised(record);
    for (int i = 0; i < numParams; ++i)
        if (locked.test((size_t)i))
            setByte(result, i, byteAt(lockedValues, i));
    return result;
}

std::vector<juce::MemoryBlock> breed(const juce::MemoryBlock& parentA, const juce::MemoryBlock& parentB,
                                     const ParamSet& locked, DesignRandom& random)
{
    std::vector<juce::MemoryBlock> children;
    const auto a = normalised(parentA);
    if (parentB.getSize() == 0)
    {
        // One parent: eight mutations at amounts 0.05, 0.10 … 0.40.
        for (int n = 0; n < 8; ++n)
            children.push_back(mutate(a, 0.05 + 0.05 * n, locked, random));
        return children;
    }
    const auto b = normalised(parentB);
    children.push_back(mutate(a, 0.15, locked, random));
    children.push_back(mutate(b, 0.15, locked, random));

    const auto groups = groupNames();
    for (int n = 0; n < 3; ++n)
    {
        // Each crossover starts from A and, for each group on a coin flip, takes all of B's bytes
        // in that group.
        auto child = a;
        for (const auto& group : groups)
        {
            if (random.unit() < 0.5)
                continue;
            const auto set = groupParams(group);
            for (int i = 0; i < numParams; ++i)
                if (set.test((size_t)i))
                    setByte(child, i, byteAt(b, i));
        }
        children.push_back(std::move(child));
    }
    for (int n = 0; n < 3; ++n)
        children.push_back(morph(a, b, 0.2 + 0.6 * random.unit()));

    // Every child, the mutation of B included, gets A's locked values back. The result is always
    // eight children, and Breeder::next relies on that count.
    for (auto& child : children)
        for (int i = 0; i < numParams; ++i)
            if (locked.test((size_t)i))
                setByte(child, i, byteAt(a, i));
    return children;
}

void Breeder::start(const juce::MemoryBlock& parentA, const juce::MemoryBlock& parentB,
                    const ParamSet& locked, DesignRandom& random)
{
    // Earlier history is dropped; the new generation becomes number 1.
    generations.clear();
    Generation first;
    first.parents.push_back(parentA);
    if (parentB.getSize() > 0)
        first.parents.push_back(parentB);
    first.children = breed(parentA, parentB, locked, random);
    generations.push_back(std::move(first));
    current = 0;
}

bool Breeder::next(const std::vector<int>& keep, const ParamSet& locked, DesignRandom& random,
                   const juce::MemoryBlock& lockedValues)
{
    // Before start there is no current generation to breed from.
    if (current < 0)
        return false;
    Generation nextGeneration;
    // Keep indices out of range are skipped, and a repeated index makes that child a parent twice.
    for (int k : keep)
        if (k >= 0 && k < (int)currentGeneration().children.size())
            nextGeneration.parents.push_back(
                lockedValues.getSize() >= (size_t)records::programSize
                    ? withLocks(currentGeneration().children[(size_t)k], locked, lockedValues)
                    : currentGeneration().children[(size_t)k]);
    if (nextGeneration.parents.empty())
        return false;

    const auto& parents = nextGeneration.parents;
    if (parents.size() <= 2)
        nextGeneration.children =
            breed(parents[0], parents.size() > 1 ? parents[1] : juce::MemoryBlock(), locked, random);
    else
        for (int n = 0; n < 4; ++n)
        {
            const int i = random.between(0, (int)parents.size() - 1);
            // Draws j from one fewer value and shifts it past i, so the pair is always two
            // different parents. With three parents and i = 1, j becomes 0 or 2.
            int j = random.between(0, (int)parents.size() - 2);
            j += j >= i ? 1 : 0;
            auto pair = breed(parents[(size_t)i], parents[(size_t)j], locked, random);
            // Two of the pair's eight children are picked (possibly the same one twice); four
            // pairs give eight children.
            nextGeneration.children.push_back(pair[(size_t)random.between(0, 7)]);
            nextGeneration.children.push_back(pair[(size_t)random.between(0, 7)]);
        }
    // Generations after the current one are dropped, so breeding after goBack starts a new branch.
    generations.resize((size_t)current + 1);
    generations.push_back(std::move(nextGeneration));
    current = (int)generations.size() - 1;
    return true;
}

bool Breeder::goBack(int number)
{
    // Only moves current; later generations stay until next replaces them.
    if (number < 1 || number > (int)generations.size())
        return false;
    current = number - 1;
    return true;
}

} // namespace zentak::editing
