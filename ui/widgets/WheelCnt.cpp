/*
 * A pitch or modulation wheel drawn as one frame of a filmstrip. Dragging, the mouse wheel or
 * setValue moves it within minimum..maximum. Each change that is sent goes to the instrument on
 * the instrument channel, as pitch bend or as controller 1. The frame follows the value through
 * frameFactor, and the component is placed from its design bounds times the display scale.
 */
#include "WheelCnt.h"
#include "ui/widgets/ScaledImages.h"

#include "SkinImage.h"

namespace zentak
{
WheelCnt::WheelCnt(MidiCntrState* state, int initialValue, bool isPitchWheel)
    : controller(state), pitchWheel(isPitchWheel), wheelFilm(skinImage("wheelFilm"))
{
    // The starting value is clamped and its frame derived as in setValue, but nothing is sent.
    value = juce::jlimit(minimum, maximum, (float)initialValue);
    frame = (int)(value * frameFactor);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    setSize(31, 112);
}

void WheelCnt::setValue(int v, bool send)
{
    float f = (float)v;
    if (f < minimum)
        f = minimum;
    if (f > maximum)
        f = maximum;
    // An unchanged value returns early, so nothing is sent or repainted twice.
    if (f == value)
        return;
    value = f;
    frame = (int)(f * frameFactor);
    if (send && controller != nullptr)
    {
        const int n = (int)f;
        const int channel = controller->instrumentChannel.load();
        // The wheels play the instrument; the host's own MIDI output never carries them.
        if (pitchWheel)
            controller->sendInstrumentPitchWheel(channel, n * 128);
        else
            controller->sendInstrumentController(channel, 1, n);
    }
    repaint();
}

void WheelCnt::setDesignBounds(float x, float y, float w, float h)
{
    designX = x;
    designY = y;
    designWidth = w;
    designHeight = h;
    // Reapplies the current scale so that new design bounds take effect at once.
    setDisplayScale(scale);
}

void WheelCnt::setDisplayScale(float s)
{
    scale = s;
    setBounds((int)(designX * s), (int)(designY * s), (int)(designWidth * s), (int)(designHeight * s));
}

void WheelCnt::mouseDown(const juce::MouseEvent& e)
{
    pressY = e.y;
    valueAtPress = (int)value;
}

void WheelCnt::mouseDrag(const juce::MouseEvent& e)
{
    // The drag is relative to where the press began: each pixel upward raises the value by one.
    const int a = valueAtPress + pressY - e.y;
    if ((float)a != value)
        setValue(a, true);
}

void WheelCnt::mouseUp(const juce::MouseEvent&)
{
    // The pitch wheel springs back to its true centre, 64 (8192): the instrument is left in tune.
    if (pitchWheel)
        setValue(centre, true);
}

void WheelCnt::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY > 0.0f)
        setValue((int)value + 1, true);
    else if (wheel.deltaY < 0.0f)
        setValue((int)value - 1, true);
}

void WheelCnt::paint(juce::Graphics& g)
{
    g.setOpacity(1.0f);
    // Frames lie side by side, 31 source pixels wide, so frame n starts at x = 31·n.
    scaledimages::draw(g, wheelFilm, 0, 0, (int)(31.0f * scale), (int)(112.0f * scale), frame * 31, 0, 31,
                       112);
}
} // namespace zentak
