// ImportPreview: the import's preview over the bank browser: every program found in a file or folder
// with its category, where it came from, its warnings and the program of banks A-D that holds the same
// sound, and below them the files left out and the warnings about whole files; ticks choose what to take, a bank and a start (a slot, or the first free slots) choose where,
// and the line below says which slots will be filled and which replaced. Nothing changes before Import,
// which makes the plan again and hands it to its owner as one step only when it does what was shown.
// Message thread only.
#pragma once

#include "library/ImportPlan.h"
#include "synthlink/MidiCntrState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace zentak
{
class ImportPreview : public juce::Component, private juce::ListBoxModel
{
public:
    ImportPreview(MidiCntrState& state, importplan::Found found, const juce::String& what, int bank);
    ~ImportPreview() override;

    /** Import: the places and records to put, and the step's label. */
    std::function<void(const importplan::Placement& plan, const juce::String& label)> onImport;
    std::function<void()> onCancel;

    /** Ticks or unticks one candidate, every candidate, or those that are duplicates. */
    void setTicked(int row, bool ticked);
    void tickAll(bool ticked);
    void untickDuplicates();
    /** The target: bank 0..3 and start slot 0..127, or -1 for the first free slots. */
    void setTarget(int bank, int startSlot);
    /** Where the ticked programs land, as the preview shows it. */
    const importplan::Placement& placement() const { return plan; }
    const std::vector<importplan::Candidate>& candidates() const { return found.candidates; }
    juce::String summaryText() const { return summary.getText(); }
    /** The files left out and the warnings about whole files, one a line. */
    juce::String notesText() const { return notes.getText(); }
    juce::String rowText(int row) const;
    /** Makes the plan again from the banks as they are; hands it to onImport when it fills and replaces
        the slots shown, otherwise shows the new plan and says the banks changed. */
    void pressImport();

    juce::TextButton& importButton() { return import; }
    juce::TextButton& cancelButton() { return cancel; }
    juce::ComboBox& bankChoice() { return bankBox; }
    juce::ComboBox& startChoice() { return startBox; }
    juce::ListBox& listBox() { return list; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    int getNumRows() override { return (int)found.candidates.size(); }
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent& e) override;
    void update();
    importplan::Placement placeNow() const;

    MidiCntrState& controller;
    std::unique_ptr<juce::LookAndFeel_V4> look;
    importplan::Found found;
    importplan::Placement plan;
    juce::String title;
    juce::ListBox list;
    juce::Label summary;
    juce::TextEditor notes;
    juce::ComboBox bankBox, startBox;
    juce::TextButton all{"Tick All"}, none{"Tick None"}, duplicates{"Untick Duplicates"};
    juce::TextButton import{"Import"}, cancel{"Cancel"};
};
} // namespace zentak
