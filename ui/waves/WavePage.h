// WavePage: the overlay page of the 32 user wave shapes: their pictures, a large editor where the pen
// draws samples, the shape operations, a harmonics view with bars, a fixed or user shape to copy or mix
// from, one-cycle audio import and export, wave bank files, sending and receiving with a progress box,
// and undo and redo inside the page. Everything reaches the sound through the controller state's calls.
// Created when opened and destroyed when closed; broadcasts a change when OK is pressed. Message thread.
#pragma once

#include "sounddata/WaveShapes.h"
#include "synthlink/MidiCntrState.h"
#include "ui/main/FileSeam.h"
#include "ui/widgets/ProgBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace zentak
{
class WavePage : public juce::Component, public juce::ChangeBroadcaster, private juce::ChangeListener
{
public:
    static constexpr int boxWidth = 960, boxHeight = 500;
    static constexpr int neededWidth = boxWidth + 20, neededHeight = boxHeight + 20;
    static constexpr int harmonicBars = 32;

    explicit WavePage(MidiCntrState& state);
    ~WavePage() override;

    /** Centres the box in an area of width x height. */
    void layout(int width, int height);
    /** The shapes as the wave bank holds them now (a shape received or loaded meanwhile). */
    void refresh();
    /** The wave job's progress and end (CS_WAVE_PROGRESS, CS_WAVE_DONE). */
    void handleWaveCode(int code);

    /** The user shape being edited, 96..127. */
    int chosenShape() const { return chosen; }
    void choose(int n);
    waveshapes::Shape shape(int n) const;

    /** Applies an operation to the chosen shape as one undoable step. */
    void apply(const waveshapes::Shape& result, const juce::String& label);
    bool canUndo() const { return !undoSteps.empty(); }
    bool canRedo() const { return !redoSteps.empty(); }
    void undo() { stepHistory(false); }
    void redo() { stepHistory(true); }

    // Where things are, in the page's own pixels (for tests and the mouse).
    juce::Rectangle<int> thumbnailArea(int n) const;
    juce::Rectangle<int> editorArea() const { return editorBox; }
    juce::Rectangle<int> harmonicsArea() const { return harmonicsBox; }

    juce::TextButton& okButton() { return ok; }
    juce::TextButton& button(const juce::String& text);
    juce::ComboBox& sourceList() { return source; }
    juce::Label& statusLabel() { return status; }
    ProgBar* progressBox() { return progress.get(); }

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    struct Change
    {
        int n;
        std::array<std::uint8_t, 256> before, after;
    };
    struct Step
    {
        juce::String label;
        std::vector<Change> changes;
    };

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void store(int n, const waveshapes::Shape& s);
    void pushStep(Step step);
    /** Takes the newest step back (or applies the newest undone one again). */
    void stepHistory(bool forwards);
    void updateButtons();
    void penAt(juce::Point<int> p);
    void harmonicAt(juce::Point<int> p);
    void startTransfer(bool receive, bool all);
    void closeProgress();
    void importCycle();
    void exportCycle();
    void loadBank();
    void saveBank();
    void saveShape();
    /** Writes bytes to the file the dialog chooses; says savedText + its name, or failedWord and why. */
    void saveTo(const files::Request& request, const juce::MemoryBlock& bytes, const juce::String& savedText,
                const juce::String& failedWord);
    void say(const juce::String& text, bool problem = false);

    MidiCntrState& controller;
    std::unique_ptr<juce::LookAndFeel_V4> look;
    int chosen = 96;
    juce::Rectangle<int> box, editorBox, harmonicsBox, thumbsBox;

    juce::TextButton ok{"OK"};
    std::vector<std::unique_ptr<juce::TextButton>> buttons;
    juce::ComboBox source;
    juce::Label status;
    std::unique_ptr<ProgBar> progress;
    int transferTotal = 0;
    bool transferFinished = false;

    // A gesture of the pen or on the harmonics: the shape before it, where it last was.
    enum class Drag
    {
        none,
        pen,
        harmonics
    } drag = Drag::none;
    std::array<std::uint8_t, 256> gestureBefore{};
    int lastIndex = -1, lastValue = 0;
    std::vector<waveshapes::Harmonic> gestureHarmonics, gestureStartHarmonics;
    waveshapes::Shape gestureShape{}; // the shape when a harmonics drag began

    std::vector<Step> undoSteps, redoSteps;
};
} // namespace zentak
