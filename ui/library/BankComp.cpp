/*
 * Bank browser page that builds and places the bank, category, FILE, MIDI, PRESETS, OK and switch
 * buttons around a program list, and adds a search panel when there is a controller state. A press
 * either refills the list (category), refills it and reports (bank), or only reports a command
 * code through lastCommand() and a change message. The list's fill mode (0 bank, 1 category) and
 * its argument decide which button is lit. Drag-and-drop moves and library undo both go through
 * the controller, so they are set up only when it is non-null.
 */
#include "BankComp.h"

#include "sounddata/ProgramCategories.h"
#include "ui/widgets/SkinImage.h"

namespace zentak
{
namespace
{
constexpr int buttonWidth = 70, buttonHeight = 18;

juce::String categoryCaption(int n)
{
    // Category 0 shows "-----" instead of a name.
    return n == 0 ? juce::String("-----") : juce::String(categories::name(n));
}
} // namespace

BankComp::BankComp(MidiCntrState* state)
    : controller(state), list(state), makerLogo(skinImage("makerLogo")),
      instrumentLogo(skinImage("instrumentLogo")), swoosh(skinImage("swoosh"))
{
    for (int b = 0; b < 4; ++b)
    {
        // Bank button b carries b as its command id and reads "BANK A" to "BANK D".
        bankButtons[(size_t)b] = std::make_unique<StsBut>(
            "BANK " + juce::String::charToString((juce::juce_wchar)('A' + b)), b, StsBut::textLined);
        auto& button = *bankButtons[(size_t)b];
        button.setup(0, 0, buttonWidth, buttonHeight, true);
        button.addButtonListener(this);
        addAndMakeVisible(button);
    }
    for (StsBut* button : {&file, &midi, &presets})
    {
        button->setup(0, 0, buttonWidth, buttonHeight, true);
        button->addButtonListener(this);
        addAndMakeVisible(*button);
    }
    ok.setup(0, 0, buttonWidth, buttonHeight, true);
    addAndMakeVisible(ok); // the main component listens to it

    useLoaded.setSize(170, 18);
    useLoaded.addChangeListener(this);
    addAndMakeVisible(useLoaded);

    list.setUpProgramList();
    // The page opens listing bank A (mode 0, argument 0).
    list.fill(0, 0);
    addAndMakeVisible(list);
    if (controller != nullptr)
    {
        // Organising by hand: the marked programs dragged onto a row move there (Alt: copied), and a
        // drag over a BANK button lists that bank so they can be dropped into it.
        list.onDrop =
            [this](const std::vector<libraryhistory::Place>& places, libraryhistory::Place to, bool copy)
        {
            // A refused move leaves the list and its selection untouched; an accepted one selects
            // the destination row.
            if (!controller->moveProgramsInLibrary(places, to, copy))
                return;
            list.selectRow(list.findRow(to.bank, to.slot), true);
        };
        list.onDragOver = [this](juce::Point<int> inList)
        {
            // The drag point arrives in the list's coordinates and is converted to this
            // component's, where the BANK buttons lie; hovering a button switches the list to that
            // bank unless it already shows it, keeping the selected slot.
            const auto here = getLocalPoint(&list, inList);
            for (int b = 0; b < 4; ++b)
                if (bankButtons[(size_t)b]->getBounds().contains(here) &&
                    !(list.getFillMode() == 0 && list.getFillArgument() == b))
                    showBank(b, list.selectedSlot);
        };
    }
    setWantsKeyboardFocus(true);

    for (int n = 0; n < numCategoryButtons; ++n)
    {
        categoryButtons.push_back(std::make_unique<StsBut>(categoryCaption(n), 0, StsBut::textLined));
        auto& button = *categoryButtons.back();
        button.setup(0, 0, buttonWidth, buttonHeight, true);
        button.setFontSize(11.0f);
        button.addButtonListener(this);
        addAndMakeVisible(button);
    }

    display.setTopLeftPosition(80, 86);
    addAndMakeVisible(display);

    // The search panel exists only with a controller state, so layout must allow for it being
    // null.
    if (controller != nullptr)
    {
        search = std::make_unique<LibrarySearch>(*controller);
        addAndMakeVisible(*search);
    }
}

BankComp::~BankComp()
{
    // The buttons are members destroyed only after this body runs, so this component's listener is
    // taken off them first.
    for (auto& b : bankButtons)
        b->removeButtonListener(this);
    for (StsBut* button : {&file, &midi, &presets})
        button->removeButtonListener(this);
    for (auto& b : categoryButtons)
        b->removeButtonListener(this);
    useLoaded.removeChangeListener(this);
}

void BankComp::layout(int width, int height)
{
    // Margins follow the display scale; without a controller the scale is 1.
    const float s = controller != nullptr ? controller->displayScale : 1.0f;
    margin = (int)(9.0f * s);
    top = (int)(4.0f * s);
    innerWidth = width - 2 * margin;
    innerHeight = height - top - 6;
    const int f = top + 40;
    // The list height is rounded down to a multiple of 26: at height 290 and scale 1, top is 4, f
    // is 44 and e is (290 - 4 - 60) / 26 * 26 = 208.
    const int e = juce::jmax(0, (height - top - 60) / 26 * 26);

    for (int b = 0; b < 4; ++b)
        bankButtons[(size_t)b]->setBounds(300, f + 36 * b, buttonWidth, buttonHeight);
    file.setBounds(400, f - 30, buttonWidth, buttonHeight);
    midi.setBounds(478, f - 30, buttonWidth, buttonHeight);
    presets.setBounds(556, f - 30, buttonWidth, buttonHeight);
    useLoaded.setTopLeftPosition(644, f - 24);
    for (int n = 0; n < numCategoryButtons; ++n)
        categoryButtons[(size_t)n]->setBounds(680 + 78 * (n % 4), f + 36 * (n / 4), buttonWidth,
                                              buttonHeight);
    // OK sits against the list's bottom edge; with f 44 and e 208 its top is 234.
    ok.setBounds(680, e + f - 18, buttonWidth, buttonHeight);
    list.setBounds(400, f, 250, e);
    if (search != nullptr)
    {
        constexpr int searchX = 1004, narrowest = 300;
        const int searchWidth = width - margin - 6 - searchX;
        // Search takes the width right of x 1004; below 300 pixels it is hidden but still given
        // 300, so its width never goes negative. With width 1400 and margin 9 it gets 381 and
        // shows.
        search->setVisible(searchWidth >= narrowest);
        search->setBounds(searchX, f - 30, juce::jmax(narrowest, searchWidth), e + 30);
    }
    setBounds(0, 28, width, height);
}

void BankComp::showBank(int b, int slot)
{
    // b is clamped to 0..3 in both calls, so an out-of-range bank lists bank A or D.
    list.fill(0, juce::jlimit(0, 3, b));
    list.selectRow(list.findRow(juce::jlimit(0, 3, b), slot), true);
    showListChosen();
}

bool BankComp::keyPressed(const juce::KeyPress& key)
{
    // While the browser has the focus, undo and redo are the library's, not the sound's.
    const auto mods = key.getModifiers();
    // Without a controller, without Ctrl/Cmd, or with Alt held, returning false leaves the key to
    // other handlers.
    if (controller == nullptr || !mods.isCommandDown() || mods.isAltDown())
        return false;
    // Upper-casing lets the letter match whichever case the key code carries.
    const auto c = juce::CharacterFunctions::toUpperCase((juce::juce_wchar)key.getKeyCode());
    if (c == 'Z')
    {
        if (mods.isShiftDown())
            controller->redoLibrary();
        else
            controller->undoLibrary();
        return true;
    }
    if (c == 'Y')
    {
        controller->redoLibrary();
        return true;
    }
    return false;
}

void BankComp::showListChosen()
{
    const int mode = list.getFillMode(), argument = list.getFillArgument();
    // Mode 0 lights the bank button named by the argument and mode 1 the category button;
    // dontSendNotification keeps the lighting from triggering the buttons' listeners.
    for (int b = 0; b < 4; ++b)
        bankButtons[(size_t)b]->getTextButton()->setToggleState(mode == 0 && argument == b,
                                                                juce::dontSendNotification);
    for (int n = 0; n < numCategoryButtons; ++n)
        categoryButtons[(size_t)n]->getTextButton()->setToggleState(mode == 1 && argument == n,
                                                                    juce::dontSendNotification);
}

void BankComp::refill()
{
    const bool hadSelection = list.selectedRow >= 0;
    // Selection and scroll are read before the refill and restored after it; the row is looked up
    // again by bank and slot because its position in the new listing may differ.
    const int bank = list.selectedBank, slot = list.selectedSlot, scroll = list.getScrollValue();
    list.fill(list.getFillMode(), list.getFillArgument());
    list.setScrollValue(scroll);
    if (hadSelection)
        list.selectRow(list.findRow(bank, slot), false);
}

void BankComp::showProgram(int bank, int slot, int category, const juce::String& name)
{
    categoryText = categories::name(category);
    display.show(bank, slot, category, name, categoryText);
    // Only the strip where paint writes the category line is redrawn.
    repaint(80, 282, 220, 16);
}

void BankComp::report(int code)
{
    // The code is stored before the message so the listener can read it through lastCommand();
    // change messages arrive later and are merged, so the listener sees only the latest code.
    commandCode = code;
    sendChangeMessage();
}

void BankComp::stsbutChanged(StsBut& button)
{
    // The command ids collide (BANK A, OK and every category button carry 0): buttons are told
    // apart by object.
    for (int b = 0; b < 4; ++b)
        if (&button == bankButtons[(size_t)b].get())
        {
            list.fill(0, b);
            showListChosen();
            report(bankChosen);
            return;
        }
    for (int n = 0; n < numCategoryButtons; ++n)
        if (&button == categoryButtons[(size_t)n].get())
        {
            list.fill(1, n);
            showListChosen();
            return;
        }
    if (&button == &file)
        report(fileMenuWanted);
    else if (&button == &midi)
        report(midiMenuWanted);
    else if (&button == &presets)
        report(presetsWanted);
}

void BankComp::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    // Only the Use Loaded Data switch is listened to here.
    if (source == &useLoaded)
        report(useLoadedDataFlipped);
}

void BankComp::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xff00002f));
    // A dark blue band, then a translucent black wash over the whole page, both under the rounded
    // inner panel.
    g.fillRect(0, 0, innerWidth + 20, getHeight());
    g.fillAll(juce::Colour(0x55000000));
    const auto inner = juce::Rectangle<int>(margin, top, innerWidth, innerHeight).toFloat();
    g.setColour(juce::Colour(0xff212326));
    g.fillRoundedRectangle(inner, 10.0f);
    g.setColour(juce::Colour(0xffe4e4e4));
    g.drawRoundedRectangle(inner, 10.0f, 2.0f);

    g.setOpacity(1.0f);
    g.drawImage(swoosh, 20, 50, 283, 224, 0, 0, swoosh.getWidth(), swoosh.getHeight());
    g.drawImage(makerLogo, 100, 140, 137, 40, 0, 0, makerLogo.getWidth(), makerLogo.getHeight());
    g.drawImage(instrumentLogo, 167, 185, 167, 65, 0, 0, instrumentLogo.getWidth(),
                instrumentLogo.getHeight());

    // The current program's category, under the picture.
    g.setColour(juce::Colour(0xffc8c8c8));
    g.setFont(juce::Font("Arial", 13.0f, juce::Font::plain));
    g.drawText("Category: " + categoryText, 80, 282, 220, 16, juce::Justification::centredLeft, true);
}
} // namespace zentak
