// LibrarySearch: the bank browser's right-hand panel: a search over the names (and optionally the
// category) of banks A–D and the three factory sets that filters while the user types, and the groups
// of duplicate and near-duplicate sounds in banks A–D. In each group the user marks the program to keep
// (the first until then) and clears the others of one group at a time. A click on a found program
// chooses it (and its group); a double-click copies it into the browser's selected slot. Everything
// goes through the controller state's calls. Message thread only.
#pragma once

#include "library/Librarian.h"
#include "synthlink/MidiCntrState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace zentak
{
class LibrarySearch : public juce::Component, private juce::ListBoxModel
{
public:
    explicit LibrarySearch(MidiCntrState& state);
    ~LibrarySearch() override;

    /** The banks changed: the index is built again and the list shown again. */
    void refresh();
    /** Shows the programs whose name holds text (and of the chosen category). */
    void search(const juce::String& text);
    /** Lists the duplicate groups of banks A–D, sounds within `within` parameters of each other. The
        programs marked to keep stay marked where they are still in a group. */
    void findDuplicates(int within);
    /** Marks the program of a group's row as the one to keep, and chooses its group. */
    void keepRow(int row);
    /** The group chosen (0-based; -1 when none is listed), the one Clear Duplicates acts on. */
    int chosenGroup() const { return chosen; }
    /** Clears every member of the chosen group but the one kept to the initial program (one step). */
    void clearDuplicates();

    /** A click on a program of the library (bank, slot), or of a factory set (its record and place). */
    std::function<void(int bank, int slot)> onChooseLibrary;
    std::function<void(const juce::MemoryBlock& record, const juce::String& label)> onChooseRecord;
    /** The slot a double-click copies into: the browser's selected one. */
    std::function<libraryhistory::Place()> targetSlot;

    /** The rows listed: indices into the index, or -1 for a group's heading. */
    const std::vector<int>& rows() const { return shown; }
    juce::String rowText(int row) const;
    void clickRow(int row, bool doubleClick);
    const librarian::SearchIndex& index() const { return programs; }
    juce::TextEditor& searchField() { return field; }
    juce::TextButton& duplicatesButton() { return duplicates; }
    juce::TextButton& clearButton() { return clear; }

    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    int getNumRows() override { return (int)shown.size(); }
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override;
    void showRows(std::vector<int> rows, const juce::String& summary);
    /** The group a row belongs to (heading or member), or -1. */
    int groupOfRow(int row) const;
    /** Headings, the button and the summary after a change of the kept programs or the chosen group. */
    void showGroups();
    std::vector<const std::uint8_t*> libraryParams() const;

    MidiCntrState& controller;
    std::unique_ptr<juce::LookAndFeel_V4> look;
    librarian::SearchIndex programs;
    std::vector<int> shown;
    std::vector<librarian::DuplicateGroup> groups; // when the list shows duplicates
    std::vector<int> kept;                         // per group: the member kept (an index)
    std::vector<juce::String> headings;            // one per group
    std::vector<libraryhistory::Place> keptPlaces; // the user's marks, kept across refreshes
    libraryhistory::Place chosenPlace{-1, -1};     // a member of the chosen group
    int chosen = -1;
    bool showingDuplicates = false;

    juce::TextEditor field;
    juce::ComboBox category, within;
    juce::TextButton duplicates{"Find Duplicates"}, clear{"Clear Duplicates"};
    juce::ListBox list;
    juce::Label summaryLabel;
};
} // namespace zentak
