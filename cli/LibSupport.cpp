// The helpers that zentak-lib's verbs share: option parsing, gathering inputs, whole-file writes.
#include "LibCommands.h"

#include "sounddata/SoundRecords.h"

#include <iostream>

namespace zentak::cli
{
namespace
{
// The extensions a folder contributes; a file named directly is read whatever its extension.
const char* kLibraryExtensions[] = {".syx", ".mid", ".midi", ".evp", ".ebp", ".evl"};

// Matches through hasFileExtension or a case-insensitive comparison of the extension, so "a.SYX"
// counts too.
bool isLibraryFile(const juce::File& f)
{
    for (const char* e : kLibraryExtensions)
        if (f.hasFileExtension(e) || f.getFileExtension().equalsIgnoreCase(e))
            return true;
    return false;
}

// Labels a file found in a folder: its path relative to the working directory when it lies below
// it, e.g. "banks/a.syx", otherwise its full path.
juce::String labelFor(const juce::File& f)
{
    const auto here = juce::File::getCurrentWorkingDirectory();
    return f.isAChildOf(here) ? f.getRelativePathFrom(here) : f.getFullPathName();
}
} // namespace

// An option's stored text, looked up by its first spelling; an empty string when the option was
// not given.
juce::String Parsed::value(const juce::String& option) const
{
    const auto it = values.find(option);
    return it != values.end() ? it->second : juce::String();
}

// Accepts only unsigned decimal digits, at most nine, so the value always fits an int (at most
// 999999999); "", "-3", "+3" and "1e3" are refused and value is then left unchanged.
bool parseCount(const juce::String& text, int& value)
{
    if (text.isEmpty() || text.length() > 9 || !text.containsOnly("0123456789"))
        return false;
    value = text.getIntValue();
    return true;
}

// Walks the arguments after the verb: anything not starting with '-', and '-' alone, is
// positional; any other argument must be one of the verb's spellings, or the verb ends with
// exitUsage.
Parsed parseArguments(const juce::ArgumentList& args, const std::vector<OptionSpec>& options)
{
    Parsed parsed;
    for (int i = 1; i < args.size(); ++i)
    {
        const auto text = args[i].text;
        if (!text.startsWithChar('-') || text == "-")
        {
            parsed.positional.add(text);
            continue;
        }
        // "--note=64" is looked up as "--note"; an argument without '=' is looked up whole.
        const auto written = text.upToFirstOccurrenceOf("=", false, false);
        const OptionSpec* match = nullptr;
        for (const auto& s : options)
            if (juce::StringArray::fromTokens(s.spellings, "|", {}).contains(written))
                match = &s;
        if (match == nullptr)
            juce::ConsoleApplication::fail("zentak-lib " + args[0].text + ": unknown option " + written +
                                               " (see 'zentak-lib " + args[0].text + " --help')",
                                           exitUsage);
        // Values are stored under the first spelling, so "--output" and "-o" both land under "-o"
        // and callers ask for that one; a repeated option keeps its last value.
        const auto key = juce::String(match->spellings).upToFirstOccurrenceOf("|", false, false);
        if (!match->takesValue)
        {
            // Flags store "1"; callers only test that they are present.
            parsed.values[key] = "1";
            continue;
        }
        // The value comes after '=' or from the next argument, even one starting with '-'; a value
        // option given last ends the verb with exitUsage.
        if (text.containsChar('='))
            parsed.values[key] = text.fromFirstOccurrenceOf("=", false, false);
        else if (i + 1 < args.size())
            parsed.values[key] = args[++i].text;
        else
            juce::ConsoleApplication::fail("zentak-lib " + args[0].text + ": " + written + " needs a value",
                                           exitUsage);
    }
    return parsed;
}

// Reads each name in order: a folder gives its library files, searched recursively and sorted; an
// unreadable file is noted and sets anyUnreadable while the rest are still read; an empty folder
// is only noted. anyUnreadable is never cleared here, so callers start it false.
std::vector<Source> readInputs(const juce::StringArray& names, bool& anyUnreadable)
{
    std::vector<Source> sources;
    for (const auto& name : names)
    {
        const auto f = juce::File::getCurrentWorkingDirectory().getChildFile(name);
        juce::Array<juce::File> files;
        if (f.isDirectory())
        {
            for (const auto& child :
                 f.findChildFiles(juce::File::findFiles, true, "*", juce::File::FollowSymlinks::noCycles))
                if (isLibraryFile(child))
                    files.add(child);
            files.sort();
            if (files.isEmpty())
                note(name + ": no library files (.syx, .mid, .midi, .evp, .ebp, .evl) in this folder");
        }
        else
        {
            files.add(f);
        }
        for (const auto& file : files)
        {
            // Files found in a folder are labelled by labelFor; a file named directly keeps the
            // name as typed.
            Source s{file, f.isDirectory() ? labelFor(file) : name, programimport::importFile(file)};
            if (s.result.kind == programimport::FileKind::unreadable)
            {
                note(s.label + ": " + s.result.warnings.joinIntoString("; "));
                anyUnreadable = true;
                continue;
            }
            sources.push_back(std::move(s));
        }
    }
    return sources;
}

// Indices are 1-based and restart for each source; each reference points into sources, which must
// stay unchanged and alive while the references are used.
std::vector<ProgramRef> allPrograms(const std::vector<Source>& sources)
{
    std::vector<ProgramRef> refs;
    for (const auto& s : sources)
        for (size_t i = 0; i < s.result.programs.size(); ++i)
            refs.push_back({&s, (int)i + 1});
    return refs;
}

// Bank 0..3 becomes A..D and the 0-based slot is shown 1-based in three digits, e.g. bank 1 slot 4
// gives "B:005"; without a bank, "edit" marks an edit-buffer dump and "-" anything else.
juce::String locationText(const programimport::FoundProgram& p)
{
    if (p.bank >= 0)
        return juce::String::charToString((juce::juce_wchar)('A' + p.bank)) + ":" +
               juce::String(p.slot + 1).paddedLeft('0', 3);
    return p.editBuffer ? "edit" : "-";
}

juce::String shownName(const programimport::FoundProgram& p)
{
    // Trailing spaces of the padded name are dropped; leading ones stay.
    return p.name.trimEnd();
}

// Every check runs before a byte is written: an input path, a folder or an existing file without
// force end the verb with exitUsage, a missing parent folder with exitRejected.
void writeWhole(const juce::File& file, const juce::MemoryBlock& data, bool force,
                const std::vector<Source>& inputs)
{
    for (const auto& s : inputs)
        if (s.file == file)
            juce::ConsoleApplication::fail("zentak-lib: " + file.getFullPathName() +
                                               " is one of the inputs, which are never replaced",
                                           exitUsage);
    if (file.isDirectory())
        juce::ConsoleApplication::fail("zentak-lib: " + file.getFullPathName() + " is a folder", exitUsage);
    if (file.exists() && !force)
        juce::ConsoleApplication::fail(
            "zentak-lib: " + file.getFullPathName() + " exists; add --force to replace it", exitUsage);
    if (!file.getParentDirectory().isDirectory())
        juce::ConsoleApplication::fail("zentak-lib: the folder " +
                                           file.getParentDirectory().getFullPathName() + " does not exist",
                                       exitRejected);

    // The data goes to a hidden temporary file beside the target, which replaces the target only
    // after a complete write, so a failed write leaves any existing file as it was.
    juce::TemporaryFile temp(file, juce::TemporaryFile::useHiddenFile);
    bool written = false;
    {
        juce::FileOutputStream out(temp.getFile());
        written = out.openedOk() && out.write(data.getData(), data.getSize());
        out.flush();
        written = written && out.getStatus().wasOk();
    }
    if (!written || !temp.overwriteTargetFileWithTemporary())
        juce::ConsoleApplication::fail("zentak-lib: cannot write " + file.getFullPathName(), exitRejected);
}

// Parses FILE or FILE#N, reads that one file into holder and returns a reference to program N, or
// to program 1 when no number is given and the file holds one program.
ProgramRef resolveProgram(const juce::String& verb, const juce::String& argument, std::vector<Source>& holder)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::String path = argument;
    int index = 0;
    // An argument that exists as a file is taken whole even with '#' in it; otherwise the text
    // after the last '#' is the number, e.g. "set#2.syx#3" gives "set#2.syx" and 3.
    if (!cwd.getChildFile(argument).existsAsFile() && argument.containsChar('#'))
    {
        path = argument.upToLastOccurrenceOf("#", false, false);
        // Non-digits and #0 are refused, so index 0 afterwards means no number was given.
        if (!parseCount(argument.fromLastOccurrenceOf("#", false, false), index) || index < 1)
            juce::ConsoleApplication::fail("zentak-lib " + verb + ": " + argument +
                                               ": the program number after # is not valid",
                                           exitUsage);
    }
    bool unreadable = false;
    auto sources = readInputs(juce::StringArray(path), unreadable);
    if (unreadable || sources.size() != 1)
        juce::ConsoleApplication::fail("zentak-lib " + verb + ": " + path + " is not a file that can be read",
                                       exitRejected);
    // The returned reference points at holder's last element, so holder must outlive it and must
    // not grow or be cleared while it is in use.
    holder.push_back(std::move(sources.front()));
    const auto& s = holder.back();
    const int count = (int)s.result.programs.size();
    if (count == 0)
        juce::ConsoleApplication::fail("zentak-lib " + verb + ": " + path + ": no programs found",
                                       exitRejected);
    // Without a number only a file holding exactly one program is accepted.
    if (index == 0 && count != 1)
        juce::ConsoleApplication::fail("zentak-lib " + verb + ": " + path + " holds " + juce::String(count) +
                                           " programs; name one as " + path + "#N",
                                       exitUsage);
    if (index > count)
        juce::ConsoleApplication::fail("zentak-lib " + verb + ": " + path + " holds " + juce::String(count) +
                                           " programs; there is no program " + juce::String(index),
                                       exitUsage);
    return {&s, index == 0 ? 1 : index};
}

// Notes and warnings go to stderr, so stdout carries only the verbs' results.
void note(const juce::String& text)
{
    std::cerr << text << std::endl;
}
} // namespace zentak::cli
