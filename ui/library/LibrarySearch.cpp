// The browser's search and duplicates panel. Message thread only.
#include "LibrarySearch.h"

#include "sounddata/ProgramCategories.h"
#include "sounddata/SoundRecords.h"
#include "ui/widgets/LCD_Comp.h"
#include "ui/widgets/PanelLook.h"

namespace zentak
{
namespace
{
constexpr int rowH = 24;
}

LibrarySearch::LibrarySearch(MidiCntrState& state) : controller(state), look(panellook::make())
{
    setLookAndFeel(look.get());
    field.setTextToShowWhenEmpty("Search by name", panellook::text.withAlpha(0.5f));
    field.onTextChange = [this] { search(field.getText()); };
    addAndMakeVisible(field);

    category.addItem("Any category", 1);
    for (int c = 0; c < categories::count; ++c)
        category.addItem(c == 0 ? juce::String("Not assigned") : juce::String(categories::name(c)), c + 2);
    category.setSelectedId(1, juce::dontSendNotification);
    category.onChange = [this] { search(field.getText()); };
    addAndMakeVisible(category);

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
    showingDuplicates = false;
    clear.setEnabled(false);
    const auto found = programs.search(text, category.getSelectedId() - 2);
    showRows(found,
             juce::String((int)found.size()) + " of " + juce::String((int)programs.size()) + " programs");
}

void LibrarySearch::findDuplicates(int withinParams)
{
    // Banks A–D only: the first 512 programs of the index.
    std::vector<const std::uint8_t*> params;
    for (size_t i = 0; i < programs.size() && programs.at(i).source == 0; ++i)
        params.push_back(programs.at(i).params.data());
    groups = librarian::findDuplicates(params, withinParams);
    headings.clear();
    std::vector<int> rows;
    int extra = 0;
    for (size_t g = 0; g < groups.size(); ++g)
    {
        headings.push_back("Group " + juce::String((int)g + 1) + ": " +
                           (groups[g].maxDistance == 0
                                ? juce::String("same sound")
                                : "up to " + juce::String(groups[g].maxDistance) + " parameters apart"));
        rows.push_back(-1 - (int)g);
        rows.insert(rows.end(), groups[g].members.begin(), groups[g].members.end());
        extra += (int)groups[g].members.size() - 1;
    }
    showingDuplicates = true;
    clear.setEnabled(extra > 0);
    showRows(rows, groups.empty() ? juce::String("No duplicates in banks A-D")
                                  : juce::String((int)groups.size()) +
                                        " groups; clearing keeps the first of each and frees " +
                                        juce::String(extra) + " slots");
}

void LibrarySearch::clearDuplicates()
{
    std::vector<libraryhistory::Place> places;
    for (const auto& g : groups)
        for (size_t m = 1; m < g.members.size(); ++m)
        {
            const auto& p = programs.at((size_t)g.members[m]);
            places.push_back({p.bank, p.slot});
        }
    if (controller.clearLibrarySlots(places, "Clear " + juce::String((int)places.size()) + " Duplicates"))
        controller.addNotice("Cleared " + juce::String((int)places.size()) +
                             " duplicates to the initial program; Undo in the FILE menu brings them back.");
}

void LibrarySearch::showRows(std::vector<int> rows, const juce::String& summary)
{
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
    return librarian::placeText(p) + "  " + p.name.trimEnd() + "  " + categories::name(p.category);
}

void LibrarySearch::clickRow(int row, bool doubleClick)
{
    if (row < 0 || row >= (int)shown.size() || shown[(size_t)row] < 0)
        return;
    const auto& p = programs.at((size_t)shown[(size_t)row]);
    juce::MemoryBlock record(208, true);
    std::memcpy(record.getData(), p.params.data(), p.params.size());
    records::encodeName(p.name, static_cast<std::uint8_t*>(record.getData()) + records::nameOffset);
    if (doubleClick)
    {
        if (!targetSlot)
            return;
        const auto to = targetSlot();
        if (p.source == 0)
            controller.moveProgramsInLibrary({{p.bank, p.slot}}, to, true);
        else
            controller.putProgramInLibrary(to, record,
                                           "Copy " + librarian::placeText(p) + " to " +
                                               LCD_Comp::slotLabel(to.bank, to.slot));
        return;
    }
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
    g.setFont(juce::Font(13.0f, i < 0 ? juce::Font::bold : juce::Font::plain));
    if (i < 0)
    {
        g.setColour(panellook::accent);
        g.drawText(headings[(size_t)(-1 - i)], 4, 0, width - 8, height, juce::Justification::centredLeft);
        return;
    }
    const auto& p = programs.at((size_t)i);
    g.setColour(panellook::accent);
    g.drawText(librarian::placeText(p), 4, 0, 70, height, juce::Justification::centredLeft);
    g.setColour(panellook::text);
    g.drawText(p.name.trimEnd(), 76, 0, width - 190, height, juce::Justification::centredLeft);
    g.setColour(panellook::text.withAlpha(0.6f));
    g.drawText(categories::name(p.category), width - 110, 0, 106, height, juce::Justification::centredRight);
}

void LibrarySearch::listBoxItemClicked(int row, const juce::MouseEvent&)
{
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
