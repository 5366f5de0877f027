/*
 * Implements the value control. setup picks the skin images for the kind, and the design-bounds
 * methods place the control at design units times the display scale. paint draws the background,
 * the kind's value parts, the caption and the marks. Mouse and wheel input never change the shown
 * value: they set requestedValue and changeKind and call sendChangeMessage, and the owner answers
 * with showValue. A press on a knob, wave selector or narrow selector sends gestureStart. A
 * release on any kind but selector starts a 100 ms timer whose callback sends gestureEnd. The
 * caption is cached in a copy of the background while the background's size matches the scaled
 * design size.
 */
#include "StsCont.h"
#include "ui/widgets/ScaledImages.h"

#include "EditMarks.h"
#include "SkinImage.h"
#include "WavePicture.h"

#include <cmath>

namespace zentak
{
StsCont::StsCont() = default;

StsCont::~StsCont()
{
    stopTimer();
}

// Sets value to 0, not -1, so right after setup a showValue of 0 is ignored unless forgetValue
// comes first. Clearing captioned makes the next paint rebuild the cached caption with the new
// label.
void StsCont::setup(int parameter, const juce::String& caption, int minimumValue, int maximumValue,
                    int controlKind, int valueBoxWidth)
{
    parameterNumber = parameter;
    label = caption;
    captioned = {};
    minimum = minimumValue;
    maximum = maximumValue;
    kind = controlKind;
    boxWidth = valueBoxWidth;
    value = 0;

    // Each kind loads only the skin images its paint uses. range is computed for knobs only, since
    // only the knob's frame calculation reads it.
    switch (kind)
    {
    case selector:
    case compactSelector:
        valueBar = skinImage("valueBar");
        valueEndCap = skinImage("valueEndCap");
        valueSheen = skinImage("valueSheen");
        break;
    case ledSwitch:
    case centredLedSwitch:
        ledSwitchStrip = skinImage("ledSwitch");
        break;
    case knob:
        knobFilm = skinImage("knobFilm");
        range = maximum - minimum;
        break;
    case waveSelector:
        valueBar = skinImage("valueBar");
        valueEndCap = skinImage("valueEndCap");
        waveOverlay = skinImage("waveOverlay");
        break;
    case narrowSelector:
        valueBar = skinImage("valueBar");
        valueEndCap = skinImage("valueEndCap");
        break;
    default:
        break;
    }
}

// Design values are kept as floats for rescaling and as truncated ints for painting. The bounds
// set here ignore the current scale, so a later setDisplayScale is needed when the scale is not 1.
void StsCont::setDesignBounds(float x, float y, float width, float height)
{
    designX = x;
    designY = y;
    designW = width;
    designH = height;
    designWidth = (int)width;
    designHeight = (int)height;
    setBounds((int)x, (int)y, (int)width, (int)height);
}

// Each product is truncated: designX 10.5 at scale 1.5 gives x 15. The stored background keeps its
// old size, so it must be set again after a scale change before the cached caption can be used.
void StsCont::setDisplayScale(float s)
{
    scale = s;
    captioned = {};
    setBounds((int)(designX * s), (int)(designY * s), (int)(designW * s), (int)(designH * s));
}

// Moves the control without changing its size, re-applying the current scale to the new position.
void StsCont::setDesignPosition(float x, float y)
{
    designX = x;
    designY = y;
    setDisplayScale(scale);
}

// Must follow the bounds: with no size yet nothing is stored. The image is drawn at 0,0 into a
// transparent buffer of the control's size, so only its top-left part is kept, and the control
// becomes opaque.
void StsCont::setBackgroundImage(const juce::Image& image)
{
    if (getWidth() < 1 || getHeight() < 1)
        return;
    hasBackground = true;
    captioned = {};
    setOpaque(true);
    background = juce::Image(juce::Image::ARGB, getWidth(), getHeight(), true);
    juce::Graphics g(background);
    g.drawImageAt(image, 0, 0);
}

int StsCont::clampToRange(int v) const
{
    if (v < minimum)
        v = minimum;
    if (v > maximum)
        v = maximum;
    return v;
}

// Only a change of value repaints: a new text with the same value is dropped. While off screen
// (immediateRepaint false) the repaint is deferred through repaintPending.
void StsCont::showValue(int v, const juce::String& text)
{
    v = clampToRange(v);
    if (v == value)
        return;
    value = v;

    if (kind == knob)
    {
        // A knob without travel (range 0) has no meaningful position: it rests on frame 0.
        if (range <= 0)
            knobFrame = 0;
        else
        {
            // Maps the value's offset from minimum linearly onto frames 0 to about 54. With range
            // 127, v 0 gives q 0; v 127 gives 290/5.35 = 54.2, frame 54; v 63 gives (290 - 64 ×
            // 290/127)/5.35 = 26.9, frame 27.
            double q = (290.0 - (range - (v - minimum)) * (290.0 / range)) / 5.35;
            q = juce::jlimit(0.0, 56.0, q);
            knobFrame = (int)std::nearbyint(q); // the default rounding mode sends halves to the even side
        }
    }

    valueText = text;
    if (immediateRepaint)
        repaint();
    else
        repaintPending = true;
}

// No message when the clamped value is already shown, so dragging against an end of the range
// sends nothing.
void StsCont::requestValue(int v)
{
    requestedValue = clampToRange(v);
    if (requestedValue != value)
    {
        changeKind = dragValue;
        sendChangeMessage();
    }
}

// Always sends, even for an unchanged value. The request is 1 from 0 and 0 from any other value,
// without clamping.
void StsCont::toggle()
{
    changeKind = toggled;
    requestedValue = value == 0 ? 1 : 0;
    sendChangeMessage();
}

void StsCont::mouseDown(const juce::MouseEvent& e)
{
    // A context click only reports rightButton. pressOpen stays false, so the release that follows
    // does nothing.
    pressOpen = !e.mods.isPopupMenu();
    if (!pressOpen)
    {
        dragging = false;
        changeKind = rightButton;
        sendChangeMessage();
        return;
    }
    pressX = e.x;
    pressY = e.y;
    const float s = scale;

    // Hit areas are design pixels times scale: a selector's menu strip is the top 18, a switch's
    // light the left 25.
    switch (kind)
    {
    case selector:
    case compactSelector:
        if ((float)e.y < 18.0f * s)
            menuArmed = true;
        break;
    case ledSwitch:
        if ((float)e.x < 25.0f * s)
            toggle();
        break;
    case centredLedSwitch:
    {
        // A 20-pixel target centred in the design width: width 60 gives d 20, so presses strictly
        // between 20 and 40 (scaled) toggle.
        const int d = (designWidth - 20) / 2;
        if ((float)d * s < (float)e.x && (float)e.x < (float)(d + 20) * s)
            toggle();
        break;
    }
    case knob:
    case waveSelector:
    case narrowSelector:
        // The value at the press is the drag's origin. Each drag event computes from it rather
        // than adding deltas, so truncation does not build up.
        dragging = true;
        dragStartValue = value;
        fineDrag = e.mods.isShiftDown();
        changeKind = gestureStart;
        sendChangeMessage();
        break;
    default:
        break;
    }
}

void StsCont::mouseDrag(const juce::MouseEvent& e)
{
    if (!dragging)
        return;
    if (e.mods.isShiftDown() != fineDrag)
    {
        // Shift taken or let go: the drag goes on from here at the other speed, without a jump.
        fineDrag = e.mods.isShiftDown();
        pressX = e.x;
        pressY = e.y;
        dragStartValue = value;
    }
    // Right and up both increase the value. Integer division truncates toward zero.
    const int dx = e.x - pressX, dy = e.y - pressY;
    int v = value;
    const int fine = fineDrag ? 6 : 1; // pixels per step, times this
    if (kind == knob)
    {
        // Knobs with a maximum under 15 take 15 pixels per step, others one. Max 127 with dx 10
        // and dy -5 gives +15; max 7 with dx 30 gives +2. With Shift both are six times slower.
        const int step = (maximum < 15 ? 15 : 1) * fine;
        v = dragStartValue + dx / step - dy / step;
    }
    else
        v = dragStartValue + dx / (2 * fine) - dy / (2 * fine);
    // Selectors move one step per 2 pixels (12 with Shift). The result is only requested, so value
    // stays put until the owner shows it.
    requestValue(v);
}

void StsCont::mouseUp(const juce::MouseEvent& e)
{
    // Every press that was not a context click ends here, also when the button is let go with the
    // context-click modifier held: a gesture it opened must not stay open.
    if (!pressOpen)
        return;
    pressOpen = false;
    // The menu is asked for only if the press armed it and the release is still inside the top
    // strip, so sliding off the strip cancels it.
    if ((kind == selector || kind == compactSelector) && menuArmed && !e.mods.isPopupMenu() &&
        (float)e.y < 18.0f * scale)
    {
        changeKind = valueMenuWanted;
        sendChangeMessage();
    }
    dragging = false;
    menuArmed = false;
    // Every kind except selector, including compact selectors and switches, gets gestureEnd 100 ms
    // after the release. A restart while the timer runs postpones it.
    if (kind != selector)
        startTimer(100);
}

void StsCont::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() || initialValue < 0)
        return;
    if (kind == knob || kind == waveSelector || kind == narrowSelector)
        requestValue(initialValue); // the release's timer ends the gesture, as after any drag
}

void StsCont::timerCallback()
{
    // Stopped first so each release reports its end once.
    stopTimer();
    changeKind = gestureEnd;
    sendChangeMessage();
}

// One step per wheel event whatever its size, and up raises the value. No gesture start or end is
// sent.
void StsCont::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY == 0.0f)
        return;
    requestedValue = clampToRange(wheel.deltaY > 0.0f ? value + 1 : value - 1);
    if (requestedValue != value)
    {
        changeKind = wheelStep;
        sendChangeMessage();
    }
}

// Size and rectangle are in design units; px scales and truncates the rectangle.
void StsCont::paintText(juce::Graphics& g, const juce::String& text, juce::uint32 colour, float size,
                        juce::Rectangle<float> r, juce::Justification j)
{
    g.setColour(juce::Colour(colour));
    g.setFont(juce::Font("Arial", size * scale, juce::Font::plain));
    // At small scales a long caption or value text is narrowed a little to fit its place rather than
    // cut off; only what cannot fit even then ends in an ellipsis.
    g.drawFittedText(text,
                     juce::Rectangle<int>(px(r.getX()), px(r.getY()), px(r.getWidth()), px(r.getHeight())), j,
                     1, 0.8f);
}

// The bar's source strip (barSourceWidth by 18) is stretched to box by 16 design pixels, and its
// right 14 pixels are covered by the end cap. The sheen is stretched from a 100 by 17 source.
void StsCont::paintValueBox(juce::Graphics& g, int box, int barSourceWidth, bool sheen)
{
    g.setOpacity(1.0f);
    scaledimages::draw(g, valueBar, 0, 0, px((float)box), px(16), 0, 0, barSourceWidth, 18);
    scaledimages::draw(g, valueEndCap, px((float)(box - 14)), 0, px(14), px(16), 0, 0, 14, 18);
    if (sheen)
        scaledimages::draw(g, valueSheen, 0, 0, px((float)box), px(16), 0, 0, 100, 17);
}

// Values other than 0 and 1 draw no light. The strip holds the off picture at x 0 and the on
// picture at x 36, each 37 wide. On also gets a translucent tinted ellipse over the light.
void StsCont::paintLed(juce::Graphics& g, int x, float ellipseWidth)
{
    if (value != 0 && value != 1)
        return;
    g.setOpacity(1.0f);
    scaledimages::draw(g, ledSwitchStrip, px((float)x), 0, px(37), px(20), value == 0 ? 0 : 36, 0, 37, 20);
    if (value == 1)
    {
        g.setColour(juce::Colour(0x33814141));
        g.fillEllipse((float)px((float)x), 0.0f, (float)px(ellipseWidth), (float)px(20));
    }
}

bool StsCont::captionStandsApart() const
{
    // The knob's picture ends above its caption, a switch's light left of it; a centred switch's caption
    // lies partly under its light, so it is drawn after the light on every paint.
    return kind == knob || kind == ledSwitch || kind == compactSelector;
}

// Selector and narrow selector captions are drawn in paint with their value; wave selectors draw
// none.
void StsCont::paintCaption(juce::Graphics& g)
{
    const float w = (float)designWidth, h = (float)designHeight, box = (float)boxWidth;
    switch (kind)
    {
    case compactSelector:
        paintText(g, label, 0xffdadada, 12, {box + 5, -1, w, h}, juce::Justification::topLeft);
        break;
    case knob:
        paintText(g, label, 0xffdadada, 12, {0, 16, w, 66}, juce::Justification::centred);
        break;
    case ledSwitch:
        paintText(g, label, 0xffdadada, 12, {36, 0, w, h}, juce::Justification::topLeft);
        break;
    case centredLedSwitch:
        paintText(g, label, 0xffdadada, 12, {0, 8, w, h},
                  juce::Justification::centred); // descenders stay inside
        break;
    default:
        break;
    }
}

void StsCont::paint(juce::Graphics& g)
{
    const float w = (float)designWidth, h = (float)designHeight, box = (float)boxWidth;
    const auto centred = juce::Justification::centred;

    // A caption that stands apart from the value is drawn once into the background (at this size and
    // scale) and copied with it on every repaint after that.
    const bool captionInBackground = hasBackground && !fillsBackground && captionStandsApart() &&
                                     background.getWidth() == px(w) && background.getHeight() == px(h);
    // A control filled with fillColour is left out because the fill would cover the cached
    // caption. The size check drops the cache when the scale changed since the background was set.
    if (captionInBackground)
    {
        if (!captioned.isValid())
        {
            // Built once after setup, setDisplayScale or setBackgroundImage cleared it.
            captioned = background.createCopy();
            juce::Graphics cg(captioned);
            paintCaption(cg);
        }
        g.setOpacity(1.0f);
        g.drawImageAt(captioned, 0, 0);
    }
    else if (hasBackground)
    {
        g.setOpacity(1.0f);
        // Without the cache the background is stretched to the scaled design size, and the caption
        // is drawn after the value below.
        g.drawImage(background, 0, 0, px(w), px(h), 0, 0, background.getWidth(), background.getHeight());
    }
    if (fillsBackground)
        g.fillAll(juce::Colour(fillColour));

    switch (kind)
    {
    case selector:
        paintValueBox(g, designWidth, designWidth - 1, true);
        paintText(g, valueText, 0xffb6fffd, 12, {0, 0, w, 16}, centred);
        paintText(g, label, 0xffdadada, 12, {0, 8, w, h}, centred);
        break;
    case compactSelector:
        paintValueBox(g, boxWidth, boxWidth - 1, true);
        paintText(g, valueText, 0xffb6fffd, 12, {0, 0, box, 16}, centred);
        break;
    case narrowSelector:
        paintValueBox(g, boxWidth, 200, false);
        paintText(g, valueText, 0xffe1ab5a, 12, {0, 0, box, 16}, centred);
        paintText(g, label, 0xffdadada, 12, {0, 8, box, h}, centred);
        break;
    case waveSelector:
        paintValueBox(g, designWidth, designWidth - 1, false);
        scaledimages::draw(g, waveOverlay, 0, 0, px(w), px(16), 0, 0, 62, 26);
        paintText(g, valueText, 0xffe1ab5a, 12, {0, 0, 62, 16}, centred);
        // The wave picture lies below the value box, from y 24, and only when a wave bank is
        // attached.
        if (waveSource != nullptr)
        {
            g.setOpacity(1.0f);
            g.drawImage(WavePicture::make(*waveSource, value), 0, px(24), px(62), px(26), 0, 0, 62, 26);
        }
        break;
    case knob:
        g.setOpacity(1.0f);
        // Frames lie 58 pixels apart in the film, each 56 wide. The chosen frame is drawn 50 by 50
        // design pixels, 15 left of the centre.
        scaledimages::draw(g, knobFilm, px((float)(designWidth / 2 - 15)), 0, px(50), px(50), knobFrame * 58,
                           0, 56, 56);
        // Value and caption sit higher than a plain centring in the 66-pixel box would put
        // them, so the caption's descenders (Frequency, Velocity, Grunge) stay inside the control.
        paintText(g, valueText, 0xffeeeeee, 11, {0, 6, w, 66}, centred);
        break;
    case ledSwitch:
        paintLed(g, 0, 37);
        break;
    case centredLedSwitch:
        paintLed(g, (designWidth - 37) / 2, 36);
        break;
    default:
        break;
    }
    if (!captionInBackground)
        paintCaption(g);
    // Marks come last so they lie over caption and value.
    if (lockMark)
        paintLockMark(g);
    if (changedMark)
        editmarks::paintChanged(g, (float)getWidth() - 1.0f, 1.0f, scale);
}

void StsCont::setChangedMark(bool on)
{
    setMark(changedMark, on);
}

void StsCont::setLockMark(bool on)
{
    setMark(lockMark, on);
}

// Shared by both marks: nothing repaints when the mark is unchanged, and off screen only
// repaintPending is set.
void StsCont::setMark(bool& mark, bool on)
{
    if (on == mark)
        return;
    mark = on;
    if (immediateRepaint)
        repaint();
    else
        repaintPending = true;
}

void StsCont::paintLockMark(juce::Graphics& g)
{
    editmarks::paintLock(g, 1.0f, 1.0f, scale);
}
} // namespace zentak
