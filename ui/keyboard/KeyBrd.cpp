/*
 * Draws and drives the on-screen keyboard strip: a handle bar, two key glows and a shadow painted
 * here, with the octave strip, the pitch and mod wheels, the velocity indicator and the key pad as
 * children. All of them share the controller state, which supplies the starting velocity and
 * octave. setDisplayScale lays every child out for one scale and places the strip at its resting
 * height. Pressing on the handle bar lets the strip be dragged up and down. On release it snaps to
 * a resting or middle position and broadcasts a change.
 */
#include "KeyBrd.h"
#include "ui/widgets/ScaledImages.h"

#include "ui/widgets/SkinImage.h"

namespace zentak
{
KeyBrd::KeyBrd(MidiCntrState& state)
    : controller(state), octave(state), modWheel(&state, 0, false), pitch(&state, WheelCnt::centre, true),
      velocity(&state), keyPad(state, *skin), keyGlow(skinImage("keyGlow")),
      keyboardBar(skinImage("keyboardBar"))
{
    setOpaque(true);

    velocity.setVelocity(controller.keyboardVelocity);
    addAndMakeVisible(velocity);
    addAndMakeVisible(keyPad);
    addAndMakeVisible(octave);
    // The strip shows the octave the keys play, which outlives the window in the controller state.
    octave.setFirstNote(juce::jlimit(0, 6, controller.keyboardOctave) * 12);
    pitch.setDesignBounds(100, 46, 31, 112);
    modWheel.setDesignBounds(160, 46, 31, 112);
    addAndMakeVisible(pitch);
    addAndMakeVisible(modWheel);
    setDisplayScale(1.0f);
}

KeyBrd::~KeyBrd()
{
    keyPad.releaseAll();
}

void KeyBrd::setDisplayScale(float s)
{
    scale = s;
    // The strip always spans x from 0, its top sitting at the scaled resting height.
    setBounds(0, (int)((float)restTop * s), (int)((float)designWidth * s), (int)((float)designHeight * s));
    // The octave strip is drawn at 0.7 of the display scale, so at 1.0 it is 188 x 11 at (35, 28).
    const float t = 0.7f * s;
    octave.setScale(t);
    octave.setBounds((int)(50.0f * t), (int)(40.0f * t), (int)(269.0f * t), (int)(16.0f * t));
    pitch.setDisplayScale(s);
    modWheel.setDisplayScale(s);
    velocity.setDisplayScale(s);
    keyPad.layout(s);
    setAlwaysOnTop(false);
    // Dropping and restoring always-on-top after each layout puts the strip back above its
    // siblings.
    setAlwaysOnTop(true);
    toFront(false);
}

void KeyBrd::mouseMove(const juce::MouseEvent& e)
{
    setMouseCursor((float)e.y < (float)barHeight * scale ? juce::MouseCursor::UpDownResizeCursor
                                                         : juce::MouseCursor::NormalCursor);
}

void KeyBrd::mouseDown(const juce::MouseEvent& e)
{
    toFront(false);
    dragging = (float)e.y < (float)barHeight * scale;
    if (dragging)
        pressY = e.y;
}

void KeyBrd::mouseDrag(const juce::MouseEvent& e)
{
    if (!dragging)
        return;
    // The new top follows the drag but stays between 28 and the resting top.
    const int top = juce::jmax(28, juce::jmin(restingTop(), getY() + e.y - pressY));
    setTopLeftPosition(0, top);
}

void KeyBrd::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
    const int a = getY();
    const int b = restingTop();
    const int c = (int)((float)designHeight * scale * 0.5f);
    const int d = (int)((float)middleTop * scale);
    // A drop within half the strip's height of the resting top snaps there. Otherwise, one within
    // half a height of the middle position snaps to the middle. Any other drop stays where it is.
    const int top = a > b - c ? b : (a > d - c ? d : a);
    setTopLeftPosition(0, top);
    sendChangeMessage();
}

void KeyBrd::paint(juce::Graphics& g)
{
    const float s = scale;
    g.fillAll(juce::Colour(0xff111214));
    g.setOpacity(1.0f);
    // The handle bar: the 100 x 22 source is cut to the 20 rows the image has.
    scaledimages::draw(g, keyboardBar, 0, 0, (int)(1607.0f * s), (int)(20.0f * s * 20.0f / 22.0f), 0, 0, 100,
                       20);
    g.setOpacity(0.484f);
    for (float x : {72.0f, 132.0f})
        scaledimages::draw(g, keyGlow, (int)(x * s), (int)(29.0f * s), (int)(168.0f * s * 0.56f),
                           (int)(257.0f * s * 0.56f), 0, 0, 168, 291);
    g.setOpacity(1.0f);
    skin->paintKeyboardShadow(g, s, 0, (int)(242.0f * s));
}
} // namespace zentak
