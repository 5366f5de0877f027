/*
 * Builds one editor page from every parameter group, placing each at a fixed design position and
 * indexing its controls by parameter number. The page listens to those controls and to each
 * group's envelope display. A control change goes to the edit tracker, together with whether the
 * knob is held. The tracker then calls back with the value to show, which updates the control's
 * text and, for envelope parameters, the envelope's stage. Each envelope display drives four
 * consecutive parameters. Bulk methods refresh values, changed marks, lock marks and wave pictures
 * over the whole table, and setImmediateRepaint decides whether repaints happen at once or wait.
 */
#include "ParamPage.h"

#include "sounddata/ParDes.h"
#include "sounddata/ParamCatalogue.h"

namespace zentak
{
namespace
{
/** Where each group sits on the page, unscaled, by GroupId. */
constexpr int placement[groups::numGroups][4] = {
    {726, 396, 252, 220},  // Grp_Amp
    {1221, 160, 376, 220}, // Grp_Contr
    {1257, 396, 252, 220}, // Grp_Delay
    {1165, 396, 89, 220},  // Grp_Dist
    {7, 0, 569, 154},      // Grp_Env3
    {7, 458, 255, 158},    // Grp_Ext_In
    {1073, 396, 89, 220},  // Grp_Feedb
    {981, 396, 89, 220},   // Grp_HP_Flt
    {1424, 72, 173, 82},   // Grp_KeyMode
    {579, 0, 568, 154},    // Grp_LFO
    {345, 396, 378, 220},  // Grp_LowPassFlt
    {703, 160, 372, 220},  // Grp_Mod
    {265, 506, 69, 110},   // Grp_Noise
    {7, 160, 330, 279},    // Grp_Osc
    {1079, 160, 139, 220}, // Grp_Osc3_4_Mods
    {1512, 507, 85, 109},  // Grp_Out
    {1512, 396, 85, 109},  // Grp_Out_Hack
    {1150, 0, 271, 154},   // Grp_Seq
};

/** The first of the four parameters (attack, decay, sustain, release) each envelope display drives. */
constexpr int envelopeFirstParameter[3] = {26, 18, 50};
} // namespace

// The edit tracker's callback routes every shown value through showValue. A control whose
// parameter number falls outside 0 to numControls is left out of the table, so it gets neither an
// initial value nor a listener. If two controls share a number, the later group's control wins.
ParamPage::ParamPage(MidiCntrState& state, bool keyModeHigher)
    : controller(state), edits(state, [this](StsCont& c, int v) { showValue(c.parameterNumber, v); })
{
    for (int i = 0; i < groups::numGroups; ++i)
    {
        auto g = makeGroup((groups::GroupId)i, state);
        const auto* b = placement[i];
        // With keyModeHigher, the key mode group sits at y 58 instead of its placement's 72.
        const int y = i == groups::keyMode && keyModeHigher ? 58 : b[1];
        addChildComponent(*g);
        g->setDesignBounds(b[0], y, b[2], b[3]);
        for (const auto& c : g->controls())
            if (c->parameterNumber >= 0 && c->parameterNumber < numControls)
                controlTable[(size_t)c->parameterNumber] = c.get();
        groupList[(size_t)i] = std::move(g);
    }
    const auto& initial = params::initialProgram();
    for (auto* c : controlTable)
        if (c != nullptr)
        {
            c->initialValue = initial[(size_t)c->parameterNumber];
            c->addChangeListener(this);
        }
    for (auto& g : groupList)
        if (auto* e = g->envelope())
            e->addChangeListener(this);
    // Only parameters 10 and 14 get the wave bank as their wave source; refreshWavePictures
    // repaints just these.
    for (int p : {10, 14})
        if (auto* c = control(p))
            c->waveSource = &controller.waveBank();
}

ParamPage::~ParamPage()
{
    for (auto* c : controlTable)
        if (c != nullptr)
            c->removeChangeListener(this);
    for (auto& g : groupList)
        if (auto* e = g->envelope())
            e->removeChangeListener(this);
}

// Returns the envelope whose four parameters include p, with stage set to p's offset. For example,
// an envelope with index 1 starts at 18, so p = 20 gives stage 2. When no envelope matches, the
// result is null and stage is left unchanged.
Envel* ParamPage::envelopeFor(int p, int& stage) const
{
    for (auto& g : groupList)
        if (auto* e = g->envelope())
        {
            const int first = envelopeFirstParameter[e->envelopeIndex];
            if (p >= first && p < first + 4)
            {
                stage = p - first;
                return e;
            }
        }
    return nullptr;
}

void ParamPage::showValue(int p, int v)
{
    auto* c = control(p);
    if (c == nullptr)
        return;
    c->showValue(v, ParDes::valueText(p, v));
    int stage = 0;
    if (auto* e = envelopeFor(p, stage))
        e->setStage(stage, (float)v);
}

void ParamPage::refreshFromEditRecord()
{
    for (int p = 0; p < numControls; ++p)
        if (auto* c = control(p))
        {
            // Each control forgets its value before the edit record's byte is shown.
            c->forgetValue();
            showValue(p, controller.editByte(p));
        }
}

// Both record and reference must hold at least numControls bytes. With on false, every mark is
// cleared.
void ParamPage::showChangedMarks(const std::uint8_t* record, const std::uint8_t* reference, bool on)
{
    for (int p = 0; p < numControls; ++p)
        if (auto* c = control(p))
            c->setChangedMark(on && record[p] != reference[p]);
}

void ParamPage::refreshWavePictures()
{
    for (auto* c : controlTable)
        if (c != nullptr && c->waveSource != nullptr)
        {
            if (c->immediateRepaint)
                c->repaint();
            else
                c->repaintPending = true;
        }
}

void ParamPage::showLockMarks(const editing::ParamSet& locked)
{
    for (int p = 0; p < numControls; ++p)
        if (auto* c = control(p))
            c->setLockMark(locked.test((size_t)p));
}

// Repaints put off while immediate repaint was off are done now, whichever way the flag is set.
void ParamPage::setImmediateRepaint(bool on)
{
    for (auto* c : controlTable)
        if (c != nullptr)
        {
            c->immediateRepaint = on;
            if (c->repaintPending)
            {
                c->repaintPending = false;
                c->repaint();
            }
        }
    for (auto& g : groupList)
        if (auto* e = g->envelope())
        {
            e->immediateRepaint = on;
            if (e->repaintPending)
            {
                e->repaintPending = false;
                e->repaint();
            }
        }
}

void ParamPage::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    for (auto* c : controlTable)
        if (c == source)
        {
            controlChanged(*c);
            return;
        }
    for (auto& g : groupList)
        if (g->envelope() == source)
        {
            envelopeChanged(*g->envelope());
            return;
        }
}

void ParamPage::controlChanged(StsCont& c)
{
    // A knob is held while it is dragged, or while its envelope display drives it.
    int stage = 0;
    const auto* e = envelopeFor(c.parameterNumber, stage);
    // The held flag is true while either the knob or the envelope display for its parameter is
    // being dragged.
    edits.controlChanged(c, c.isDragging() || (e != nullptr && e->isDragging()));
}

void ParamPage::envelopeChanged(Envel& e)
{
    const int first = envelopeFirstParameter[e.envelopeIndex];
    switch (e.changeKind)
    {
    // Change kind 1 carries new envelope values. They are rounded and requested on the four
    // controls from first to first + 3.
    case 1:
    {
        const float values[4] = {e.attack, e.decay, e.sustain, e.release};
        for (int k = 0; k < 4; ++k)
            if (auto* c = control(first + k))
                c->requestValue(juce::roundToInt(values[k]));
        return;
    }
    // Kind 66 ends, and kind 67 begins, the edit of each of the envelope's four parameters, but
    // only where one is open or closed respectively.
    case 66:
        for (int k = 0; k < 4; ++k)
            edits.endIfOpen(first + k);
        return;
    case 67:
        for (int k = 0; k < 4; ++k)
            edits.beginIfClosed(first + k);
        return;
    default:
        return;
    }
}
} // namespace zentak
