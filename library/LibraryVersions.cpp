/*
 * Names, finds, writes and prunes the kept versions of the library file, and counts how two data
 * images differ. keep() picks a free name from the time stamp, writes through a Writer (writeWhole
 * by default), reads the file back and only then calls prune(). prune() deletes what toPrune()
 * chooses from list(). list() takes only names that timeFromName() can parse, so other files in
 * the folder are never pruned. compare() walks fixed regions of two whole images, at offsets taken
 * from DataImage.h, and counts the records that differ.
 */
#include "LibraryVersions.h"

#include "DataImage.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>

namespace zentak::libraryversions
{
namespace
{
// The prefix, the stamp and the extension must stay in step with timeFromName(), which rejects any
// name not built from exactly these pieces.
constexpr const char* prefix = "Library ";

juce::String stamp(juce::Time t)
{
    // Every field is zero-padded, so a stamp of a four-digit year is always 19 characters, which
    // timeFromName() counts on.
    return t.formatted("%Y-%m-%d %H.%M.%S");
}

constexpr const char* extension = ".evl";

/** True for "(N)" with N of one to three digits, as keep() numbers names taken in the same second. */
bool isCopyNumber(const juce::String& text)
{
    // A length of 3 to 5 admits "(2)" through "(999)", the range keep() can give.
    return text.length() >= 3 && text.length() <= 5 && text.startsWithChar('(') && text.endsWithChar(')') &&
           text.substring(1, text.length() - 1).containsOnly("0123456789");
}

/** The time a version's name carries ("Library 2026-12-13 20.15.03.evl", "… (2).evl"), or nothing
    for a name keep() never gives. */
std::optional<juce::Time> timeFromName(const juce::String& name)
{
    if (!name.startsWith(prefix) || !name.endsWithIgnoreCase(extension))
        return std::nullopt;
    // After the prefix come 19 stamp characters; rest is whatever lies between them and the
    // extension: " (2)" for "Library YYYY-MM-DD HH.MM.SS (2).evl", or empty for the first name of
    // a second.
    const int start = juce::String(prefix).length();
    const auto text = name.substring(start, start + 19);
    const auto rest = name.substring(start + 19, name.length() - juce::String(extension).length());
    // A name too short to hold a whole stamp yields text shorter than 19 and is rejected here.
    if (text.length() != 19 ||
        !(rest.isEmpty() || (rest.startsWithChar(' ') && isCopyNumber(rest.substring(1)))))
        return std::nullopt;
    // "YYYY-MM-DD HH.MM.SS": digits and the separators where stamp() puts them.
    for (int i = 0; i < 19; ++i)
    {
        const auto c = text[i];
        // Positions 4 and 7 must hold '-', position 10 a space, and positions 13 and 16 '.'; every
        // other position must be a digit.
        const bool separator = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
        if (separator ? c != (i < 10 ? '-' : i == 10 ? ' ' : '.') : (c < '0' || c > '9'))
            return std::nullopt;
    }
    const int values[6] = {text.substring(0, 4).getIntValue(),   text.substring(5, 7).getIntValue(),
                           text.substring(8, 10).getIntValue(),  text.substring(11, 13).getIntValue(),
                           text.substring(14, 16).getIntValue(), text.substring(17, 19).getIntValue()};
    // The fields are already known to be two or four digits, so only coarse bounds are tested.
    if (values[0] < 1970 || values[1] < 1 || values[1] > 12 || values[2] < 1 || values[2] > 31 ||
        values[3] > 23 || values[4] > 59 || values[5] > 59)
        return std::nullopt;
    // juce::Time counts months from 0, hence values[1] - 1; the final true reads the stamp as
    // local time.
    return juce::Time(values[0], values[1] - 1, values[2], values[3], values[4], values[5], 0, true);
}

juce::String dayOf(juce::Time t)
{
    // Zero-padded, so day strings compare in calendar order, which the >= test in toPrune() relies
    // on.
    return t.formatted("%Y-%m-%d");
}

bool differ(const juce::MemoryBlock& a, const juce::MemoryBlock& b, size_t offset, size_t size)
{
    // Callers pass only images of image::size, so offset + size stays inside both blocks.
    return std::memcmp(a.begin() + offset, b.begin() + offset, size) != 0;
}
} // namespace

bool Summary::same() const
{
    return waveShapes == 0 && combos == 0 &&
           std::all_of(slots.begin(), slots.end(), [](int n) { return n == 0; });
}

juce::String Summary::text() const
{
    if (same())
        return "the same as the library now";
    // Banks without changes are left out: slots {1,0,0,0} with one combo gives "A: 1 slot, 1
    // combo".
    juce::StringArray parts;
    for (int b = 0; b < 4; ++b)
        if (slots[(size_t)b] > 0)
            parts.add(juce::String::charToString((juce::juce_wchar)('A' + b)) + ": " +
                      juce::String(slots[(size_t)b]) + (slots[(size_t)b] == 1 ? " slot" : " slots"));
    if (waveShapes > 0)
        parts.add(juce::String(waveShapes) + (waveShapes == 1 ? " wave shape" : " wave shapes"));
    if (combos > 0)
        parts.add(juce::String(combos) + (combos == 1 ? " combo" : " combos"));
    return parts.joinIntoString(", ");
}

Summary compare(const juce::MemoryBlock& current, const juce::MemoryBlock& other)
{
    Summary s;
    // An image of the wrong size yields an all-zero Summary, which same() then reports as equal.
    if (current.getSize() != image::size || other.getSize() != image::size)
        return s;
    // A slot counts once when either its 192 parameter bytes or its 16 name bytes differ; each
    // region is addressed per bank by its own stride.
    for (size_t b = 0; b < 4; ++b)
        for (size_t slot = 0; slot < 128; ++slot)
            if (differ(current, other, image::paramsOffset + image::paramsBankStride * b + 192 * slot, 192) ||
                differ(current, other, image::namesOffset + image::namesBankStride * b + 16 * slot, 16))
                ++s.slots[b];
    // Wave shapes are compared as 256-byte records and combos as 80-byte records, 3 × 128 of them.
    for (size_t w = 0; w < image::userShapesSize / 256; ++w)
        s.waveShapes += differ(current, other, image::userShapesOffset + 256 * w, 256) ? 1 : 0;
    for (size_t c = 0; c < 3 * 128; ++c)
        s.combos += differ(current, other, image::combosOffset + 80 * c, 80) ? 1 : 0;
    return s;
}

std::vector<Version> list(const juce::File& folder)
{
    std::vector<Version> versions;
    // Only the top level of folder is searched; files matching *.evl whose names timeFromName()
    // rejects are skipped.
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.evl"))
        if (const auto t = timeFromName(file.getFileName()))
            versions.push_back({file, *t});
    std::stable_sort(versions.begin(), versions.end(),
                     [](const Version& a, const Version& b)
                     {
                         if (a.when != b.when)
                             return a.when > b.when;
                         // Of the same second, "… (2).evl" was written after "….evl", "(10)" after "(9)".
                         const auto x = a.file.getFileName(), y = b.file.getFileName();
                         // Within one second the longer name is the newer: "X (10).evl" comes
                         // before "X (9).evl", which comes before "X.evl"; equal lengths fall back
                         // to text order.
                         return x.length() != y.length() ? x.length() > y.length() : x > y;
                     });
    return versions;
}

std::vector<juce::File> toPrune(const std::vector<Version>& versions, juce::Time now)
{
    // Days are calendar days: today and the 29 before it.
    std::set<juce::String> daysSeen;
    // With daysKept 30 this is the day 29 days before now, so a version counts toward the daily
    // rule when its day is today or one of those 29.
    const auto oldestDay = dayOf(now - juce::RelativeTime::days(daysKept - 1));
    std::vector<juce::File> gone;
    for (size_t k = 0; k < versions.size(); ++k)
    {
        const auto& v = versions[k];
        // versions is newest first, so the first newestKept entries are kept whatever their age.
        const bool newest = k < (size_t)newestKept;
        bool dayKeeper = false;
        if (dayOf(v.when) >= oldestDay)
            dayKeeper = daysSeen.insert(dayOf(v.when)).second; // the newest of its day
        if (!newest && !dayKeeper)
            gone.push_back(v.file);
    }
    std::reverse(gone.begin(), gone.end()); // oldest first
    return gone;
}

void prune(const juce::File& folder, juce::Time now)
{
    for (const auto& file : toPrune(list(folder), now))
        file.deleteFile();
}

bool isVersionName(const juce::String& fileName)
{
    return timeFromName(fileName).has_value();
}

bool writeWhole(const juce::File& target, const juce::MemoryBlock& data)
{
    // The temporary file is hidden, beside target; on any early return its destructor removes it
    // and target is left as it was.
    juce::TemporaryFile temp(target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out(temp.getFile());
        if (!out.openedOk() || !out.write(data.getData(), data.getSize()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    // The size check catches a file that the stream reported as written but holds fewer bytes;
    // only then is it renamed over target.
    return temp.getFile().getSize() == (juce::int64)data.getSize() && temp.overwriteTargetFileWithTemporary();
}

juce::File keep(const juce::File& folder, const juce::MemoryBlock& image, juce::Time when,
                const Writer& write)
{
    if (!folder.isDirectory() && !folder.createDirectory())
        return {};
    // Names taken in the same second go on "… (2)", "… (3)" up to "(999)"; when every one is
    // taken, no file is written.
    auto file = folder.getChildFile(prefix + stamp(when) + extension);
    for (int n = 2; file.exists() && n < 1000; ++n)
        file = folder.getChildFile(prefix + stamp(when) + " (" + juce::String(n) + ")" + extension);
    if (file.exists())
        return {};
    const bool written = write(file, image);
    // What counts as kept is what reads back whole: a short or failed write is removed and prunes nothing.
    juce::MemoryBlock back;
    if (!written || file.getSize() != (juce::int64)image.getSize() || !file.loadFileAsData(back) ||
        back != image)
    {
        file.deleteFile();
        return {};
    }
    // Pruning takes when as its present, so the days kept are counted back from the time of this
    // version.
    prune(folder, when);
    return file;
}
} // namespace zentak::libraryversions
