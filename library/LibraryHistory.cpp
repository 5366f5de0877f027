/*
 * Describes each edit of banks A-D as a Step: a label and, for every slot that changes, its record
 * before and after. The editing operations only compute a Step from the current banks, through
 * stepTo; between compares two whole data images instead. apply writes one side of a Step into the
 * banks, and holdsSide checks first that the banks still show the other side. History keeps
 * recorded steps for undo and redo within a step limit and a byte limit.
 */
#include "LibraryHistory.h"

#include "Bank_Program.h"
#include "DataImage.h"
#include "Librarian.h"
#include "sounddata/ParamCatalogue.h"
#include "sounddata/SoundRecords.h"

#include <algorithm>
#include <cstring>

namespace zentak::libraryhistory
{
namespace
{
using Record = std::array<std::uint8_t, 208>;

Record recordAt(const Banks& banks, Place p)
{
    Record r{};
    banks[(size_t)p.bank]->copySlot(p.slot, r.data());
    return r;
}

bool valid(const Banks& banks, Place p)
{
    return p.bank >= 0 && p.bank < 4 && p.slot >= 0 && p.slot < 128 && banks[(size_t)p.bank] != nullptr;
}

/** A step from the records the places should hold, leaving out those that stay as they are. */
Step stepTo(const Banks& banks, const juce::String& label,
            const std::vector<std::pair<Place, Record>>& wanted)
{
    Step step{label, {}};
    for (const auto& [place, after] : wanted)
    {
        // A slot whose wanted record equals its present one leaves no change, so an operation that
        // alters nothing yields a step without changes.
        const auto before = recordAt(banks, place);
        if (before != after)
            step.changes.push_back({place, before, after});
    }
    return step;
}

Record initialRecord()
{
    Record r{};
    const auto& initial = params::initialProgram();
    std::memcpy(r.data(), initial.data(), initial.size());
    // The same blank record that librarian::isFree recognises: the initial parameters under the
    // initial name.
    records::encodeName(params::initialProgramName, r.data() + records::nameOffset);
    return r;
}
} // namespace

juce::String placeText(Place p)
{
    // Bank 1, slot 16 gives "B:017"; unlike the librarian's version, the bank is not clamped here.
    return juce::String::charToString((juce::juce_wchar)('A' + p.bank)) + ":" +
           juce::String(p.slot + 1).paddedLeft('0', 3);
}

Step move(const Banks& banks, const std::vector<Place>& selection, Place to, bool copy)
{
    std::vector<Place> sources;
    // Invalid and repeated places are dropped, and the order of the selection is kept.
    for (const auto& p : selection)
        if (valid(banks, p) && std::find(sources.begin(), sources.end(), p) == sources.end())
            sources.push_back(p);
    if (sources.empty() || !valid(banks, to))
        return {};
    std::vector<Place> targets;
    // Targets run on from to and stop at slot 127, and sources beyond the targets are dropped, so
    // three programs moved to A:127 move only two.
    for (size_t i = 0; i < sources.size() && to.slot + (int)i < 128; ++i)
        targets.push_back({to.bank, to.slot + (int)i});
    sources.resize(targets.size());

    std::vector<std::pair<Place, Record>> wanted;
    // All records are read before any is written, so overlapping sources and targets are taken as
    // they were.
    for (size_t i = 0; i < targets.size(); ++i)
        wanted.push_back({targets[i], recordAt(banks, sources[i])});
    if (!copy)
    {
        // The displaced programs fill the places the selection left, in order.
        std::vector<Place> displaced, vacated;
        for (const auto& t : targets)
            if (std::find(sources.begin(), sources.end(), t) == sources.end())
                displaced.push_back(t);
        for (const auto& s : sources)
            if (std::find(targets.begin(), targets.end(), s) == targets.end())
                vacated.push_back(s);
        // Moving A:001 and A:002 to A:003 writes them to A:003–A:004, and the old A:003 and A:004
        // go to A:001 and A:002. Moving them to A:002 puts the old A:003 in A:001.
        for (size_t i = 0; i < vacated.size() && i < displaced.size(); ++i)
            wanted.push_back({vacated[i], recordAt(banks, displaced[i])});
    }
    const auto what =
        sources.size() == 1 ? placeText(sources[0]) : juce::String((int)sources.size()) + " programs";
    return stepTo(banks, (copy ? "Copy " : "Move ") + what + " to " + placeText(to), wanted);
}

Step sortBank(const Banks& banks, int b, bool byCategory)
{
    if (!valid(banks, {b, 0}))
        return {};
    std::vector<Record> slots(128);
    for (int s = 0; s < 128; ++s)
        slots[(size_t)s] = recordAt(banks, {b, s});
    const auto name = [](const Record& r)
    { return records::decodeName(r.data() + records::nameOffset).trim(); };
    // The stable sort keeps equal names in their present order. The comparator puts free slots
    // last, then lower category bytes first when sorting by category, then names ignoring case.
    std::stable_sort(slots.begin(), slots.end(),
                     [&](const Record& x, const Record& y)
                     {
                         const bool freeX = librarian::isFree(x.data()), freeY = librarian::isFree(y.data());
                         if (freeX != freeY)
                             return freeY; // free slots last
                         if (byCategory && x[params::categoryIndex] != y[params::categoryIndex])
                             return x[params::categoryIndex] < y[params::categoryIndex];
                         return name(x).compareIgnoreCase(name(y)) < 0;
                     });
    std::vector<std::pair<Place, Record>> wanted;
    for (int s = 0; s < 128; ++s)
        wanted.push_back({{b, s}, slots[(size_t)s]});
    return stepTo(banks,
                  "Sort Bank " + juce::String::charToString((juce::juce_wchar)('A' + b)) +
                      (byCategory ? " by Category" : " by Name"),
                  wanted);
}

Step clearSlots(const Banks& banks, const std::vector<Place>& places, const juce::String& label)
{
    std::vector<std::pair<Place, Record>> wanted;
    const auto initial = initialRecord();
    for (const auto& p : places)
        if (valid(banks, p))
            wanted.push_back({p, initial});
    return stepTo(banks, label, wanted);
}

Step put(const Banks& banks, Place place, const std::uint8_t* record208, const juce::String& label)
{
    if (!valid(banks, place) || record208 == nullptr)
        return {};
    Record r{};
    std::memcpy(r.data(), record208, r.size());
    return stepTo(banks, label, {{place, r}});
}

Step putRecords(const Banks& banks, const std::vector<std::pair<Place, Record>>& records,
                const juce::String& label)
{
    std::vector<std::pair<Place, Record>> wanted;
    for (const auto& pr : records)
        if (valid(banks, pr.first))
            wanted.push_back(pr);
    return stepTo(banks, label, wanted);
}

Step fromImage(const Banks& banks, const juce::MemoryBlock& image, const juce::String& label)
{
    // An image of any other size gives an empty step, and absent banks are skipped.
    if (image.getSize() != image::size)
        return {};
    std::vector<std::pair<Place, Record>> wanted;
    Bank_Program scratch("Image");
    for (int b = 0; b < 4; ++b)
    {
        if (banks[(size_t)b] == nullptr)
            continue;
        scratch.loadFromImage(b, image);
        for (int s = 0; s < 128; ++s)
        {
            Record r{};
            scratch.copySlot(s, r.data());
            wanted.push_back({{b, s}, r});
        }
    }
    return stepTo(banks, label, wanted);
}

Step between(const juce::MemoryBlock& imageBefore, const juce::MemoryBlock& imageAfter,
             const juce::String& label)
{
    Step step{label, {}};
    if (imageBefore.getSize() != image::size || imageAfter.getSize() != image::size)
        return step;
    const auto* a = static_cast<const std::uint8_t*>(imageBefore.getData());
    const auto* b = static_cast<const std::uint8_t*>(imageAfter.getData());
    // Reads a slot straight from the image: 192 parameter bytes from its bank's parameter area and
    // 16 name bytes from its names area, joined into one record.
    const auto slotOf = [](const std::uint8_t* img, int bank, int slot)
    {
        Record r{};
        std::memcpy(r.data(),
                    img + image::paramsOffset + image::paramsBankStride * (size_t)bank + 192 * (size_t)slot,
                    192);
        std::memcpy(r.data() + 192,
                    img + image::namesOffset + image::namesBankStride * (size_t)bank + 16 * (size_t)slot, 16);
        return r;
    };
    for (int bank = 0; bank < 4; ++bank)
        for (int slot = 0; slot < 128; ++slot)
        {
            const auto before = slotOf(a, bank, slot), after = slotOf(b, bank, slot);
            if (before != after)
                step.changes.push_back({{bank, slot}, before, after});
        }
    const bool shapes =
        std::memcmp(a + image::userShapesOffset, b + image::userShapesOffset, image::userShapesSize) != 0;
    // The combos region runs from combosOffset to the end of the image.
    const bool combos =
        std::memcmp(a + image::combosOffset, b + image::combosOffset, image::size - image::combosOffset) != 0;
    // Whole images are kept only when shapes or combos differ, since those are not slot changes; a
    // step that changes slots alone stays small.
    if (shapes || combos)
    {
        step.imageBefore = imageBefore;
        step.imageAfter = imageAfter;
    }
    return step;
}

juce::String describe(const Step& step)
{
    juce::StringArray parts;
    // Five changed slots give "A:001, A:002, A:003 and 2 more". The "and " of a last part is
    // dropped before joining, so it is not said twice.
    for (size_t i = 0; i < step.changes.size() && i < 3; ++i)
        parts.add(placeText(step.changes[i].place));
    if (step.changes.size() > 3)
        parts.add("and " + juce::String((int)step.changes.size() - 3) + " more");
    if (step.imageAfter.getSize() == image::size && step.imageBefore.getSize() == image::size)
    {
        const auto* a = static_cast<const std::uint8_t*>(step.imageBefore.getData());
        const auto* b = static_cast<const std::uint8_t*>(step.imageAfter.getData());
        // Each of the 32 user shapes takes 256 bytes, and a changed one is named U-1 to U-32.
        for (int n = 0; n < 32; ++n)
            if (std::memcmp(a + image::userShapesOffset + 256 * (size_t)n,
                            b + image::userShapesOffset + 256 * (size_t)n, 256) != 0)
                parts.add("U-" + juce::String(n + 1));
        if (std::memcmp(a + image::combosOffset, b + image::combosOffset,
                        image::size - image::combosOffset) != 0)
            parts.add("the combos");
    }
    if (parts.size() < 2)
        return parts[0];
    auto last = parts[parts.size() - 1];
    parts.remove(parts.size() - 1);
    if (last.startsWith("and "))
        last = last.substring(4);
    return parts.joinIntoString(", ") + " and " + last;
}

bool holdsSide(const Step& step, bool undoing, const Banks& banks)
{
    for (const auto& c : step.changes)
        if (valid(banks, c.place) && recordAt(banks, c.place) != (undoing ? c.after : c.before))
            return false;
    return true;
}

void apply(const Step& step, bool forwards, const Banks& banks)
{
    for (const auto& c : step.changes)
        if (valid(banks, c.place))
        {
            const auto& r = forwards ? c.after : c.before;
            banks[(size_t)c.place.bank]->setSlot(c.place.slot, r.data(), r.size());
        }
}

size_t Step::footprint() const
{
    // An estimate of the memory a step holds: the struct, the label with its terminator, the
    // change vector's capacity and both images.
    return sizeof(Step) + (size_t)label.getNumBytesAsUTF8() + 1 + changes.capacity() * sizeof(SlotChange) +
           imageBefore.getSize() + imageAfter.getSize();
}

bool History::record(Step step)
{
    if (step.isEmpty())
        return false;
    // Recording after an undo drops the undone steps and their bytes, so they can no longer be
    // redone.
    for (size_t i = applied; i < steps.size(); ++i)
        bytes -= steps[i].footprint();
    steps.resize(applied);
    // Shrinking first makes footprint count the capacity the step will actually keep.
    step.changes.shrink_to_fit();
    bytes += step.footprint();
    steps.push_back(std::move(step));
    // The oldest steps go while over maxSteps or maxBytes, but the newest stays even if it alone
    // exceeds the byte limit.
    while (steps.size() > 1 && (steps.size() > maxSteps || bytes > maxBytes))
    {
        bytes -= steps.front().footprint();
        steps.erase(steps.begin());
    }
    applied = steps.size();
    return true;
}

const Step* History::undo()
{
    if (!canUndo())
        return nullptr;
    // Returns the step to apply backwards; applied then counts it as undone.
    return &steps[--applied];
}

const Step* History::redo()
{
    if (!canRedo())
        return nullptr;
    // Returns the step to apply forwards, which is the earliest one undone.
    return &steps[applied++];
}

void History::clear()
{
    steps.clear();
    applied = 0;
    bytes = 0;
}
} // namespace zentak::libraryhistory
