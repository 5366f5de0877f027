/*
 * Implements one sequencer lane: it paints sixteen step bars, toggle strips and marks, scaled from
 * a 522 by 155 reference, and turns presses, drags, wheel turns and context clicks into Event
 * records. The mouse handlers route values through limitInto into pending (or into displayed, for
 * the wheel) and then through queueEvent, which appends to the queue and broadcasts; the listener
 * drains the queue with takeEvents. begin and end keep the per-step gestureOpen flags so each
 * gesture start gets exactly one end. After a release, a 30 ms timer closes open gestures unless
 * the next press closes them first. Values edited by a press or a drag appear only once showStep
 * reports them back.
 */
#include "SeqClass.h"

#include "ui/widgets/EditMarks.h"
#include "ui/widgets/SkinImage.h"

namespace zentak
{
namespace
{
// Quarter-tone names indexed by value modulo 24, two entries per semitone; noteName appends the
// octave number.
const char* const quarterToneNames[24] = {"C",  "C+",  "C#", "C#+", "D",  "D+",  "D#", "D#+",
                                          "E",  "E+",  "F",  "F+",  "F#", "F#+", "G",  "G+",
                                          "G#", "G#+", "A",  "A+",  "A#", "A#+", "B",  "B+"};
} // namespace

// lane is clamped to 0..3 before maximum reads it, which works because lane is declared before
// maximum. The first lane reaches offValue (102); the others stop at resetValue (101).
SeqClass::SeqClass(MidiCntrState& state, int laneIndex)
    : controller(state), lane(juce::jlimit(0, 3, laneIndex)), maximum(lane == 0 ? offValue : resetValue),
      background(skinImage("sequencerScreen"))
{
    setOpaque(true);
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    // Starts at the reference size, so sx and sy stay 1 until setLayout or setScale runs.
    setSize(referenceWidth, referenceHeight);
}

SeqClass::~SeqClass()
{
    // Stops a pending gesture-end timer so the delayed timerCallback does not fire for this lane
    // once destruction begins.
    stopTimer();
}

void SeqClass::setLayout(int x, int y, int w, int h)
{
    designX = x;
    designY = y;
    designWidth = w;
    designHeight = h;
    // Reapplies the current scale so the new design bounds take effect at once.
    setScale(scale);
}

void SeqClass::setScale(float s)
{
    scale = s;
    width = (float)designWidth * s;
    height = (float)designHeight * s;
    // sx and sy map reference coordinates to the actual size. A 976 by 522 design at scale 1 gives
    // sx of about 1.87 and sy of about 3.37, which is how the large view stretches the same
    // drawing code.
    sx = width / (float)referenceWidth;
    sy = height / (float)referenceHeight;
    setBounds((int)((float)designX * s), (int)((float)designY * s), (int)width, (int)height);
    repaint();
}

void SeqClass::setDisplayMode(int mode)
{
    // Out-of-range modes are clamped into normal..overview.
    displayMode = juce::jlimit((int)normal, (int)overview, mode);
    repaint();
}

void SeqClass::setNoteNames(int destination)
{
    // Only destinations 1 to 3 show note names; the early return skips a repaint when nothing
    // changes.
    const bool on = destination >= 1 && destination <= 3;
    if (on == noteNames)
        return;
    noteNames = on;
    repaint();
}

void SeqClass::showStep(int step, int v)
{
    if (!valid(step))
        return;
    // Controller values are clamped but not quantized, and only a changed value repaints its
    // column.
    v = juce::jlimit(0, maximum, v);
    if (displayed[(size_t)step] == v)
        return;
    displayed[(size_t)step] = v;
    repaintStep(step);
}

void SeqClass::loadSteps(const std::uint8_t* bytes16)
{
    // Fills drawn as well as displayed, so a drag that lands on the loaded value queues no event;
    // bytes16 must hold at least 16 bytes.
    for (size_t k = 0; k < (size_t)numSteps; ++k)
        drawn[k] = displayed[k] = juce::jlimit(0, maximum, (int)bytes16[k]);
    repaint();
}

void SeqClass::setStepMarks(int step, bool changed, bool locked)
{
    if (!valid(step) || (changedMarks[(size_t)step] == changed && lockMarks[(size_t)step] == locked))
        return;
    changedMarks[(size_t)step] = changed;
    lockMarks[(size_t)step] = locked;
    repaintStep(step);
}

bool SeqClass::limitInto(int& held, int v) const
{
    // Clamps to 0..maximum first. The equality test runs before quantizing, so the return value
    // reports a change in the unquantized value; with quantize on, 57 is stored as 56.
    v = juce::jlimit(0, maximum, v);
    if (v == held)
        return false;
    // Quantize keeps whole semitones (even quarter-tone steps); reset and off are not pitches and pass.
    if (quantize && v >= 1 && v <= 99 && (v % 2) == 1)
        --v;
    held = v;
    return true;
}

int SeqClass::stepAt(float x) const
{
    // stepWidth truncates: at width 522 each column is 32 pixels wide, so an x past 512 lies in no
    // step.
    const int w = stepWidth();
    if (w <= 0)
        return -1;
    // Both bounds are exclusive: x 40 gives step 1, while x exactly 32 gives -1.
    for (int k = 0; k < numSteps; ++k)
        if ((float)(k * w) < x && x < (float)((k + 1) * w))
            return k;
    return -1;
}

void SeqClass::queueEvent(int kind, int step, int value)
{
    // The index is 128 plus the step, so a step of -1 (a click on no step) yields 127.
    // sendChangeMessage delivers asynchronously and may merge several calls into one callback, so
    // every event waits in the queue until takeEvents.
    queue.push_back({kind, 128 + step, value});
    sendChangeMessage();
}

std::vector<SeqClass::Event> SeqClass::takeEvents()
{
    std::vector<Event> taken;
    // Swapping hands over the events in order and leaves the queue empty for the next batch.
    taken.swap(queue);
    return taken;
}

void SeqClass::begin(int step)
{
    // The gestureOpen guard keeps repeated begin calls, as in pen mode, from queuing a second
    // start.
    if (!valid(step) || gestureOpen[(size_t)step])
        return;
    gestureOpen[(size_t)step] = true;
    queueEvent(gestureStart, step, 0);
}

void SeqClass::end(int step)
{
    // Ending a step with no open gesture queues nothing, so endOpenGestures can call end on every
    // step.
    if (!valid(step) || !gestureOpen[(size_t)step])
        return;
    gestureOpen[(size_t)step] = false;
    queueEvent(gestureEnd, step, 0);
}

void SeqClass::endOpenGestures()
{
    for (int k = 0; k < numSteps; ++k)
        end(k);
}

int SeqClass::valueFromY(float y) const
{
    // Inverts the bar geometry in reference units: a y/sy of 23 gives 100, 85.5 gives 50 and 148
    // gives 0. The clamp to 0..100 means dragging never reaches reset or off.
    const int v = (int)(100.0f - ((y / sy - 23.0f) / 1.25f));
    return juce::jlimit(0, 100, v);
}

void SeqClass::setDrawn(int step, int v)
{
    // drawn holds the raw dragged value, so repeated drag events at the same height queue nothing.
    // pending receives the clamped, possibly quantized value that the event carries; displayed is
    // left unchanged.
    if (!valid(step) || v == drawn[(size_t)step])
        return;
    drawn[(size_t)step] = v;
    limitInto(pending[(size_t)step], v);
    queueEvent(newValue, step, pending[(size_t)step]);
}

void SeqClass::mouseDown(const juce::MouseEvent& e)
{
    // A press before the last release's gesture end fired: that end comes first.
    if (isTimerRunning())
    {
        stopTimer();
        endOpenGestures();
    }
    // Each press resets the drag state; a lastPenStep of -1 means the next pen drag has no earlier
    // point to interpolate from.
    dragging = toggling = false;
    lastPenStep = -1;
    if (e.mods.isPopupMenu())
    {
        // The page offers the step's and the lane's locks; nothing is edited.
        currentStep = -1;
        queueEvent(contextClick, stepAt((float)e.x), 0);
        return;
    }
    if (displayMode == overview)
    {
        // In the overview, a left press only asks the page to open lane editing; the page uses
        // only this lane's index.
        queueEvent(openRequest, 0, 0);
        return;
    }
    // currentStep is kept for sliders mode, where the whole drag edits the pressed step whatever
    // the x.
    const int step = stepAt((float)e.x);
    currentStep = step;
    if (step < 0)
        return;
    begin(step);
    // The top 15 reference units are the toggle strip.
    if ((float)e.y < 15.0f * sy)
    {
        toggling = true;
        auto& shown = displayed[(size_t)step];
        auto& before = saved[(size_t)step];
        int next;
        // Traced cycle: on the first lane, 40 becomes reset (40 is saved), reset becomes off, and
        // off returns 40. On the other lanes, 40 becomes reset and reset returns 40.
        if (lane == 0 && shown == resetValue)
            next = offValue;
        else if (shown == (lane == 0 ? offValue : resetValue))
            next = before;
        else
        {
            before = shown;
            next = resetValue;
        }
        // The toggled event and the newValue event carry the same limited value.
        limitInto(pending[(size_t)step], next);
        queueEvent(toggled, step, pending[(size_t)step]);
        queueEvent(newValue, step, pending[(size_t)step]);
        return; // shown once the controller reports the value back
    }
    // In pen mode any step may be crossed during the drag, so gestures open on all sixteen steps
    // at the press.
    if (editMode == pen)
        for (int k = 0; k < numSteps; ++k)
            begin(k);
    dragging = true;
}

void SeqClass::mouseDrag(const juce::MouseEvent& e)
{
    if (!dragging)
        return;
    const int v = valueFromY((float)e.y);
    // Sliders ignore x and keep editing the step pressed in mouseDown.
    if (editMode == sliders)
    {
        setDrawn(currentStep, v);
        return;
    }
    const int step = stepAt((float)e.x);
    if (step < 0)
        return;
    currentStep = step;
    // The pen draws a line: steps jumped over between two drag events take the values in between.
    if (lastPenStep >= 0 && std::abs(step - lastPenStep) > 1)
    {
        const int dir = step > lastPenStep ? 1 : -1;
        const int span = std::abs(step - lastPenStep);
        // Linear interpolation with integer division: from step 2 at 20 to step 5 at 50, the span
        // is 3, so step 3 gets 30 and step 4 gets 40 before step 5 takes 50.
        for (int k = lastPenStep + dir, i = 1; k != step; k += dir, ++i)
            setDrawn(k, lastPenValue + (v - lastPenValue) * i / span);
    }
    setDrawn(step, v);
    // Remembered as the start point of the next drawn segment.
    lastPenStep = step;
    lastPenValue = v;
}

void SeqClass::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
    // The gesture end is delayed 30 ms; a press within that time ends the gestures itself in
    // mouseDown.
    startTimer(30);
}

void SeqClass::timerCallback()
{
    stopTimer();
    endOpenGestures();
}

void SeqClass::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int step = stepAt((float)e.x);
    if (step < 0)
        return;
    // With quantize, the wheel moves by two values, one semitone. A move that would leave
    // 0..maximum is dropped, so from 100 a quantized turn upward needs a maximum of 102, which
    // only the first lane has.
    const int stride = quantize ? 2 : 1;
    const int shown = displayed[(size_t)step];
    int target;
    if (wheel.deltaY > 0.0f && shown + stride <= maximum)
        target = shown + stride;
    else if (wheel.deltaY < 0.0f && shown - stride >= 0)
        target = shown - stride;
    else
        return; // nothing changes, so no gesture either
    // If a drag or the release timer already holds this step's gesture, the wheel joins it and
    // leaves the end to that gesture; otherwise it opens and closes its own.
    const bool ownGesture = !gestureOpen[(size_t)step];
    begin(step);
    // Unlike drags and toggles, the wheel writes displayed directly and repaints at once.
    limitInto(displayed[(size_t)step], target);
    repaintStep(step);
    queueEvent(newValue, step, displayed[(size_t)step]);
    if (ownGesture)
        end(step);
}

void SeqClass::repaintStep(int step)
{
    const int w = stepWidth();
    // Repaints the step's full-height column, covering its toggle strip, bar and marks.
    repaint(step * w, 0, w, getHeight());
}

juce::String SeqClass::noteName(int v)
{
    // Negative values read as 0; a value of 30 gives index 6 and octave 1, reading "D#1".
    v = juce::jmax(0, v);
    return juce::String(quarterToneNames[v % 24]) + juce::String(v / 24);
}

juce::String SeqClass::stepText(int v, bool names)
{
    // Reset and off are checked before the note-name branch, so they never read as pitches.
    if (v == resetValue)
        return "RST";
    if (v == offValue)
        return "OFF";
    return names ? noteName(v) : juce::String(v);
}

void SeqClass::paint(juce::Graphics& g)
{
    const int sw = stepWidth();
    const auto fsw = (float)sw;
    g.setOpacity(1.0f);
    g.drawImage(background, 0, 0, getWidth(), getHeight(), 0, 0, background.getWidth(),
                background.getHeight());

    // Grid.
    g.setColour(juce::Colour(0xff404040));
    const float left = 3.0f * sx, length = width - 9.0f * sx;
    if (displayMode == large)
    {
        for (int n = 0; n <= 55; ++n)
            g.fillRect(left, (float)(12 + 3 * n) * sy + 4.0f * sy, length, 1.0f);
        for (int k = 0; k < numSteps; ++k)
            g.fillRect((float)(k * sw + sw / 2) + 2.0f * sx, 30.0f * sy, 1.0f, height - 30.0f * sy);
    }
    else
    {
        for (int m = 1; m <= 6; ++m)
            g.fillRect(left, (float)(24 * m) * sy + 4.0f * sy, length, 1.0f);
    }

    const juce::Font font("Arial", juce::jmax(1.0f, 11.0f * sx), juce::Font::plain);
    g.setFont(font);
    for (int k = 0; k < numSteps; ++k)
    {
        const int v = displayed[(size_t)k];
        const float x = (float)(k * sw);

        // Toggle strip.
        const juce::Rectangle<float> t(x + 1.0f, 2.0f * sy, fsw - 2.0f * sx, 13.0f * sy);
        g.setColour(juce::Colour(0xff0d0d0d));
        g.fillRect(t);
        g.setColour(juce::Colour(0xff565656));
        g.drawRect(t, 1.0f);
        g.setColour(juce::Colour(0xff4e4e4e));
        g.fillRect(t.getX() + 1.0f, t.getY() + 1.0f, t.getWidth() - 2.0f, 1.0f);
        g.fillRect(t.getX() + 1.0f, t.getY() + 1.0f, 1.0f, t.getHeight() - 2.0f);
        // The strip text is always drawn, bright only when the step holds reset or off; a plain
        // value shows a dim "RST".
        const bool special = v == resetValue || v == offValue;
        g.setColour(juce::Colour(special ? 0xff00ffff : 0xff007777));
        g.drawText(v == offValue ? "OFF" : "RST", t, juce::Justification::centred, false);

        // Reset and off have no bar or value label.
        if (v > 100)
            continue;

        // Bar and value label.
        const float gain = (height - 30.0f * sy) / 100.0f;
        // The bar top falls from 30 units (value 100) toward the bottom. At scale 1, a value of 50
        // gives gain 1.25 and a top of 13 + 62 + 17 = 92, with the fraction truncated.
        const float top = 13.0f * sy + (float)(int)((float)(100 - v) * gain) + 17.0f * sy;
        const juce::Rectangle<float> bar(x + sx, top, fsw - 2.0f * sx, height - top - 5.0f * sy);
        g.setColour(juce::Colour(0x252287a0));
        g.fillRect(bar);
        g.setColour(juce::Colour(0xff000000));
        g.drawRect(bar, 1.0f);

        // The value label occupies the 13 units just above the bar top and moves with it.
        const juce::Rectangle<float> label(x + sx, top - 13.0f * sy, fsw - 2.0f * sx, 13.0f * sy);
        // Below an sx of 0.2, the label is a filled block with no text.
        if (sx < 0.2f)
        {
            g.setColour(juce::Colour(0xff4797ee));
            g.fillRect(label);
            continue;
        }
        g.setColour(juce::Colour(0xff0d0d0d));
        g.fillRect(label);
        g.setColour(juce::Colour(0xff4797ee));
        g.drawRect(label, 1.0f);
        g.setColour(juce::Colour(0xff0000ff));
        g.fillRect(label.getX() + 1.0f, label.getY() + 1.0f, label.getWidth() - 2.0f, 1.0f);
        g.fillRect(label.getX() + 1.0f, label.getY() + 1.0f, 1.0f, label.getHeight() - 2.0f);
        g.setColour(juce::Colour(0xff133254));
        g.fillRect(label.reduced(2.0f));
        g.setColour(juce::Colours::white);
        g.drawText(stepText(v, noteNames), label, juce::Justification::centred, false);
    }

    // The marks sit in the step's column just below its toggle strip, over whatever is drawn there.
    if (displayMode == overview)
        return;
    // Lock marks go at the column's left edge and changed marks at its right.
    for (int k = 0; k < numSteps; ++k)
    {
        const float x = (float)(k * sw), top = 16.0f * sy;
        if (lockMarks[(size_t)k])
            editmarks::paintLock(g, x + 2.0f * sx, top, sx);
        if (changedMarks[(size_t)k])
            editmarks::paintChanged(g, x + fsw - 2.0f * sx, top + 1.0f, sx);
    }
}
} // namespace zentak
