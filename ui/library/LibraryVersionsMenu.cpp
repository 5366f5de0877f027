// The "Restore Library Version…" menu. Message thread only.
#include "LibraryVersionsMenu.h"

#include "FileCommands.h"
#include "library/DataImage.h"
#include "library/LibraryVersions.h"
#include "synthlink/SettingsFiles.h"

namespace zentak::versionsmenu
{
// Reads the version list once. With none kept, the menu is a single disabled line (id -1) and
// shown stays empty. Otherwise each version becomes one item, and its text compares that version
// with the library as it is now.
Menu build(MidiCntrState& state)
{
    Menu out;
    const auto versions = libraryversions::list(state.libraryVersionsFolder());
    if (versions.empty())
    {
        out.menu.addItem(-1, "No earlier versions yet: one is kept each time the library file is written",
                         false);
        return out;
    }
    // Built once before the loop, so every version is compared with the same current image.
    const auto now = state.buildDataImage();
    out.menu.addSectionHeader("Earlier versions, and what each differs in from the library now");
    for (const auto& v : versions)
    {
        juce::MemoryBlock image;
        const auto when = v.when.formatted("%Y-%m-%d %H:%M:%S");
        // A version is readable only when the whole read succeeds and yields exactly image::size
        // bytes; anything else still gets an entry in shown, but its item is disabled and says it
        // cannot be read.
        const bool readable = settingsfiles::readWholeFile(v.file, image, (juce::int64)image::size) &&
                              image.getSize() == image::size;
        out.shown.push_back({v.file, v.when, settingsfiles::contentIdentity(image)});
        // The id is the count after the push, so the first version gets 1 and maps to shown[0],
        // the second gets 2 and maps to shown[1].
        out.menu.addItem(
            (int)out.shown.size(),
            when + juce::String::fromUTF8(" \u2014 ") +
                (readable ? libraryversions::compare(now, image).text() : juce::String("cannot be read")),
            readable);
    }
    return out;
}

void restore(MidiCntrState& state, const std::shared_ptr<bool>& alive, const Shown& chosen)
{
    const auto when = chosen.when.formatted("%Y-%m-%d %H:%M");
    if (!chosen.file.existsAsFile())
    {
        state.addNotice("Not restored: the library version of " + when + " is no longer in \"" +
                        juce::String(libraryversions::folderName) +
                        "\" (another window pruned it). Nothing was changed.");
        return;
    }
    const auto image = state.readLibraryImage(chosen.file); // says why when it is refused
    if (!image.has_value())
        return;
    // The bytes read now must have the same identity as those read when the menu was built, so a
    // file rewritten in between is refused even though it still exists and reads.
    if (settingsfiles::contentIdentity(*image) != chosen.contents)
    {
        state.addNotice("Not restored: the library version of " + when +
                        " changed since the menu was shown (another window wrote it). Nothing was "
                        "changed; the menu lists the versions as they are now.");
        return;
    }
    filecommands::askToReplaceLibrary(state, alive, *image, "Restore Library Version of " + when,
                                      "Go back to the library as it was on " + when + "?");
}
} // namespace zentak::versionsmenu
