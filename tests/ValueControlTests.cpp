// StsCont: knob frames, shown values, the mouse rules of every kind, the gesture-end timer, wheel
// steps and what each kind paints at display scales 1.0 and 0.6.
#include "WidgetTestSupport.h"

#include "ui/widgets/StsCont.h"

using namespace zentak;
using namespace zentak::test;

namespace
{
// One snapshot per change the control reports: the kind of change, the value it asked its owner
// for, and the value it was showing at that moment.
struct Report
{
    int kind, requested, value;
};

// Each test drives a single StsCont through `make`, the mouse helpers and `log`. Every reported
// change is logged through the lambda below, so `log.flush()` returns them in order.
struct ControlTest : SkinTest
{
    StsCont c;
    ChangeLog<Report> log{c, [this] { return Report{c.changeKind, c.requestedValue, c.value}; }};

    // The control is placed at design position (10, 20). `forgetValue` comes before `showValue` so
    // the starting value is taken even when it equals what was shown before. This lets a loop call
    // `make` again without the old value blocking the new one.
    void make(int kind, int lo, int hi, float w, float h, int box = 77, int shown = 0)
    {
        c.setup(7, "Cutoff", lo, hi, kind, box);
        c.setDesignBounds(10, 20, w, h);
        c.forgetValue();
        c.showValue(shown, juce::String(shown));
    }

    // Only the kinds of the reports gathered since the last flush; flushing also empties the log
    // for the next step.
    std::vector<int> kinds()
    {
        std::vector<int> v;
        for (const auto& r : log.flush())
            v.push_back(r.kind);
        return v;
    }

    void press(float x, float y, juce::ModifierKeys m = leftButton) { c.mouseDown(mouse(c, x, y, m)); }
    void drag(float x, float y) { c.mouseDrag(mouse(c, x, y)); }
    void release(float x, float y, juce::ModifierKeys m = leftButton) { c.mouseUp(mouse(c, x, y, m)); }
};
} // namespace

TEST_F(ControlTest, KnobFrameFollowsTheValueAcrossTheRange)
{
    struct Case
    {
        int lo, hi, v, frame;
    };
    // The frames run 0 to 54, so a value's share of its range picks the frame. For example, 50 of
    // 0..100 and 6 of 0..12 both give 27. Values outside the range clamp first: 300 of 0..127
    // gives 54, and 5 of 10..20 gives 0. An empty range such as 0..0 or 5..5 stays on frame 0.
    for (const auto& k : {Case{0, 127, 0, 0}, Case{0, 127, 127, 54}, Case{0, 100, 50, 27}, Case{0, 12, 6, 27},
                          Case{30, 250, 250, 54}, Case{30, 250, 30, 0}, Case{0, 127, 300, 54},
                          Case{10, 20, 5, 0}, Case{-12, 12, 0, 27}, Case{0, 0, 0, 0}, Case{5, 5, 9, 0}})
    {
        make(StsCont::knob, k.lo, k.hi, 51, 58);
        c.forgetValue();
        c.showValue(k.v, "x");
        EXPECT_EQ(c.getKnobFrame(), k.frame) << k.lo << ".." << k.hi << " at " << k.v;
        EXPECT_EQ(c.value, juce::jlimit(k.lo, k.hi, k.v));
    }
}

TEST_F(ControlTest, ShownValueIgnoresRepeatsUntilForgotten)
{
    make(StsCont::knob, 0, 127, 51, 58, 77, 40);
    // Still 40, so the new text is dropped until `forgetValue` clears the remembered value.
    c.showValue(40, "changed");
    EXPECT_EQ(c.getValueText(), "40");
    c.forgetValue();
    c.showValue(40, "changed");
    EXPECT_EQ(c.getValueText(), "changed");

    // With immediate repainting off, a new value only marks a repaint as pending instead of
    // painting at once.
    c.immediateRepaint = false;
    c.showValue(41, "41");
    EXPECT_TRUE(c.repaintPending);
    EXPECT_TRUE(log.flush().empty()); // showing a value never reports
}

TEST_F(ControlTest, DraggingFollowsTheStepsOfEachKind)
{
    struct Case
    {
        int kind, hi, dx, dy, expected;
    };
    // Start value 6; knobs with a maximum below 15 move one step per 15 pixels.
    for (const auto& k :
         {Case{StsCont::knob, 12, 14, 0, 6}, Case{StsCont::knob, 12, 15, 0, 7},
          Case{StsCont::knob, 15, 1, 0, 7}, Case{StsCont::knob, 127, 10, 10, 6},
          Case{StsCont::knob, 127, 10, -10, 26}, Case{StsCont::knob, 127, -20, 0, 0},
          Case{StsCont::knob, 12, 0, -200, 12}, Case{StsCont::waveSelector, 127, 3, 0, 7},
          Case{StsCont::narrowSelector, 127, 0, -4, 8}, Case{StsCont::narrowSelector, 127, 1, 1, 6}})
    {
        // Every case starts at the shown value 6. Reading the cases: right and up both raise the
        // value, so (10, 10) cancels to 6 and (10, -10) gives 6 + 20 = 26. A drag of -20 clamps at
        // 0. For a knob with maximum 12, 14 pixels is not yet a step and 15 pixels is one.
        make(k.kind, 0, k.hi, 62, 56, 77, 6);
        log.clear();
        press(20, 30);
        drag(20.0f + (float)k.dx, 30.0f + (float)k.dy);
        const auto& reports = log.flush();
        SCOPED_TRACE("kind " + juce::String(k.kind) + " max " + juce::String(k.hi) + " drag " +
                     juce::String(k.dx) + "," + juce::String(k.dy));
        ASSERT_FALSE(reports.empty());
        // A drag that asks for no new value adds no report, so the press's gestureStart stays
        // last.
        EXPECT_EQ(reports.back().kind, k.expected == 6 ? StsCont::gestureStart : StsCont::dragValue);
        EXPECT_EQ(c.requestedValue, k.expected);
        // Dragging only requests; the shown value changes when the owner calls `showValue`.
        EXPECT_EQ(c.value, 6); // the owner decides what is shown
    }
}

TEST_F(ControlTest, GestureStartsOnPressAndEndsAHundredMillisecondsAfterRelease)
{
    make(StsCont::knob, 0, 127, 51, 58, 77, 50);
    press(25, 25);
    EXPECT_EQ(kinds(), (std::vector<int>{StsCont::gestureStart}));
    EXPECT_TRUE(c.isDragging());
    release(25, 25);
    EXPECT_FALSE(c.isDragging());
    EXPECT_TRUE(c.isTimerRunning());
    EXPECT_EQ(c.getTimerInterval(), 100);
    // The test fires the timer by hand rather than waiting the 100 ms.
    c.timerCallback();
    EXPECT_FALSE(c.isTimerRunning());
    EXPECT_EQ(kinds().back(), StsCont::gestureEnd);
}

TEST_F(ControlTest, AGestureEndsWhateverModifierIsHeldAtTheRelease)
{
    // A drag let go with the context-click modifier held (or the other button down) still ends.
    for (const auto kind : {StsCont::knob, StsCont::waveSelector, StsCont::narrowSelector})
    {
        make(kind, 0, 127, 51, 58, 77, 50);
        log.clear();
        press(25, 25);
        drag(40, 20);
        // Releasing with the right button still ends the gesture, so a drag never leaves the
        // host's gesture open.
        release(40, 20, rightButton);
        EXPECT_FALSE(c.isDragging()) << kind;
        ASSERT_TRUE(c.isTimerRunning()) << kind;
        c.timerCallback();
        EXPECT_EQ(kinds().back(), StsCont::gestureEnd) << kind;
    }
}

TEST_F(ControlTest, RightButtonReportsAndNeverDrags)
{
    make(StsCont::knob, 0, 127, 51, 58, 77, 50);
    press(25, 25, rightButton);
    // A right press gives one rightButton report and starts no gesture, so the drag and release
    // after it add nothing and start no timer.
    EXPECT_EQ(kinds(), (std::vector<int>{StsCont::rightButton}));
    EXPECT_FALSE(c.isDragging());
    drag(60, 0);
    release(60, 0, rightButton);
    EXPECT_FALSE(c.isTimerRunning());
    EXPECT_EQ(kinds().size(), 1u);
}

TEST_F(ControlTest, SelectorAsksForTheMenuOnlyForPressAndReleaseOnItsBox)
{
    struct Case
    {
        float scale, pressY, releaseY;
        bool menu;
    };
    // The box is 16 design pixels high, and the menu needs both press and release on it. At scale
    // 1.0, a press at 20 or a release at 25 falls below it. At scale 0.6, y 10 still counts as on
    // the box and y 11 does not.
    for (const auto& k : {Case{1.0f, 5, 10, true}, Case{1.0f, 20, 20, false}, Case{1.0f, 5, 25, false},
                          Case{0.6f, 10, 10, true}, Case{0.6f, 11, 5, false}, Case{0.6f, 5, 11, false}})
    {
        for (int kind : {(int)StsCont::selector, (int)StsCont::compactSelector})
        {
            make(kind, 0, 10, 100, 34, 40);
            c.setDisplayScale(k.scale);
            log.clear();
            press(20, k.pressY);
            release(20, k.releaseY);
            const auto v = kinds();
            SCOPED_TRACE("kind " + juce::String(kind) + " at " + juce::String(k.scale) + ", " +
                         juce::String(k.pressY) + " to " + juce::String(k.releaseY));
            EXPECT_EQ(!v.empty() && v.back() == StsCont::valueMenuWanted, k.menu);
            // Only the compact selector ends a gesture after the release, even though none began.
            EXPECT_EQ(c.isTimerRunning(), kind == StsCont::compactSelector);
            // Stopped so the next case starts without a leftover timer.
            c.stopTimer();
        }
    }
}

TEST_F(ControlTest, LedSwitchesToggleOnlyOnTheirLed)
{
    struct Case
    {
        int kind;
        float scale, x;
        bool toggles;
    };
    // Centred switch 60 wide: the LED spans (20, 40) times the scale, both ends excluded.
    for (const auto& k :
         {Case{StsCont::ledSwitch, 1.0f, 24, true}, Case{StsCont::ledSwitch, 1.0f, 25, false},
          Case{StsCont::ledSwitch, 0.6f, 14, true}, Case{StsCont::ledSwitch, 0.6f, 16, false},
          Case{StsCont::centredLedSwitch, 1.0f, 21, true}, Case{StsCont::centredLedSwitch, 1.0f, 20, false},
          Case{StsCont::centredLedSwitch, 1.0f, 40, false}, Case{StsCont::centredLedSwitch, 0.6f, 13, true},
          Case{StsCont::centredLedSwitch, 0.6f, 25, false}})
    {
        // Each position is tried with the switch off and on: a toggle asks for the other of 0 and
        // 1.
        for (int shown : {0, 1})
        {
            make(k.kind, 0, 1, 60, 40, 77, shown);
            c.setDisplayScale(k.scale);
            log.clear();
            press(k.x, 5);
            const auto& reports = log.flush();
            SCOPED_TRACE("kind " + juce::String(k.kind) + " x " + juce::String(k.x) + " at " +
                         juce::String(k.scale));
            ASSERT_EQ(reports.size(), k.toggles ? 1u : 0u);
            if (k.toggles)
            {
                EXPECT_EQ(reports[0].kind, StsCont::toggled);
                EXPECT_EQ(reports[0].requested, shown == 0 ? 1 : 0);
            }
        }
    }
}

TEST_F(ControlTest, WheelStepsAskForOneStepFromTheShownValue)
{
    make(StsCont::ledSwitch, 0, 1, 120, 18, 77, 0);
    // The control is a two-state switch at 0. Half a wheel notch upward is enough to ask for 1,
    // one step up.
    c.mouseWheelMove(mouse(c, 5, 5), wheel(0.5f));
    ASSERT_EQ(log.flush().size(), 1u);
    EXPECT_EQ(log.entries[0].kind, StsCont::wheelStep);
    EXPECT_EQ(log.entries[0].requested, 1);

    log.clear();
    c.showValue(1, "On");
    // At the maximum a further upward step has nowhere to go, and a zero delta is no step, so
    // neither reports.
    c.mouseWheelMove(mouse(c, 5, 5), wheel(0.5f)); // already at the top
    c.mouseWheelMove(mouse(c, 5, 5), wheel(0.0f));
    EXPECT_TRUE(log.flush().empty());

    // Several steps before the owner shows a value do not add up, and give one callback.
    make(StsCont::knob, 0, 127, 51, 58, 77, 60);
    log.clear();
    for (int i = 0; i < 3; ++i)
        c.mouseWheelMove(mouse(c, 5, 5), wheel(1.0f));
    ASSERT_EQ(log.flush().size(), 1u);
    // Steps count from the shown value 60, not from the last request: three notches up still ask
    // for 61, and one notch down asks for 59.
    EXPECT_EQ(log.entries[0].requested, 61);
    c.mouseWheelMove(mouse(c, 5, 5), wheel(-1.0f));
    EXPECT_EQ(c.requestedValue, 59);
}

TEST_F(ControlTest, RequestedValuesStayInRange)
{
    make(StsCont::knob, 10, 20, 51, 58, 77, 15);
    // Requests clamp to 10..20: 99 becomes 20 and -5 becomes 10.
    c.requestValue(99);
    EXPECT_EQ(c.requestedValue, 20);
    c.requestValue(-5);
    EXPECT_EQ(c.requestedValue, 10);
    c.requestValue(15); // the shown value: nothing to report
    // One dragValue for the two clamped requests, and none for the request equal to the shown 15.
    EXPECT_EQ(kinds(), (std::vector<int>{StsCont::dragValue}));
}

TEST_F(ControlTest, PlacementScalesTheDesignBounds)
{
    make(StsCont::knob, 0, 127, 51, 58);
    EXPECT_EQ(c.getBounds(), juce::Rectangle<int>(10, 20, 51, 58));
    c.setDisplayScale(0.6f);
    // The design rectangle (10, 20, 51, 58) times 0.6 truncates to (6, 12, 30, 34).
    EXPECT_EQ(c.getBounds(), juce::Rectangle<int>(6, 12, 30, 34));
    c.setDesignPosition(100, 50);
    // A new design position is scaled too: (100, 50) becomes (60, 30), and the scaled size is
    // kept.
    EXPECT_EQ(c.getBounds(), juce::Rectangle<int>(60, 30, 30, 34));
}

TEST_F(ControlTest, KnobPaintsItsFrameValueAndLabelAtBothScales)
{
    for (float s : {1.0f, 0.6f})
    {
        make(StsCont::knob, 0, 127, 51, 58, 77, 127);
        c.fillsBackground = true;
        c.fillColour = 0xff1f3b74;
        c.setDisplayScale(s);
        const auto image = render(c);
        SCOPED_TRACE(s);
        // The film frame covers (w/2 - 15)·s .. +50·s; nothing of it left of that.
        const int left = (int)(10 * s), size = (int)(50 * s);
        // With w = 51 the frame starts at 10.5 design pixels. The column just left of 10·s must
        // show only the fill colour.
        EXPECT_EQ(image.getPixelAt(left - 1, (int)(18 * s)), juce::Colour(0xff1f3b74));
        EXPECT_GT(countNear(image, {left, 0, size, size}, juce::Colour(0xfff4bb62), 40), 10); // the lit arc
        // Value text in 0xFFEEEEEE around y 41·s, label in 0xFFDADADA around y 53·s.
        EXPECT_GT(countInk(image, {0, (int)(36 * s), image.getWidth(), (int)(9 * s)}, 0.3f, 0.3f), 4);
        EXPECT_GT(countInk(image, {0, (int)(48 * s), image.getWidth(), (int)(10 * s)}, 0.3f, 0.3f), 4);
        EXPECT_EQ(countInk(image, {0, (int)(60 * s), image.getWidth(), 3}, 0.3f, 0.3f), 0);
    }
}

TEST_F(ControlTest, ValueBoxesPaintTheirGeometryAndTextColours)
{
    struct Case
    {
        int kind;
        int box;
        juce::uint32 textColour;
    };
    for (float s : {1.0f, 0.6f})
        for (const auto& k :
             {Case{StsCont::selector, 77, 0xffb6fffd}, Case{StsCont::compactSelector, 40, 0xffb6fffd},
              Case{StsCont::narrowSelector, 60, 0xffe1ab5a}})
        {
            make(k.kind, 0, 10, 100, 34, k.box, 3);
            c.forgetValue();
            c.showValue(3, "WWW");
            c.fillsBackground = true;
            c.fillColour = 0xff1f3b74;
            c.setDisplayScale(s);
            const auto image = render(c);
            // A plain selector's box spans the whole 100-wide control. The other kinds use the box
            // width passed to `make`.
            const int box = k.kind == StsCont::selector ? 100 : k.box;
            const int boxW = (int)((float)box * s), boxH = (int)(16 * s);
            SCOPED_TRACE("kind " + juce::String(k.kind) + " at " + juce::String(s));
            // Near the left edge, halfway down the box, the bar is dark.
            EXPECT_LT(image.getPixelAt(2, boxH / 2).getBrightness(), 0.2f);     // the dark bar
            EXPECT_EQ(image.getPixelAt(2, boxH + 1), juce::Colour(0xff1f3b74)); // below the box
            if (k.kind != StsCont::selector)
            {
                EXPECT_EQ(image.getPixelAt(boxW + 1, 2), juce::Colour(0xff1f3b74)) << "right of the box";
            }
            EXPECT_GT(countNear(image, {0, 0, boxW, boxH}, juce::Colour(k.textColour), s < 1.0f ? 70 : 40),
                      3);
            // The text colour must stay inside the box; the tolerance is tight, so only real text
            // pixels below it count.
            EXPECT_EQ(countNear(image, {0, boxH, image.getWidth(), image.getHeight() - boxH},
                                juce::Colour(k.textColour), 12),
                      0);
        }
}

TEST_F(ControlTest, LedSwitchPaintsItsStateAndTheBackgroundSnapshot)
{
    juce::Image patch(juce::Image::RGB, 200, 100, true);
    // The magenta pixel is read back at the same coordinates in the render. The patch is therefore
    // copied in the control's own coordinates, not offset by its bounds.
    patch.setPixelAt(119, 17, juce::Colours::magenta);
    for (const auto& [shown, red] : {std::pair{0, false}, std::pair{1, true}, std::pair{2, false}})
    {
        make(StsCont::ledSwitch, 0, 2, 120, 18, 77, shown);
        c.setBackgroundImage(patch);
        const auto image = render(c);
        const auto centre = image.getPixelAt(18, 10);
        // In the range 0..2 only the value 1 lights the LED red; 0 shows an unlit LED and 2 paints
        // no LED.
        EXPECT_EQ(centre.getRed() > 2 * centre.getBlue() + 40, red) << shown;
        if (shown == 2)
        {
            EXPECT_EQ(centre, juce::Colours::black) << "no LED for other values";
        }
        EXPECT_EQ(image.getPixelAt(119, 17), juce::Colours::magenta); // the copied patch region
        EXPECT_TRUE(c.isOpaque());
    }
}

// A caption kept in the background follows every change that moves it: a control painted at one scale
// and then at another, or given a new background, paints exactly as one that never painted before.
TEST_F(ControlTest, CaptionsKeptInTheBackgroundFollowScaleAndBackground)
{
    juce::Image patch(juce::Image::RGB, 200, 100, true);
    patch.clear(patch.getBounds(), juce::Colour(0xff1f3b74));
    juce::Image other = patch.createCopy();
    other.clear({0, 0, 200, 50}, juce::Colour(0xff304020));
    for (const int kind : {(int)StsCont::knob, (int)StsCont::ledSwitch, (int)StsCont::compactSelector})
    {
        SCOPED_TRACE(kind);
        const float h = kind == StsCont::knob ? 66.0f : 18.0f;
        // A control built from scratch at the given scale and background, with no earlier
        // painting, gives the reference image.
        auto fresh = [&](float s, const juce::Image& background)
        {
            StsCont d;
            d.setup(7, "Cutoff", 0, 127, kind, 40);
            d.setDesignBounds(10, 20, 120, h);
            d.setDisplayScale(s);
            d.setBackgroundImage(background);
            d.showValue(64, "64");
            return render(d);
        };
        make(kind, 0, 127, 120, h, 40, 64);
        c.setBackgroundImage(patch);
        const auto first = render(c);
        EXPECT_GT(countInk(first, first.getBounds(), 0.2f, 0.4f), 20) << "the caption is drawn";
        for (const auto& [s, background] :
             {std::pair{0.6f, &patch}, std::pair{0.6f, &other}, std::pair{1.0f, &other}})
        {
            // The scale is only set when it changes, so the unchanged case checks a new background
            // alone.
            if (c.getScale() != s)
                c.setDisplayScale(s);
            c.setBackgroundImage(*background);
            // The same control, rendered after the change, must match the fresh reference pixel
            // for pixel.
            const auto again = render(c), expected = fresh(s, *background);
            ASSERT_EQ(again.getBounds(), expected.getBounds());
            int differing = 0;
            for (int y = 0; y < again.getHeight(); ++y)
                for (int x = 0; x < again.getWidth(); ++x)
                    differing += again.getPixelAt(x, y) != expected.getPixelAt(x, y) ? 1 : 0;
            EXPECT_EQ(differing, 0) << "scale " << s;
        }
    }
}

TEST_F(ControlTest, WaveSelectorDrawsTheShapeUnderItsBox)
{
    WaveBank waves; // all shapes silent: the line runs at y = 32768 · 0.000275 + 4 = 13
    for (float s : {1.0f, 0.6f})
    {
        make(StsCont::waveSelector, 0, 127, 62, 56, 77, 5);
        c.waveSource = &waves;
        c.setDisplayScale(s);
        const auto image = render(c);
        const auto line = juce::Colour(0xffd5b639);
        // The box takes the top 24·s pixels, and the line lies 13·s below it. Both parts are
        // truncated separately, so at 0.6 the row is 14 + 7 = 21.
        const int y = (int)(24 * s) + (int)(13 * s);
        EXPECT_GT(countNear(image, {(int)(10 * s), y - 1, (int)(40 * s), 3}, line, 60), 5) << s;
        // The band just under the box, above the line, must hold no line colour, so the shape is
        // drawn only at its computed height.
        EXPECT_EQ(countNear(image, {0, (int)(24 * s) + 1, image.getWidth(), (int)(7 * s)}, line, 30), 0) << s;
    }
}
