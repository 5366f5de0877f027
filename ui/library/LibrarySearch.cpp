// The browser's search and duplicates panel. Message thread only.
#include "LibrarySearch.h"

#include "sounddata/ProgramCategories.h"
#include "sounddata/SoundRecords.h"
#include "ui/widgets/LCD_Comp.h"
#include "ui/widgets/PanelLook.h"

#include <algorithm>

namespace zentak
{
namespace
{
// Height of each control row; resized stacks two control rows, the summary and the list from it.
constexpr int rowH = 24;
// Also the x threshold in listBoxItemClicked: a click left of it on a group row keeps that
// program.
constexpr int keepBoxWidth = 22; // the circle at the left of a group's program that marks the one kept
} // namespace

LibrarySearch::LibrarySearch(MidiCntrState& state) : controller(state), look(panellook::make())
{
    setLookAndFeel(look.get());
    field.setTextToShowWhenEmpty("Search by name", panellook::text.withAlpha(0.5f));
    field.onTextChange = [this] { search(field.getText()); };
    addAndMakeVisible(field);

    // Category c has id c+2 and "Any category" is id 1. search passes id-2, so Any gives -1 and
    // "Not assigned" gives 0.
    category.addItem("Any category", 1);
    for (int c = 0; c < categories::count; ++c)
        category.addItem(c == 0 ? juce::String("Not assigned") : juce::String(categories::name(c)), c + 2);
    category.setSelectedId(1, juce::dontSendNotification);
    category.onChange = [this] { search(field.getText()); };
    addAndMakeVisible(category);

    // Id n+1 means within n parameters; findDuplicates gets id-1, so "Same sound" is 0.
    for (int n = 0; n <= 5; ++n)
        within.addItem(n == 0 ? juce::String("Same sound") : "Within " + juce::String(n), n + 1);
    within.setSelectedId(1, juce::dontSendNotification);
    addAndMakeVisible(within);
    duplicates.onClick = [this] { findDuplicates(within.getSelectedId() - 1); };
    addAndMakeVisible(duplicates);
    clear.onClick = [this] { clearDuplicates(); };
    clear.setEnabled(false);
    addAndMakeVisible(clear);

    list.setModel(this);
    list.setRowHeight(20);
    list.setColour(juce::ListBox::backgroundColourId, juce::Colour(0xff05050f));
    addAndMakeVisible(list);
    summaryLabel.setColour(juce::Label::textColourId, panellook::text.withAlpha(0.8f));
    summaryLabel.setFont(juce::Font(12.0f));
    addAndMakeVisible(summaryLabel);
    refresh();
}

LibrarySearch::~LibrarySearch()
{
    list.setModel(nullptr);
    setLookAndFeel(nullptr);
}

void LibrarySearch::refresh()
{
    // The index is rebuilt from the four banks. The view that was showing is then run again, so
    // its rows point into the new index.
    programs = librarian::SearchIndex::build({controller.programBank(0), controller.programBank(1),
                                              controller.programBank(2), controller.programBank(3)},
                                             true);
    if (showingDuplicates)
        findDuplicates(within.getSelectedId() - 1);
    else
        search(field.getText());
}

void LibrarySearch::search(const juce::String& text)
{
    // A search leaves the duplicates view. No group is chosen, so Clear is disabled until
    // duplicates are found again.
    showingDuplicates = false;
    chosen = -1;
    clear.setButtonText("Clear Duplicates");
    clear.setEnabled(false);
    const auto found = programs.search(text, category.getSelectedId() - 2);
    showRows(found,
             juce::String((int)found.size()) + " of " + juce::String((int)programs.size()) + " programs");
}

std::vector<const std::uint8_t*> LibrarySearch::libraryParams() const
{
    // Banks A–D only: the first 512 programs of the index.
    std::vector<const std::uint8_t*> params;
    // Stops at the first entry whose source is not 0, relying on bank entries coming first.
    // Positions in params therefore equal positions in programs, which the group member indices
    // use.
    for (size_t i = 0; i < programs.size() && programs.at(i).source == 0; ++i)
        params.push_back(programs.at(i).params.data());
    return params;
}

void LibrarySearch::findDuplicates(int withinParams)
{
    groups = librarian::findDuplicates(libraryParams(), withinParams);
    const auto placeOf = [this](int i) -> libraryhistory::Place {
        return {programs.at((size_t)i).bank, programs.at((size_t)i).slot};
    };
    const auto marked = [this](const libraryhistory::Place& p)
    { return std::find(keptPlaces.begin(), keptPlaces.end(), p) != keptPlaces.end(); };
    // kept is rebuilt each time. A group keeps the member whose place is in keptPlaces, otherwise
    // its first member. Places, not indices, carry the mark across rebuilds.
    kept.clear();
    // The first group is chosen by default, but a group holding chosenPlace overrides it (the last
    // such group, if several).
    chosen = groups.empty() ? -1 : 0;
    std::vector<int> rows;
    for (size_t g = 0; g < groups.size(); ++g)
    {
        const auto& members = groups[g].members;
        const auto mark =
            std::find_if(members.begin(), members.end(), [&](int m) { return marked(placeOf(m)); });
        kept.push_back(mark != members.end() ? *mark : members.front());
        if (std::any_of(members.begin(), members.end(), [&](int m) { return placeOf(m) == chosenPlace; }))
            chosen = (int)g;
        // A heading is stored as -1-g (group 0 is -1, group 1 is -2) ahead of its members'
        // indices. Negative entries always mean headings.
        rows.push_back(-1 - (int)g);
        rows.insert(rows.end(), members.begin(), members.end());
    }
    showingDuplicates = true;
    shown = std::move(rows);
    list.deselectAllRows(); // rows of a list made again: a highlight would mark another program
    list.updateContent();
    showGroups();
}

void LibrarySearch::showGroups()
{
    const auto params = libraryParams();
    headings.clear();
    for (size_t g = 0; g < groups.size(); ++g)
    {
        // The spread is measured from the program kept: how far the furthest one cleared is from it.
        const int spread = librarian::spreadFrom(params, groups[g], kept[g]);
        headings.push_back("Group " + juce::String((int)g + 1) + ": " +
                           (spread == 0 ? juce::String("same sound")
                                        : "up to " + juce::String(spread) +
                                              (spread == 1 ? " parameter" : " parameters") + " from " +
                                              librarian::placeText(programs.at((size_t)kept[g]))));
    }
    // Clearing a group frees every member but the kept one: a group of 3 frees 2 slots.
    const int freed = chosen < 0 ? 0 : (int)groups[(size_t)chosen].members.size() - 1;
    clear.setButtonText(chosen < 0 ? juce::String("Clear Duplicates")
                                   : "Clear Group " + juce::String(chosen + 1));
    clear.setEnabled(freed > 0);
    list.repaint();
    summaryLabel.setText(groups.empty() ? juce::String("No duplicates in banks A-D")
                                        : juce::String((int)groups.size()) +
                                              (groups.size() == 1 ? " group" : " groups") +
                                              "; the circle marks the program kept. Clear Group " +
                                              juce::String(chosen + 1) + " frees " +
                                              (freed == 1 ? juce::String("its other slot")
                                                          : "its other " + juce::String(freed) + " slots"),
                         juce::dontSendNotification);
}

int LibrarySearch::groupOfRow(int row) const
{
    if (!showingDuplicates || row < 0 || row >= (int)shown.size())
        return -1;
    // Walks up to the nearest heading. With shown = [-1, 4, 9, -2, 12], row 4 finds -2 at row 3
    // and returns group 1.
    for (int r = row; r >= 0; --r)
        if (shown[(size_t)r] < 0)
            return -1 - shown[(size_t)r];
    return -1;
}

void LibrarySearch::keepRow(int row)
{
    const int g = groupOfRow(row);
    // Heading rows and rows outside the duplicates view are ignored.
    if (g < 0 || shown[(size_t)row] < 0)
        return;
    // One mark per group: the others of the group lose theirs.
    for (int m : groups[(size_t)g].members)
    {
        const libraryhistory::Place p{programs.at((size_t)m).bank, programs.at((size_t)m).slot};
        // Every place of the group is removed first, so the group holds only the new mark.
        keptPlaces.erase(std::remove(keptPlaces.begin(), keptPlaces.end(), p), keptPlaces.end());
    }
    const auto& p = programs.at((size_t)shown[(size_t)row]);
    keptPlaces.push_back({p.bank, p.slot});
    // Setting chosenPlace keeps this group chosen when refresh rebuilds the groups.
    chosenPlace = {p.bank, p.slot};
    kept[(size_t)g] = shown[(size_t)row];
    chosen = g;
    showGroups();
}

void LibrarySearch::clearDuplicates()
{
    // Clearing needs the duplicates view and a chosen group within range.
    if (!showingDuplicates || chosen < 0 || chosen >= (int)groups.size())
        return;
    const auto& keep = programs.at((size_t)kept[(size_t)chosen]);
    std::vector<libraryhistory::Place> places;
    for (int m : groups[(size_t)chosen].members)
        if (m != kept[(size_t)chosen])
            places.push_back({programs.at((size_t)m).bank, programs.at((size_t)m).slot});
    const auto what = juce::String((int)places.size()) + (places.size() == 1 ? " Duplicate" : " Duplicates");
    // The notice appears only when clearLibrarySlots reports success. With two others in the
    // group, the label reads "Clear 2 Duplicates of " plus the kept place.
    if (controller.clearLibrarySlots(places, "Clear " + what + " of " + librarian::placeText(keep)))
        controller.addNotice("Cleared " + what.toLowerCase() + " to the initial program, keeping " +
                             librarian::placeText(keep) + " " + keep.name.trimEnd() +
                             "; Undo in the FILE menu brings them back.");
}

void LibrarySearch::showRows(std::vector<int> rows, const juce::String& summary)
{
    // Search rows are all index entries, so no headings are needed here.
    shown = std::move(rows);
    list.updateContent();
    list.repaint();
    summaryLabel.setText(summary, juce::dontSendNotification);
}

juce::String LibrarySearch::rowText(int row) const
{
    if (row < 0 || row >= (int)shown.size())
        return {};
    const int i = shown[(size_t)row];
    if (i < 0)
        return headings[(size_t)(-1 - i)];
    const auto& p = programs.at((size_t)i);
    const int g = groupOfRow(row);
    // "(kept)" appears only in the duplicates view, where the row belongs to a group.
    return librarian::placeText(p) + "  " + p.name.trimEnd() + "  " + categories::name(p.category) +
           (g >= 0 && kept[(size_t)g] == i ? "  (kept)" : "");
}

void LibrarySearch::clickRow(int row, bool doubleClick)
{
    // Clicking any row of another group, its heading included, chooses that group and moves
    // chosenPlace to its kept program.
    if (const int g = groupOfRow(row); g >= 0 && g != chosen)
    {
        chosen = g;
        const auto& first = programs.at((size_t)kept[(size_t)g]);
        chosenPlace = {first.bank, first.slot};
        showGroups();
    }
    // Headings stop here: only program rows load or copy.
    if (row < 0 || row >= (int)shown.size() || shown[(size_t)row] < 0)
        return;
    const auto& p = programs.at((size_t)shown[(size_t)row]);
    // Builds a zero-filled 208-byte record from the parameters and writes the name at nameOffset.
    // This record serves both the double-click copy and onChooseRecord.
    juce::MemoryBlock record(208, true);
    std::memcpy(record.getData(), p.params.data(), p.params.size());
    records::encodeName(p.name, static_cast<std::uint8_t*>(record.getData()) + records::nameOffset);
    if (doubleClick)
    {
        // Without a targetSlot provider, a double-click does nothing.
        if (!targetSlot)
            return;
        const auto to = targetSlot();
        // Programs already in banks A-D are moved within the library. Programs from other sources
        // are put as a copy of the record, labelled with their place and the target slot.
        if (p.source == 0)
            controller.moveProgramsInLibrary({{p.bank, p.slot}}, to, true);
        else
            controller.putProgramInLibrary(to, record,
                                           "Copy " + librarian::placeText(p) + " to " +
                                               LCD_Comp::slotLabel(to.bank, to.slot));
        return;
    }
    // A single click reports bank programs by place, and others by their record with a "loaded"
    // message.
    if (p.source == 0)
    {
        if (onChooseLibrary)
            onChooseLibrary(p.bank, p.slot);
    }
    else if (onChooseRecord)
        onChooseRecord(record, librarian::placeText(p) + " " + p.name.trimEnd() + " loaded");
}

void LibrarySearch::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= (int)shown.size())
        return;
    if (selected)
        g.fillAll(panellook::highlighted);
    const int i = shown[(size_t)row];
    const int group = groupOfRow(row);
    g.setFont(juce::Font(13.0f, i < 0 ? juce::Font::bold : juce::Font::plain));
    if (i < 0)
    {
        // The chosen group's heading is tinted so Clear's target is visible.
        if (group == chosen)
            g.fillAll(panellook::accent.withAlpha(0.18f));
        g.setColour(panellook::accent);
        g.drawText(headings[(size_t)group], 4, 0, width - 8, height, juce::Justification::centredLeft);
        return;
    }
    const auto& p = programs.at((size_t)i);
    int x = 4;
    // Only group rows get the keep circle; their text then starts at keepBoxWidth.
    if (group >= 0)
    {
        // The circle that marks the program kept: filled for it, open for the others.
        const auto circle = juce::Rectangle<float>(6.0f, (float)(height - 10) / 2.0f, 10.0f, 10.0f);
        g.setColour(panellook::accent);
        if (kept[(size_t)group] == i)
            g.fillEllipse(circle);
        else
            g.drawEllipse(circle, 1.0f);
        x = keepBoxWidth;
    }
    g.setColour(panellook::accent);
    g.drawText(librarian::placeText(p), x, 0, 70, height, juce::Justification::centredLeft);
    g.setColour(panellook::text);
    // The name's width leaves the right-hand strip for the category column.
    g.drawText(p.name.trimEnd(), x + 72, 0, width - 190 - x, height, juce::Justification::centredLeft);
    g.setColour(panellook::text.withAlpha(0.6f));
    g.drawText(categories::name(p.category), width - 110, 0, 106, height, juce::Justification::centredRight);
}

void LibrarySearch::listBoxItemClicked(int row, const juce::MouseEvent& e)
{
    // On a heading, a click inside the circle strip goes to keepRow, which ignores headings. Such
    // a click therefore does not choose the group.
    if (groupOfRow(row) >= 0 && e.x < keepBoxWidth)
        keepRow(row);
    else
        clickRow(row, false);
}

void LibrarySearch::listBoxItemDoubleClicked(int row, const juce::MouseEvent&)
{
    clickRow(row, true);
}

void LibrarySearch::resized()
{
    const int w = getWidth();
    field.setBounds(8, 8, w - 16 - 140, rowH);
    category.setBounds(w - 8 - 132, 8, 132, rowH);
    within.setBounds(8, 8 + rowH + 6, 110, rowH);
    duplicates.setBounds(124, 8 + rowH + 6, 120, rowH);
    clear.setBounds(250, 8 + rowH + 6, juce::jmin(130, w - 258), rowH);
    summaryLabel.setBounds(8, 8 + 2 * (rowH + 6), w - 16, 18);
    // The list starts below two control rows and the summary: 8+2*30+22 = 90. Its height is the
    // rest less 8, clamped to 0 on a short panel.
    list.setBounds(8, 8 + 2 * (rowH + 6) + 22, w - 16,
                   juce::jmax(0, getHeight() - (8 + 2 * (rowH + 6) + 30)));
}

void LibrarySearch::paint(juce::Graphics& g)
{
    g.setColour(panellook::box);
    g.fillRect(getLocalBounds());
    g.setColour(panellook::frame);
    g.drawRect(getLocalBounds(), 1);
}
} // namespace zentak
