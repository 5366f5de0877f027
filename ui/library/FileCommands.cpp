/*
 * File commands for the library pages: each public function opens a dialog described by dialog(),
 * and its callback reads or writes the chosen file and reports the outcome through
 * state.addNotice. Every asynchronous callback first checks the weak alive flag and does nothing
 * once it has expired, because state is captured by reference. Program, bank and export saves
 * build their bytes before the dialog opens, add the default extension, ask before replacing an
 * existing file and write through writeWhole. Program and bank loads read the whole file, parse it
 * and explain any refusal with describeRefusal.
 */
#include "FileCommands.h"

#include "library/LibraryFiles.h"
#include "library/LibraryVersions.h"
#include "library/ProgramImport.h"

namespace zentak::filecommands
{
namespace
{
juce::String letter(int bank)
{
    // Bank 0 gives "A" and bank 3 gives "D".
    return juce::String::charToString((juce::juce_wchar)('A' + bank));
}

juce::String quoted(const juce::File& file)
{
    // Only the file name, not the path, in double quotes for notices.
    return "\"" + file.getFileName() + "\"";
}

/** A file name for a program or bank name: what the file system allows, never empty. */
juce::String fileNameFor(const juce::String& name)
{
    auto legal = juce::File::createLegalFileName(name.trim());
    // A name of only spaces trims to nothing and falls back to "Untitled".
    return legal.isEmpty() ? juce::String("Untitled") : legal;
}

/** Reads a chosen file whole, or says why it could not. */
bool readChosen(MidiCntrState& state, const juce::File& file, juce::MemoryBlock& bytes)
{
    // Checks run in the order existence, size, read; the first failure posts its notice and stops,
    // so a file beyond largestFile is never loaded into memory.
    if (!file.existsAsFile())
    {
        state.addNotice("Not loaded: " + quoted(file) + " does not exist. Nothing was changed.");
        return false;
    }
    if (file.getSize() > largestFile)
    {
        state.addNotice("Not loaded: " + quoted(file) +
                        " is far too large for a program or bank file. "
                        "Nothing was changed.");
        return false;
    }
    if (!file.loadFileAsData(bytes))
    {
        state.addNotice("Not loaded: " + quoted(file) + " could not be read. Nothing was changed.");
        return false;
    }
    return true;
}

/** Adds the extension of the dialog's first pattern when the typed name has none. */
juce::File withExtension(const juce::File& file, const char* extension)
{
    // For extension ".evp", a typed "bass" becomes "bass.evp", while "bass.syx" is kept as typed.
    return file.hasFileExtension("") ? file.withFileExtension(extension) : file;
}

/** Runs write on the chosen file (with the extension when none was typed), asking first when it exists;
    nothing for a cancelled dialog or a folder. */
void confirmThen(MidiCntrState& state, std::weak_ptr<bool> alive, const juce::File& chosen,
                 const char* extension, std::function<void(const juce::File&)> write)
{
    if (chosen == juce::File())
        return; // cancelled
    // The extension is added before the existence test, so the file that is checked is the one
    // that gets written.
    const auto file = withExtension(chosen, extension);
    if (!file.exists())
    {
        write(file);
        return;
    }
    if (file.isDirectory())
    {
        state.addNotice("Not saved: " + quoted(file) + " is a folder.");
        return;
    }
    // The answer comes later; file and write are captured by value, and alive is checked again
    // because the answer can arrive after the flag has expired.
    files::ask("Replace file?", quoted(file) + " already exists. Replace it?", "Replace",
               [write, &state, alive, file](bool agreed)
               {
                   if (alive.expired())
                       return;
                   // Declining posts a notice, so the user learns that nothing was written.
                   if (agreed)
                       write(file);
                   else
                       state.addNotice("Not saved: " + quoted(file) + " was kept as it was.");
               });
}

/** Writes bytes to the chosen file, asking first when it exists; tells the user how it went. */
void saveChosen(MidiCntrState& state, std::weak_ptr<bool> alive, const juce::File& chosen,
                const char* extension, juce::MemoryBlock bytes, juce::String what,
                std::function<void()> saved = {})
{
    confirmThen(state, alive, chosen, extension,
                [&state, alive, bytes, what, saved](const juce::File& file)
                {
                    if (alive.expired())
                        return;
                    // Success posts a notice and then runs saved, if one was given; failure names
                    // the folder so the user can see where writing failed.
                    if (writeWhole(file, bytes))
                    {
                        state.addNotice(what + " saved to " + quoted(file) + ".");
                        if (saved)
                            saved();
                    }
                    else
                        state.addNotice("Not saved: " + quoted(file) + " could not be written (" +
                                        file.getParentDirectory().getFullPathName() + ").");
                });
}
} // namespace

files::Request dialog(int kind, const juce::File& start)
{
    struct Kind
    {
        int kind;
        const char *title, *patterns;
    };
    static const Kind kinds[] = {{1, "Load Single Evolver Program", "*.evp;*.syx;"},
                                 {3, "Load Evolver Program Bank", "*.ebp;*.syx;"},
                                 {6, "Load Evolver Data", "*.evl;"},
                                 {101, "Save Evolver Program", "*.evp;*.syx;"},
                                 {103, "Save Evolver Program Bank", "*.ebp;*.syx;"},
                                 {106, "Save Evolver Data", "*.evl;"}};
    files::Request r;
    r.start = start;
    // Kinds above 100 are save dialogs; for example, 101 gives the program save title with the
    // .evp and .syx patterns. A kind missing from the table keeps the request's default title and
    // patterns.
    r.save = kind > 100;
    for (const auto& k : kinds)
        if (k.kind == kind)
        {
            r.title = k.title;
            r.patterns = k.patterns;
        }
    return r;
}

bool writeWhole(const juce::File& file, const juce::MemoryBlock& bytes)
{
    // A missing parent folder fails at once, before any temporary file is made beside the target.
    if (!file.getParentDirectory().isDirectory())
        return false;
    // The data goes to a temporary file next to the target and replaces the target only after its
    // size matches, so a failed or short write leaves an existing file as it was.
    juce::TemporaryFile temp(file);
    if (!temp.getFile().replaceWithData(bytes.getData(), bytes.getSize()))
        return false;
    if (temp.getFile().getSize() != (juce::int64)bytes.getSize())
        return false;
    return temp.overwriteTargetFileWithTemporary();
}

juce::String describeRefusal(const juce::MemoryBlock& bytes, bool wantedBank)
{
    using programimport::Use;
    // Parses the bytes again only to count what they hold for the message.
    const auto found = programimport::importBytes(bytes.getData(), bytes.getSize(), {});
    juce::StringArray parts;
    const int names = found[Use::names].items + found[Use::unpairedNames].items;
    if (!found.programs.empty())
        parts.add(juce::String((int)found.programs.size()) + " program" +
                  (found.programs.size() == 1 ? "" : "s"));
    // Names are listed only for a bank load.
    if (wantedBank && names > 0)
        parts.add(juce::String(names) + " name" + (names == 1 ? "" : "s"));
    for (auto use : {Use::combos, Use::globals, Use::waves, Use::foreign, Use::malformed})
        if (found[use].items > 0)
            parts.add(juce::String(found[use].items) + " " + programimport::useText(use));

    // With no SysEx message at all, the counts are dropped and this short reason is returned.
    if (found.sysexMessages == 0)
        return "it holds no SysEx message";
    const juce::String what =
        parts.isEmpty() ? juce::String() : " (found " + parts.joinIntoString(", ") + ")";
    // For example, a bank load of a file with 3 programs and 2 names gives "it is not a bank of
    // 128 programs with their names (found 3 programs, 2 names)".
    if (wantedBank)
        return "it is not a bank of 128 programs with their names" + what;
    if (found.programs.empty())
        return "it holds no program" + what;
    // Reached for a single-program load that did find programs, for example "its first message is
    // not a program dump (found 5 programs)".
    return "its first message is not a program dump" + what;
}

void loadProgram(MidiCntrState& state, std::weak_ptr<bool> alive,
                 std::function<void(const juce::MemoryBlock&, const juce::String&)> apply)
{
    files::choose(dialog(1, state.settingsFolder()),
                  [&state, alive, apply = std::move(apply)](const juce::File& file)
                  {
                      // A cancelled dialog returns quietly; file errors are reported by
                      // readChosen.
                      if (alive.expired() || file == juce::File())
                          return;
                      juce::MemoryBlock bytes;
                      if (!readChosen(state, file, bytes))
                          return;
                      // The file's name reaches the reader through nameForFile; the name passed to
                      // apply is then decoded from the record itself at nameOffset.
                      const auto record =
                          libraryfiles::readSingleProgram(bytes, libraryfiles::nameForFile(file));
                      if (!record.has_value())
                      {
                          state.addNotice("Not loaded: " + quoted(file) + ": " +
                                          describeRefusal(bytes, false) + ". Nothing was changed.");
                          return;
                      }
                      const auto name = records::decodeName(
                          static_cast<const std::uint8_t*>(record->getData()) + records::nameOffset);
                      // The state is not touched here; apply decides what to do with the program.
                      apply(*record, name);
                  });
}

void saveProgram(MidiCntrState& state, std::weak_ptr<bool> alive, const juce::MemoryBlock& record,
                 std::function<void()> saved)
{
    // A record shorter than a program is ignored without any notice.
    if (record.getSize() < (size_t)records::programSize)
        return;
    const auto name =
        records::decodeName(static_cast<const std::uint8_t*>(record.getData()) + records::nameOffset);
    // The file bytes are built now, so the file holds the program as it was when the command was
    // given, not when the dialog closes.
    auto bytes = libraryfiles::writeSingleProgram(record);
    const auto suggested = state.settingsFolder().getChildFile(fileNameFor(name) + ".evp");
    files::choose(dialog(101, suggested),
                  [&state, alive, bytes, name, saved](const juce::File& file)
                  {
                      if (!alive.expired())
                          saveChosen(state, alive, file, ".evp", bytes, "Program \"" + name.trimEnd() + "\"",
                                     saved);
                  });
}

void loadBank(MidiCntrState& state, std::weak_ptr<bool> alive, int bank)
{
    // An unknown bank number does nothing; otherwise the dialog title gains " To Bank" and the
    // bank's letter.
    if (state.programBank(bank) == nullptr)
        return;
    auto request = dialog(3, state.settingsFolder());
    request.title << " To Bank " << letter(bank);
    files::choose(request,
                  [&state, alive, bank](const juce::File& file)
                  {
                      if (alive.expired() || file == juce::File())
                          return;
                      juce::MemoryBlock bytes;
                      if (!readChosen(state, file, bytes))
                          return;
                      const auto records = libraryfiles::readProgramBank(bytes);
                      if (!records.has_value())
                      {
                          state.addNotice("Not loaded: " + quoted(file) + ": " +
                                          describeRefusal(bytes, true) + ". Bank " + letter(bank) +
                                          " was not changed.");
                          return;
                      }
                      // The slot overwrite sits between two recordLibraryChange calls, the second
                      // labelled with bank and file, and is followed by a CS_PROGRAM_STORED post;
                      // a refused file returns before any of this, leaving the bank as it was.
                      state.recordLibraryChange();
                      state.programBank(bank)->setAllSlots(records->getData(), records->getSize());
                      state.recordLibraryChange("Bank " + letter(bank) + " loaded from " + quoted(file));
                      state.postChange(CS_PROGRAM_STORED);
                      state.addNotice("Bank " + letter(bank) + " loaded from " + quoted(file) + ".");
                  });
}

void saveBank(MidiCntrState& state, std::weak_ptr<bool> alive, int bank)
{
    auto* b = state.programBank(bank);
    if (b == nullptr)
        return;
    // As with a program, the bank is serialised before the dialog opens.
    auto bytes = libraryfiles::writeProgramBank(*b, bank);
    const auto suggested = state.settingsFolder().getChildFile(fileNameFor(b->getName()) + ".ebp");
    files::choose(dialog(103, suggested),
                  [&state, alive, bytes, bank](const juce::File& file)
                  {
                      if (!alive.expired())
                          saveChosen(state, alive, file, ".ebp", bytes, "Bank " + letter(bank));
                  });
}
void saveLibrary(MidiCntrState& state, std::weak_ptr<bool> alive)
{
    // Suggests "Library" followed by today's date in year-month-day order, in the settings folder.
    const auto suggested = state.settingsFolder().getChildFile(
        "Library " + juce::Time::getCurrentTime().formatted("%Y-%m-%d") + ".evl");
    files::choose(dialog(106, suggested),
                  [&state, alive](const juce::File& chosen)
                  {
                      // Only the replace question is shared with the other saves; writing and its
                      // notices are left to saveLibraryAs.
                      if (!alive.expired())
                          confirmThen(state, alive, chosen, ".evl",
                                      [&state, alive](const juce::File& file)
                                      {
                                          if (!alive.expired())
                                              state.saveLibraryAs(file);
                                      });
                  });
}

void loadLibrary(MidiCntrState& state, std::weak_ptr<bool> alive)
{
    files::choose(dialog(6, state.settingsFolder()),
                  [&state, alive](const juce::File& file)
                  {
                      if (alive.expired() || file == juce::File())
                          return;
                      const auto image = state.readLibraryImage(file); // says why when it is refused
                      if (!image.has_value())
                          return;
                      // An accepted image still needs the user's confirmation before anything is
                      // replaced.
                      askToReplaceLibrary(state, alive, *image, "Load Library " + quoted(file),
                                          "Replace the library with " + quoted(file) + "?");
                  });
}

void askToReplaceLibrary(MidiCntrState& state, std::weak_ptr<bool> alive, const juce::MemoryBlock& image,
                         const juce::String& label, const juce::String& question)
{
    // The current data is serialised and compared with the new image; an identical image ends with
    // a notice and no question.
    const auto differs = libraryversions::compare(state.buildDataImage(), image);
    if (differs.same())
    {
        state.addNotice(label + ": it holds " + differs.text() + ". Nothing was changed.");
        return;
    }
    files::ask("Replace the library?",
               question + " It differs in " + differs.text() +
                   ". Banks A-D, the user wave shapes and the combos are replaced; Undo in the FILE menu "
                   "takes it back.",
               "Replace",
               [&state, alive, image, label](bool agreed)
               {
                   if (alive.expired())
                       return;
                   if (!agreed)
                   {
                       state.addNotice(label + ": not done. The library is unchanged.");
                       return;
                   }
                   // The success notice is posted only when replaceLibrary returns true.
                   if (state.replaceLibrary(image, label))
                       state.addNotice(label + ": done (Undo in the FILE menu takes it back).");
               });
}

void exportPrograms(MidiCntrState& state, std::weak_ptr<bool> alive,
                    const std::vector<libraryhistory::Place>& places)
{
    std::vector<libraryfiles::ProgramAt> programs;
    // Places with an unknown bank or a slot outside 0..127 are skipped silently.
    for (const auto& p : places)
        if (auto* b = state.programBank(p.bank); b != nullptr && p.slot >= 0 && p.slot < 128)
        {
            libraryfiles::ProgramAt at;
            b->copySlot(p.slot, at.record.data());
            at.bank = p.bank;
            at.slot = p.slot;
            programs.push_back(at);
        }
    // When every place was skipped, nothing is written and the user is told to select programs
    // first.
    if (programs.empty())
    {
        state.addNotice("Nothing exported: select the programs to export in the list first.");
        return;
    }
    const auto first = records::decodeName(programs[0].record.data() + records::nameOffset);
    const juce::String what = programs.size() == 1 ? "Program \"" + first.trimEnd() + "\""
                                                   : juce::String((int)programs.size()) + " programs";
    // One program names the file after itself; several give "Selection.syx" and a notice such as
    // "4 programs".
    const auto name = programs.size() == 1 ? fileNameFor(first) : juce::String("Selection");
    files::Request request;
    request.save = true;
    request.title = "Export Selection";
    request.patterns = "*.syx;";
    request.start = state.settingsFolder().getChildFile(name + ".syx");
    const auto bytes = libraryfiles::writePrograms(programs);
    files::choose(request,
                  [&state, alive, bytes, what](const juce::File& file)
                  {
                      if (!alive.expired())
                          saveChosen(state, alive, file, ".syx", bytes, what);
                  });
}
} // namespace zentak::filecommands
