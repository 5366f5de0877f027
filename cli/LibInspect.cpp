// zentak-lib's reading verbs: list, info, diff and dupes. Results go to stdout, notes to stderr.
#include "LibCommands.h"

#include "library/Librarian.h"
#include "sounddata/ParDes.h"
#include "sounddata/ParamCatalogue.h"
#include "sounddata/ProgramCategories.h"
#include "sounddata/SoundRecords.h"

#include <cstring>
#include <iostream>
#include <string>
#include <unordered_map>

namespace zentak::cli
{
namespace
{
using programimport::FoundProgram;
using programimport::Use;

// Fails with exitUsage when no file or folder is named, naming the verb from args[0]; otherwise
// readInputs reads every name and sets anyUnreadable for any it could not read.
std::vector<Source> readOrFail(const juce::ArgumentList& args, const Parsed& parsed, bool& anyUnreadable)
{
    if (parsed.positional.isEmpty())
        juce::ConsoleApplication::fail("zentak-lib " + args[0].text + ": name at least one file or folder",
                                       exitUsage);
    return readInputs(parsed.positional, anyUnreadable);
}

// The found program's record as raw bytes, indexed by parameter number in the verbs below.
const std::uint8_t* bytesOf(const FoundProgram& p)
{
    return static_cast<const std::uint8_t*>(p.record.getData());
}

// With withSource the row starts with the source label and 1-based index (as "label#3") padded to
// 20 columns, otherwise with just the index right-aligned in 4; then location, unpadded name and
// the category named by the record's category byte.
juce::String row(const ProgramRef& r, bool withSource)
{
    const auto& p = r.program();
    const int category = bytesOf(p)[params::categoryIndex];
    return (withSource ? r.label().paddedRight(' ', 20) : juce::String(r.index).paddedLeft(' ', 4)) + "  " +
           locationText(p).paddedRight(' ', 5) + "  " + shownName(p).paddedRight(' ', 16) + "  " +
           categories::name(category);
}

// Parameters from numSoundParams upwards are all described as seqStepKind, so every parameter past
// the sound parameters shares that one value description.
juce::String valueText(int parameter, int value)
{
    return ParDes::valueText(parameter < params::numSoundParams ? parameter : params::seqStepKind, value);
}
} // namespace

// Lists every source in turn, with a heading only when there are several; exits 1 when no source
// held a program or any name was unreadable, else 0.
int runList(const juce::ArgumentList& args)
{
    const auto parsed = parseArguments(args, {});
    bool unreadable = false;
    const auto sources = readOrFail(args, parsed, unreadable);
    size_t total = 0;
    for (const auto& s : sources)
    {
        if (sources.size() > 1)
            std::cout << s.label << ":" << std::endl;
        if (s.result.programs.empty())
            note(s.label + ": no programs found");
        for (size_t i = 0; i < s.result.programs.size(); ++i)
            std::cout << row({&s, (int)i + 1}, false) << std::endl;
        total += s.result.programs.size();
    }
    if (total == 0)
    {
        note("zentak-lib list: no programs found");
        return exitRejected;
    }
    return unreadable ? exitRejected : 0;
}

int runInfo(const juce::ArgumentList& args)
{
    const auto parsed = parseArguments(args, {});
    bool unreadable = false;
    const auto sources = readOrFail(args, parsed, unreadable);
    size_t total = 0;
    int waveShapes = 0; // a wave shape bank holds no program and is no reject
    for (const auto& s : sources)
    {
        const auto& r = s.result;
        int slotDumps = 0, editDumps = 0;
        for (const auto& p : r.programs)
            (p.editBuffer ? editDumps : slotDumps) += 1;
        std::cout << s.label << std::endl
                  << "  kind      " << programimport::kindText(r) << ", " << (juce::int64)r.fileSize
                  << " bytes";
        if (r.kind != programimport::FileKind::dataImage)
            std::cout << ", " << r.sysexMessages << " complete SysEx messages";
        std::cout << std::endl << "  programs  " << r.programs.size();
        if (r.kind == programimport::FileKind::dataImage)
            std::cout << " (4 banks of 128 slots)";
        else
            std::cout << " (" << slotDumps << " naming their slot, " << editDumps << " edit-buffer dumps)";
        std::cout << std::endl << "  bytes" << std::endl;
        size_t sum = 0;
        // Walks every Use kind of the tally, skipping kinds with neither bytes nor items; the byte
        // column is summed into the "in all" line.
        for (size_t u = 0; u < (size_t)Use::count; ++u)
        {
            const auto& t = r.tally[u];
            if (t.bytes == 0 && t.items == 0)
                continue;
            sum += t.bytes;
            std::cout << "    " << juce::String((juce::int64)t.bytes).paddedLeft(' ', 10) << "  "
                      << programimport::useText((Use)u);
            if (t.items > 0)
                std::cout << " (" << t.items << ")";
            std::cout << std::endl;
        }
        std::cout << "    " << juce::String((juce::int64)sum).paddedLeft(' ', 10) << "  in all" << std::endl;

        // File-level warnings come first, then each program's own warnings, prefixed with its
        // 1-based number, location and name.
        juce::StringArray warnings = r.warnings;
        for (size_t i = 0; i < r.programs.size(); ++i)
            for (const auto& w : r.programs[i].warnings)
                warnings.add("program " + juce::String((int)i + 1) + " (" + locationText(r.programs[i]) +
                             " \"" + shownName(r.programs[i]) + "\"): " + w);
        if (!warnings.isEmpty())
        {
            std::cout << "  warnings" << std::endl;
            for (const auto& w : warnings)
                std::cout << "    " << w << std::endl;
        }
        total += r.programs.size();
        waveShapes += r[Use::waves].items;
    }
    // A file holding only wave shapes has no programs but still counts as found, so info succeeds
    // on it.
    if (total == 0 && waveShapes == 0)
    {
        note("zentak-lib info: no programs found");
        return exitRejected;
    }
    return unreadable ? exitRejected : 0;
}

int runDiff(const juce::ArgumentList& args)
{
    const auto parsed = parseArguments(args, {});
    if (parsed.positional.size() != 2)
        juce::ConsoleApplication::fail("zentak-lib diff: name two programs, A and B (FILE or FILE#N)",
                                       exitUsage);
    std::vector<Source> holder;
    // Each ProgramRef points into holder, so reserving both places first keeps a's source pointer
    // valid when the second resolveProgram adds to the vector.
    holder.reserve(2);
    const auto a = resolveProgram("diff", parsed.positional[0], holder);
    const auto b = resolveProgram("diff", parsed.positional[1], holder);
    const auto* pa = bytesOf(a.program());
    const auto* pb = bytesOf(b.program());

    // The name bytes are compared directly and shown once on their own line; then each differing
    // parameter byte is printed with its index, host name and both values as text.
    if (std::memcmp(pa + records::nameOffset, pb + records::nameOffset, (size_t)records::nameLength) != 0)
        std::cout << "name  \"" << shownName(a.program()) << "\" | \"" << shownName(b.program()) << "\""
                  << std::endl;
    for (int i = 0; i < params::numProgramParams; ++i)
        if (pa[i] != pb[i])
            std::cout << juce::String(i).paddedLeft(' ', 4) << "  "
                      << juce::String(params::hostName(i)).paddedRight(' ', 16) << "  " << valueText(i, pa[i])
                      << " | " << valueText(i, pb[i]) << std::endl;
    return 0;
}

int runDupes(const juce::ArgumentList& args)
{
    const auto parsed = parseArguments(args, {{"--within|-w", true}});
    int within = 0;
    // within stays 0 when the option is absent, which turns the near-duplicate search off; a given
    // value must be 1 to numProgramParams.
    if (parsed.has("--within") &&
        (!parseCount(parsed.value("--within"), within) || within < 1 || within > params::numProgramParams))
        juce::ConsoleApplication::fail("zentak-lib dupes: --within takes a number of parameters, 1 to 192",
                                       exitUsage);
    bool unreadable = false;
    const auto sources = readOrFail(args, parsed, unreadable);
    const auto refs = allPrograms(sources);
    if (refs.empty())
    {
        note("zentak-lib dupes: no programs found");
        return exitRejected;
    }

    // Same sound: identical 192 parameter bytes; groups in the order of their first member. Free slots
    // (the initial program, as a packed bank fills its unused slots) are no duplicates of each other.
    std::unordered_map<std::string, size_t> groupOf;
    std::vector<std::vector<size_t>> groups;
    for (size_t i = 0; i < refs.size(); ++i)
    {
        if (librarian::isInitialSound(bytesOf(refs[i].program())))
            continue;
        // The parameter bytes themselves form the key; try_emplace offers the next group index, so
        // a new sound opens a group and a repeat joins it, e.g. refs 0 and 3 identical and 1
        // different give groups {0,3} and {1}.
        const std::string key(reinterpret_cast<const char*>(bytesOf(refs[i].program())),
                              (size_t)params::numProgramParams);
        const auto [it, added] = groupOf.try_emplace(key, groups.size());
        if (added)
            groups.emplace_back();
        groups[it->second].push_back(i);
    }
    int found = 0;
    for (const auto& g : groups)
    {
        // Groups of one are not printed as duplicates but still take part in the near-duplicate
        // comparison below.
        if (g.size() < 2)
            continue;
        ++found;
        std::cout << "same sound (" << g.size() << " programs):" << std::endl;
        for (size_t i : g)
            std::cout << "  " << row(refs[i], true) << std::endl;
    }

    // Near-duplicates: different sounds (one member of each group) within the given distance.
    for (size_t x = 0; within > 0 && x < groups.size(); ++x)
    {
        // Each pair of distinct sounds is compared once (y after x), using each group's first
        // member as its representative.
        const auto* px = bytesOf(refs[groups[x].front()].program());
        for (size_t y = x + 1; y < groups.size(); ++y)
        {
            const auto* py = bytesOf(refs[groups[y].front()].program());
            juce::StringArray differing;
            // Counting stops as soon as the differences exceed within: with within 3 a pair is
            // dropped at its fourth difference without scanning the rest.
            for (int i = 0; i < params::numProgramParams && differing.size() <= within; ++i)
                if (px[i] != py[i])
                    differing.add(params::hostName(i));
            if (differing.size() > within)
                continue;
            ++found;
            std::cout << differing.size() << (differing.size() == 1 ? " parameter" : " parameters")
                      << " apart (" << differing.joinIntoString(", ") << "):" << std::endl
                      << "  " << row(refs[groups[x].front()], true) << std::endl
                      << "  " << row(refs[groups[y].front()], true) << std::endl;
        }
    }
    // Finding no duplicates is only a note; the exit code depends solely on whether any input was
    // unreadable.
    if (found == 0)
        note("zentak-lib dupes: no duplicates among " + juce::String((int)refs.size()) + " programs");
    return unreadable ? exitRejected : 0;
}
} // namespace zentak::cli
