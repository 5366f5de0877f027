/*
 * Draws an envelope as a filled four-segment outline over a skin screen and lets the mouse reshape
 * it. Values arrive through setStage or by dragging the three handles. computeShape turns them
 * into points in design pixels and a path scaled by the display scale, which both paint and the
 * hit test read. Each gesture reports through the change message and changeKind: one code on the
 * press, another after every value step, and a third 100 ms after the release, sent from the
 * timer. A right-click sends its own code and starts no drag.
 */
#include "Envel.h"
#include "ui/widgets/ScaledImages.h"

#include "SkinImage.h"

#include <cmath>

namespace zentak
{
Envel::Envel() : screenImage(skinImage("envelopeScreen")), glassImage(skinImage("glassOverlay"))
{
    // Caches its rendering as an image and declares itself opaque, since paint covers the whole
    // area with the screen picture before it draws the outline.
    setBufferedToImage(true);
    setOpaque(true);
    setSize(218, 65);
    computeShape();
}

Envel::~Envel()
{
    stopTimer();
}

void Envel::setDesignBounds(int x, int y, int w, int h)
{
    designX = x;
    designY = y;
    setBounds(x, y, w, h);
}

void Envel::setDisplayScale(float s)
{
    scale = s;
    // The position is the design origin times the scale, and the size is always the design 218 x
    // 65: at scale 1.5 a design origin of (100, 40) gives bounds (150, 60, 327, 97).
    setBounds((int)((float)designX * s), (int)((float)designY * s), (int)(218.0f * s), (int)(65.0f * s));
    computeShape();
}

void Envel::setStage(int stage, float v)
{
    // A byte from a file or the instrument may lie outside the stage's range: drawn at its limit,
    // as its knob shows it.
    v = juce::jlimit(0.0f, (float)(stage == 2 ? sustainMaximum : timeMaximum), v);
    // Stages 0 to 3 are attack, decay, sustain and release; any other number returns before a
    // repaint is asked for.
    switch (stage)
    {
    case 0:
        attack = v;
        break;
    case 1:
        decay = v;
        break;
    case 2:
        sustain = v;
        break;
    case 3:
        release = v;
        break;
    default:
        return;
    }
    valuesChanged();
}

void Envel::valuesChanged()
{
    computeShape();
    // With immediateRepaint off, the redraw is only marked in repaintPending, for whatever reads
    // that flag later.
    if (immediateRepaint)
        repaint();
    else
        repaintPending = true;
}

void Envel::computeShape()
{
    const float t = timeScale, l = levelScale, s = scale;
    pointXs[0] = left;
    pointXs[1] = pointXs[0] + t * attack;
    pointXs[2] = pointXs[1] + t * decay;
    // The sustain plateau always has a fixed width of 56 time units, so only attack, decay and
    // release widen the outline: with timeScale 1 and left 10, attack 20, decay 30 and release 40
    // give x points 10, 30, 60, 116 and 156.
    pointXs[3] = pointXs[2] + t * 56.0f;
    pointXs[4] = pointXs[3] + t * release;
    pointYs[1] = top;
    pointYs[0] = pointYs[4] = top + shapeHeight;
    // Level runs upward from the baseline: sustain 0 lays the plateau on the baseline, and the
    // attack peak always sits at top.
    pointYs[2] = pointYs[3] = pointYs[0] - l * sustain;

    outline.clear();
    outline.startNewSubPath(s * pointXs[0], s * pointYs[0]);
    for (int i = 1; i < 5; ++i)
        outline.lineTo(s * pointXs[i], s * pointYs[i]);
    outline.closeSubPath();
}

void Envel::resized()
{
    computeShape();
}

int Envel::handleAt(float px, float py) const
{
    const float s = scale;
    // A coordinate is near a span when it lies strictly within 7 design pixels of it, scaled to
    // component pixels.
    auto near = [s](float v, float lo, float hi) { return (lo - 7.0f) * s < v && v < (hi + 7.0f) * s; };
    if (near(px, pointXs[1], pointXs[1]) && near(py, pointYs[1], pointYs[1]))
        return attackPeak;
    if (near(px, pointXs[4], pointXs[4]) && near(py, pointYs[4], pointYs[4]))
        return releaseEnd;
    // The checks run attack peak, then release end, then sustain plateau, so where handles overlap
    // (all times zero) the earlier one wins. The plateau is hit anywhere along its length, from
    // the decay end to the release start.
    if (near(px, pointXs[2], pointXs[3]) && near(py, pointYs[2], pointYs[2]))
        return sustainSegment;
    return none;
}

void Envel::mouseMove(const juce::MouseEvent& e)
{
    setMouseCursor(handleAt((float)e.x, (float)e.y) != none ? juce::MouseCursor::CrosshairCursor
                                                            : juce::MouseCursor::NormalCursor);
}

void Envel::mouseDown(const juce::MouseEvent& e)
{
    dragging = false;
    if (e.mods.isPopupMenu())
    {
        // A popup-menu click only reports its code; because dragging stays false, the drag and
        // release that follow do nothing.
        changeKind = 100;
        sendChangeMessage();
        return;
    }
    handle = handleAt((float)e.x, (float)e.y);
    if (handle == none)
        return;
    dragging = true;
    pressX = lastX = e.x;
    pressY = lastY = e.y;
    // The values at the press are kept, so each drag step is measured from the press instead of
    // being added to the last step, and a drag back to the start point restores them exactly.
    startAttack = attack;
    startDecay = decay;
    startSustain = sustain;
    startRelease = release;
    changeKind = 67;
    sendChangeMessage();
}

void Envel::mouseDrag(const juce::MouseEvent& e)
{
    if (!dragging)
        return;
    bool changed = false;
    auto move = [&changed](float& v, float start, float delta, int maximum)
    {
        // The result is clamped to 0..maximum, and changed is set only when the clamped value
        // differs, so a drag pushed past a limit sends no further messages.
        const float n = juce::jmin((float)maximum, juce::jmax(0.0f, start + delta));
        if (n != v)
        {
            v = n;
            changed = true;
        }
    };
    if (e.x != lastX)
    {
        lastX = e.x;
        // Every 1.5 pixels of travel from the press is one unit, rounded to the nearest: a
        // 15-pixel move to the right adds 10, and a 2-pixel move adds 1. These are component
        // pixels, so the rate stays the same at any display scale.
        const float dx = (float)std::nearbyint((double)(e.x - pressX) / 1.5);
        // Dragging the plateau sideways moves its start, which is the decay time.
        if (handle == attackPeak)
            move(attack, startAttack, dx, timeMaximum);
        else if (handle == sustainSegment)
            move(decay, startDecay, dx, timeMaximum);
        else if (handle == releaseEnd)
            move(release, startRelease, dx, timeMaximum);
    }
    if (e.y != lastY)
    {
        lastY = e.y;
        const float dy = (float)std::nearbyint((double)(pressY - e.y) / 1.5);
        if (handle == sustainSegment)
            move(sustain, startSustain, dy, sustainMaximum);
    }
    if (!changed)
        return;
    // Values set through setStage may carry fractions; the first drag step that changes anything
    // truncates all four stages to whole numbers.
    attack = std::trunc(attack);
    decay = std::trunc(decay);
    sustain = std::trunc(sustain);
    release = std::trunc(release);
    computeShape();
    repaint();
    changeKind = 1;
    sendChangeMessage();
}

void Envel::mouseUp(const juce::MouseEvent&)
{
    // The gesture a press on a handle opened ends, whatever modifier is held at the release.
    if (dragging)
        startTimer(100);
    dragging = false;
}

void Envel::timerCallback()
{
    // One-shot: the timer stops itself before reporting the end of a gesture. A new press and
    // release within the 100 ms restarts the wait.
    stopTimer();
    changeKind = 66;
    sendChangeMessage();
}

void Envel::paint(juce::Graphics& g)
{
    const float s = scale;
    g.setOpacity(1.0f);
    const int w = juce::roundToInt(226.0f * s), h = juce::roundToInt(73.0f * s);
    scaledimages::draw(g, screenImage, 0, 0, w, h, 0, 0, 226, 82);
    g.setColour(juce::Colour(0xff5f4405));
    g.fillPath(outline);
    g.setColour(juce::Colour(0xffc9910e));
    g.strokePath(outline, juce::PathStrokeType(1.1f));
    // The glass layer goes over the filled and stroked outline at 30 percent opacity.
    g.setOpacity(0.3f);
    scaledimages::draw(g, glassImage, 0, 0, w, h, 0, 0, 218, 73);
}
} // namespace zentak
