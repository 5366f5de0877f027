// LibraryVersionsMenu: the bank browser's "Restore Library Version…" menu: the kept versions of the
// library by date, each with what it differs in from the library now, and the restore of the one
// chosen. A chosen entry is found again by what it showed (its file and the identity of its contents
// when the menu was built), never by its position in a list read again, and refused with a notice when
// that file is gone or holds something else. Message thread only.
#pragma once

#include "synthlink/MidiCntrState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace zentak::versionsmenu
{
/** One version as the menu showed it. */
struct Shown
{
    juce::File file;
    juce::Time when;
    juce::String contents; // settingsfiles::contentIdentity of the bytes read for the menu
};

/** The menu (item k + 1 restores shown[k]) and what each item showed; one disabled line when no
    version is kept. */
struct Menu
{
    juce::PopupMenu menu;
    std::vector<Shown> shown;
};

Menu build(MidiCntrState& state);

/** Asks before replacing the library with the version chosen, when its file still holds what the menu
    showed; otherwise a notice says it is gone or changed and nothing changes. */
void restore(MidiCntrState& state, const std::shared_ptr<bool>& alive, const Shown& chosen);
} // namespace zentak::versionsmenu
