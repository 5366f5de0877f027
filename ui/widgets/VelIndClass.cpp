/*
 * Shows the note velocity as a bar that darkens from the top as velocity falls, with its number
 * beside it, and lets a drag in the bar set the velocity. setVelocity clamps to 0..127, writes the
 * value into the shared MidiCntrState and repaints only the bar and number area. Painting and hit
 * tests use the scale set by setDisplayScale, which also places the component from its design
 * bounds.
 */
#include "VelIndClass.h"
#include "ui/widgets/ScaledImages.h"

#include "SkinImage.h"

namespace zentak
{
VelIndClass::VelIndClass(MidiCntrState* state) : controller(state), keyboardBox(skinImage("keyboardBox"))
{
    setSize(70, 118);
}

void VelIndClass::setVelocity(int v)
{
    v = juce::jlimit(0, 127, v);
    if (v == velocity)
        return;
    velocity = v;
    if (controller != nullptr)
        controller->keyboardVelocity = v;
    const float s = scale;
    // The area covers the bar and the number in scaled pixels, from 16 design units down.
    repaint(0, (int)(16.0f * s), (int)(60.0f * s), (int)(102.0f * s));
}

void VelIndClass::setDisplayScale(float s)
{
    scale = s;
    setBounds((int)(designX * s), (int)(designY * s), (int)(designWidth * s), (int)(designHeight * s));
}

void VelIndClass::mouseDown(const juce::MouseEvent& e)
{
    // Only a press in the left 40 design units starts a velocity drag.
    pressInBar = (float)e.x < 40.0f * scale;
}

void VelIndClass::mouseDrag(const juce::MouseEvent& e)
{
    if (pressInBar)
        setVelocity(127 - e.y);
}

void VelIndClass::paint(juce::Graphics& g)
{
    const float s = scale;
    const int v = juce::jmax(0, velocity);
    g.setOpacity(1.0f);
    scaledimages::draw(g, keyboardBox, (int)(26.0f * s), (int)(16.0f * s), (int)(27.0f * s), (int)(13.0f * s),
                       0, 0, 27, 13);
    g.setColour(juce::Colour(0x66374c53));
    g.fillRoundedRectangle(0.0f, 16.0f * s, 15.0f * s, 103.0f * s, 3.0f * s);
    g.setColour(juce::Colour(0xff101010));
    // The dark part is the share not reached: velocity 127 draws none of it, and 0 draws the full
    // 103 units.
    g.fillRoundedRectangle(0.0f, 16.0f * s, 15.0f * s, (float)(127 - v) * 103.0f * s / 127.0f, 3.0f * s);
    g.setColour(juce::Colour(0xff4d5051));
    g.drawRoundedRectangle(0.0f, 16.0f * s, 15.0f * s, 103.0f * s, 3.0f * s, 1.6f * s);
    g.setColour(juce::Colour(0xff76bdd2));
    g.setFont(juce::Font("Arial", 11.0f * s, juce::Font::plain));
    g.drawText(juce::String(v), // never "-1" before the first velocity arrives
               juce::Rectangle<float>(26.0f * s, 16.0f * s, 25.0f * s, 13.0f * s),
               juce::Justification::centred, false);
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font("Arial", 10.0f * s, juce::Font::plain));
    g.drawText("Note Velocity", juce::Rectangle<float>(0.0f, 0.0f, 80.0f * s, 13.0f * s),
               juce::Justification::centredLeft, false);
}
} // namespace zentak
