/*
 * Builds the sequencer page from a control table, four SeqClass lanes and its buttons, and
 * switches it between a normal view and a lane-editing view with one large lane and three
 * overviews. Values and marks arrive through showValue, showStep, refreshFromEditRecord and the
 * mark methods, which push them into the controls and lanes. In the other direction,
 * changeListenerCallback passes control changes to the edits helper, drains lane events into the
 * controller and that helper, and shows popup menus. Page-level requests are stored in requestCode
 * and requestArgument and announced with a change message. A shared alive flag lets asynchronous
 * menu callbacks skip a destroyed page.
 */
#include "SeqPanel.h"

#include "sounddata/ParDes.h"
#include "ui/main/MenuSeam.h"

namespace zentak
{
namespace
{
// One table row: the parameter, its label and range, the control kind, and its unscaled bounds in
// the normal view.
struct ControlRow
{
    int parameter;
    const char* label;
    int minimum, maximum, kind;
    int x, y, width, height;
};

// Normal view, unscaled. The trigger selector decides what starts and resets the sequences, so it sits
// with the tempo and clock on the page.
constexpr ControlRow controlRows[SeqPanel::numControls] = {
    {56, "Seq 1 Destination", 0, 75, StsCont::selector, 14, 54, 105, 32},
    {57, "Seq 2 Destination", 0, 75, StsCont::selector, 14, 222, 105, 32},
    {58, "Seq 3 Destination", 0, 75, StsCont::selector, 14, 388, 105, 32},
    {59, "Seq 4 Destination", 0, 75, StsCont::selector, 14, 548, 105, 32},
    {66, "Tempo", 30, 250, StsCont::knob, 785, 53, 65, 64},
    {67, "Clock Divide", 0, 12, StsCont::selector, 686, 69, 67, 32},
    {54, "Trigger", 0, 13, StsCont::selector, 686, 16, 100, 32},
};

// Unscaled lane bounds in the normal view, one y per lane, each 522 by 155 like SeqClass's
// reference size.
constexpr int laneX = 123, laneY[SeqPanel::numLanes] = {3, 167, 333, 498}, laneW = 522, laneH = 155;
// The x, y, width and height of the selected lane in the lane-editing view.
constexpr int largeLane[4] = {88, 100, 976, 522};
// The other lanes' overview slots sit side by side, slot k starting at x 220 + 143 k.
constexpr int overviewX = 220, overviewPitch = 143, overviewY = 20, overviewW = 136, overviewH = 60;
constexpr int editButtonY[SeqPanel::numLanes] = {105, 270, 435, 600};
// The unselected lanes' destination selectors keep these y values when they are moved to x -1500,
// off the page.
constexpr int hiddenSelectorY[SeqPanel::numLanes] = {56, 224, 390, 550};
constexpr juce::uint32 pageColour = 0xff00002f, boxColour = 0xff1f3b74, boxLine = 0xffe4e4e4;
} // namespace

// The edits helper receives showControl as a callback taking a control and a value.
SeqPanel::SeqPanel(MidiCntrState& state)
    : controller(state), edits(state, [this](StsCont& c, int v) { showControl(c, v); })
{
    setOpaque(true);
    // Controls are created in table order, so controls[i] matches controlRows[i]; layoutNormal
    // relies on that.
    for (size_t i = 0; i < controls.size(); ++i)
    {
        const auto& row = controlRows[i];
        auto c = std::make_unique<StsCont>();
        c->setup(row.parameter, row.label, row.minimum, row.maximum, row.kind, 77);
        c->setDesignBounds((float)row.x, (float)row.y, (float)row.width, (float)row.height);
        c->initialValue = params::initialProgram()[(size_t)row.parameter]; // what a double-click returns to
        c->fillsBackground = true;
        c->fillColour = boxColour;
        c->setOpaque(true);
        addAndMakeVisible(*c);
        c->addChangeListener(this);
        controls[i] = std::move(c);
    }

    program = std::make_unique<StsBut>("PROGRAM", 97, StsBut::bevelled);
    program->setup(1076, 12, 110, 30, true);
    addAndMakeVisible(*program);
    for (int k = 0; k < numLanes; ++k)
    {
        auto b = std::make_unique<StsBut>("Edit", 0, StsBut::bevelled);
        b->setup(40, editButtonY[k], 60, 18, true);
        addAndMakeVisible(*b);
        b->addChangeListener(this);
        editButtons[(size_t)k] = std::move(b);
    }
    drawMode = std::make_unique<StsBut>("Draw Mode", 0, StsBut::bevelled);
    drawMode->setup(690, 127, 60, 18, true);
    addAndMakeVisible(*drawMode);
    drawMode->addChangeListener(this);
    ok = std::make_unique<StsBut>("OK", 0, StsBut::bevelled);
    ok->setup(980, 46, 72, 26, true);
    // OK starts hidden and is shown only in lane editing.
    addChildComponent(*ok);
    ok->addChangeListener(this);

    for (int k = 0; k < numLanes; ++k)
    {
        // Each lane is built with its index, which fixes its range and the 16-per-lane offset used
        // in laneEvents.
        auto l = std::make_unique<SeqClass>(controller, k);
        addAndMakeVisible(*l);
        l->addChangeListener(this);
        lanes[(size_t)k] = std::move(l);
    }

    // Positions come first, then scale, since scaleNormal applies the scale to the positions just
    // set.
    layoutNormal();
    scaleNormal();
    setSize(designWidth, designHeight);
}

SeqPanel::~SeqPanel()
{
    *alive = false;
    // The menu callbacks hold only a weak pointer to the alive flag and skip their call once it
    // has expired. Removing the listeners keeps later change messages from the children from
    // calling back into this page.
    for (auto& c : controls)
        c->removeChangeListener(this);
    for (auto& b : editButtons)
        b->removeChangeListener(this);
    drawMode->removeChangeListener(this);
    ok->removeChangeListener(this);
    for (auto& l : lanes)
        l->removeChangeListener(this);
}

StsCont* SeqPanel::control(int p) const
{
    // Linear search by parameter number; it returns nullptr when no control has that parameter,
    // which lets showValue ignore other parameters.
    for (const auto& c : controls)
        if (c->parameterNumber == p)
            return c.get();
    return nullptr;
}

// Views -------------------------------------------------------------------------------------------------

void SeqPanel::layoutNormal()
{
    // Restores every control to its table position, and every lane to normal mode at its normal
    // bounds.
    for (size_t i = 0; i < controls.size(); ++i)
        controls[i]->setDesignPosition((float)controlRows[i].x, (float)controlRows[i].y);
    for (int k = 0; k < numLanes; ++k)
    {
        lanes[(size_t)k]->setDisplayMode(SeqClass::normal);
        lanes[(size_t)k]->setLayout(laneX, laneY[k], laneW, laneH);
        editButtons[(size_t)k]->setVisible(true);
    }
    program->setVisible(true);
    ok->setVisible(false);
}

// Shared by both views.
void SeqPanel::scaleControlsAndLanes()
{
    for (auto& c : controls)
        c->setDisplayScale(scale);
    for (auto& l : lanes)
        l->setScale(scale);
}

// Scales bounds and font size together: at scale 0.5, the PROGRAM button at 1076, 12 moves to 538,
// 6 with 7.5-point text.
void SeqPanel::placeButton(StsBut& b, int x, int y, int w, int h, float text)
{
    b.setBounds((int)((float)x * scale), (int)((float)y * scale), (int)((float)w * scale),
                (int)((float)h * scale));
    b.setFontSize(text * scale);
}

void SeqPanel::scaleNormal()
{
    scaleControlsAndLanes();
    placeButton(*program, 1076, 12, 110, 30, 15.0f);
    // The first Edit button uses a slightly smaller font.
    for (int k = 0; k < numLanes; ++k)
        placeButton(*editButtons[(size_t)k], 40, editButtonY[k], 60, 18, k == 0 ? 10.0f : 11.0f);
    placeButton(*drawMode, 690, 127, 60, 18, 11.0f);
}

void SeqPanel::scaleLaneEditing()
{
    scaleControlsAndLanes();
    // In lane editing, Draw Mode moves to the top right, above OK.
    placeButton(*drawMode, 980, 12, 72, 26, 12.0f);
    placeButton(*ok, 980, 46, 72, 26, 13.0f);
}

void SeqPanel::setScale(float s)
{
    scale = s;
    // Reapplies whichever view is active, so a scale change keeps the current layout.
    if (laneEditing)
        scaleLaneEditing();
    else
        scaleNormal();
    repaint();
}

void SeqPanel::openLaneEditing(int laneIndex)
{
    // Out-of-range lane indexes are clamped to 0..3.
    selected = juce::jlimit(0, numLanes - 1, laneIndex);
    laneEditing = true;
    program->setVisible(false);
    for (auto& b : editButtons)
        b->setVisible(false);
    ok->setVisible(true);
    tempo().setDesignPosition(900, 17);
    clockDivide().setDesignPosition(820, 36);
    // The trigger selector is parked off the page at x -1500 rather than hidden.
    trigger().setDesignPosition(-1500, 16);
    for (int k = 0; k < numLanes; ++k)
    {
        auto& l = *lanes[(size_t)k];
        // Every lane goes to overview first; the selected lane is then switched to large below.
        l.setDisplayMode(SeqClass::overview);
        if (k != selected)
        {
            l.setLayout(overviewX + overviewPitch * k, overviewY, overviewW, overviewH);
            destination(k).setDesignPosition(-1500, (float)hiddenSelectorY[k]);
        }
    }
    auto& big = *lanes[(size_t)selected];
    // setLayout reuses the lane's previous scale; scaleLaneEditing then applies the page scale to
    // all lanes.
    big.setLayout(largeLane[0], largeLane[1], largeLane[2], largeLane[3]);
    big.setDisplayMode(SeqClass::large);
    destination(selected).setDesignPosition(97, 38);
    scaleLaneEditing();
    repaint();
}

void SeqPanel::closeLaneEditing()
{
    laneEditing = false;
    // Returns controls, lanes and buttons to their table positions and visibility.
    layoutNormal();
    scaleNormal();
    repaint();
}

// Values --------------------------------------------------------------------------------------------------

void SeqPanel::showControl(StsCont& c, int v)
{
    const int p = c.parameterNumber;
    c.showValue(v, ParDes::valueText(p, v));
    // Destination controls 56 to 59 map to lanes 0 to 3, and the control's stored value decides
    // whether that lane shows note names.
    if (p >= 56 && p <= 59)
        lanes[(size_t)(p - 56)]->setNoteNames(c.value);
}

void SeqPanel::showValue(int p, int v)
{
    if (auto* c = control(p))
        showControl(*c, v);
}

void SeqPanel::showStep(int p, int v)
{
    // Ignores parameters outside the sequence steps.
    if (p < params::firstSeqStep || p >= params::numProgramParams)
        return;
    const int i = p - params::firstSeqStep;
    // Sixteen steps per lane: an offset of 37 into the steps is lane 2, step 5.
    lanes[(size_t)(i / 16)]->showStep(i % 16, v);
}

void SeqPanel::refreshFromEditRecord()
{
    for (auto& c : controls)
    {
        // Controls and lanes are both reloaded from the controller's edit bytes; each lane reads
        // 16 bytes starting at params::firstSeqStep + 16 k.
        c->forgetValue();
        showControl(*c, controller.editByte(c->parameterNumber));
    }
    for (int k = 0; k < numLanes; ++k)
    {
        std::uint8_t steps[16];
        for (int i = 0; i < 16; ++i)
            steps[i] = controller.editByte(params::firstSeqStep + 16 * k + i);
        lanes[(size_t)k]->loadSteps(steps);
    }
}

void SeqPanel::showChangedMarks(const std::uint8_t* record, const std::uint8_t* reference, bool on)
{
    for (auto& c : controls)
    {
        const auto p = (size_t)c->parameterNumber;
        // record and reference are indexed by parameter number; with on false, every changed mark
        // clears.
        c->setChangedMark(on && record[p] != reference[p]);
    }
    for (int i = 0; i < numLanes * SeqClass::numSteps; ++i)
    {
        auto& l = *lanes[(size_t)(i / SeqClass::numSteps)];
        const int step = i % SeqClass::numSteps;
        const auto p = (size_t)(params::firstSeqStep + i);
        // Passing the lane's current lock mark back keeps it while only the changed mark is
        // updated.
        l.setStepMarks(step, on && record[p] != reference[p], l.hasLockMark(step));
    }
}

void SeqPanel::showLockMarks(const editing::ParamSet& locked)
{
    for (auto& c : controls)
        c->setLockMark(locked.test((size_t)c->parameterNumber));
    for (int i = 0; i < numLanes * SeqClass::numSteps; ++i)
    {
        auto& l = *lanes[(size_t)(i / SeqClass::numSteps)];
        const int step = i % SeqClass::numSteps;
        // Mirrors showChangedMarks: each step keeps its changed mark and only its lock mark is
        // updated.
        l.setStepMarks(step, l.hasChangedMark(step), locked.test((size_t)(params::firstSeqStep + i)));
    }
}

// Edits ---------------------------------------------------------------------------------------------------

void SeqPanel::request(int code, int argument)
{
    // The listener reads requestCode and requestArgument after the change message, so both are
    // stored before broadcasting.
    requestCode = code;
    requestArgument = argument;
    sendChangeMessage();
}

void SeqPanel::laneEvents(SeqClass& l)
{
    // Lane events carry 128 + step; adding 16 per lane turns them into the page's parameter
    // numbers.
    const int offset = 16 * l.getLaneIndex();
    for (const auto& e : l.takeEvents())
    {
        const int p = e.index + offset;
        // Toggled events fall to the default branch; the newValue event queued with them carries
        // the value.
        switch (e.kind)
        {
        case SeqClass::newValue:
            controller.notifyHostValue(p, e.value);
            break;
        case SeqClass::gestureStart:
            edits.beginIfClosed(p);
            break;
        case SeqClass::gestureEnd:
            edits.endIfOpen(p);
            break;
        case SeqClass::openRequest:
            request(openLaneEditingRequest, l.getLaneIndex());
            break;
        case SeqClass::contextClick:
        {
            // The step is the raw index minus params::firstSeqStep, without the lane offset.
            const int k = l.getLaneIndex(), step = e.index - params::firstSeqStep;
            std::weak_ptr<bool> pageAlive = alive;
            // The menu returns asynchronously, so the callback checks that the page still exists
            // before acting.
            menus::show(buildLaneMenu(k, step), nullptr, // at the mouse, by the step clicked
                        [this, pageAlive, k, step](int id)
                        {
                            if (!pageAlive.expired())
                                laneMenuChosen(k, step, id);
                        });
            break;
        }
        default:
            break;
        }
    }
}

juce::PopupMenu SeqPanel::buildDrawModeMenu() const
{
    juce::PopupMenu menu;
    // The check marks follow the first lane, since drawModeChosen applies the same setting to
    // every lane.
    const auto& first = *lanes[0];
    menu.addItem(1, "Sliders", true, first.getEditMode() == SeqClass::sliders);
    menu.addItem(2, "Pen", true, first.getEditMode() == SeqClass::pen);
    menu.addSeparator();
    menu.addItem(3, "Quantize", true, first.getQuantize());
    return menu;
}

void SeqPanel::drawModeChosen(int id)
{
    // Quantize is flipped once from the first lane's state, so all lanes end up equal; any other
    // id, including a dismissed menu, changes nothing.
    const bool quantize = !lanes[0]->getQuantize();
    for (auto& l : lanes)
    {
        if (id == 1 || id == 2)
            l->setEditMode(id == 1 ? SeqClass::sliders : SeqClass::pen);
        else if (id == 3)
            l->setQuantize(quantize);
    }
}

editing::ParamSet SeqPanel::laneParams(int k)
{
    editing::ParamSet set;
    // k is clamped, so the set always names one lane's 16 step parameters.
    for (int i = 0; i < SeqClass::numSteps; ++i)
        set.set((size_t)params::seqStepIndex(juce::jlimit(0, numLanes - 1, k), i));
    return set;
}

juce::PopupMenu SeqPanel::buildLaneMenu(int k, int step) const
{
    juce::PopupMenu menu;
    // The step items appear only for a click on a step; a click outside the steps offers only the
    // lane items.
    if (step >= 0 && step < SeqClass::numSteps)
    {
        const bool locked = controller.isLocked(params::seqStepIndex(k, step));
        menu.addItem(locked ? unlockStepItem : lockStepItem, locked ? "Unlock Step" : "Lock Step");
        menu.addSeparator();
    }
    const auto lane = laneParams(k);
    const auto locked = controller.lockedParameters() & lane;
    // A partly locked lane offers both Lock Lane and Unlock Lane.
    if (locked != lane)
        menu.addItem(lockLaneItem, "Lock Lane");
    if (locked.any())
        menu.addItem(unlockLaneItem, "Unlock Lane");
    return menu;
}

void SeqPanel::laneMenuChosen(int k, int step, int id)
{
    // Rejects lane indexes outside 0..3 before anything is locked.
    if (k < 0 || k >= numLanes)
        return;
    if (id == lockLaneItem || id == unlockLaneItem)
    {
        controller.setLocked(laneParams(k), id == lockLaneItem);
        return;
    }
    // The step items need a step inside 0..15; otherwise nothing happens.
    if ((id == lockStepItem || id == unlockStepItem) && step >= 0 && step < SeqClass::numSteps)
    {
        editing::ParamSet one;
        one.set((size_t)params::seqStepIndex(k, step));
        controller.setLocked(one, id == lockStepItem);
    }
}

void SeqPanel::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    // Sources are tested in order: controls, lanes, OK, the Edit buttons, then Draw Mode; each
    // match returns.
    for (auto& c : controls)
        if (source == c.get())
        {
            // The control's dragging state is passed along with the change.
            edits.controlChanged(*c, c->isDragging());
            return;
        }
    for (auto& l : lanes)
        if (source == l.get())
        {
            laneEvents(*l);
            return;
        }
    if (source == ok.get())
    {
        // OK first restores the normal view, then tells the listener that lane editing has closed.
        closeLaneEditing();
        request(laneEditingClosed, 0);
        return;
    }
    for (int k = 0; k < numLanes; ++k)
        if (source == editButtons[(size_t)k].get())
        {
            // An Edit button queues an open request on its lane, so the request reaches the page
            // through that lane's change message and laneEvents, the same path as a press on an
            // overview.
            lanes[(size_t)k]->queueEvent(SeqClass::openRequest, 0, 0);
            return;
        }
    if (source == drawMode.get())
    {
        std::weak_ptr<bool> pageAlive = alive;
        // The menu is shown at the Draw Mode button and is guarded by the alive flag like the lane
        // menu.
        menus::show(buildDrawModeMenu(), drawMode.get(),
                    [this, pageAlive](int id)
                    {
                        if (!pageAlive.expired())
                            drawModeChosen(id);
                    });
    }
}

// Painting ------------------------------------------------------------------------------------------------

void SeqPanel::paint(juce::Graphics& g)
{
    const float s = scale;
    g.fillAll(juce::Colour(pageColour));
    const auto box = [&g, s](float x, float y, float w, float h)
    {
        g.setColour(juce::Colour(boxColour));
        g.fillRoundedRectangle(x, y, w, h, 10.0f * s);
        g.setColour(juce::Colour(boxLine));
        g.drawRoundedRectangle(x, y, w, h, 10.0f * s, 2.0f * s);
    };
    const auto title = [&g](const juce::String& text, float x, float y)
    {
        g.setColour(juce::Colours::white);
        g.drawSingleLineText(text, juce::roundToInt(x), juce::roundToInt(y), juce::Justification::left);
    };

    if (!laneEditing)
    {
        // The top box is 850 wide to take in the tempo and clock controls; the three lower boxes
        // are 660 wide. The first box's y is not scaled.
        box(8.0f * s, 1.0f, 850.0f * s, 158.0f * s);
        for (float y : {166.0f, 331.0f, 496.0f})
            box(8.0f * s, y * s, 660.0f * s, 158.0f * s);
        g.setFont(juce::Font("Arial", 14.0f * s, juce::Font::bold));
        const float titleY[numLanes] = {18.0f, 183.0f, 348.0f, 513.0f};
        for (int k = 0; k < numLanes; ++k)
            title("SEQUENCER  " + juce::String(k + 1), 21.0f * s, titleY[k] * s);
        return;
    }

    box(78.0f * s, 2.0f, 992.0f * s, 84.0f * s);
    box(78.0f * s, 95.0f * s, 992.0f * s, 532.0f * s);
    g.setFont(juce::Font("Arial", 14.0f * s, juce::Font::bold));
    title("SEQUENCER  " + juce::String(selected + 1), 91.0f * s, 18.0f * s);
    g.setFont(juce::Font("Arial", 11.0f * s, juce::Font::plain));
    // One small title per overview slot, including the selected lane's slot.
    for (int k = 0; k < numLanes; ++k)
        title("SEQUENCER " + juce::String(k + 1), (float)(250 + overviewPitch * k) * s, 16.0f * s);
    // A dark block covers the selected lane's overview slot, since that lane is shown large
    // instead.
    g.setColour(juce::Colour(0xff2e3236));
    g.fillRect((float)(overviewX + overviewPitch * selected) * s, 20.0f * s, 136.0f * s, 58.0f * s);
}
} // namespace zentak
