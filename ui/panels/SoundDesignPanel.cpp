// The sound-design overlay: its controls, the search over every program B may be, and the calls it
// makes on the controller state. Message thread only.
#include "SoundDesignPanel.h"

#include "ui/widgets/PanelLook.h"

#include "library/FactorySets.h"
#include "sounddata/SoundRecords.h"

namespace zentak
{
namespace
{
const juce::Colour boxColour = panellook::box, frameColour = panellook::frame, accent = panellook::accent,
                   textColour = panellook::text;
// margin insets the left column and the Close button; columnX is the right column's offset from
// the box's left edge. The right column is therefore boxWidth - columnX - margin = 780 - 404 - 16
// = 360 pixels wide.
constexpr int margin = 16, columnX = 404, rowH = 24;

// Formats a bank index and a zero-based slot as a list place. For example, bank 1 and slot 16 give
// "B:017".
juce::String slotPlace(int bank, int slot)
{
    return juce::String::charToString((juce::juce_wchar)('A' + bank)) + ":" +
           juce::String(slot + 1).paddedLeft('0', 3);
}
} // namespace

SoundDesignPanel::SoundDesignPanel(MidiCntrState& state) : controller(state), look(panellook::make())
{
    // Child controls take this look unless they set their own. The destructor clears it before the
    // owned look member is destroyed.
    setLookAndFeel(look.get());
    // Together with the empty mouseDown, this keeps clicks on the dimmed area from reaching the
    // components under the overlay.
    setInterceptsMouseClicks(true, true);

    addAndMakeVisible(close);
    // The panel never closes itself; it only broadcasts, and the listener decides what closing
    // means.
    close.onClick = [this] { sendChangeMessage(); };

    // In the order of the signal path, down each column.
    groupIds = {"Grp_Osc",   "Grp_Osc3_4_Mods", "Grp_Noise", "Grp_Ext_In",   "Grp_LowPassFlt", "Grp_HP_Flt",
                "Grp_Amp",   "Grp_Env3",        "Grp_LFO",   "Grp_Mod",      "Grp_Contr",      "Grp_Seq",
                "Grp_Delay", "Grp_Feedb",       "Grp_Dist",  "Grp_Out_Hack", "Grp_Out",        "Grp_KeyMode"};
    // Any group the editor knows that is missing from the fixed order is appended after it, and
    // duplicates are skipped, so each group gets one toggle.
    for (const auto& g : editing::groupNames())
        groupIds.addIfNotAlreadyThere(g);
    for (const auto& g : groupIds)
    {
        auto b = std::make_unique<juce::ToggleButton>(editing::groupTitle(g));
        // Randomize Groups is enabled only while at least one group toggle is on.
        b->onClick = [this] { randomizeGroups.setEnabled(!chosenGroups().isEmpty()); };
        addAndMakeVisible(*b);
        groupButtons.push_back(std::move(b));
    }
    addAndMakeVisible(randomizeProgram);
    // An empty group list asks the controller to randomize the whole program.
    randomizeProgram.onClick = [this] { controller.randomizeSound({}); };
    addAndMakeVisible(randomizeGroups);
    randomizeGroups.setEnabled(false);
    randomizeGroups.onClick = [this] { controller.randomizeSound(chosenGroups()); };

    amount.setRange(0.0, 100.0, 1.0);
    amount.setValue(20.0, juce::dontSendNotification);
    amount.setTextValueSuffix(" %");
    amount.setTextBoxStyle(juce::Slider::TextBoxRight, false, 56, 20);
    addAndMakeVisible(amount);
    addAndMakeVisible(mutate);
    // The 0 to 100 percent slider is passed as a fraction: the default 20 % becomes 0.2.
    mutate.onClick = [this] { controller.mutateSound(amount.getValue() / 100.0); };

    for (auto* l : {&aLabel, &bLabel})
    {
        l->setColour(juce::Label::textColourId, textColour);
        addAndMakeVisible(*l);
    }
    morph.setRange(0.0, 100.0, 1.0);
    morph.setTextValueSuffix(" %");
    morph.setTextBoxStyle(juce::Slider::TextBoxRight, false, 56, 20);
    morph.setEnabled(false);
    // The drag flag lets morphMoved tell a drag, which ends as one step in onDragEnd, from a
    // single click or key step.
    morph.onDragStart = [this] { morphDragging = true; };
    morph.onValueChange = [this] { morphMoved(); };
    morph.onDragEnd = [this]
    {
        morphDragging = false;
        morphEnded();
    };
    addAndMakeVisible(morph);

    search.setTextToShowWhenEmpty("Search programs for B", frameColour.brighter());
    // Every keystroke filters the list again and clears its selection.
    search.onTextChange = [this] { filterSources(); };
    addAndMakeVisible(search);
    list.setRowHeight(18);
    list.setColour(juce::ListBox::backgroundColourId, juce::Colour(0xff000010));
    list.setColour(juce::ListBox::outlineColourId, frameColour);
    list.setOutlineThickness(1);
    addAndMakeVisible(list);

    addAndMakeVisible(breed);
    breed.onClick = [this]
    {
        // Any audition or tick refers to the children being replaced, so the audition index is
        // reset and the view redrawn.
        controller.startBreeding();
        auditioned = -1;
        refresh();
    };
    addAndMakeVisible(breedWithB);
    breedWithB.setEnabled(false);
    breedWithB.onClick = [this]
    {
        // For bChosen of -1 sourceRecord would give an empty block, but refresh keeps this button
        // disabled until a B is chosen.
        controller.startBreeding(sourceRecord(bChosen));
        auditioned = -1;
        refresh();
    };
    for (int i = 0; i < numChildren; ++i)
    {
        children[(size_t)i] = std::make_unique<juce::TextButton>();
        children[(size_t)i]->setClickingTogglesState(false);
        children[(size_t)i]->onClick = [this, i]
        {
            // The audition index moves only when the controller accepts the child; refresh then
            // highlights that child's button.
            if (controller.auditionChild(i))
                auditioned = i;
            refresh();
        };
        addAndMakeVisible(*children[(size_t)i]);
        keeps[(size_t)i] = std::make_unique<juce::ToggleButton>("Keep");
        keeps[(size_t)i]->onClick = [this] { refresh(); };
        addAndMakeVisible(*keeps[(size_t)i]);
    }
    addAndMakeVisible(nextGeneration);
    nextGeneration.onClick = [this]
    {
        // The indexes of the ticked children become the parents of the next generation.
        std::vector<int> keep;
        for (int i = 0; i < numChildren; ++i)
            if (keeps[(size_t)i]->getToggleState())
                keep.push_back(i);
        // Only on success are the ticks cleared and the audition reset; on failure the user's
        // ticks stay for another try.
        if (controller.breedNext(keep))
        {
            auditioned = -1;
            for (auto& k : keeps)
                k->setToggleState(false, juce::dontSendNotification);
        }
        refresh();
    };
    addAndMakeVisible(generations);
    generations.setTextWhenNothingSelected("No generation yet");
    generations.onChange = [this]
    {
        const int number = generations.getSelectedId();
        // Id 0 means nothing is selected. Picking the generation already current does nothing, so
        // it is not revisited.
        if (number > 0 && number != controller.breeding().currentNumber() &&
            controller.revisitGeneration(number))
        {
            auditioned = -1;
            for (auto& k : keeps)
                k->setToggleState(false, juce::dontSendNotification);
            refresh();
        }
    };

    collectSources();
    filterSources();
    refresh();
}

SoundDesignPanel::~SoundDesignPanel()
{
    // Deleted later than it closes, perhaps after the state: the destructor touches nothing outside.
    setLookAndFeel(nullptr);
}

void SoundDesignPanel::closing()
{
    // The morph is finished with B's place, or with an empty string when no B is chosen.
    controller.finishMorph(chosenB()); // a slider still held when the panel closes is a step of its own
}

// Sources ----------------------------------------------------------------------------------------

void SoundDesignPanel::collectSources()
{
    // Library banks come first, in bank then slot order. A bank the controller returns as null
    // adds no entries.
    for (int b = 0; b < 4; ++b)
        if (auto* bank = controller.programBank(b))
            for (int s = 0; s < Bank_Program::numSlots; ++s)
                sources.push_back({slotPlace(b, s), bank->slotName(s).trimEnd(), 0, b, s});
    for (int set = 1; set <= factory::numSets; ++set)
        for (int b = 0; b < 4; ++b)
        {
            // Factory banks are stored set-major: set 2, bank 1 lands at (2 - 1) * 4 + 1 = 5. They
            // are loaded once and live as long as the panel.
            auto& bank = factoryBanks[(size_t)((set - 1) * 4 + b)];
            bank = std::make_unique<Bank_Program>("F" + juce::String(set));
            bank->loadFactory(set, b);
            for (int s = 0; s < Bank_Program::numSlots; ++s)
                sources.push_back({"F" + juce::String(set) + " " + slotPlace(b, s),
                                   bank->slotName(s).trimEnd(), set, b, s});
        }
}

void SoundDesignPanel::refreshNames()
{
    // Only library entries are renamed, because factory names cannot change while the panel is
    // open.
    for (auto& s : sources)
        if (s.set == 0)
            if (auto* bank = controller.programBank(s.bank))
                s.name = bank->slotName(s.slot).trimEnd();
    // Refiltering deselects the rows, which reports row -1; chooseB ignores that, so B stays
    // chosen.
    filterSources();
    refresh();
}

void SoundDesignPanel::filterSources()
{
    // An empty search shows every source. Otherwise it matches name or place without regard to
    // case, so "F2" finds every slot of factory set 2.
    const auto text = search.getText().trim();
    shown.clear();
    for (int i = 0; i < (int)sources.size(); ++i)
        if (text.isEmpty() || sources[(size_t)i].name.containsIgnoreCase(text) ||
            sources[(size_t)i].place.containsIgnoreCase(text))
            shown.push_back(i);
    list.updateContent();
    list.deselectAllRows();
    list.repaint();
}

juce::MemoryBlock SoundDesignPanel::sourceRecord(int index) const
{
    // An index out of range, including -1 when no B is chosen, gives an empty block.
    if (index < 0 || index >= (int)sources.size())
        return {};
    const auto& s = sources[(size_t)index];
    if (s.set == 0)
    {
        auto* bank = controller.programBank(s.bank);
        return bank != nullptr ? bank->getSlot(s.slot) : juce::MemoryBlock();
    }
    return factoryBanks[(size_t)((s.set - 1) * 4 + s.bank)]->getSlot(s.slot);
}

void SoundDesignPanel::chooseB(int row)
{
    if (row < 0 || row >= (int)shown.size())
        return;
    // The old morph is finished before B changes. The slider is reset without notification, so
    // nothing moves toward the new B until the user moves it.
    controller.finishMorph(chosenB()); // a morph toward the earlier B ends here
    bChosen = shown[(size_t)row];
    morph.setValue(0.0, juce::dontSendNotification);
    refresh();
}

void SoundDesignPanel::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= (int)shown.size())
        return;
    // List rows index into shown, which holds indexes into sources.
    const auto& s = sources[(size_t)shown[(size_t)row]];
    if (selected)
        g.fillAll(juce::Colour(0xff5a4a2a));
    g.setFont(juce::Font(13.0f));
    g.setColour(accent);
    // The place sits in a fixed 76-pixel column and the name fills the rest of the row.
    g.drawText(s.place, 6, 0, 76, height, juce::Justification::centredLeft);
    g.setColour(textColour);
    g.drawText(s.name, 86, 0, width - 90, height, juce::Justification::centredLeft);
}

void SoundDesignPanel::selectedRowsChanged(int lastRowSelected)
{
    chooseB(lastRowSelected);
}

// Morph ------------------------------------------------------------------------------------------

void SoundDesignPanel::morphMoved()
{
    // The record is read again on each move, so a library slot stored meanwhile is used. Without a
    // readable B the move is ignored.
    const auto b = sourceRecord(bChosen);
    if (b.getSize() == 0)
        return;
    // The slider's 0 to 100 is passed as a fraction, so 35 % becomes 0.35.
    controller.morphTo(b, morph.getValue() / 100.0);
    if (!morphDragging)
        morphEnded(); // a step from the keyboard or a click on the track is a morph of its own
}

void SoundDesignPanel::morphEnded()
{
    controller.finishMorph(chosenB());
}

// Breeding and the rest --------------------------------------------------------------------------

juce::StringArray SoundDesignPanel::chosenGroups() const
{
    // The buttons were created in groupIds order, so index i names the same group in both.
    juce::StringArray chosen;
    for (size_t i = 0; i < groupButtons.size(); ++i)
        if (groupButtons[i]->getToggleState())
            chosen.add(groupIds[(int)i]);
    return chosen;
}

juce::String SoundDesignPanel::recordName(const juce::MemoryBlock& record) const
{
    // A record shorter than a program has no name to decode and shows an empty one.
    if (record.getSize() < (size_t)records::programSize)
        return {};
    return records::decodeName(static_cast<const std::uint8_t*>(record.getData()) + records::nameOffset)
        .trimEnd();
}

void SoundDesignPanel::refresh()
{
    const auto& reference = controller.referenceRecord();
    // An empty reference record means nothing is stored, so A is described as the current sound.
    aLabel.setText("A:  " + (reference.getSize() > 0 ? recordName(reference) + "  (the stored program)"
                                                     : juce::String("the sound as it is")),
                   juce::dontSendNotification);
    bLabel.setText(bChosen >= 0
                       ? "B:  " + sources[(size_t)bChosen].place + "  " + sources[(size_t)bChosen].name
                       : juce::String("B:  choose a program in the list"),
                   juce::dontSendNotification);
    morph.setEnabled(bChosen >= 0);
    breedWithB.setEnabled(bChosen >= 0);

    const auto& breeding = controller.breeding();
    const int count = breeding.generationCount();
    bool anyKept = false;
    for (int i = 0; i < numChildren; ++i)
    {
        auto& b = *children[(size_t)i];
        // A child button is live only when a generation exists and holds that index; the rest stay
        // disabled and are labelled "Child".
        const bool has = count > 0 && i < (int)breeding.currentGeneration().children.size();
        b.setEnabled(has);
        keeps[(size_t)i]->setEnabled(has);
        const juce::String name =
            has ? recordName(breeding.currentGeneration().children[(size_t)i]) : juce::String("Child");
        // Each label is followed by a separator and the child's 1-based number.
        b.setButtonText(name + juce::String(juce::CharPointer_UTF8(" \xc2\xb7")) + juce::String(i + 1));
        b.setToggleState(has && i == auditioned, juce::dontSendNotification);
        // Only ticks on enabled children count, so a tick left on a missing child cannot enable
        // Next Generation.
        anyKept = anyKept || (has && keeps[(size_t)i]->getToggleState());
    }
    nextGeneration.setEnabled(anyKept);
    // The list is rebuilt on every refresh with ids equal to generation numbers 1 to count, so the
    // current number selects its own entry without firing onChange.
    generations.clear(juce::dontSendNotification);
    for (int n = 1; n <= count; ++n)
        generations.addItem("Generation " + juce::String(n), n);
    if (count > 0)
        generations.setSelectedId(breeding.currentNumber(), juce::dontSendNotification);
    generations.setEnabled(count > 0);
}

// Layout and drawing -----------------------------------------------------------------------------

void SoundDesignPanel::layout(int width, int height)
{
    // The box is centred, and its corner is clamped to 0 when the area is smaller than the box.
    box = {juce::jmax(0, (width - boxWidth) / 2), juce::jmax(0, (height - boxHeight) / 2), boxWidth,
           boxHeight};
    const int x = box.getX() + margin, y = box.getY(), rx = box.getX() + columnX;
    close.setBounds(box.getRight() - margin - 80, y + 10, 80, rowH);

    // Left: randomize, mutate, morph.
    for (size_t i = 0; i < groupButtons.size(); ++i)
        groupButtons[i]->setBounds(x + (int)(i / 6) * 124, y + 62 + (int)(i % 6) * 22, 122, 22);
    // Six toggles fill each column, so 18 groups make 3 columns of (18 + 2) / 3 = 6 rows, and the
    // groups end 132 pixels below y + 62. paint repeats this formula for its headings.
    const int groupsBottom = y + 62 + (int)((groupButtons.size() + 2) / 3) * 22;
    randomizeProgram.setBounds(x, groupsBottom + 6, 180, rowH);
    randomizeGroups.setBounds(x + 188, groupsBottom + 6, 180, rowH);
    const int mutateY = groupsBottom + 62;
    amount.setBounds(x, mutateY, 270, rowH);
    mutate.setBounds(x + 278, mutateY, 90, rowH);
    const int morphY = mutateY + 58;
    aLabel.setBounds(x, morphY, 368, 20);
    bLabel.setBounds(x, morphY + 22, 368, 20);
    morph.setBounds(x, morphY + 48, 368, rowH);

    // Right: the programs B may be, and breeding.
    search.setBounds(rx, y + 62, boxWidth - columnX - margin, rowH);
    list.setBounds(rx, y + 90, boxWidth - columnX - margin, 126);
    const int breedY = y + 250;
    breed.setBounds(rx, breedY, 176, rowH);
    breedWithB.setBounds(rx + 184, breedY, 176, rowH);
    for (int i = 0; i < numChildren; ++i)
    {
        // Children lie in two columns of four rows 30 pixels apart: child 5 gets column 1 and row
        // 2, at rx + 184 and breedY + 92.
        const int cx = rx + (i % 2) * 184, cy = breedY + 32 + (i / 2) * 30;
        children[(size_t)i]->setBounds(cx, cy, 118, rowH);
        keeps[(size_t)i]->setBounds(cx + 120, cy, 58, rowH);
    }
    // Below the fourth row of children: breedY + 32 + 120 + 6.
    const int lastY = breedY + 32 + 4 * 30 + 6;
    nextGeneration.setBounds(rx, lastY, 176, rowH);
    generations.setBounds(rx + 184, lastY, 176, rowH);
}

void SoundDesignPanel::paint(juce::Graphics& g)
{
    // A translucent fill dims whatever lies under the overlay around the box.
    g.fillAll(juce::Colour(0xa0000000));
    g.setColour(boxColour);
    g.fillRect(box);
    g.setColour(frameColour);
    g.drawRect(box, 1);

    const int x = box.getX() + margin, y = box.getY(), rx = box.getX() + columnX;
    g.setColour(textColour);
    g.setFont(juce::Font(20.0f, juce::Font::bold));
    g.drawText("SOUND DESIGN", x, y + 8, 300, 28, juce::Justification::centredLeft);
    g.setFont(juce::Font(13.0f));
    g.setColour(textColour.withAlpha(0.7f));
    g.drawText("Every result is one step: Undo takes it back. Locked controls keep their values.", x + 190,
               y + 10, boxWidth - 2 * margin - 280, 24, juce::Justification::centredLeft);

    g.setFont(juce::Font(14.0f, juce::Font::bold));
    g.setColour(accent);
    // This must match layout's groupsBottom, or the MUTATE and MORPH headings drift from their
    // controls.
    const int groupsBottom = y + 62 + (int)((groupButtons.size() + 2) / 3) * 22;
    g.drawText("RANDOMIZE", x, y + 40, 200, 20, juce::Justification::centredLeft);
    g.drawText("MUTATE", x, groupsBottom + 38, 200, 20, juce::Justification::centredLeft);
    g.drawText("MORPH", x, groupsBottom + 96, 200, 20, juce::Justification::centredLeft);
    g.drawText("B", rx, y + 40, 200, 20, juce::Justification::centredLeft);
    g.drawText("BREED", rx, y + 226, 200, 20, juce::Justification::centredLeft);
    g.setColour(frameColour);
    // The separator runs 12 pixels left of the right column, from below the headings to 12 pixels
    // above the box's bottom.
    g.drawVerticalLine(rx - 12, (float)y + 44.0f, (float)box.getBottom() - 12.0f);
}
} // namespace zentak
