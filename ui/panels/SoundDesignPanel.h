// SoundDesignPanel: the overlay of the sound-design tools: randomize the program or chosen groups,
// mutate by an amount, morph from the stored program to any program of the banks or the factory sets
// (found with a search) while the instrument follows the slider, and breed children over generations.
// Everything goes through the controller state's calls; each result is one step of the edit history.
// Created when opened and destroyed when closed; broadcasts a change when it wants to close. Message
// thread only.
#pragma once

#include "synthlink/MidiCntrState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace zentak
{
class SoundDesignPanel : public juce::Component, public juce::ChangeBroadcaster, private juce::ListBoxModel
{
public:
    static constexpr int boxWidth = 780, boxHeight = 468;
    static constexpr int neededWidth = boxWidth + 20, neededHeight = boxHeight + 20;
    static constexpr int numChildren = 8;

    explicit SoundDesignPanel(MidiCntrState& state);
    ~SoundDesignPanel() override;

    /** Centres the box in an area of width x height. */
    void layout(int width, int height);
    /** The names of banks A–D as they are now (programs stored or received while the panel is open). */
    void refreshNames();
    /** The panel is about to close: a morph still going on becomes its step. */
    void closing();
    /** Shows the state as it is now: the stored program A, the generations and their children. */
    void refresh();

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent&) override {} // clicks meant for what lies under stay here

    /** One program B may be: a slot of banks A–D or of a factory set. */
    struct Source
    {
        juce::String place; // "B:017", "F1 A:017"
        juce::String name;
        int set; // 0: the library; 1..3: a factory set
        int bank, slot;
    };
    /** The programs the search shows, in order. */
    const std::vector<int>& shownSources() const { return shown; }
    const std::vector<Source>& allSources() const { return sources; }
    /** Chooses the program at row of the search's list as B. */
    void chooseB(int row);
    juce::String chosenB() const { return bChosen >= 0 ? sources[(size_t)bChosen].place : juce::String(); }

    // The controls, for the window's tests.
    juce::TextButton& closeButton() { return close; }
    juce::TextButton& randomizeProgramButton() { return randomizeProgram; }
    juce::TextButton& randomizeGroupsButton() { return randomizeGroups; }
    /** The toggle of a group ("Grp_Amp", …); null for a name that is none. */
    juce::ToggleButton* groupToggle(const juce::String& group)
    {
        const int i = groupIds.indexOf(group);
        return i >= 0 ? groupButtons[(size_t)i].get() : nullptr;
    }
    juce::Slider& mutateAmount() { return amount; }
    juce::TextButton& mutateButton() { return mutate; }
    juce::TextEditor& searchField() { return search; }
    juce::ListBox& sourceList() { return list; }
    juce::Slider& morphSlider() { return morph; }
    juce::TextButton& breedButton() { return breed; }
    juce::TextButton& breedWithBButton() { return breedWithB; }
    juce::TextButton& childButton(int i) { return *children[(size_t)i]; }
    juce::ToggleButton& keepToggle(int i) { return *keeps[(size_t)i]; }
    juce::TextButton& nextGenerationButton() { return nextGeneration; }
    juce::ComboBox& generationList() { return generations; }

private:
    int getNumRows() override { return (int)shown.size(); }
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void selectedRowsChanged(int lastRowSelected) override;

    void collectSources();
    void filterSources();
    juce::MemoryBlock sourceRecord(int index) const;
    void morphMoved();
    void morphEnded();
    juce::StringArray chosenGroups() const;
    juce::String recordName(const juce::MemoryBlock& record) const;

    MidiCntrState& controller;
    std::unique_ptr<juce::LookAndFeel_V4> look;
    juce::Rectangle<int> box;
    juce::StringArray groupIds;

    juce::TextButton close{"Close"};
    std::vector<std::unique_ptr<juce::ToggleButton>> groupButtons;
    juce::TextButton randomizeProgram{"Randomize Program"}, randomizeGroups{"Randomize Groups"};
    juce::Slider amount{juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight};
    juce::TextButton mutate{"Mutate"};
    juce::Label aLabel, bLabel;
    juce::Slider morph{juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight};
    juce::TextEditor search;
    juce::ListBox list{"Programs", this};
    juce::TextButton breed{"Breed from This Sound"}, breedWithB{"Breed with B"};
    std::array<std::unique_ptr<juce::TextButton>, numChildren> children;
    std::array<std::unique_ptr<juce::ToggleButton>, numChildren> keeps;
    juce::TextButton nextGeneration{"Next Generation"};
    juce::ComboBox generations;

    std::vector<Source> sources;
    std::vector<int> shown;
    std::array<std::unique_ptr<Bank_Program>, 3 * 4> factoryBanks; // set-major: set * 4 + bank
    int bChosen = -1;
    int auditioned = -1;
    bool morphDragging = false;
};
} // namespace zentak
