// The main component's commands that write whole programs into the library: importing programs with
// the import's preview, restoring the library from a backup, and the write dialog. File dialogs go
// through the file seam; the dialogs are created when opened and deleted later when closed. Message
// thread.
#include "MainComp.h"

#include "ui/library/FileCommands.h"

namespace zentak
{
// The chooser accepts folders as well as files. The callback holds only a weak copy of alive, so a
// chooser that answers after this component is gone does nothing. An empty file means nothing was
// chosen. When the gathered set holds no program, a notice is shown instead of a preview, with the
// gather's notes in brackets when there are any, and nothing changes.
void MainComp::importPrograms()
{
    files::Request request;
    request.title = "Import Programs";
    request.patterns = "*.syx;*.mid;*.midi;*.evp;*.ebp;*.evl;";
    request.start = controller->settingsFolder();
    request.folders = true;
    std::weak_ptr<bool> weak = alive;
    files::choose(
        request,
        [this, weak](const juce::File& chosen)
        {
            if (weak.expired() || chosen == juce::File())
                return;
            // The gather is given all four program banks of the controller state, in bank order 0
            // to 3.
            auto found = importplan::gather(chosen, {controller->programBank(0), controller->programBank(1),
                                                     controller->programBank(2), controller->programBank(3)});
            if (found.programs() == 0)
            {
                controller->addNotice(
                    "Nothing to import: no program found in \"" + chosen.getFileName() + "\"" +
                    (found.notes.isEmpty() ? juce::String() : " (" + found.notes.joinIntoString("; ") + ")") +
                    ". Nothing was changed.");
                return;
            }
            openImportPreview(std::move(found), chosen.getFileName());
        });
}

// Any earlier preview is closed first, so at most one preview exists. The preview's bank is the
// grid's fill argument when the grid's fill mode is 0; otherwise it is the controller's current
// bank.
void MainComp::openImportPreview(importplan::Found found, const juce::String& what)
{
    closeImportPreview();
    importPreview = std::make_unique<ImportPreview>(*controller, std::move(found), what,
                                                    bankBrowser->grid().getFillMode() == 0
                                                        ? bankBrowser->grid().getFillArgument()
                                                        : controller->currentBank.load());
    // The notice appears only when the library accepts the puts. The preview closes and the bank
    // list refreshes whether or not it did.
    importPreview->onImport = [this](const importplan::Placement& plan, const juce::String& label)
    {
        if (controller->putProgramsInLibrary(plan.puts, label))
            controller->addNotice(label +
                                  juce::String::fromUTF8(": done (Undo in the FILE menu takes it back)."));
        closeImportPreview();
        refreshBankList();
    };
    importPreview->onCancel = [this]
    {
        controller->addNotice("Import cancelled: nothing was changed.");
        closeImportPreview();
    };
    addAndMakeVisible(*importPreview);
    relayout();
}

void MainComp::closeImportPreview()
{
    if (importPreview == nullptr)
        return;
    // The preview lives on until deleteLater frees it, so its callbacks are cleared first. That
    // way a late import or cancel cannot reach this component through a closed preview.
    importPreview->onImport = nullptr;
    importPreview->onCancel = nullptr;
    deleteLater(std::move(importPreview));
}

void MainComp::restoreLibraryFromBackup()
{
    // The chooser opens on the backup a start set aside, if one is waiting, otherwise in the folder.
    const auto setAside = controller->setAsideLibrary();
    files::Request request;
    request.title = "Restore Library From Backup";
    request.patterns = "*.bak*;*.evl";
    request.start = setAside != juce::File() ? setAside : controller->settingsFolder();
    std::weak_ptr<bool> weak = alive;
    files::choose(request,
                  [this, weak](const juce::File& file)
                  {
                      if (weak.expired() || file == juce::File())
                          return;
                      controller->restoreLibraryFromBackup(file); // all or nothing; a notice says which
                      refreshBankList();
                  });
}

// The write dialog -------------------------------------------------------------------------------

void MainComp::toggleWriteDialog()
{
    // The keyboard's display scale is updated on both paths, before opening and before closing.
    keys->setDisplayScale(displayScale());
    if (writeDialog != nullptr)
    {
        closeWriteDialog();
        return;
    }
    const auto record = controller->hostBank().getEdit();
    // The category is byte 117 of the host bank's edit record. It is 0 when the record is 117
    // bytes or shorter.
    const int category =
        record.getSize() > 117 ? (int)static_cast<const std::uint8_t*>(record.getData())[117] : 0;
    writeDialog = std::make_unique<WriteSnd>(controller, controller->currentBank.load(),
                                             controller->currentProgram.load(),
                                             controller->hostBank().editName(), category);
    addAndMakeVisible(*writeDialog);
    writeDialog->writeButton().addChangeListener(this);
    writeDialog->cancelButton().addChangeListener(this);
    // The dialog is laid out in the window's width, with the height above the keyboard minus 28.
    writeDialog->layout(getWidth(), keyboardTop() - 28);
    writeDialog->toFront(false);
}

void MainComp::closeWriteDialog()
{
    if (writeDialog == nullptr)
        return;
    writeDialog->writeButton().removeChangeListener(this);
    writeDialog->cancelButton().removeChangeListener(this);
    if (keys != nullptr)
        keys->setDisplayScale(displayScale());
    deleteLater(std::move(writeDialog));
}

// This expects the write dialog to be open, because it reads from it unchecked. A negative slot
// means no slot was chosen; the dialog then stays open and only a notice is shown.
void MainComp::writeChosen()
{
    const int bank = writeDialog->chosenBank(), slot = writeDialog->chosenSlot();
    if (slot < 0)
    {
        controller->addNotice("Not written: choose the slot to write to.");
        return;
    }
    if (!controller->writeProgram(bank, slot, writeDialog->chosenName()))
    {
        // Nothing changed: the dialog stays open for another try.
        controller->addNotice("Not written: the instrument is still busy with a transfer or another write.");
        return;
    }
    // The browser's grid is repainted only while the browser is shown.
    if (browserShown)
        bankBrowser->grid().repaint();
    closeWriteDialog();
}
} // namespace zentak
