/*
 * Previews an import without changing any bank. gather and gatherBytes run the import engine over
 * a file, the files of a folder, or bytes already read. add turns each 208-byte program found into
 * a Candidate, marking free-slot fillers and looking its sound up in a map that soundsOf builds
 * from banks A-D. place works out where the ticked candidates would land in one bank and what they
 * would overwrite. sameSlots compares a placement made again at Import with the one shown, so a
 * bank changed in between shows up.
 */
#include "ImportPlan.h"

#include "Bank_Program.h"
#include "Librarian.h"
#include "ProgramImport.h"
#include "sounddata/ParamCatalogue.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace zentak::importplan
{
namespace
{
/** The sound of every non-free slot of banks A-D, to its first place and name. */
std::map<std::string, juce::String> soundsOf(const libraryhistory::Banks& banks)
{
    // Keyed by the first 192 bytes, the sound without its name, so the same sound under another
    // name still matches. emplace keeps the first place met, so a sound held at A:005 and C:010
    // maps to "A:005 Name".
    std::map<std::string, juce::String> sounds;
    Record r{};
    for (int b = 0; b < 4; ++b)
        if (banks[(size_t)b] != nullptr)
            for (int s = 0; s < 128; ++s)
            {
                banks[(size_t)b]->copySlot(s, r.data());
                // Free slots are not keyed, so a candidate is never called a duplicate of an empty
                // slot.
                if (librarian::isFree(r.data()))
                    continue;
                sounds.emplace(std::string(reinterpret_cast<const char*>(r.data()), 192),
                               libraryhistory::placeText({b, s}) + " " +
                                   banks[(size_t)b]->slotName(s).trim());
            }
    return sounds;
}

void add(Found& found, const programimport::ImportResult& result, const juce::String& fileName,
         const std::map<std::string, juce::String>& sounds)
{
    ++found.files;
    if (result.kind == programimport::FileKind::unreadable)
    {
        found.notes.add(fileName + ": could not be read");
        return;
    }
    // A SysEx file with no message at all and no malformed one gets only the "no SysEx message"
    // note; its warnings are left out.
    const bool noSysex = result.kind == programimport::FileKind::sysex && result.sysexMessages == 0;
    if (!(noSysex && result[programimport::Use::malformed].items == 0)) // else the note says it all
        for (const auto& w : result.warnings)
            found.warnings.add(fileName + ": " + w);
    if (result.programs.empty())
    {
        found.notes.add(fileName + (noSysex ? juce::String(": no SysEx message")
                                            : ": no programs (" + programimport::kindText(result) + ")"));
        return;
    }
    for (const auto& p : result.programs)
    {
        if (p.record.getSize() != 208)
            continue;
        Candidate c;
        std::memcpy(c.record.data(), p.record.getData(), 208);
        c.name = p.name.trim();
        c.category = c.record[(size_t)params::categoryIndex];
        // The bank place is used when the import names both bank and slot. Otherwise the message
        // number is counted from 1 (messageIndex 3 gives "message 4"), and failing that the edit
        // buffer.
        c.source = fileName + ", " +
                   (p.bank >= 0 && p.slot >= 0 ? libraryhistory::placeText({p.bank, p.slot})
                    : p.messageIndex >= 0      ? "message " + juce::String(p.messageIndex + 1)
                                               : juce::String("edit buffer"));
        c.warnings = p.warnings;
        // Free slots of a packed bank are listed but start unticked, so place passes over them
        // unless the user ticks them.
        c.filler = librarian::isFree(c.record.data());
        c.ticked = !c.filler;
        const auto same = sounds.find(std::string(reinterpret_cast<const char*>(c.record.data()), 192));
        if (same != sounds.end())
            c.duplicateOf = same->second;
        found.candidates.push_back(std::move(c));
    }
}
} // namespace

int Found::programs() const
{
    return (int)std::count_if(candidates.begin(), candidates.end(),
                              [](const Candidate& c) { return !c.filler; });
}

Found gatherBytes(const void* data, size_t size, const juce::String& fileName,
                  const libraryhistory::Banks& banks)
{
    Found found;
    add(found, programimport::importBytes(data, size, fileName), fileName, soundsOf(banks));
    return found;
}

Found gather(const juce::File& fileOrFolder, const libraryhistory::Banks& banks)
{
    Found found;
    const auto sounds = soundsOf(banks);
    juce::Array<juce::File> files;
    if (fileOrFolder.isDirectory())
    {
        for (const auto& f :
             fileOrFolder.findChildFiles(juce::File::findFiles, true, "*.syx;*.mid;*.midi;*.evp;*.ebp;*.evl"))
            files.add(f);
        files.sort();
        if (files.isEmpty())
            found.notes.add(fileOrFolder.getFileName() + ": no file the import reads");
    }
    else
        files.add(fileOrFolder);
    // Keeps the first mostFiles in sorted order: 2,050 files give the note "50 files beyond the
    // first 2000 were left out".
    if (files.size() > mostFiles)
    {
        found.notes.add(juce::String(files.size() - mostFiles) + " files beyond the first " +
                        juce::String(mostFiles) + " were left out");
        files.removeRange(mostFiles, files.size());
    }
    for (const auto& f : files)
    {
        const auto name = fileOrFolder.isDirectory() ? f.getRelativePathFrom(fileOrFolder) : f.getFileName();
        if (!f.existsAsFile())
        {
            found.notes.add(name + ": does not exist");
            continue;
        }
        if (f.getSize() > largestFile)
        {
            found.notes.add(name + ": too large to be a program file, left out");
            continue;
        }
        add(found, programimport::importFile(f), name, sounds);
    }
    return found;
}

Placement place(const libraryhistory::Banks& banks, const std::vector<Candidate>& candidates, int bank,
                int startSlot)
{
    Placement plan;
    // With no such bank, or a start past the last slot, nothing is placed and every ticked
    // candidate counts as left.
    if (bank < 0 || bank > 3 || banks[(size_t)bank] == nullptr || startSlot > 127)
    {
        for (const auto& c : candidates)
            plan.left += c.ticked ? 1 : 0;
        return plan;
    }
    const auto& b = *banks[(size_t)bank];
    int slot = startSlot < 0 ? 0 : startSlot;
    Record r{};
    for (const auto& c : candidates)
    {
        if (!c.ticked)
            continue;
        // For startSlot -1, slot moves forward to the next free slot and never goes back, so each
        // free slot takes at most one candidate. Once it passes 127, every remaining ticked
        // candidate counts as left.
        if (startSlot < 0)
            for (; slot < 128; ++slot)
            {
                b.copySlot(slot, r.data());
                if (librarian::isFree(r.data()))
                    break;
            }
        // From a given slot, candidates go one after another: starting at 126 with three ticked
        // fills 126 and 127 and leaves one.
        if (slot > 127)
        {
            ++plan.left;
            continue;
        }
        b.copySlot(slot, r.data());
        if (!librarian::isFree(r.data()))
        {
            plan.replaced.push_back({bank, slot});
            plan.replacedRecords.push_back(r);
        }
        plan.puts.push_back({{bank, slot}, c.record});
        ++slot;
    }
    return plan;
}
bool sameSlots(const Placement& a, const Placement& b)
{
    // Puts are compared by place only, but the replaced places and records must match exactly, so
    // a program that changed in a target slot after the plan was shown makes the plans differ.
    return a.puts.size() == b.puts.size() &&
           std::equal(a.puts.begin(), a.puts.end(), b.puts.begin(),
                      [](const auto& x, const auto& y) { return x.first == y.first; }) &&
           a.replaced == b.replaced && a.replacedRecords == b.replacedRecords;
}
} // namespace zentak::importplan
