// The main component's menus: EDIT, Send, the channel menu and the program menu. Each is built fresh,
// shown asynchronously through the menu seam, and its choice carried out when it answers.
#include "MainComp.h"

#include "MenuSeam.h"
#include "synthlink/SettingsFiles.h"

namespace zentak
{
namespace
{
// Drops trailing whitespace only, leaving leading spaces as they are.
juce::String trimmedName(const juce::String& name)
{
    return name.trimEnd();
}
} // namespace

juce::PopupMenu MainComp::buildEditMenu() const
{
    juce::PopupMenu m;
    m.addItem(1, "Copy Program: " + trimmedName(controller->hostBank().editName()));
    juce::String paste("Paste");
    if (clipboard.has_value() && clipboard->getSize() >= (size_t)records::programSize)
        paste = "Paste " + trimmedName(records::decodeName(
                               static_cast<const std::uint8_t*>(clipboard->getData()) + records::nameOffset));
    m.addItem(2, paste);
    // Undo and redo name the step they take back or apply again.
    const auto& history = controller->editHistory();
    m.addSeparator();
    // IDs are not in the order shown: History is 8 but sits after 4. editMenuChosen decodes by ID.
    m.addItem(3, history.canUndo() ? "Undo " + history.nextUndo()->label : juce::String("Undo"),
              history.canUndo());
    m.addItem(4, history.canRedo() ? "Redo " + history.nextRedo()->label : juce::String("Redo"),
              history.canRedo());
    m.addItem(8, juce::String::fromUTF8("History\u2026"), history.size() > 0);
    m.addSeparator();
    // Compare and Revert are enabled while comparing, or when the edited record differs from the
    // reference. Otherwise there is nothing to compare or revert to.
    const bool differs =
        controller->isComparing() || controller->hostBank().getEdit() != controller->referenceRecord();
    m.addItem(5, "Compare", differs, controller->isComparing());
    m.addItem(6, "Revert to Stored", differs);
    m.addItem(7, "Show Changed Marks", true, controller->changedMarksShown);
    m.addSeparator();
    m.addItem(9, juce::String::fromUTF8("Sound Design\u2026"), true, soundDesign != nullptr);
    m.addItem(10, juce::String::fromUTF8("Wave Shapes\u2026"), true, wavePage != nullptr);
    m.addSeparator();
    // Named for what it is wherever it appears.
    m.addItem(11, juce::String::fromUTF8("Preview Voice (an approximation, not the instrument)"), true,
              controller->previewVoiceActive());
    return m;
}

// Items use the AppBar's own IDs so that moreMenu can pass a choice straight to runCommand, as if
// the button had been pressed.
juce::PopupMenu MainComp::buildMoreMenu() const
{
    // Named and ticked as the buttons they stand for; undo and redo name their step as in EDIT.
    juce::PopupMenu m;
    const auto& history = controller->editHistory();
    m.addItem(AppBar::designId, "Design", true, soundDesign != nullptr);
    m.addItem(AppBar::undoId, history.canUndo() ? "Undo " + history.nextUndo()->label : juce::String("Undo"),
              history.canUndo());
    m.addItem(AppBar::redoId, history.canRedo() ? "Redo " + history.nextRedo()->label : juce::String("Redo"),
              history.canRedo());
    m.addItem(AppBar::compareId, "Compare", true, controller->isComparing());
    return m;
}

void MainComp::moreMenu()
{
    menus::show(buildMoreMenu(), bar->button(AppBar::moreId),
                menus::whileAlive(alive,
                                  [this](int id)
                                  {
                                      // Only the four IDs in the menu are forwarded, so a
                                      // dismissal's 0 runs nothing.
                                      if (id == AppBar::designId || id == AppBar::undoId ||
                                          id == AppBar::redoId || id == AppBar::compareId)
                                          runCommand(id);
                                  }));
}

juce::PopupMenu MainComp::buildGroupMenu(groups::GroupId id, bool shownAlone) const
{
    const auto group = editing::groupParams(groups::table(id).name);
    // Only the group's locked parameters are kept. Lock is offered unless every parameter is
    // locked, and Unlock if any is, so a partly locked group offers both.
    const auto locked = controller->lockedParameters() & group;
    juce::PopupMenu m;
    if (!shownAlone)
    {
        m.addItem(showGroupAloneItem, "Show Group Alone");
        m.addSeparator();
    }
    if (locked != group)
        m.addItem(lockGroupItem, "Lock Group");
    if (locked.any())
        m.addItem(unlockGroupItem, "Unlock Group");
    return m;
}

void MainComp::groupMenu(groups::GroupId id, bool shownAlone)
{
    // At the mouse: the panel is large, and the menu belongs where it was clicked.
    menus::show(buildGroupMenu(id, shownAlone), nullptr,
                menus::whileAlive(alive, [this, id](int item) { groupMenuChosen(id, item); }));
}

void MainComp::groupMenuChosen(groups::GroupId id, int item)
{
    if (item == showGroupAloneItem)
        showFlashGroup(id);
    else if (item == lockGroupItem || item == unlockGroupItem)
        controller->setLocked(editing::groupParams(groups::table(id).name), item == lockGroupItem);
}

juce::PopupMenu MainComp::buildHistoryMenu() const
{
    // Item 1000 + n goes to where the first n steps are applied; 1000 itself is the sound before them.
    juce::PopupMenu m;
    const auto& history = controller->editHistory();
    const int at = history.position();
    // Listed newest first. With 5 steps at position 3, items 1005 and 1004 are marked "(undone)",
    // 1003 is ticked, and 1000 comes last.
    for (int n = history.size(); n >= 1; --n)
    {
        const auto& label = history.step(n - 1).label;
        m.addItem(1000 + n, n > at ? "(undone) " + label : label, true, n == at);
    }
    m.addItem(1000, "Before the first step", true, at == 0);
    return m;
}

void MainComp::historyMenu()
{
    menus::show(buildHistoryMenu(), bar->button(73),
                menus::whileAlive(alive, [this](int id) { historyMenuChosen(id); }));
}

void MainComp::historyMenuChosen(int id)
{
    // IDs below 1000, including a dismissal's 0, and IDs past the last step are ignored.
    if (id >= 1000 && id <= 1000 + controller->editHistory().size())
        controller->moveHistoryTo(id - 1000);
}

juce::PopupMenu MainComp::buildSendMenu() const
{
    juce::PopupMenu m;
    m.addItem(1, "Current Preset: " + trimmedName(controller->hostBank().editName()));
    m.addItem(2, "FX Bank Preset: " +
                     trimmedName(controller->hostBank().slotName(controller->currentHostProgram.load())));
    return m;
}

// Item IDs equal the channel numbers, so channelChosen can store them unchanged.
juce::PopupMenu MainComp::buildChannelMenu() const
{
    juce::PopupMenu m;
    for (int n = 1; n <= 16; ++n)
        m.addItem(n, "Channel " + juce::String(n));
    return m;
}

juce::PopupMenu MainComp::buildProgramMenu() const
{
    juce::PopupMenu m;
    // Bank items use 100000+b and slot items 1000+s, so programMenuChosen can tell them apart.
    // Slot 127 is 1127.
    const int current = controller->currentBank.load();
    for (int b = 0; b < 4; ++b)
        m.addItem(100000 + b, controller->programBank(b)->getName(), true, b == current);
    m.addSeparator();
    if (auto* bank = controller->programBank(current))
        for (int s = 0; s < 128; ++s)
            m.addItem(1000 + s, trimmedName(bank->slotName(s)));
    return m;
}

void MainComp::editMenu()
{
    menus::show(buildEditMenu(), bar->button(73),
                menus::whileAlive(alive, [this](int id) { editMenuChosen(id); }));
}

void MainComp::sendMenu()
{
    menus::show(buildSendMenu(), bar->button(701),
                menus::whileAlive(alive, [this](int id) { sendMenuChosen(id); }));
}

void MainComp::channelMenu()
{
    menus::show(buildChannelMenu(), &bar->channelLabel(),
                menus::whileAlive(alive, [this](int id) { channelChosen(id); }));
}

void MainComp::programMenu()
{
    menus::show(buildProgramMenu(), nullptr,
                menus::whileAlive(alive, [this](int id) { programMenuChosen(id); }));
}

void MainComp::editMenuChosen(int id)
{
    if (id == 1)
        copyProgram(false, 0, 0);
    else if (id == 2)
        pasteProgram(false, 0, 0);
    else if (id == 3)
        controller->undoEdit();
    else if (id == 4)
        controller->redoEdit();
    else if (id == 5)
        controller->setComparing(!controller->isComparing());
    else if (id == 6)
        controller->revertToStored();
    else if (id == 7)
    {
        // The flag is flipped before the marks are refreshed, so the refresh sees the new value.
        controller->changedMarksShown = !controller->changedMarksShown;
        refreshMarks();
    }
    else if (id == 8)
        historyMenu();
    else if (id == 9)
        toggleSoundDesign();
    else if (id == 10)
        toggleWavePage();
    else if (id == 11)
    {
        // Turns the preview voice to the opposite of its current state and posts a notice that
        // says which way it went.
        const bool on = !controller->previewVoiceActive();
        controller->setPreviewMode(on ? MidiCntrState::PreviewMode::on : MidiCntrState::PreviewMode::off);
        controller->addNotice(
            on ? juce::String::fromUTF8("Preview voice on: the keys and the host's notes play an "
                                        "approximation of the program, not the instrument.")
               : juce::String("Preview voice off: the audio passes through unchanged."));
    }
}

void MainComp::sendMenuChosen(int id)
{
    if (id == 1)
    {
        // Comparing is switched off and the edited record stored before sending. If the send
        // fails, the controller's reason is posted as a notice.
        controller->setComparing(false); // the edited sound is what is sent
        controller->storeProgram(false, 0, 0, controller->hostBank().getEdit());
        if (!controller->sendEditRecord())
            controller->addNotice("Not sent: " + controller->notSentReason() + ".");
    }
    else if (id == 2)
    {
        if (!controller->sendHostProgram())
            controller->addNotice("Not sent: " + controller->notSentReason() + ".");
    }
}

// Numbers outside 1 to 16 are ignored. A valid one is stored, written to the settings and shown on
// the bar's label.
void MainComp::channelChosen(int n)
{
    if (n < 1 || n > 16)
        return;
    controller->instrumentChannel.store(n);
    controller->settings.set(settingsfiles::channelField, juce::String(n));
    bar->channelLabel().setText("Chan: " + juce::String(n));
}

void MainComp::programMenuChosen(int id)
{
    // A bank item keeps the program number and a slot item keeps the bank. Any other ID, a
    // dismissal included, returns before anything is selected.
    if (id >= 100000 && id < 100004)
        controller->currentBank.store(id - 100000);
    else if (id >= 1000 && id < 1128)
        controller->currentProgram.store(id - 1000);
    else
        return;
    controller->selectProgram(controller->currentBank.load(), controller->currentProgram.load(), true, true);
}
} // namespace zentak
