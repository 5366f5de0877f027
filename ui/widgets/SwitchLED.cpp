/*
 * A toggle drawn as an LED from a two-frame strip, followed by a caption. A press on the LED flips
 * it and sends a change message; setOn changes it without a message and repaints only on a change.
 */
#include "SwitchLED.h"

#include "SkinImage.h"

namespace zentak
{
SwitchLED::SwitchLED(const juce::String& text, float size)
    : caption(text), fontSize(size), ledPair(skinImage("ledPair"))
{
    setBounds(10, 10, 100, 15);
}

void SwitchLED::setOn(bool state)
{
    if (on != state)
    {
        on = state;
        repaint();
    }
}

void SwitchLED::mouseDown(const juce::MouseEvent& e)
{
    // Presses at x 20 or more land on the caption and do nothing.
    if (e.x >= 20)
        return;
    on = !on;
    sendChangeMessage();
    repaint();
}

void SwitchLED::paint(juce::Graphics& g)
{
    g.setOpacity(1.0f);
    // Source x 0 or 14 picks the off or the on frame.
    g.drawImage(ledPair, 0, 5, 14, 9, on ? 14 : 0, 0, 14, 9);
    g.setColour(juce::Colour(captionColour));
    g.setFont(juce::Font("Arial", fontSize, juce::Font::plain));
    g.drawText(caption, 20, 0, juce::jmax(0, getWidth() - 20), 18, juce::Justification::centredLeft, true);
}
} // namespace zentak
