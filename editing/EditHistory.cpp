// EditHistory: undo and redo of edit-record changes, and the gesture recorder. Message thread.
#include "EditHistory.h"

#include "sounddata/ParDes.h"
#include "sounddata/ParamCatalogue.h"
#include "sounddata/SoundRecords.h"

namespace zentak::editing
{

namespace
{
constexpr int changeCableBytes = 9; // F0 01 20 01 01 param low high F7
// Reads a record byte as 0..255; an index outside the record, including past the end of a shorter
// record, reads as 0.
int byteAt(const juce::MemoryBlock& block, int index)
{
    return index >= 0 && (size_t)index < block.getSize() ? (int)(std::uint8_t)block[(size_t)index] : 0;
}

// Parameters from firstSeqStep on share one value format, seqStepKind; every other parameter uses
// its own index as its kind.
juce::String valueText(int index, int byte)
{
    const int kind = index >= params::firstSeqStep ? params::seqStepKind : index;
    return ParDes::valueText(kind, byte);
}
} // namespace

std::size_t EditStep::footprint() const
{
    // What the step holds in memory: itself, its label's text with the string's own header (a
    // reference count and a size), the changes as allocated, and the records. The allocator's own
    // rounding and bookkeeping are left out.
    constexpr std::size_t stringHeader = 2 * sizeof(std::size_t);
    return sizeof(EditStep) + (label.isEmpty() ? 0 : stringHeader + label.getNumBytesAsUTF8() + 1) +
           changes.capacity() * sizeof(ParamChange) + before.getSize() + after.getSize() +
           referenceBefore.getSize();
}

// At least one step is always kept, even when 0 is asked for; maxBytes is used as given.
EditHistory::EditHistory(std::size_t maxStepsToKeep, std::size_t maxBytesToKeep)
    : maxSteps(juce::jmax<std::size_t>(1, maxStepsToKeep)), maxBytes(maxBytesToKeep)
{
}

bool EditHistory::record(EditStep step)
{
    // A parameter step first loses its changes that leave the byte as it was, and a step left with
    // none is not recorded; the capacity is trimmed so footprint counts what is really held.
    if (!step.isReplacement())
    {
        std::erase_if(step.changes, [](const ParamChange& c) { return c.before == c.after; });
        if (step.changes.empty())
            return false;
        step.changes.shrink_to_fit();
    }
    else if (step.before == step.after)
        return false;

    // The redo branch is discarded, its bytes taken off the total before the steps themselves go.
    for (size_t i = (size_t)applied; i < steps.size(); ++i)
        bytes -= steps[i].footprint();
    steps.resize((size_t)applied);

    bytes += step.footprint();
    steps.push_back(std::move(step));
    applied = (int)steps.size();
    // Bounds are applied after the new step is added, so it counts against them.
    trimToBounds();
    return true;
}

// Drops the oldest steps while there are more than maxSteps or more than maxBytes, but never the
// newest, so one step larger than maxBytes stays; e.g. 2001 steps with maxSteps 2000 drop 1.
// applied falls by the number dropped, not below 0.
void EditHistory::trimToBounds()
{
    size_t drop = 0;
    size_t kept = bytes;
    while (drop + 1 < steps.size() && (steps.size() - drop > maxSteps || kept > maxBytes))
        kept -= steps[drop++].footprint();
    if (drop == 0)
        return;
    steps.erase(steps.begin(), steps.begin() + (std::ptrdiff_t)drop);
    bytes = kept;
    applied = juce::jmax(0, applied - (int)drop);
}

// Moves applied back and returns the step it passed, for the caller to apply backwards; the step
// stays in the list for redo.
const EditStep* EditHistory::undo()
{
    if (!canUndo())
        return nullptr;
    return &steps[(size_t)--applied];
}

// Returns the step at applied and then moves past it; the caller applies it forwards.
const EditStep* EditHistory::redo()
{
    if (!canRedo())
        return nullptr;
    return &steps[(size_t)applied++];
}

void EditHistory::clear()
{
    steps.clear();
    applied = 0;
    bytes = 0;
}

// A replacement grows a shorter record to the source's size and copies the source over its start,
// so a longer record keeps its bytes past the source; a parameter step writes each change's byte
// and skips indices past the record's end.
void applyStep(const EditStep& step, bool forwards, juce::MemoryBlock& record)
{
    if (step.isReplacement())
    {
        const auto& source = forwards ? step.after : step.before;
        if (record.getSize() < source.getSize())
            record.setSize(source.getSize(), true);
        record.copyFrom(source.getData(), 0, juce::jmin(record.getSize(), source.getSize()));
        return;
    }
    for (const auto& change : step.changes)
        if ((size_t)change.index < record.getSize())
            record[(size_t)change.index] = (char)(forwards ? change.after : change.before);
}

// Only parameters 0..numProgramParams-1 are compared, so bytes past them, such as the name, never
// count.
std::vector<int> differingParameters(const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    std::vector<int> result;
    for (int i = 0; i < params::numProgramParams; ++i)
        if (byteAt(a, i) != byteAt(b, i))
            result.push_back(i);
    return result;
}

std::optional<EditStep> replacementStep(const juce::String& label, const juce::MemoryBlock& before,
                                        const juce::MemoryBlock& after)
{
    // An empty after would make the step read as a parameter step with no changes, so it is
    // refused along with equal records.
    if (before == after || after.getSize() == 0)
        return std::nullopt;
    EditStep step;
    step.label = label;
    step.before = before;
    step.after = after;
    return step;
}

juce::String changeLabel(const std::vector<ParamChange>& changes)
{
    if (changes.empty())
        return {};
    const auto& first = changes.front();
    // The label names the first change's parameter, which from close is the lowest index; e.g.
    // four changes give "<name> and 3 more".
    const juce::String name(params::hostName(first.index));
    if (changes.size() == 1)
        return name + " " + valueText(first.index, first.before) + juce::String::fromUTF8(" \xe2\x86\x92 ") +
               valueText(first.index, first.after);
    return name + " and " + juce::String((int)changes.size() - 1) + " more";
}

int wireBytes(const EditStep& step)
{
    if (step.isReplacement())
        return records::editProgramMessage;
    // Nine bytes per change, capped at one dump: 3 changes give 27, while 30 would give 270 and
    // fall back to records::editProgramMessage.
    return juce::jmin((int)step.changes.size() * changeCableBytes, records::editProgramMessage);
}

// A begin outside the parameter range or on a parameter already open is ignored, so openCount
// counts each open parameter once; only the first begin since the last close stores the before
// byte.
void GestureRecorder::begin(int index, std::uint8_t byteNow)
{
    if (index < 0 || index >= params::numProgramParams || open[(size_t)index])
        return;
    open[(size_t)index] = true;
    ++openCount;
    if (!touched[(size_t)index])
    {
        touched[(size_t)index] = true;
        before[(size_t)index] = byteNow;
        latest[(size_t)index] = byteNow;
    }
}

// An end with no open gesture on that index is ignored; earlier ends only store latest, and the
// step closes when the last open gesture ends.
std::optional<EditStep> GestureRecorder::end(int index, std::uint8_t now)
{
    if (index < 0 || index >= params::numProgramParams || !open[(size_t)index])
        return std::nullopt;
    open[(size_t)index] = false;
    latest[(size_t)index] = now;
    if (--openCount > 0)
        return std::nullopt;
    return close();
}

// Collects each touched parameter whose latest byte differs from its first byte, in index order,
// then forgets all gestures; a parameter moved and put back yields no change.
std::optional<EditStep> GestureRecorder::close()
{
    EditStep step;
    for (int i = 0; i < params::numProgramParams; ++i)
        if (touched[(size_t)i] && before[(size_t)i] != latest[(size_t)i])
            step.changes.push_back(
                {(std::uint8_t)i, (std::uint8_t)before[(size_t)i], (std::uint8_t)latest[(size_t)i]});
    reset();
    if (step.changes.empty())
        return std::nullopt;
    step.label = changeLabel(step.changes);
    return step;
}

// Open parameters take their byte from record, those whose gesture already ended keep their end
// byte, and indices past the record's size keep their latest byte.
std::optional<EditStep> GestureRecorder::closeAll(const juce::MemoryBlock& record)
{
    if (!anyOpen())
        return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(record.getData());
    for (int i = 0; i < params::numProgramParams; ++i)
        if (open[(size_t)i] && (size_t)i < record.getSize())
            latest[(size_t)i] = bytes[i];
    return close();
}

// before and latest are left as they are: touched guards them, and begin rewrites both for a
// parameter not yet touched.
void GestureRecorder::reset()
{
    open.fill(false);
    touched.fill(false);
    openCount = 0;
}

} // namespace zentak::editing
