// The main component's librarian side: the bank browser and its menus (FILE, MIDI, PRESETS, the list's
// context menu and selection), the application bar's FILE menu, the write dialog, and the file commands
// they start. Menus are built fresh and shown asynchronously through the menu seam; file dialogs go
// through the file seam.
#include "MainComp.h"

#include "MenuSeam.h"
#include "ui/library/FileCommands.h"

namespace zentak
{
namespace
{
// Maps a bank index to its letter by offsetting from 'A', so 0 gives "A" and 3 gives "D". Callers
// here pass 0 to 3, either from a loop or after clamping.
juce::String letter(int bank)
{
    return juce::String::charToString((juce::juce_wchar)('A' + bank));
}

// Drops trailing whitespace only. A slot name such as "Pad   " is shown as "Pad", while any
// leading spaces stay.
juce::String trimmed(const juce::String& name)
{
    return name.trimEnd();
}

} // namespace

// addChildComponent leaves the browser hidden. It gets a 10 by 10 placeholder below the 28-pixel
// bar until layoutLibraryPages fits it. The grid, the OK button and the browser itself all report
// to this component, and libraryChange sorts out which one spoke.
void MainComp::createLibraryPages()
{
    bankBrowser = std::make_unique<BankComp>(controller);
    addChildComponent(*bankBrowser);
    bankBrowser->setBounds(0, 28, 10, 10);
    bankBrowser->grid().addChangeListener(this);
    bankBrowser->okButton().addChangeListener(this);
    bankBrowser->addChangeListener(this);
    // The browser may have no search panel. Its three callbacks are wired only when one exists.
    if (auto* search = bankBrowser->searchPanel())
    {
        search->onChooseLibrary = [this](int bank, int slot) { bankSlotChosen(bank, slot); };
        // A record picked in search becomes the sound being edited, the same way a loaded file
        // does, and sendNewEditRecord then passes it on.
        search->onChooseRecord = [this](const juce::MemoryBlock& record, const juce::String& label)
        {
            controller->storeProgram(false, 0, 0, record, label);
            sendNewEditRecord();
        };
        // The grid is read each time the panel asks, so the answer follows the current selection
        // rather than the one at setup.
        search->targetSlot = [this]() -> libraryhistory::Place {
            return {bankBrowser->grid().selectedBank, bankBrowser->grid().selectedSlot};
        };
    }
}

// The write dialog is closed first, then the three registrations made in createLibraryPages are
// undone. Every broadcaster added there must be removed here, or a later change would call back
// into this component.
void MainComp::removeLibraryListeners()
{
    closeWriteDialog();
    bankBrowser->grid().removeChangeListener(this);
    bankBrowser->okButton().removeChangeListener(this);
    bankBrowser->removeChangeListener(this);
}

// The overlays stack in call order. The browser comes to the front first, then the write dialog,
// then the import preview, so the last one shown ends up on top. The browser's area starts under
// the 28-pixel bar and ends one pixel above top; with top 600 it is 571 high.
void MainComp::layoutLibraryPages(int w, int top)
{
    const float s = displayScale();
    if (browserShown)
    {
        // The sound editor waits out of sight while the browser covers the page.
        editor->setBounds(0, -5000, w, (int)(s * 164.0f));
        // fitOverlay is given the browser's needed size and the lambda that lays it out at the
        // size finally chosen.
        fitOverlay(*bankBrowser, {0, 28, w, top - 29}, BankComp::neededWidth, BankComp::neededHeight,
                   [this](int width, int height) { bankBrowser->layout(width, height); });
        bankBrowser->setVisible(true);
        bankBrowser->toFront(false);
    }
    if (writeDialog != nullptr)
    {
        writeDialog->layout(w, top - 28);
        writeDialog->toFront(false);
    }
    if (importPreview != nullptr)
    {
        // The preview is inset by at most 40 pixels on each side and 10 pixels top and bottom. At
        // w 600 the side inset is 30; at w 1000 it is 40.
        fitOverlay(*importPreview,
                   juce::Rectangle<int>(0, 28, w, top - 29).reduced(juce::jmin(40, w / 20), 10), 900, 480,
                   [this](int width, int height) { importPreview->setSize(width, height); });
        // Unlike the other overlays, the preview is brought forward with keyboard focus.
        importPreview->toFront(true);
    }
}

// Returns true when the source belongs to the library side, so the caller stops looking. The write
// dialog's buttons are checked only while the dialog exists. Events from the grid, the OK button
// and the browser are still consumed when the browser is hidden, but nothing is done with them.
bool MainComp::libraryChange(juce::ChangeBroadcaster* source)
{
    if (writeDialog != nullptr)
    {
        if (source == &writeDialog->writeButton())
        {
            writeChosen();
            return true;
        }
        if (source == &writeDialog->cancelButton())
        {
            closeWriteDialog();
            return true;
        }
    }
    if (source == &bankBrowser->grid())
    {
        if (browserShown)
            bankListEvent();
        return true;
    }
    if (source == &bankBrowser->okButton())
    {
        // OK is not handled here. It is handed to runCommand as command 99.
        if (browserShown)
            runCommand(99);
        return true;
    }
    if (source == bankBrowser.get())
    {
        if (browserShown)
            bankBrowserCommand(bankBrowser->lastCommand());
        return true;
    }
    return false;
}

// Refills every view of the library: the browser, its search panel if there is one, and the open
// write dialog's grid, so none of them shows stale names.
void MainComp::refreshBankList()
{
    bankBrowser->refill();
    if (auto* search = bankBrowser->searchPanel())
        search->refresh();
    if (writeDialog != nullptr)
        writeDialog->grid().repaint();
}

// The bank browser ------------------------------------------------------------------------------

void MainComp::toggleBankBrowser()
{
    // The browser cannot be toggled while the write dialog is open.
    if (writeDialog != nullptr)
        return;
    keys->setDisplayScale(displayScale());
    // Hiding clears any transform and goes back to the placeholder bounds, so the next showing is
    // fitted from scratch.
    if (browserShown)
    {
        browserShown = false;
        bankBrowser->setVisible(false);
        bankBrowser->setTransform({});
        bankBrowser->setBounds(0, 28, 10, 10);
        relayout();
        return;
    }
    // Moving to page 97 first closes the sequencer's lane editing if it is open.
    if (page != 97)
    {
        if (sequencer->isLaneEditingOpen())
            sequencer->closeLaneEditing();
        page = 97;
    }
    browserShown = true;
    bankBrowser->useLoadedDataSwitch().setOn(controller->useLoadedData);
    relayout();
    // Opens at the controller's current bank and program once the page has been laid out.
    bankBrowser->showBank(controller->currentBank.load(), controller->currentProgram.load());
}

void MainComp::bankListEvent()
{
    auto& grid = bankBrowser->grid();
    // A negative row means nothing is selected, so the event is ignored. Among the rest, only a
    // right press and a selection are acted on.
    if (grid.selectedRow < 0)
        return;
    const int bank = grid.selectedBank, slot = grid.selectedSlot;
    if (grid.eventCode == StsGrid::rowPressedRight)
        bankContextMenu(bank, slot);
    else if (grid.eventCode == StsGrid::rowSelected)
        bankSlotChosen(bank, slot);
}

void MainComp::bankSlotChosen(int bank, int slot)
{
    auto* b = controller->programBank(bank);
    // Banks the controller doesn't return, and slots outside 0 to 127, are ignored.
    if (b == nullptr || slot < 0 || slot > 127)
        return;
    // With loaded data in use, the slot's record is copied into the edit buffer under a label
    // built from the slot's position and name. Otherwise the instrument is told to select that
    // program. An audition follows in both cases when it is switched on.
    if (controller->useLoadedData)
        controller->storeProgram(false, 0, 0, b->getSlot(slot), // nothing is sent
                                 LCD_Comp::slotLabel(bank, slot) + " " + trimmed(b->slotName(slot)) +
                                     " loaded");
    else
        controller->selectProgram(bank, slot, true, true);
    if (controller->auditionOn())
        auditionNote();
}

void MainComp::auditionNote()
{
    // A short middle C on the program's channel: the instrument and the preview voice play it.
    const int channel = juce::jlimit(1, 16, controller->instrumentChannel.load());
    controller->sendNoteOff(channel, 60); // a note still sounding from the last audition ends first
    controller->sendNoteOn(channel, 60, 100);
    // The weak pointer expires once the component's alive token is gone. After that, the note-off
    // scheduled 600 ms later is skipped instead of touching a destroyed component.
    std::weak_ptr<bool> weak = alive;
    juce::Timer::callAfterDelay(600,
                                [this, weak, channel]
                                {
                                    if (!weak.expired())
                                        controller->sendNoteOff(channel, 60);
                                });
}

void MainComp::bankBrowserCommand(int code)
{
    auto& grid = bankBrowser->grid();
    switch (code)
    {
    case BankComp::bankChosen:
        // Choosing a bank and asking for presets take effect only while the grid's fill mode is 0.
        // The fill argument is then the bank index.
        if (grid.getFillMode() == 0)
        {
            const int bank = grid.getFillArgument();
            // Switching banks keeps the current program number, so program 12 of bank A becomes
            // program 12 of the new bank.
            controller->selectProgram(bank, controller->currentProgram.load(), true, true);
            bankBrowser->showBank(bank, controller->currentProgram.load());
        }
        return;
    case BankComp::presetsWanted:
        if (grid.getFillMode() == 0)
            presetsMenu();
        return;
    case BankComp::useLoadedDataFlipped:
        // Flips the flag and sets the switch to match, so the switch always shows the controller's
        // value.
        controller->useLoadedData = !controller->useLoadedData;
        bankBrowser->useLoadedDataSwitch().setOn(controller->useLoadedData);
        return;
    case BankComp::fileMenuWanted:
        bankFileMenu();
        return;
    case BankComp::midiMenuWanted:
        bankMidiMenu();
        return;
    default:
        return;
    }
}

// Menus ------------------------------------------------------------------------------------------

juce::PopupMenu MainComp::buildFileMenu() const
{
    // The IDs don't follow the order shown ("About" is 3 but comes last). fileMenuChosen decodes
    // by ID, so the two must change together.
    juce::PopupMenu m;
    m.addItem(1, "Load Single Program");
    m.addItem(2, "Save " + trimmed(controller->hostBank().editName()));
    // The whole library, as in the bank browser's FILE menu.
    m.addSeparator();
    m.addItem(4, juce::String::fromUTF8("Import Programs\u2026"));
    m.addItem(5, juce::String::fromUTF8("Save Library As\u2026"));
    m.addItem(6, juce::String::fromUTF8("Load Library\u2026"));
    m.addSeparator();
    m.addItem(3, "About");
    return m;
}

// IDs come in ranges that bankFileMenuChosen decodes by subtraction: 100+b loads and 200+b saves
// bank b, 400+b and 410+b sort by name and by category, 420 and 421 undo and redo, and 500 to 505
// are the library commands.
juce::PopupMenu MainComp::buildBankFileMenu() const
{
    juce::PopupMenu m;
    for (int b = 0; b < 4; ++b)
        m.addItem(100 + b, "Load Program Bank To Bank " + letter(b));
    m.addSeparator();
    for (int b = 0; b < 4; ++b)
        m.addItem(200 + b, "Save Program Bank " + letter(b));
    m.addSeparator();
    m.addItem(300, juce::String::fromUTF8("Restore Library From Backup\u2026"));
    // The whole library and its earlier versions.
    m.addSeparator();
    m.addItem(500, juce::String::fromUTF8("Save Library As\u2026"));
    m.addItem(501, juce::String::fromUTF8("Load Library\u2026"));
    m.addItem(502, juce::String::fromUTF8("Restore Library Version\u2026"));
    m.addItem(503, juce::String::fromUTF8("Back Up the Instrument\u2026"));
    m.addSeparator();
    m.addItem(505, juce::String::fromUTF8("Import Programs\u2026"));
    m.addItem(504, juce::String::fromUTF8("Export Selection\u2026"));
    // Organising, each a step of the library's history (apart from the sound's).
    m.addSeparator();
    juce::PopupMenu byName, byCategory;
    for (int b = 0; b < 4; ++b)
    {
        byName.addItem(400 + b, "Bank " + letter(b));
        byCategory.addItem(410 + b, "Bank " + letter(b));
    }
    m.addSubMenu("Sort Bank by Name", byName);
    m.addSubMenu("Sort Bank by Category", byCategory);
    const auto& history = controller->libraryHistory();
    // Undo and redo are disabled when there is no step to take. Otherwise they carry the next
    // step's label.
    m.addItem(420, history.canUndo() ? "Undo " + history.nextUndo()->label : juce::String("Undo"),
              history.canUndo());
    m.addItem(421, history.canRedo() ? "Redo " + history.nextRedo()->label : juce::String("Redo"),
              history.canRedo());
    return m;
}

juce::PopupMenu MainComp::buildBankMidiMenu() const
{
    juce::PopupMenu receive, transmit, m;
    for (int b = 0; b < 4; ++b)
    {
        // Receive IDs start at 1, not 0. A JUCE menu item can't use ID 0, which the menu reports
        // when dismissed.
        receive.addItem(b + 1, "Bank " + letter(b));
        transmit.addItem(100 + b, "Bank " + letter(b));
    }
    m.addSubMenu("Receive Program Bank ", receive);
    m.addItem(200, "Receive All Banks");
    m.addSeparator();
    m.addSubMenu("Transmit Program Bank ", transmit);
    m.addItem(300, "Transmit All Banks");
    m.addSeparator();
    // Both switches are shown ticked from the controller's current settings.
    m.addItem(400, "Verify After Transmit", true, controller->verifyTransmit());
    m.addItem(401, "Audition Chosen Programs", true, controller->auditionOn());
    return m;
}

juce::PopupMenu MainComp::buildPresetsMenu() const
{
    static const char* const sets[] = {"Evolver Factory Presets ", "PolyEvolver Rack Factory Presets ",
                                       "PolyEvolver Keyboards Factory Presets "};
    juce::PopupMenu m;
    for (int set = 0; set < 3; ++set)
    {
        juce::PopupMenu banks;
        for (int b = 0; b < 4; ++b)
            banks.addItem(100 * (set + 1) + b, "Bank " + letter(b));
        m.addSubMenu(sets[set], banks);
    }
    m.addSeparator();
    // The bank is clamped to 0 to 3 here just as presetsMenuChosen does, so the label names the
    // bank that would actually be initialised.
    m.addItem(99, "Initialize Program Bank " + letter(juce::jlimit(0, 3, controller->currentBank.load())));
    return m;
}

juce::PopupMenu MainComp::buildBankContextMenu(int bank, int slot) const
{
    juce::PopupMenu m;
    const auto* b = controller->programBank(bank);
    // If the bank isn't found, the items read "Copy Program: " and "Save " with no name.
    const juce::String name = b != nullptr ? trimmed(b->slotName(slot)) : juce::String();
    m.addItem(1, "Copy Program: " + name);
    juce::String paste("Paste");
    // The clipboard's own name is shown only if it holds at least a full program record. Otherwise
    // the name offset could lie past the data, and the item reads just "Paste".
    if (clipboard.has_value() && clipboard->getSize() >= (size_t)records::programSize)
        paste = "Paste " + trimmed(records::decodeName(
                               static_cast<const std::uint8_t*>(clipboard->getData()) + records::nameOffset));
    m.addItem(2, paste);
    m.addSeparator();
    m.addItem(3, "Save " + name);
    m.addItem(4, "Load Program ");
    return m;
}

void MainComp::fileMenu()
{
    // whileAlive wraps each answer so that it is dropped if the component has gone by the time the
    // asynchronous menu returns.
    menus::show(buildFileMenu(), bar->button(75),
                menus::whileAlive(alive, [this](int id) { fileMenuChosen(id); }));
}

void MainComp::bankFileMenu()
{
    menus::show(buildBankFileMenu(), &bankBrowser->fileButton(),
                menus::whileAlive(alive, [this](int id) { bankFileMenuChosen(id); }));
}

void MainComp::bankMidiMenu()
{
    menus::show(buildBankMidiMenu(), &bankBrowser->midiButton(),
                menus::whileAlive(alive, [this](int id) { bankMidiMenuChosen(id); }));
}

void MainComp::presetsMenu()
{
    menus::show(buildPresetsMenu(), &bankBrowser->presetsButton(),
                menus::whileAlive(alive, [this](int id) { presetsMenuChosen(id); }));
}

void MainComp::bankContextMenu(int bank, int slot)
{
    // Unlike the button menus, this one passes no anchor component. bank and slot are captured so
    // the answer acts on the row that was clicked, even if the selection changes meanwhile.
    menus::show(
        buildBankContextMenu(bank, slot), nullptr,
        menus::whileAlive(alive, [this, bank, slot](int id) { bankContextMenuChosen(id, bank, slot); }));
}

void MainComp::fileMenuChosen(int id)
{
    switch (id)
    {
    case 1:
        // The file is chosen asynchronously. The callback makes the record the edited sound, posts
        // a notice and sends it.
        filecommands::loadProgram(
            *controller, alive,
            [this](const juce::MemoryBlock& record, const juce::String& name)
            {
                controller->storeProgram(false, 0, 0, record, "Loaded \"" + trimmed(name) + "\"");
                controller->addNotice("Loaded \"" + trimmed(name) + "\" as the sound being edited.");
                sendNewEditRecord();
            });
        return;
    case 2:
    {
        // The edited sound is saved (not the reference shown while comparing), and becomes the
        // program compare goes back to once the file is written.
        controller->setComparing(false);
        // The record is captured by value. markStored then marks exactly what was written, even if
        // the sound is edited while the save dialog is open.
        const auto record = controller->hostBank().getEdit();
        filecommands::saveProgram(*controller, alive, record,
                                  [this, record] { controller->markStored(record); });
        return;
    }
    case 3:
        // About is a toggle. Neither opening nor closing it happens while the write dialog is up.
        if (writeDialog != nullptr)
            return;
        if (about != nullptr)
            closeAbout();
        else
            showAbout(0);
        return;
    case 4:
        importPrograms();
        return;
    case 5:
        filecommands::saveLibrary(*controller, alive);
        return;
    case 6:
        filecommands::loadLibrary(*controller, alive);
        return;
    default:
        return;
    }
}

void MainComp::bankFileMenuChosen(int id)
{
    // Each range's base is subtracted to get the bank index, so 102 loads into bank C and 411
    // sorts bank B by category.
    if (id >= 100 && id < 104)
        filecommands::loadBank(*controller, alive, id - 100);
    else if (id >= 200 && id < 204)
        filecommands::saveBank(*controller, alive, id - 200);
    else if (id == 300)
        restoreLibraryFromBackup();
    else if (id >= 400 && id < 404)
        controller->sortLibraryBank(id - 400, false);
    else if (id >= 410 && id < 414)
        controller->sortLibraryBank(id - 410, true);
    else if (id == 420)
        controller->undoLibrary();
    else if (id == 421)
        controller->redoLibrary();
    else if (id == 500)
        filecommands::saveLibrary(*controller, alive);
    else if (id == 501)
        filecommands::loadLibrary(*controller, alive);
    else if (id == 502)
    {
        // The item chosen restores what it showed, found by its file and contents, not its position.
        auto versions = buildLibraryVersionsMenu();
        // Version items are numbered from 1, so choosing 3 restores shown[2]. 0, which is a
        // dismissal, and anything past the end do nothing. The list is moved into the callback so
        // it lives as long as the menu.
        menus::show(std::move(versions.menu), &bankBrowser->fileButton(),
                    menus::whileAlive(alive,
                                      [this, shown = std::move(versions.shown)](int chosen)
                                      {
                                          if (chosen >= 1 && chosen <= (int)shown.size())
                                              libraryVersionChosen(shown[(size_t)chosen - 1]);
                                      }));
    }
    else if (id == 503)
        startTransfer(7, 0, true); // into a dated file of its own: the library stays as it is
    else if (id == 504)
        filecommands::exportPrograms(*controller, alive, bankBrowser->grid().selection());
    else if (id == 505)
        importPrograms();
}

versionsmenu::Menu MainComp::buildLibraryVersionsMenu() const
{
    return versionsmenu::build(*controller);
}

void MainComp::libraryVersionChosen(const versionsmenu::Shown& chosen)
{
    versionsmenu::restore(*controller, alive, chosen);
}

void MainComp::askTransmit(int kind, int bank)
{
    // A transmit replaces the instrument's programs: asked first, as loading a factory set is.
    const bool all = kind == 107;
    const auto device = controller->instrumentWord();
    const auto what =
        all ? juce::String("all four banks (512 programs)") : "bank " + letter(bank) + " (128 programs)";
    const auto message = "Transmitting replaces " + what + " on " + device + " with the library's " +
                         (all ? juce::String("banks") : "bank " + letter(bank)) +
                         ". The programs it holds there now are lost unless they are kept first: keeping "
                         "receives all four banks into a dated library file in the settings folder, then "
                         "transmits.";
    std::weak_ptr<bool> weak = alive;
    files::askChoice((all ? juce::String("Transmit all banks") : "Transmit bank " + letter(bank)), message,
                     {"Keep the instrument's current banks first", "Transmit"},
                     [this, weak, kind, bank](int choice)
                     {
                         // An expired component or choice 0 ends without a transfer. The third
                         // argument to startTransfer is true only for choice 1.
                         if (weak.expired() || choice == 0)
                             return;
                         startTransfer(kind, bank, choice == 1);
                     });
}

void MainComp::bankMidiMenuChosen(int id)
{
    // The transfers run in the controller state; the progress box follows its codes.
    if (id >= 1 && id <= 4)
        startTransfer(0, id - 1);
    else if (id == 200)
        startTransfer(7, 0);
    else if (id >= 100 && id < 104)
        askTransmit(100, id - 100);
    else if (id == 300)
        askTransmit(107, 0);
    else if (id == 400)
        controller->setVerifyTransmit(!controller->verifyTransmit());
    else if (id == 401)
        controller->setAuditionOn(!controller->auditionOn());
}

void MainComp::presetsMenuChosen(int id)
{
    const int bank = juce::jlimit(0, 3, controller->currentBank.load());
    // ID 99 initialises. Any other ID must decode to set 1 to 3 and bank 0 to 3, so 203 gives set
    // 2 bank 3, while a dismissal's 0 gives set 0 and is rejected.
    const int set = id / 100, factoryBank = id % 100;
    const bool initialise = id == 99;
    if (!initialise && (set < 1 || set > 3 || factoryBank > 3))
        return;
    // A whole bank is replaced: the user confirms first, since nothing else keeps the old programs.
    const juce::String what = initialise
                                  ? juce::String("Initialize every program of bank " + letter(bank) + "?")
                                  : "Replace every program of bank " + letter(bank) + " with bank " +
                                        letter(factoryBank) + " of the factory presets?";
    std::weak_ptr<bool> weak = alive;
    files::ask("Replace bank " + letter(bank), what + " The 128 programs it holds now are lost.",
               initialise ? "Initialize" : "Replace",
               [this, weak, bank, set, factoryBank, initialise](bool agreed)
               {
                   if (!agreed || weak.expired())
                       return;
                   auto* b = controller->programBank(bank);
                   // recordLibraryChange is called once before the bank changes and once after,
                   // with a label naming the change. Then CS_PROGRAM_STORED is posted.
                   controller->recordLibraryChange();
                   if (initialise)
                       b->initialise();
                   else
                       b->loadFactory(set, factoryBank);
                   controller->recordLibraryChange(initialise ? "Bank " + letter(bank) + " initialized"
                                                              : "Factory set " + juce::String(set) +
                                                                    " bank " + letter(factoryBank) +
                                                                    " loaded into bank " + letter(bank));
                   controller->postChange(CS_PROGRAM_STORED);
               });
}

void MainComp::bankContextMenuChosen(int id, int bank, int slot)
{
    auto* b = controller->programBank(bank);
    // Checked again because this runs when the menu answers, after the click that opened it.
    if (b == nullptr || slot < 0 || slot > 127)
        return;
    switch (id)
    {
    case 1:
        copyProgram(true, bank, slot);
        return;
    case 2:
        pasteProgram(true, bank, slot);
        return;
    case 3:
        filecommands::saveProgram(*controller, alive, b->getSlot(slot));
        return;
    case 4:
        filecommands::loadProgram(
            *controller, alive,
            [this, bank, slot](const juce::MemoryBlock& record, const juce::String& name)
            {
                // Unlike the FILE menu's load, the record is stored into the clicked bank slot,
                // not into the sound being edited.
                controller->storeProgram(true, bank, slot, record);
                controller->addNotice("Loaded \"" + trimmed(name) + "\" into " +
                                      LCD_Comp::slotLabel(bank, slot) + ".");
            });
        return;
    default:
        return;
    }
}
} // namespace zentak
