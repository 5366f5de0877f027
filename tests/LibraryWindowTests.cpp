// The librarian half of the window end to end: the bank browser's modes and buttons, its menus and the
// application bar's FILE menu, program and bank files through the file dialogs, the write dialog, and
// a bank received from the instrument simulator through the browser's MIDI menu. Menus, file dialogs
// and questions are answered through their seams; everything else runs through the real window,
// controller state and ports.
#include "WidgetTestSupport.h"
#include "library/Librarian.h"
#include "library/DataImage.h"
#include "library/LibraryFiles.h"
#include "library/LibraryVersions.h"
#include "library/ProgramImport.h"
#include "plugin/ZentakAudioProcessor.h"
#include "sounddata/SoundRecords.h"
#include "synthlink/SystemMidiDevices.h"
#include "synthlink/simulator/EvolverSimulator.h"
#include "synthlink/simulator/SimulatorCodec.h"
#include "ui/library/FileCommands.h"
#include "ui/main/FileSeam.h"
#include "ui/main/MainComp.h"
#include "ui/main/MenuSeam.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace zentak;
using namespace zentak::test;

namespace
{
/** The item id of a menu entry found by its text, following submenus: {"Receive Program Bank ",
    "Bank B"}. 0 when there is no such entry. */
int itemId(const juce::PopupMenu& menu, std::vector<juce::String> path)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.text != path.front())
            continue;
        if (path.size() == 1)
            return item.itemID;
        if (item.subMenu != nullptr)
            return itemId(*item.subMenu, {path.begin() + 1, path.end()});
    }
    return 0;
}

/** The texts of a menu's entries in order ("-" for a separator, "text >" for a submenu). */
juce::StringArray texts(const juce::PopupMenu& menu)
{
    juce::StringArray out;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        out.add(item.isSeparator ? juce::String("-") : item.text + (item.subMenu != nullptr ? " >" : ""));
    }
    return out;
}

struct LibraryWindow : ::testing::Test
{
    TempFolder temp;
    std::shared_ptr<SystemMidiDevices> devices = std::make_shared<SystemMidiDevices>(false);
    std::unique_ptr<ZentakAudioProcessor> processor;
    std::unique_ptr<MainComp> window;

    // The seams: the last menu shown, the file the next dialog chooses, the answer to a question.
    juce::PopupMenu menu;
    menus::Result menuResult;
    int menusShown = 0;
    menus::ScopedShower shower{[this](juce::PopupMenu&& m, juce::Component*, menus::Result r)
                               {
                                   menu = std::move(m);
                                   menuResult = std::move(r);
                                   ++menusShown;
                               }};
    juce::File nextFile;
    files::Request lastDialog;
    int dialogs = 0;
    files::ScopedChooser chooser{[this](const files::Request& r, files::Chosen chosen)
                                 {
                                     lastDialog = r;
                                     ++dialogs;
                                     chosen(nextFile);
                                 }};
    bool agree = true;
    int questions = 0;
    files::ScopedAsker asker{
        [this](const juce::String&, const juce::String&, const juce::String&, files::Answer a)
        {
            ++questions;
            a(agree);
        }};

    void SetUp() override
    {
        processor =
            std::make_unique<ZentakAudioProcessor>(MidiCntrStateOptions{temp.folder, {}, devices, false});
        state().selectInputPort(1);
        state().selectOutputPort(1);
        window = std::make_unique<MainComp>(&state());
        window->setSize(MainComp::designWidth, MainComp::designHeight);
        window->closeAbout();
        settle();
    }
    void TearDown() override
    {
        window.reset();
        pump();
        processor.reset();
    }

    MidiCntrState& state() { return processor->state(); }
    EvolverSimulator& sim() { return devices->simulator(); }
    BankComp& browser() { return window->bankBrowserPage(); }
    StsGrid& list() { return browser().grid(); }
    juce::String notice() { return window->appBar().noticeLabel().getText(); }

    static void pump() { pumpMessages(); }
    void settle()
    {
        for (int i = 0; i < 3; ++i)
        {
            state().ports().waitUntilSent();
            sim().waitUntilIdle();
            state().deliverPendingWakes();
            pump();
        }
        window->handleUpdateNowIfNeeded();
    }
    /** Settles until done() holds, for two seconds at most; false if it never did. */
    bool settleUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 400; ++i)
        {
            settle();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    /** A click on a text button, as the framework reports it. */
    void click(StsBut& b)
    {
        b.buttonClicked(b.getTextButton());
        settle();
    }
    /** Chooses the entry at path in the menu shown last. */
    void choose(std::vector<juce::String> path)
    {
        const int id = itemId(menu, path);
        ASSERT_NE(id, 0) << path.back();
        menuResult(id);
        settle();
    }
    /** Presses row r of the browser's list (the right button for the context menu). */
    void pressRow(int r, bool right = false)
    {
        const int y = (r - list().getFirstRow()) * list().rowHeight + 5;
        list().mouseDown(mouse(list(), 60.0f, (float)y, right ? rightButton : leftButton));
        settle();
    }
    size_t shortMessagesSince(size_t from) const
    {
        size_t n = 0;
        const auto all = devices->simulator().received();
        for (size_t i = from; i < all.size(); ++i)
            n += !all[i].empty() && all[i][0] != 0xf0 ? 1 : 0;
        return n;
    }
    juce::File write(const juce::String& name, const void* data, size_t size)
    {
        auto f = temp.folder.getChildFile(name);
        f.deleteFile();
        f.create();
        f.appendData(data, size);
        return f;
    }
    std::array<std::uint8_t, 208> slot(int bank, int s)
    {
        std::array<std::uint8_t, 208> out{};
        state().programBank(bank)->copySlot(s, out.data());
        return out;
    }
    /** Gives slot (bank, s) the category and a recognisable name. */
    void setCategory(int bank, int s, int category, const juce::String& name)
    {
        auto record = state().programBank(bank)->getSlot(s);
        static_cast<std::uint8_t*>(record.getData())[117] = (std::uint8_t)category;
        state().programBank(bank)->setSlot(s, record);
        state().programBank(bank)->setSlotName(s, name);
    }
};
} // namespace

TEST_F(LibraryWindow, MenusHaveTheirItemsAndIds)
{
    state().hostBank().setEditName("Warm Pad");
    EXPECT_EQ(texts(window->buildFileMenu()).joinIntoString("|"),
              juce::String::fromUTF8("Load Single Program|Save Warm Pad|-|Import Programs\u2026|Save Library "
                                     "As\u2026|Load Library\u2026|-|About"));

    const auto bankFile = window->buildBankFileMenu();
    EXPECT_EQ(
        texts(bankFile).joinIntoString("|"),
        juce::String::fromUTF8("Load Program Bank To Bank A|Load Program Bank To Bank B|Load Program Bank "
                               "To Bank C|Load Program Bank To Bank D|-|Save Program Bank A|Save Program "
                               "Bank B|Save Program Bank C|Save Program Bank D|-|Restore Library From "
                               "Backup\u2026|-|Save Library As\u2026|Load Library\u2026|Restore Library "
                               "Version\u2026|Back Up the Instrument\u2026|-|Import Programs\u2026|Export "
                               "Selection\u2026|-|Sort Bank by Name >|Sort Bank by Category >|Undo|Redo"));
    EXPECT_EQ(itemId(bankFile, {juce::String::fromUTF8("Restore Library From Backup\u2026")}), 300);
    EXPECT_EQ(itemId(bankFile, {"Load Program Bank To Bank D"}), 103);
    EXPECT_EQ(itemId(bankFile, {"Save Program Bank A"}), 200);

    const auto midi = window->buildBankMidiMenu();
    EXPECT_EQ(texts(midi).joinIntoString("|"),
              "Receive Program Bank  >|Receive All Banks|-|Transmit Program Bank  >|"
              "Transmit All Banks|-|Verify After Transmit|Audition Chosen Programs");
    EXPECT_EQ(itemId(midi, {"Receive Program Bank ", "Bank A"}), 1);
    EXPECT_EQ(itemId(midi, {"Receive Program Bank ", "Bank D"}), 4);
    EXPECT_EQ(itemId(midi, {"Transmit Program Bank ", "Bank C"}), 102);
    EXPECT_EQ(itemId(midi, {"Receive All Banks"}), 200);
    EXPECT_EQ(itemId(midi, {"Transmit All Banks"}), 300);

    state().currentBank.store(2);
    const auto presets = window->buildPresetsMenu();
    EXPECT_EQ(texts(presets).joinIntoString("|"),
              "Evolver Factory Presets  >|PolyEvolver Rack Factory Presets  >|"
              "PolyEvolver Keyboards Factory Presets  >|-|Initialize Program Bank C");
    EXPECT_EQ(itemId(presets, {"PolyEvolver Rack Factory Presets ", "Bank B"}), 201);
    EXPECT_EQ(itemId(presets, {"PolyEvolver Keyboards Factory Presets ", "Bank D"}), 303);

    state().programBank(1)->setSlotName(9, "Tenth");
    EXPECT_EQ(texts(window->buildBankContextMenu(1, 9)).joinIntoString("|"),
              "Copy Program: Tenth|Paste|-|Save Tenth|Load Program ");
    window->bankContextMenuChosen(1, 1, 9); // copy
    EXPECT_EQ(texts(window->buildBankContextMenu(0, 0))[1], juce::String("Paste Tenth"));

    // Only the program menu ticks anything besides the verify switch.
    for (const auto& m : {window->buildFileMenu(), bankFile, presets})
        for (juce::PopupMenu::MenuItemIterator it(m, true); it.next();)
            EXPECT_FALSE(it.getItem().isTicked) << it.getItem().text;
}

TEST_F(LibraryWindow, BrowserCoversTheEditorAndListsOneBankOrOneCategory)
{
    state().selectProgram(2, 40, false, false);
    settle();
    window->runCommand(99);
    ASSERT_TRUE(window->isBankBrowserShown());
    EXPECT_TRUE(browser().isVisible());
    EXPECT_EQ(window->editorPage().getY(), -5000);
    EXPECT_EQ(list().getFillMode(), 0);
    EXPECT_EQ(list().getFillArgument(), 2);
    EXPECT_EQ(list().selectedRow, 40);
    EXPECT_LE(list().getFirstRow(), 40);
    EXPECT_GT(list().getFirstRow() + list().visibleRows(), 40) << "the current program is in sight";

    // One category across banks A to C: bank D is never searched, and the two unnamed categories
    // list their programs too.
    for (int b = 0; b < 4; ++b)
        for (int s = 0; s < 128; ++s)
            setCategory(b, s, 0, "x");
    setCategory(0, 3, 24, "A pad");
    setCategory(2, 100, 24, "C pad");
    setCategory(3, 7, 24, "D pad");
    setCategory(1, 5, 27, "B twenty-seven");
    click(browser().categoryButton(24));
    ASSERT_EQ(list().getFillMode(), 1);
    ASSERT_EQ(list().rowCount, 2);
    EXPECT_EQ(list().rowName(0).trimEnd(), juce::String("A pad"));
    EXPECT_EQ(list().rowName(1).trimEnd(), juce::String("C pad"));
    click(browser().categoryButton(27));
    ASSERT_EQ(list().rowCount, 1);
    EXPECT_EQ(list().rowBank(0), 1);
    EXPECT_EQ(list().rowSlot(0), 5);
    EXPECT_EQ(browser().categoryButton(0).getText(), juce::String("-----"));

    // PRESETS does nothing in category mode; in bank mode it opens its menu.
    const int before = menusShown;
    click(browser().presetsButton());
    EXPECT_EQ(menusShown, before);

    // BANK C (command id 0, like OK and every category button) returns to bank mode for C and selects
    // C with the current program on the instrument; OK closes the browser.
    const size_t sent = sim().receivedCount();
    click(browser().bankButton(2));
    EXPECT_TRUE(window->isBankBrowserShown());
    EXPECT_EQ(list().getFillMode(), 0);
    EXPECT_EQ(list().getFillArgument(), 2);
    EXPECT_EQ(state().currentBank.load(), 2);
    EXPECT_EQ(shortMessagesSince(sent), 2u) << "bank select and program change";
    click(browser().presetsButton());
    EXPECT_EQ(menusShown, before + 1);
    EXPECT_EQ(texts(menu).size(), 5);

    click(browser().okButton());
    EXPECT_FALSE(window->isBankBrowserShown());
    EXPECT_FALSE(browser().isVisible());
    EXPECT_EQ(window->editorPage().getY(), 28);
}

TEST_F(LibraryWindow, ChoosingARowSendsOnlyWithoutUseLoadedData)
{
    state().programBank(1)->setSlotName(6, "Chosen One");
    window->runCommand(99);
    click(browser().bankButton(1));
    ASSERT_FALSE(state().useLoadedData);

    // Use Loaded Data on: the slot becomes the edit record and nothing goes to the instrument.
    browser().useLoadedDataSwitch().mouseDown(mouse(browser().useLoadedDataSwitch(), 5.0f, 8.0f));
    settle();
    ASSERT_TRUE(state().useLoadedData);
    size_t sent = sim().receivedCount();
    pressRow(6);
    EXPECT_EQ(sim().receivedCount(), sent);
    EXPECT_EQ(state().hostBank().editName().trimEnd(), juce::String("Chosen One"));
    EXPECT_EQ(window->editorPage().lcd().getNameText().trimEnd(), juce::String("Chosen One"));

    // Off: the instrument is asked for bank B, program 8.
    browser().useLoadedDataSwitch().mouseDown(mouse(browser().useLoadedDataSwitch(), 5.0f, 8.0f));
    settle();
    ASSERT_FALSE(state().useLoadedData);
    sent = sim().receivedCount();
    pressRow(7);
    const auto all = sim().received();
    ASSERT_EQ(shortMessagesSince(sent), 2u);
    EXPECT_EQ(all[all.size() - 1][1], 7) << "program change";
    EXPECT_EQ(state().currentBank.load(), 1);
    EXPECT_EQ(state().currentProgram.load(), 7);

    // A right-button press opens the slot's context menu.
    const int before = menusShown;
    pressRow(9, true);
    EXPECT_EQ(menusShown, before + 1);
    EXPECT_TRUE(texts(menu)[0].startsWith("Copy Program: "));
}

TEST_F(LibraryWindow, RejectedFilesChangeNothingAndSaySo)
{
    const auto editBefore = state().hostBank().getEdit();
    std::uint8_t combo80[80] = {};
    const auto combo = simcodec::comboMessage(0x22, -1, -1, combo80);
    ASSERT_EQ(combo.size(), 98u);

    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"combo.syx", combo, "holds no program"},
        {"empty.evp", {}, "holds no SysEx"},
        {"text.evp", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "holds no SysEx"},
    };
    for (const auto& c : cases)
    {
        nextFile = write(c.name, c.bytes.data(), c.bytes.size());
        window->fileMenuChosen(1);
        settle();
        EXPECT_EQ(lastDialog.title, juce::String("Load Single Evolver Program"));
        EXPECT_EQ(lastDialog.start, temp.folder) << "dialogs start in the settings folder";
        EXPECT_TRUE(state().hostBank().getEdit() == editBefore) << c.name;
        EXPECT_TRUE(notice().contains("Not loaded")) << c.name << ": " << notice();
        EXPECT_TRUE(notice().contains(c.name)) << notice();
        EXPECT_TRUE(notice().contains(c.says)) << c.name << ": " << notice();
        window->appBar().clearNotice();
    }

    // A program file into a bank: rejected, so the bank stays; a bank file of 127 slots likewise.
    const auto bankBefore = state().programBank(3)->getSlot(5);
    nextFile = write("combo.syx", combo.data(), combo.size());
    window->bankContextMenuChosen(4, 3, 5);
    settle();
    EXPECT_TRUE(state().programBank(3)->getSlot(5) == bankBefore);
    const auto full = libraryfiles::writeProgramBank(*state().programBank(0), 0);
    nextFile = write("short.ebp", full.getData(), full.getSize() - 252);
    const auto dBefore = state().programBank(3)->getSlot(0);
    window->bankFileMenuChosen(103);
    settle();
    EXPECT_TRUE(state().programBank(3)->getSlot(0) == dBefore);
    EXPECT_TRUE(notice().contains("127 programs")) << notice();
    EXPECT_TRUE(notice().contains("Bank D was not changed")) << notice();

    // A cancelled dialog does nothing and says nothing.
    window->appBar().clearNotice();
    nextFile = juce::File();
    window->fileMenuChosen(1);
    settle();
    EXPECT_TRUE(notice().isEmpty());
}

TEST_F(LibraryWindow, SortingABankFromTheBrowserIsALibraryStepThatUndoTakesBack)
{
    for (int s = 0; s < 128; ++s)
        state().programBank(1)->setSlotName(s, "Name " + juce::String(127 - s).paddedLeft('0', 3));
    auto r = state().programBank(1)->getSlot(0);
    static_cast<std::uint8_t*>(r.getData())[0] ^= 0x11; // every slot a sound of its own, none free
    for (int s = 0; s < 128; ++s)
    {
        static_cast<std::uint8_t*>(r.getData())[1] = (std::uint8_t)(s % 100);
        static_cast<std::uint8_t*>(r.getData())[2] = (std::uint8_t)(s / 100);
        state().programBank(1)->setSlot(s, r.getData(), 192);
    }
    window->runCommand(99);
    click(browser().bankButton(1));
    const auto before = state().programBank(1)->getSlot(0);
    window->bankFileMenuChosen(401); // Sort Bank by Name: Bank B
    settle();
    EXPECT_EQ(list().rowName(0).trimEnd(), juce::String("Name 000")) << "the list shows the new order";
    EXPECT_EQ(state().programBank(1)->slotName(127).trimEnd(), juce::String("Name 127"));
    EXPECT_TRUE(texts(window->buildBankFileMenu()).contains("Undo Sort Bank B by Name"));

    window->bankFileMenuChosen(420); // Undo
    settle();
    EXPECT_EQ(list().rowName(0).trimEnd(), juce::String("Name 127"));
    EXPECT_TRUE(state().programBank(1)->getSlot(0) == before);
    EXPECT_TRUE(notice().contains("Undone in the library: Sort Bank B by Name.")) << notice();
    EXPECT_TRUE(texts(window->buildBankFileMenu()).contains("Redo Sort Bank B by Name"));
}

TEST_F(LibraryWindow, TheSearchFindsCopiesAndClearsDuplicatesAsLibrarySteps)
{
    window->runCommand(99);
    auto* search = browser().searchPanel();
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isVisible()) << "the design width has room for it";
    state().programBank(2)->setSlotName(9, "Zebra Glass");
    settle(); // the names changed: the window refills the lists
    search->refresh();
    search->search("zebra g"); // what typing into the field runs
    ASSERT_EQ(search->rows().size(), 1u);
    EXPECT_TRUE(search->rowText(0).startsWith("C:010  Zebra Glass")) << search->rowText(0);
    search->clickRow(0, false);
    settle();
    EXPECT_EQ(state().hostBank().editName().trimEnd(), juce::String("Zebra Glass")) << "a click chooses it";

    // A double-click on a factory program copies it into the browser's selected slot, as one step.
    search->search("");
    int factoryRow = -1;
    for (int r = 0; r < (int)search->rows().size() && factoryRow < 0; ++r)
        if (search->index().at((size_t)search->rows()[(size_t)r]).source == 2)
            factoryRow = r;
    ASSERT_GE(factoryRow, 0);
    const auto& factoryProgram = search->index().at((size_t)search->rows()[(size_t)factoryRow]);
    const auto factoryName = factoryProgram.name.trimEnd();
    click(browser().bankButton(3));
    list().selectRow(list().findRow(3, 20), true);
    const auto slotBefore = state().programBank(3)->getSlot(20);
    search->clickRow(factoryRow, true);
    settle();
    EXPECT_EQ(state().programBank(3)->slotName(20).trimEnd(), factoryName);
    EXPECT_TRUE(state().libraryHistory().nextUndo()->label.startsWith("Copy F2 "))
        << state().libraryHistory().nextUndo()->label;

    // Group 1: two slots of bank A and the copy in bank D with the same sound. Group 2: near sounds in
    // bank B, each one parameter from the next (B:003 is two from B:001, so it is no member).
    const auto sound = state().programBank(3)->getSlot(20);
    state().programBank(0)->setSlot(40, sound);
    state().programBank(0)->setSlot(90, sound);
    auto near = sound;
    for (int i = 100; i < 110; ++i)
        static_cast<std::uint8_t*>(near.getData())[i] ^= 2; // far from group 1
    for (int s = 0; s < 3; ++s)
    {
        static_cast<std::uint8_t*>(near.getData())[10 + 40 * s] ^= 1;
        state().programBank(1)->setSlot(s, near);
    }
    const auto b1 = state().programBank(1)->getSlot(0), b2 = state().programBank(1)->getSlot(1);
    const auto b3 = state().programBank(1)->getSlot(2);
    search->refresh();
    search->findDuplicates(1);
    const auto rowOf = [&](const juce::String& place)
    {
        for (int r = 0; r < (int)search->rows().size(); ++r)
            if (search->rowText(r).startsWith(place + "  "))
                return r;
        return -1;
    };
    std::vector<juce::String> listed;
    for (int r = 0; r < (int)search->rows().size(); ++r)
        listed.push_back(search->rowText(r).upToFirstOccurrenceOf("  ", false, false));
    EXPECT_EQ(listed, (std::vector<juce::String>{"Group 1: same sound", "A:041", "A:091", "D:021",
                                                 "Group 2: up to 1 parameter from B:001", "B:001", "B:002"}));
    EXPECT_EQ(search->chosenGroup(), 0);
    EXPECT_TRUE(search->rowText(1).endsWith("(kept)")) << "the first is kept until another is marked";

    // Keeping B:002 chooses group 2; Clear acts on that group alone.
    search->keepRow(rowOf("B:002"));
    EXPECT_EQ(search->chosenGroup(), 1);
    EXPECT_EQ(search->rowText(rowOf("B:001") - 1), juce::String("Group 2: up to 1 parameter from B:002"));
    EXPECT_EQ(search->clearButton().getButtonText(), juce::String("Clear Group 2"));
    search->clearButton().triggerClick();
    settle();
    EXPECT_TRUE(librarian::isFree(state().programBank(1)->slotData(0)));
    EXPECT_TRUE(state().programBank(1)->getSlot(1) == b2) << "the program marked is kept";
    EXPECT_TRUE(state().programBank(1)->getSlot(2) == b3) << "two from B:001, it was never in its group";
    EXPECT_TRUE(state().programBank(0)->getSlot(90) == sound) << "group 1 waits for a clear of its own";
    EXPECT_TRUE(notice().contains("Cleared 1 duplicate to the initial program, keeping B:002")) << notice();

    // Group 1 with A:091 kept: the other two are cleared.
    search->findDuplicates(0);
    ASSERT_TRUE(search->rowText(0).startsWith("Group 1: same sound")) << search->rowText(0);
    search->keepRow(rowOf("A:091"));
    search->clearButton().triggerClick();
    settle();
    EXPECT_TRUE(state().programBank(0)->getSlot(90) == sound);
    EXPECT_TRUE(librarian::isFree(state().programBank(0)->slotData(40)));
    EXPECT_TRUE(librarian::isFree(state().programBank(3)->slotData(20))) << "the copy in bank D was one too";
    EXPECT_TRUE(notice().contains("duplicates to the initial program")) << notice();
    window->bankFileMenuChosen(420); // Undo
    settle();
    EXPECT_TRUE(state().programBank(0)->getSlot(40) == sound);
    window->bankFileMenuChosen(420);
    settle();
    EXPECT_TRUE(state().programBank(1)->getSlot(0) == b1);
    // The slots set straight into the banks above are a step of their own, then the copy.
    window->bankFileMenuChosen(420);
    settle();
    EXPECT_FALSE(state().programBank(0)->getSlot(90) == sound);
    window->bankFileMenuChosen(420);
    settle();
    EXPECT_TRUE(state().programBank(3)->getSlot(20) == slotBefore) << "the copy is taken back too";
}

TEST_F(LibraryWindow, DraggingInTheListMovesCopiesAndCarriesABlockIntoAnotherBank)
{
    for (int s = 0; s < 6; ++s)
    {
        auto r = state().programBank(0)->getSlot(s);
        static_cast<std::uint8_t*>(r.getData())[3] = (std::uint8_t)(40 + s); // a sound of its own
        state().programBank(0)->setSlot(s, r);
        state().programBank(0)->setSlotName(s, "Own " + juce::String(s));
    }
    window->runCommand(99);
    click(browser().bankButton(0));
    const auto name = [this](int b, int s) { return state().programBank(b)->slotName(s).trimEnd(); };
    const auto rowY = [this](int r) { return (float)((r - list().getFirstRow()) * list().rowHeight + 5); };
    const auto drag = [&](int fromRow, juce::Point<float> to, juce::ModifierKeys mods)
    {
        const juce::Point<float> down{60.0f, rowY(fromRow)};
        list().mouseDrag(mouse(list(), 60.0f, down.y + 12.0f, mods, down));
        list().mouseDrag(mouse(list(), to.x, to.y, mods, down));
        list().mouseUp(mouse(list(), to.x, to.y, mods, down));
        settle();
    };

    // One program dropped on another: the two swap, as one library step.
    pressRow(0);
    drag(0, {60.0f, rowY(3)}, leftButton);
    EXPECT_EQ(name(0, 3), juce::String("Own 0"));
    EXPECT_EQ(name(0, 0), juce::String("Own 3"));
    EXPECT_EQ(state().libraryHistory().nextUndo()->label, juce::String("Move A:001 to A:004"));

    // Alt copies: the source stays.
    pressRow(1);
    drag(1, {60.0f, rowY(5)}, leftButton.withFlags(juce::ModifierKeys::altModifier));
    EXPECT_EQ(name(0, 5), juce::String("Own 1"));
    EXPECT_EQ(name(0, 1), juce::String("Own 1"));

    // Shift marks A:002-A:003; dragged over BANK C the list shows bank C, and dropped on C:011 the
    // block lands at C:011-C:012 while the programs it displaced take A:002-A:003.
    const auto c10 = name(2, 10), c11 = name(2, 11);
    pressRow(1);
    list().mouseDown(mouse(list(), 60.0f, rowY(2), leftButton.withFlags(juce::ModifierKeys::shiftModifier)));
    settle();
    ASSERT_EQ(list().selection().size(), 2u);
    EXPECT_TRUE(list().isMarked(1) && list().isMarked(2));
    const auto overC = list().getLocalPoint(&browser(), browser().bankButton(2).getBounds().getCentre());
    const juce::Point<float> down{60.0f, rowY(1)};
    list().mouseDown(mouse(list(), 60.0f, rowY(1)));
    list().mouseDrag(mouse(list(), 60.0f, rowY(1) + 12.0f, leftButton, down));
    list().mouseDrag(mouse(list(), (float)overC.x, (float)overC.y, leftButton, down));
    EXPECT_EQ(list().getFillArgument(), 2) << "the list follows the drag into bank C";
    list().mouseDrag(mouse(list(), 60.0f, rowY(list().findRow(2, 10)), leftButton, down));
    EXPECT_EQ(list().dropRow(), list().findRow(2, 10));
    list().mouseUp(mouse(list(), 60.0f, rowY(list().findRow(2, 10)), leftButton, down));
    settle();
    EXPECT_EQ(name(2, 10), juce::String("Own 1"));
    EXPECT_EQ(name(2, 11), juce::String("Own 2"));
    EXPECT_EQ(name(0, 1), c10);
    EXPECT_EQ(name(0, 2), c11);

    // Ctrl+Z in the browser takes back library steps, not the sound's.
    state().hostBank().setEditName("Sound Edit");
    const auto soundSteps = state().editHistory().size();
    EXPECT_TRUE(browser().keyPressed(juce::KeyPress('z', juce::ModifierKeys::commandModifier, 0)));
    settle();
    EXPECT_EQ(name(2, 10), c10);
    EXPECT_EQ(name(0, 1), juce::String("Own 1"));
    EXPECT_EQ(state().editHistory().size(), soundSteps);
    EXPECT_TRUE(browser().keyPressed(
        juce::KeyPress('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ(name(2, 10), juce::String("Own 1")) << "redone";
}

TEST_F(LibraryWindow, ImportShowsWhatItFoundAndChangesNothingBeforeImport)
{
    const auto folder = temp.folder.getChildFile("Downloads");
    ASSERT_TRUE(folder.createDirectory());
    ASSERT_TRUE(juce::File(ZENTAK_TEST_DATA)
                    .getChildFile("import_mixed.syx")
                    .copyFileTo(folder.getChildFile("import_mixed.syx")));
    ASSERT_TRUE(juce::File(ZENTAK_TEST_DATA)
                    .getChildFile("import_two_tracks.mid")
                    .copyFileTo(folder.getChildFile("import_two_tracks.mid")));
    state().programBank(1)->initialise();
    window->runCommand(99);
    click(browser().bankButton(1));

    nextFile = folder;
    window->bankFileMenuChosen(505);
    settle();
    EXPECT_TRUE(lastDialog.folders) << "a folder can be chosen";
    auto* preview = window->importPreviewPanel();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    ASSERT_EQ(preview->candidates().size(), 8u);
    EXPECT_EQ(preview->summaryText(),
              juce::String("8 of 8 programs go to B:001-B:008. Nothing is replaced."));
    // Bank B is free from its start: the first free slots. Untick the second, start at B:005 over
    // two programs of bank B's own.
    state().programBank(1)->setSlotName(5, "Mine");
    auto own = state().programBank(1)->getSlot(5);
    static_cast<std::uint8_t*>(own.getData())[0] ^= 0x22;
    state().programBank(1)->setSlot(5, own);
    preview->setTicked(1, false);
    preview->setTarget(1, 4);
    EXPECT_TRUE(
        preview->summaryText().startsWith("7 of 8 programs go to B:005-B:011. Replaced: 1 (B:006 Mine)."))
        << preview->summaryText();
    EXPECT_TRUE(preview->rowText(1).startsWith("[ ] Glass Keys | ")) << preview->rowText(1);
    EXPECT_TRUE(state().programBank(1)->slotName(5).trimEnd() == "Mine") << "nothing changes before Import";
    own = state().programBank(1)->getSlot(5);

    preview->importButton().triggerClick();
    settle();
    EXPECT_EQ(window->importPreviewPanel(), nullptr);
    const std::vector<const char*> names = {"import_mixed 1",  "PROGRAM A-001", "Pad",
                                            "import_mixed 2",  "Split Lead",    "Early Name",
                                            "import_two_track"};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(state().programBank(1)->slotName(4 + k).trimEnd(), juce::String(names[(size_t)k])) << k;
    EXPECT_TRUE(librarian::isFree(state().programBank(1)->slotData(11)));
    EXPECT_TRUE(notice().contains("Import 7 Programs: done")) << notice();
    const auto imported = state().programBank(1)->getSlot(4);
    window->bankFileMenuChosen(420); // Undo
    settle();
    EXPECT_TRUE(state().programBank(1)->getSlot(5) == own);
    EXPECT_TRUE(librarian::isFree(state().programBank(1)->slotData(4)));
    state().programBank(2)->setSlot(0, imported); // "import_mixed 1" in C:001

    // A duplicate is marked against the banks; Cancel changes nothing.
    nextFile = folder.getChildFile("import_mixed.syx");
    window->bankFileMenuChosen(505);
    settle();
    preview = window->importPreviewPanel();
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->candidates().size(), 5u);
    EXPECT_TRUE(preview->rowText(0).contains("same as C:001")) << preview->rowText(0);
    const auto before = state().buildDataImage();
    preview->cancelButton().triggerClick();
    settle();
    EXPECT_EQ(window->importPreviewPanel(), nullptr);
    EXPECT_EQ(state().buildDataImage(), before);

    // Messages skipped as malformed are shown under the name of the file they came from.
    const auto malformed = juce::File(ZENTAK_TEST_DATA).getChildFile("import_malformed.syx");
    nextFile = malformed;
    window->bankFileMenuChosen(505);
    settle();
    preview = window->importPreviewPanel();
    ASSERT_NE(preview, nullptr);
    const auto said = programimport::importFile(malformed).warnings;
    ASSERT_EQ(said.size(), 4);
    juce::StringArray expected{"Warnings about whole files:"};
    for (const auto& w : said)
        expected.add("import_malformed.syx: " + w);
    EXPECT_EQ(preview->notesText(), expected.joinIntoString("\n"));
    EXPECT_TRUE(said[0].contains("229 bytes")) << said[0];
}

TEST_F(LibraryWindow, ImportRefusesWhenTheBanksChangedSinceThePreviewShowedItsPlan)
{
    // Bank B free but for "Mine" at B:006; the preview of five programs is open while the banks change.
    state().programBank(1)->initialise();
    auto mine = state().programBank(1)->getSlot(5);
    static_cast<std::uint8_t*>(mine.getData())[0] ^= 0x22;
    state().programBank(1)->setSlot(5, mine);
    state().programBank(1)->setSlotName(5, "Mine");
    const auto written = [&mine](const char* name)
    {
        auto r = mine;
        static_cast<std::uint8_t*>(r.getData())[1] ^= 0x22;
        records::encodeName(name, static_cast<std::uint8_t*>(r.getData()) + records::nameOffset);
        return r;
    };
    window->runCommand(99);
    const auto fileOf = juce::File(ZENTAK_TEST_DATA).getChildFile("import_mixed.syx");

    struct Case
    {
        const char* what;
        int start;
        std::function<void()> meanwhile;
        const char* shownNow; // the start of the summary shown after the refusal
    };
    const std::vector<Case> cases = {
        {"a write into a free slot it would fill", -1,
         [&] {
             state().putProgramInLibrary({1, 1}, written("Two"), "Write B:002");
         },
         "5 of 5 programs go to B:001, B:003-B:005, B:007. Nothing is replaced."},
        {"a write into a slot it said it would not replace", 0,
         [&] {
             state().putProgramInLibrary({1, 2}, written("Three"), "Write B:003");
         },
         "5 of 5 programs go to B:001-B:005. Replaced: 2 (B:002 Two, B:003 Three)."},
        {"an undo that frees a slot it said it would replace", 0, [&] { state().undoLibrary(); },
         "5 of 5 programs go to B:001-B:005. Replaced: 1 (B:002 Two)."},
        {"another program written where it said it would replace Mine", 4,
         [&] {
             state().putProgramInLibrary({1, 5}, written("Other"), "Write B:006");
         },
         "5 of 5 programs go to B:005-B:009. Replaced: 1 (B:006 Other)."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        nextFile = fileOf;
        window->bankFileMenuChosen(505);
        settle();
        auto* preview = window->importPreviewPanel();
        ASSERT_NE(preview, nullptr);
        preview->setTarget(1, c.start);
        c.meanwhile();
        settle();
        const auto banks = state().buildDataImage();
        preview->importButton().triggerClick();
        settle();
        ASSERT_EQ(window->importPreviewPanel(), preview) << "the preview stays open";
        EXPECT_EQ(state().buildDataImage(), banks) << "nothing replaced that the preview did not show";
        EXPECT_TRUE(notice().contains("the banks changed while the import's preview was open")) << notice();
        EXPECT_TRUE(preview->summaryText().startsWith(c.shownNow)) << preview->summaryText();
        preview->cancelButton().triggerClick();
        settle();
    }

    // Unchanged banks: the plan made again is the one shown, and Import goes ahead.
    nextFile = fileOf;
    window->bankFileMenuChosen(505);
    settle();
    ASSERT_NE(window->importPreviewPanel(), nullptr);
    window->importPreviewPanel()->setTarget(1, 0);
    window->importPreviewPanel()->importButton().triggerClick();
    settle();
    EXPECT_EQ(window->importPreviewPanel(), nullptr);
    EXPECT_EQ(state().programBank(1)->slotName(1).trimEnd(), juce::String("Glass Keys"));
}

TEST_F(LibraryWindow, APackedBankOffersItsProgramsAndLeavesItsFreeSlotsUnticked)
{
    Bank_Program packed("Packed");
    packed.initialise();
    for (int s : {0, 1})
    {
        auto r = packed.getSlot(s);
        static_cast<std::uint8_t*>(r.getData())[3] = (std::uint8_t)(50 + s);
        packed.setSlot(s, r);
        packed.setSlotName(s, "Packed " + juce::String(s));
    }
    const auto bytes = libraryfiles::writeProgramBank(packed, 0);
    state().programBank(1)->initialise();
    window->runCommand(99);
    nextFile = write("packed.syx", bytes.getData(), bytes.getSize());
    window->bankFileMenuChosen(505);
    settle();
    auto* preview = window->importPreviewPanel();
    ASSERT_NE(preview, nullptr);
    preview->setTarget(1, -1);
    ASSERT_EQ(preview->candidates().size(), 128u);
    preview->tickAll(true);
    EXPECT_EQ(preview->summaryText(),
              juce::String("2 of 2 programs go to B:001-B:002. Nothing is replaced."));
    EXPECT_TRUE(preview->rowText(2).startsWith("[ ] Untitled | - | packed.syx, A:003 | free slot"))
        << preview->rowText(2);
}

TEST_F(LibraryWindow, LibraryFilesVersionsAndAnExportedSelectionGoThroughTheDialogs)
{
    window->runCommand(99);
    click(browser().bankButton(0));
    state().programBank(0)->setSlotName(2, "Keep Me");
    nextFile = temp.folder.getChildFile("Whole");
    window->bankFileMenuChosen(500); // Save Library As…
    settle();
    EXPECT_EQ(lastDialog.title, juce::String("Save Evolver Data"));
    const auto saved = temp.folder.getChildFile("Whole.evl");
    ASSERT_TRUE(saved.existsAsFile());
    EXPECT_EQ(saved.getSize(), (juce::int64)image::size);

    // Loading asks first, says what differs, and is one undoable step.
    state().programBank(0)->setSlotName(2, "Changed");
    nextFile = saved;
    window->bankFileMenuChosen(501);
    settle();
    EXPECT_EQ(lastDialog.title, juce::String("Load Evolver Data"));
    EXPECT_EQ(state().programBank(0)->slotName(2).trimEnd(), juce::String("Keep Me"));
    EXPECT_TRUE(state().libraryHistory().nextUndo()->label.startsWith("Load Library \"Whole.evl\""));
    window->bankFileMenuChosen(420);
    settle();
    EXPECT_EQ(state().programBank(0)->slotName(2).trimEnd(), juce::String("Changed"));
    const int asked = questions;
    agree = false;
    window->bankFileMenuChosen(501);
    settle();
    EXPECT_EQ(questions, asked + 1);
    EXPECT_EQ(state().programBank(0)->slotName(2).trimEnd(), juce::String("Changed")) << "declined";
    agree = true;

    // The versions kept, listed by date with what differs; a chosen one comes back.
    EXPECT_FALSE(window->buildLibraryVersionsMenu().menu.containsAnyActiveItems());
    const auto folder = state().libraryVersionsFolder();
    auto older = state().buildDataImage();
    static_cast<std::uint8_t*>(older.getData())[image::namesOffset + image::namesBankStride * 3] = 'Q';
    const auto olderFile = libraryversions::keep(folder, older, juce::Time(2026, 11, 1, 9, 30, 0, 0, true));
    ASSERT_NE(olderFile, juce::File());
    folder.getChildFile("Library 2026-11-30 08.00.00.evl").replaceWithText("broken");
    window->bankFileMenuChosen(502); // Restore Library Version…
    auto versions = texts(menu);
    ASSERT_EQ(versions.size(), 3);
    const auto olderItem = juce::String::fromUTF8("2026-12-01 09:30:00 \u2014 D: 1 slot");
    EXPECT_EQ(versions[1], olderItem);
    EXPECT_EQ(versions[2], juce::String::fromUTF8("2026-11-30 08:00:00 \u2014 cannot be read"));

    // Another window keeps a newer version while the menu is open: the item restores what it showed.
    auto newer = state().buildDataImage();
    static_cast<std::uint8_t*>(newer.getData())[image::namesOffset + image::namesBankStride * 2] = 'N';
    const auto newerFile = libraryversions::keep(folder, newer, juce::Time(2026, 11, 2, 9, 30, 0, 0, true));
    ASSERT_NE(newerFile, juce::File());
    ASSERT_EQ(libraryversions::list(folder).front().file, newerFile) << "first in the list read now";
    choose({olderItem});
    EXPECT_TRUE(state().programBank(3)->slotName(0).startsWith("Q"));
    EXPECT_FALSE(state().programBank(2)->slotName(0).startsWith("N"))
        << "not the version that took its place";
    EXPECT_EQ(state().libraryHistory().nextUndo()->label,
              juce::String("Restore Library Version of 2026-12-01 09:30"));

    // A version pruned, or written over, after the menu was shown is refused with a notice.
    const auto refused =
        [&](const std::function<void()>& meanwhile, const juce::String& item, const char* says)
    {
        window->bankFileMenuChosen(502);
        meanwhile();
        const auto image = state().buildDataImage();
        const int questionsBefore = questions;
        choose({item});
        EXPECT_EQ(state().buildDataImage(), image) << says;
        EXPECT_EQ(questions, questionsBefore) << says;
        EXPECT_TRUE(notice().contains(says)) << notice();
    };
    refused([&] { ASSERT_TRUE(olderFile.replaceWithData(newer.getData(), newer.getSize())); },
            juce::String::fromUTF8("2026-12-01 09:30:00 \u2014 the same as the library now"),
            "changed since the menu was shown");
    refused([&] { ASSERT_TRUE(newerFile.deleteFile()); },
            juce::String::fromUTF8("2026-12-02 09:30:00 \u2014 C: 1 slot, D: 1 slot"), "is no longer in");

    // The marked programs as one file of program dumps with their names.
    state().programBank(0)->setSlotName(6, "Sixth");
    state().programBank(0)->setSlotName(7, "Seventh");
    pressRow(6);
    list().mouseDown(mouse(list(), 60.0f, (float)((7 - list().getFirstRow()) * list().rowHeight + 5),
                           leftButton.withFlags(juce::ModifierKeys::shiftModifier)));
    nextFile = temp.folder.getChildFile("two");
    window->bankFileMenuChosen(504);
    settle();
    const auto exported = temp.folder.getChildFile("two.syx");
    ASSERT_TRUE(exported.existsAsFile());
    const auto back = programimport::importFile(exported);
    ASSERT_EQ(back.programs.size(), 2u);
    EXPECT_EQ(back.programs[0].name.trimEnd(), juce::String("Sixth"));
    EXPECT_EQ(back.programs[1].name.trimEnd(), juce::String("Seventh"));
    EXPECT_EQ(back.programs[1].bank, 0);
    EXPECT_EQ(back.programs[1].slot, 7);
    EXPECT_TRUE(notice().contains("2 programs saved to \"two.syx\"")) << notice();
}

TEST_F(LibraryWindow, BankAndProgramFilesRoundTripThroughTheDialogs)
{
    for (int s = 0; s < 128; ++s)
        state().programBank(1)->setSlotName(s, "B slot " + juce::String(s));
    window->runCommand(99); // the browser shows bank A

    // Save bank B: the dialog suggests the bank's name in the settings folder; the file is the bank.
    nextFile = temp.folder.getChildFile("mine"); // typed without an extension
    window->bankFileMenuChosen(201);
    settle();
    EXPECT_EQ(lastDialog.title, juce::String("Save Evolver Program Bank"));
    EXPECT_EQ(lastDialog.start, temp.folder.getChildFile("Program Bank B.ebp"));
    const auto saved = temp.folder.getChildFile("mine.ebp");
    ASSERT_TRUE(saved.existsAsFile()) << notice();
    EXPECT_EQ(saved.getSize(), (juce::int64)libraryfiles::bankFileSize);
    EXPECT_TRUE(notice().contains("saved")) << notice();

    // Load it into bank D while A is shown: D changes, nothing else; A's list is filled again.
    std::array<std::array<std::uint8_t, 208>, 3> others{slot(0, 0), slot(1, 0), slot(2, 0)};
    list().selectRow(20, true);
    nextFile = saved;
    window->bankFileMenuChosen(103);
    settle();
    for (int s = 0; s < 128; ++s)
        ASSERT_EQ(slot(3, s), slot(1, s)) << s;
    EXPECT_EQ(slot(0, 0), others[0]);
    EXPECT_EQ(slot(2, 0), others[2]);
    EXPECT_EQ(list().getFillArgument(), 0);
    EXPECT_EQ(list().selectedRow, 20) << "the refill keeps the row";
    EXPECT_TRUE(notice().contains("Bank D loaded")) << notice();

    // Saving over an existing file asks first; refusing keeps the file as it was.
    const auto original = saved.getLastModificationTime();
    agree = false;
    nextFile = saved;
    window->bankFileMenuChosen(200);
    settle();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(saved.getLastModificationTime(), original);
    EXPECT_TRUE(notice().contains("kept")) << notice();

    // Program from the context menu of slot 9 of bank B, loaded into slot 5 of bank A: only slot 5
    // changes, and it takes the file's name.
    nextFile = temp.folder.getChildFile("Ninth.evp");
    window->bankContextMenuChosen(3, 1, 9);
    settle();
    ASSERT_TRUE(nextFile.existsAsFile()) << notice();
    EXPECT_EQ(lastDialog.start.getFileName(), juce::String("B slot 9.evp"));
    EXPECT_EQ(nextFile.getSize(), 226);
    const auto a4 = slot(0, 4), a6 = slot(0, 6);
    window->bankContextMenuChosen(4, 0, 5);
    settle();
    const auto a5 = slot(0, 5), b9 = slot(1, 9);
    EXPECT_TRUE(std::equal(a5.begin(), a5.begin() + 192, b9.begin()));
    EXPECT_EQ(state().programBank(0)->slotName(5), juce::String("Ninth           "));
    EXPECT_EQ(slot(0, 4), a4);
    EXPECT_EQ(slot(0, 6), a6);

    // A folder that cannot be written: the user is told, nothing is reported as saved.
    nextFile = temp.folder.getChildFile("no such folder").getChildFile("x.evp");
    window->fileMenuChosen(2);
    settle();
    EXPECT_FALSE(nextFile.exists());
    EXPECT_TRUE(notice().contains("Not saved")) << notice();
}

TEST_F(LibraryWindow, FactoryPresetsReplaceTheCurrentBankOnlyAfterTheQuestion)
{
    state().currentBank.store(1);
    window->runCommand(99);
    click(browser().bankButton(1));
    const auto before = slot(1, 0);
    agree = false;
    window->presetsMenuChosen(99);
    settle();
    EXPECT_EQ(slot(1, 0), before);
    agree = true;
    window->presetsMenuChosen(99);
    settle();
    EXPECT_EQ(state().programBank(1)->slotName(0), juce::String("Untitled        "));
    EXPECT_EQ(list().rowName(0), juce::String("Untitled        "));
    window->presetsMenuChosen(300); // PolyEvolver Keyboards set, its bank A
    settle();
    Bank_Program expected("x");
    expected.loadFactory(3, 0);
    EXPECT_EQ(state().programBank(1)->slotName(0), expected.slotName(0));
    EXPECT_EQ(questions, 3);
}

TEST_F(LibraryWindow, WriteDialogRenamesAndWritesIntoTheChosenSlot)
{
    state().hostBank().setEditName("Old Name");
    state().selectProgram(0, 3, false, false);
    state().hostBank().setEditName("Old Name");
    settle();
    window->runCommand(969);
    auto* dialog = window->writeDialogPanel();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->chosenBank(), 0);
    EXPECT_EQ(dialog->chosenSlot(), 3);
    window->runCommand(99);
    EXPECT_FALSE(window->isBankBrowserShown()) << "BANK is refused while the dialog is open";

    // Rename: 20 typed characters keep 16; CANCEL of the dialog keeps the edit record's name.
    dialog->lcd().mouseDown(mouse(dialog->lcd(), 40.0f, 35.0f));
    settle();
    ASSERT_TRUE(dialog->isRenameOpen());
    auto& field = dialog->renameDialog()->nameField();
    field.selectAll();
    field.insertTextAtCaret("ABCDEFGHIJKLMNOPQRST");
    click(dialog->renameDialog()->okButton());
    EXPECT_FALSE(dialog->isRenameOpen());
    EXPECT_EQ(dialog->chosenName(), juce::String("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(dialog->lcd().getNameText(), juce::String("ABCDEFGHIJKLMNOP"));
    click(dialog->cancelButton());
    EXPECT_FALSE(window->isWriteDialogShown());
    EXPECT_EQ(state().hostBank().editName().trimEnd(), juce::String("Old Name"));

    // Again, to bank C slot 11: the instrument and the library hold the program under its new name.
    window->runCommand(969);
    dialog = window->writeDialogPanel();
    click(dialog->bankButton(2));
    EXPECT_EQ(dialog->chosenBank(), 2);
    EXPECT_EQ(dialog->chosenSlot(), 3) << "the slot number stays chosen in the other bank";
    dialog->grid().mouseDown(mouse(dialog->grid(), 60.0f, 11.0f * 26.0f + 5.0f));
    settle();
    EXPECT_EQ(dialog->lcd().getSlotText(), juce::String("C:012"));
    dialog->lcd().mouseDown(mouse(dialog->lcd(), 40.0f, 35.0f));
    settle();
    dialog->renameDialog()->nameField().setText("New Lead", false);
    click(dialog->renameDialog()->okButton());
    click(dialog->writeButton());
    EXPECT_FALSE(window->isWriteDialogShown());
    for (int i = 0; i < 400 && state().isSending(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    settle();
    EXPECT_EQ(state().programBank(2)->slotName(11), juce::String("New Lead        "));
    EXPECT_EQ(sim().programName(2, 11).trimEnd(), juce::String("New Lead"));
    const auto held = sim().program(2, 11);
    for (int p = 0; p < 192; ++p)
        ASSERT_EQ(held[(size_t)p], state().editByte(p)) << p;
    EXPECT_EQ(window->editorPage().lcd().getSlotText(), juce::String("C:012"));
    EXPECT_EQ(window->editorPage().lcd().getNameText().trimEnd(), juce::String("New Lead"));
}

// A bank received through the browser's MIDI menu from the simulator at the DIN cable's speed (about
// twelve seconds): the list shows the received names.
TEST_F(LibraryWindow, ReceivingBankBAtDinSpeedFillsTheList)
{
    std::uint8_t record[192];
    for (int s = 0; s < 128; ++s)
    {
        for (int i = 0; i < 192; ++i)
            record[i] = (std::uint8_t)((i * 7 + s) % 100);
        sim().setProgram(1, s, record, "Recv B " + juce::String(s + 1));
    }
    sim().setWireSpeed(EvolverSimulator::dinBytesPerSecond);
    window->runCommand(99);
    click(browser().bankButton(1));
    click(browser().midiButton());
    const size_t from = sim().receivedCount();
    choose({"Receive Program Bank ", "Bank B"});
    const auto asked = sim().received();
    ASSERT_GT(asked.size(), from);
    EXPECT_EQ(asked[from], (std::vector<std::uint8_t>{0xF0, 0x01, 0x20, 0x01, 0x05, 0x01, 0x00, 0xF7}));
    for (int i = 0; i < 3000 && state().programBank(1)->slotName(127).trimEnd() != "Recv B 128"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    settle();
    for (int s = 0; s < 128; ++s)
    {
        ASSERT_EQ(list().rowName(s).trimEnd(), "Recv B " + juce::String(s + 1)) << s;
        const auto held = slot(1, s);
        ASSERT_EQ(held[20], (std::uint8_t)((20 * 7 + s) % 100)) << s;
    }
    state().endTransfer(); // idempotent: the window may have ended it already
}

// CANCEL half-way: the slots received so far are new, the rest as they were, and nothing more is asked.
TEST_F(LibraryWindow, CancelledReceiveKeepsWhatArrivedAndTheRest)
{
    std::uint8_t record[192];
    for (int s = 0; s < 128; ++s)
    {
        for (int i = 0; i < 192; ++i)
            record[i] = (std::uint8_t)(100 + (i + s) % 20);
        sim().setProgram(1, s, record, "New");
    }
    std::array<std::array<std::uint8_t, 208>, 128> old{};
    for (int s = 0; s < 128; ++s)
        old[(size_t)s] = slot(1, s);
    sim().setWireSpeed(EvolverSimulator::dinBytesPerSecond * 8);
    window->runCommand(99);
    window->bankBrowserCommand(BankComp::midiMenuWanted);
    menuResult(itemId(menu, {"Receive Program Bank ", "Bank B"})); // no settling: the chain runs on
    auto isNew = [&](int s) { return slot(1, s)[0] == (std::uint8_t)(100 + s % 20); };
    for (int i = 0; i < 2000 && !isNew(60); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const int atCancel = [&]
    {
        int n = 0;
        while (n < 128 && isNew(n))
            ++n;
        return n;
    }();
    state().endTransfer(); // what the progress box's CANCEL does
    settle();
    ASSERT_GE(atCancel, 61);
    const size_t asked = sim().receivedCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    settle();
    EXPECT_EQ(sim().receivedCount(), asked) << "no request after CANCEL";

    int received = 0;
    while (received < 128 && isNew(received))
        ++received;
    EXPECT_GE(received, 61);
    EXPECT_LT(received, 128);
    for (int s = received; s < 128; ++s)
        ASSERT_EQ(slot(1, s), old[(size_t)s]) << "slot " << s << " kept";
    // Cancelled in the program pass: the received slots keep their names until names are received.
    for (int s = 0; s < received; ++s)
    {
        const auto now = slot(1, s);
        ASSERT_TRUE(std::equal(now.begin() + 192, now.end(), old[(size_t)s].begin() + 192)) << s;
    }
}

// Every message of the instrument that changes a bank the browser lists refreshes the list: a name,
// and a program in either dump form (here seen through the category the browser lists). Sent by the
// simulator on its own, outside any receive, as a user storing on the instrument's panel does.
TEST_F(LibraryWindow, EveryMessageThatChangesABankRefreshesTheList)
{
    for (int b = 0; b < 3; ++b)
        for (int s = 0; s < 128; ++s)
            setCategory(b, s, 0, "Filler " + juce::String(s));
    window->runCommand(99);
    click(browser().categoryButton(20));
    ASSERT_EQ(list().rowCount, 0);

    std::uint8_t record[192] = {};
    const struct
    {
        const char* road;
        std::function<void(EvolverSimulator&)> send;
        int slot;
    } roads[] = {
        {"program dump (0x02)", [](EvolverSimulator& sim) { sim.sendProgram(0x02, 0, 6); }, 6},
        {"second dump form (0x0A)", [](EvolverSimulator& sim) { sim.sendProgram(0x0A, 0, 9); }, 9},
    };
    int listed = 0;
    for (const auto& road : roads)
    {
        record[117] = 20; // the category the browser lists
        sim().setProgram(0, road.slot, record, "Road " + juce::String(road.slot));
        road.send(sim());
        ASSERT_TRUE(settleUntil([&] { return list().rowCount == listed + 1; })) << road.road;
        ++listed;
        EXPECT_EQ(list().rowSlot(listed - 1), road.slot) << road.road;
    }

    // A name: the bank's list shows it at once.
    click(browser().bankButton(0));
    ASSERT_EQ(list().getFillMode(), 0);
    sim().setProgram(0, 4, record, "Named On Panel");
    sim().sendName(0, 4);
    ASSERT_TRUE(settleUntil([&] { return list().rowName(4).trimEnd() == "Named On Panel"; }));
}
