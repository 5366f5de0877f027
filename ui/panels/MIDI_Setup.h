// MIDI_Setup: the overlay in which the user picks the MIDI input and output port to the instrument:
// two port fields with their lamps, the send settings ("Send sound when project opens" and the transmit
// gap), a status line and OK. It changes nothing itself: each choice is broadcast as a request (300
// input, 302 output, 304 send settings, 203 OK) that the main component carries out and then shows
// back. Message thread only.
#pragma once

#include "ui/widgets/StsBut.h"
#include "ui/widgets/StsLabel.h"
#include "ui/widgets/SwitchLED.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zentak
{
class MidiCntrState;

class MIDI_Setup : public juce::Component,
                   public juce::ChangeBroadcaster,
                   public stsbutChangeListener,
                   private juce::ChangeListener
{
public:
    static constexpr int neededWidth = 810, neededHeight = 290; // the box at (40, 20, 750, 250)
    /** Requests, read by the listener from lastCommand and lastValue. */
    enum Command
    {
        okPressed = 203,
        inputChosen = 300,        // lastValue: entry of inputNames (0 = "NONE")
        outputChosen = 302,       // lastValue: entry of outputNames
        sendSettingsChanged = 304 // read both from recallSwitch() and gapField()
    };
    static constexpr int okCommand = 1111;

    explicit MIDI_Setup(MidiCntrState* state);
    ~MIDI_Setup() override;

    /** inputNames = "NONE" + inputs, outputNames = "NONE" + outputs. */
    void setPortLists(const juce::StringArray& inputs, const juce::StringArray& outputs);
    /** Opens the input (or output) menu when it has a device to offer; the choice is broadcast. */
    void openPortMenu(bool input);
    /** Shows the send settings the state holds; never broadcasts. */
    void showSendSettings(bool sendOnProjectOpen, int transmitGapMs);

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    /** The application bar under the panel's top 28 pixels stays in reach (MIDI closes the panel). */
    bool hitTest(int x, int y) override { return y >= 28 && juce::Component::hitTest(x, y); }
    void stsbutChanged(StsBut& button) override;

    StsLabel& statusLabel() { return status; }
    StsBut& okButton() { return ok; }
    /** "Send sound when project opens". */
    SwitchLED& recallSwitch() { return recall; }
    /** "Transmit gap (ms)", 1 ... 5000. */
    juce::Slider& gapField() { return gap; }

    /** The name shown in a field: the selected entry, "NONE" when outside the list. */
    juce::String inputText() const
    {
        return inputNames[selectedInput].isEmpty() ? "NONE" : inputNames[selectedInput];
    }
    juce::String outputText() const
    {
        return outputNames[selectedOutput].isEmpty() ? "NONE" : outputNames[selectedOutput];
    }

    juce::StringArray inputNames{"NONE"}, outputNames{"NONE"};
    int selectedInput = 0, selectedOutput = 0;
    bool inputOpen = false, outputOpen = false;
    int lastCommand = 0, lastValue = 0;

    static juce::Rectangle<int> boxArea() { return {40, 20, 750, 250}; }
    static juce::Rectangle<int> inputField() { return {60, 60, 290, 24}; }
    static juce::Rectangle<int> outputField() { return {60, 110, 290, 24}; }

private:
    void choose(bool input, int entry);
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void sendSettingsRequest();
    void paintField(juce::Graphics& g, juce::Rectangle<int> field, const juce::String& name, bool open);

    [[maybe_unused]] MidiCntrState* controller; // never owned
    StsLabel status;
    StsBut ok{"OK", okCommand, StsBut::textLined};
    std::unique_ptr<juce::LookAndFeel_V4> look; // the gap field's; declared before it, so it outlives it
    SwitchLED recall{"Send sound when project opens", 14.0f};
    juce::Slider gap{juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MIDI_Setup)
};

} // namespace zentak
