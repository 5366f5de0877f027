// The gallery: a tool that writes pictures into the build folder for a person to look at, never run
// as a test. Every skin image (gallery_skin.png) and every widget on its panels at display scales 1.0
// and 0.6 (gallery_widgets_1.0.png, gallery_widgets_0.6.png), plus the overlays (gallery_overlays.png)
// and a mock-up of the keyboard strip (gallery_keyboard.png). It shares the tests' helpers, so it is
// built beside them on request: cmake --build build/release --target zentak_gallery, then run
// build/release/tests/zentak_gallery. Message thread only.
#include "WidgetTestSupport.h"

#include "SkinData.h"
#include "ui/widgets/AboutPanel.h"
#include "ui/widgets/Envel.h"
#include "ui/widgets/LCD_Comp.h"
#include "ui/widgets/ProgBar.h"
#include "ui/widgets/RenameCnt.h"
#include "ui/widgets/SkinImage.h"
#include "ui/widgets/StsBut.h"
#include "ui/widgets/StsCont.h"
#include "ui/widgets/StsGrid.h"
#include "ui/widgets/StsLabel.h"
#include "ui/widgets/SwitchLED.h"
#include "ui/widgets/VelIndClass.h"
#include "ui/widgets/WheelCnt.h"

using namespace zentak;
using namespace zentak::test;

namespace
{
// Every picture is written by name into this one folder, which comes from a build definition.
juce::File galleryFolder()
{
    return juce::File(ZENTAK_GALLERY_DIR);
}

bool writePng(const juce::Image& image, const juce::String& name)
{
    const auto file = galleryFolder().getChildFile(name);
    // The old picture is deleted first because the output stream writes onto an existing file,
    // which could leave old bytes after a shorter picture. The result is false when the stream
    // fails to open or the PNG cannot be written.
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}

void checker(juce::Graphics& g, juce::Rectangle<int> r)
{
    // Alternating 8-pixel squares in two dark shades make the transparent parts of an image
    // visible. The square at offset (8, 0) has parity 1 and takes the lighter shade.
    for (int y = r.getY(); y < r.getBottom(); y += 8)
        for (int x = r.getX(); x < r.getRight(); x += 8)
        {
            g.setColour(((x - r.getX()) / 8 + (y - r.getY()) / 8) % 2 == 0 ? juce::Colour(0xff2a2a34)
                                                                           : juce::Colour(0xff3a3a46));
            // Squares at the right and bottom edges are cut to r, so a width of 51 ends in a
            // 3-pixel column.
            g.fillRect(juce::Rectangle<int>(x, y, 8, 8).getIntersection(r));
        }
}

/** One page of widgets, laid out at a display scale as the editor pages do. */
class WidgetPage : public juce::Component
{
public:
    WidgetPage(StsResor& resources, MidiCntrState& state, float s)
        : skin(resources), controller(state), scale(s)
    {
        // The design page is 1240 x 530, so at 0.6 it is 744 x 318. Every control below gives its
        // position in design units.
        setSize((int)(1240 * s), (int)(530 * s));

        // A control names its panel by index into panels, in the order panel() was called. Each
        // panel must therefore be added before the controls that use its index.
        panel({10, 10, 378, 220}, false, "LOW PASS FILTER"); // panel 0
        knob(0, 10, 24, 51, 58, "Frequency", 0, 164, 96);
        knob(0, 70, 24, 51, 58, "Resonance", 0, 100, 0);
        knob(0, 130, 24, 51, 58, "Env Amount", 0, 254, 254);
        knob(0, 190, 24, 51, 58, "Key Amount", 0, 100, 72);
        knob(0, 250, 24, 51, 58, "Velocity", 0, 100, 35);
        knob(0, 310, 24, 51, 58, "Audio Mod", 0, 100, 50);
        knob(0, 10, 152, 51, 58, "Attack", 0, 110, 4);
        knob(0, 310, 152, 51, 58, "Release", 0, 110, 60);
        led(0, 200, 5, 120, 18, StsCont::ledSwitch, "4 Pole", 1);
        envelope(0, 82, 85, 12, 50, 60, 40);

        panel({398, 10, 569, 154}, true, "ENVELOPE 3");
        const char* names[] = {"Destination", "Amount", "Velocity", "Delay", "Attack", "Decay", "Sustain"};
        // The loop places five knobs 62 apart, at x 10, 72, 134, 196 and 258, with values 5, 25,
        // 45, 65 and 85.
        for (int i = 0; i < 5; ++i)
            knob(1, 10 + 62 * i, 30, 51, 58, names[i], 0, 100, 20 * i + 5);
        knob(1, 10, 92, 51, 58, "Decay", 0, 110, 110);
        knob(1, 72, 92, 51, 58, "Sustain", 0, 100, 12);
        // One range of zero width (0..0) and one short range (0..12) sit beside the usual ones, so
        // their drawing can be compared.
        knob(1, 134, 92, 51, 58, "Zero Range", 0, 0, 0);
        knob(1, 196, 92, 51, 58, "Small Range", 0, 12, 6);
        envelope(1, 332, 30, 0, 80, 100, 110);
        led(1, 262, 92, 60, 40, StsCont::centredLedSwitch, "Repeat", 0);

        panel({10, 240, 330, 279}, false, "OSCILLATORS");
        selector(2, 40, 30, 100, 34, StsCont::selector, "Shape", "Saw", 77);
        selector(2, 150, 30, 80, 34, StsCont::selector, "Glide", "Fingered", 77);
        wave(2, 240, 30, 62, 56, 3);
        selector(2, 40, 80, 100, 34, StsCont::narrowSelector, "Frequency", "C 2", 77);
        selector(2, 150, 80, 100, 34, StsCont::narrowSelector, "Fine", "+14", 60);
        selector(2, 40, 130, 140, 18, StsCont::compactSelector, "OSC Slop", "3", 24);
        selector(2, 40, 160, 160, 18, StsCont::compactSelector, "Key Sync", "On", 42);
        wave(2, 240, 100, 62, 56, 17);
        wave(2, 240, 170, 62, 56, 60);
        led(2, 190, 130, 40, 40, StsCont::centredLedSwitch, "Sync", 1);
        led(2, 40, 200, 130, 18, StsCont::ledSwitch, "Key Follow", 0);
        led(2, 40, 225, 130, 18, StsCont::ledSwitch, "Oscillator On", 1);

        panel({398, 174, 350, 345}, true, "BUTTONS AND DISPLAYS");
        // The LCD gets already scaled bounds through px. The velocity indicator and wheels below
        // get design coordinates and their own display scale instead.
        auto* lcd = add(std::make_unique<LCD_Comp>());
        lcd->show(0, 98, 3, "Big Sawz", "Leads");
        lcd->setScale(s);
        lcd->setBounds(px(410), px(420), px(182), px(45));
        auto* vel = add(std::make_unique<VelIndClass>(&controller));
        vel->designX = 600;
        vel->designY = 314;
        vel->setDisplayScale(s);
        vel->setVelocity(100);
        auto* pitch = add(std::make_unique<WheelCnt>(&controller, 64, true));
        pitch->setDesignBounds(650, 324, 31, 112);
        pitch->setDisplayScale(s);
        auto* mod = add(std::make_unique<WheelCnt>(&controller, 0, false));
        mod->setDesignBounds(690, 324, 31, 112);
        mod->setDisplayScale(s);
        mod->setValue(100, false);
        // Buttons, labels and lists keep their unscaled size at every display scale: only at 1.0 here.
        if (s != 1.0f)
            return;
        // For each button, state 0 leaves it untouched, 1 puts the mouse over an image button, and
        // 2 also presses it.
        button("Recv", 1, StsBut::largeImage, 410, 202, 80, 18, 0);
        button("Send", 2, StsBut::largeImage, 500, 202, 80, 18, 1);
        button("Load", 3, StsBut::largeImage, 590, 202, 107, 18, 2);
        button("SEQ", 4, StsBut::smallImage, 410, 230, 60, 14, 0);
        button("RST", 5, StsBut::smallImage, 480, 230, 60, 14, 1);
        button("EDIT", 6, StsBut::smallImage, 550, 230, 70, 14, 2);
        button("SEQUENCER", 98, StsBut::bevelled, 410, 254, 95, 20, 0);
        button("CLEAR", 7, StsBut::bevelled, 515, 254, 80, 20, 2);
        button("BANK A", 0, StsBut::textLined, 410, 286, 70, 20, 0);
        button("BANK B", 0, StsBut::textPlain, 490, 286, 70, 20, 0);
        button("OK", 0, StsBut::textDark, 570, 286, 60, 20, 0);
        button("CANCEL", 9, StsBut::textDark, 640, 286, 66, 20, 0);
        auto* sw = add(std::make_unique<SwitchLED>("Use Loaded Data", 13.0f));
        sw->setOn(true);
        // The switch keeps its unscaled size of 150 x 18 while its position goes through px.
        sw->setBounds(px(410), px(320), 150, 18);
        auto* off = add(std::make_unique<SwitchLED>("LED off", 13.0f));
        off->setBounds(px(410), px(342), 150, 18);
        label("Online", 2, 0xff000000, 410, 368, 90, 18, 36);
        label("Ch 1", 1, 0xff00002f, 510, 368, 50, 18, 36);
        label("Plain label", 0, 0, 410, 392, 120, 18, 33);
        auto* grid = add(std::make_unique<StsGrid>(&controller));
        grid->setColumnWidths({50, 140, 0, 0});
        grid->setDefaultColours();
        grid->fill(0, 0);
        grid->columnCount = 2;
        grid->rowHeight = 26;
        grid->fontSize = 15;
        grid->scrollBarWidth = 32;
        grid->setBounds(px(980), px(10), 246, 390);
        // Row 2 is selected before the scroll to 40 and row 42 after it; the picture shows the
        // state after both.
        grid->selectedRow = 2;
        grid->setScrollValue(40);
        grid->selectedRow = 42;

        // This second grid keeps its default row height and font size and sits beside the panels.
        auto* few = add(std::make_unique<StsGrid>(&controller));
        few->setColumnWidths({50, 140, 0, 0});
        few->setDefaultColours();
        few->fill(1, 3);
        few->columnCount = 2;
        few->scrollBarWidth = 32;
        few->setBounds(px(760), px(174), 210, 160);
    }

    void paint(juce::Graphics& g) override
    {
        // Panels are painted here in the page's own paint, so the child controls draw over them.
        g.fillAll(juce::Colour(0xff00002f));
        for (const auto& p : panels)
        {
            // Each panel gets its origin at its scaled position and a clip to its scaled size. The
            // saved state restores both before the next panel. At 0.6 the panel at (398, 10) is
            // drawn from (238, 6).
            juce::Graphics::ScopedSaveState save(g);
            g.setOrigin((int)((float)p.bounds.getX() * scale), (int)((float)p.bounds.getY() * scale));
            g.reduceClipRegion(0, 0, (int)((float)p.bounds.getWidth() * scale),
                               (int)((float)p.bounds.getHeight() * scale));
            if (p.schemeA)
                skin.paintPanelA(g, scale, p.bounds.getWidth(), p.bounds.getHeight());
            else
                skin.paintPanelB(g, scale, p.bounds.getWidth(), p.bounds.getHeight());
            g.setFont(juce::Font("Arial", 14.0f * scale, juce::Font::bold));
            // Titles sit at (9, 17) inside the panel, scaled with their 14-point font.
            g.drawSingleLineText(p.title, (int)(9 * scale), (int)(17 * scale));
        }
    }

private:
    struct Panel
    {
        // Panel bounds are in design units and are scaled only when painted.
        juce::Rectangle<int> bounds;
        bool schemeA;
        juce::String title;
    };

    // The result is truncated, so at 0.6 a design position of 410 becomes 246.
    int px(float v) const { return (int)(v * scale); }

    // The page owns every child through owned. The returned pointer stays valid as long as the
    // page lives.
    template <typename T> T* add(std::unique_ptr<T> c)
    {
        auto* raw = c.get();
        addAndMakeVisible(*raw);
        owned.add(c.release());
        return raw;
    }

    void panel(juce::Rectangle<int> r, bool schemeA, const juce::String& title)
    {
        panels.push_back({r, schemeA, title});
    }

    StsCont* control(int panelX, float x, float y, float w, float h, int kind, const juce::String& caption,
                     int lo, int hi, int box)
    {
        auto* c = add(std::make_unique<StsCont>());
        c->setup(0, caption, lo, hi, kind, box);
        const auto origin = panelOrigin(panelX);
        // The design position is the panel's origin plus the offset, so (10, 30) on panel 1 at
        // (398, 10) becomes (408, 40).
        c->setDesignBounds(origin.x + x, origin.y + y, w, h);
        const bool schemeA = isSchemeA(panelX);
        // A background patch of the control's size in the panel's scheme lets the control blend
        // into its panel.
        c->setBackgroundImage(patchAt(schemeA, (int)(origin.x + x), (int)(origin.y + y), (int)w, (int)h));
        c->setDisplayScale(scale);
        c->setVisible(true);
        return c;
    }

    juce::Point<float> panelOrigin(int index) const
    {
        return panels[(size_t)index].bounds.getPosition().toFloat();
    }

    bool isSchemeA(int index) const { return panels[(size_t)index].schemeA; }

    juce::Image patchAt(bool schemeA, int, int, int w, int h) const
    {
        // The patch is built from the scheme and the size alone.
        return schemeA ? skin.makePatchA(w, h) : skin.makePatchB(w, h);
    }

    void knob(int panelX, float x, float y, float w, float h, const juce::String& caption, int lo, int hi,
              int v)
    {
        auto* c = control(panelX, x, y, w, h, StsCont::knob, caption, lo, hi, 77);
        c->forgetValue();
        // The text shown is the value in decimal, so 96 shows "96".
        c->showValue(v, juce::String(v));
    }

    void led(int panelX, float x, float y, float w, float h, int kind, const juce::String& caption, int v)
    {
        auto* c = control(panelX, x, y, w, h, kind, caption, 0, 1, 77);
        c->forgetValue();
        // The range is 0..1, where 1 shows the LED lit and 0 shows it dark, with no value text.
        c->showValue(v, {});
    }

    void selector(int panelX, float x, float y, float w, float h, int kind, const juce::String& caption,
                  const juce::String& text, int box)
    {
        auto* c = control(panelX, x, y, w, h, kind, caption, 0, 10, box);
        c->forgetValue();
        // Every selector shows value 1 with the caller's text, so the text never comes from the
        // number.
        c->showValue(1, text);
    }

    void wave(int panelX, float x, float y, float w, float h, int shape)
    {
        auto* c = control(panelX, x, y, w, h, StsCont::waveSelector, "Wave", 0, 127, 77);
        // The wave bank belongs to the controller state filled in SetUp, which outlives the page.
        c->waveSource = &controller.waveBank();
        c->forgetValue();
        // The text is one more than the shape, so shape 3 shows "4".
        c->showValue(shape, juce::String(shape + 1));
    }

    void button(const juce::String& text, int id, int style, int x, int y, int w, int h, int state)
    {
        auto* b = add(std::make_unique<StsBut>(text, id, style));
        b->setup(px((float)x), px((float)y), w, h, true);
        // Hover is given only to the two image styles. A text-style button with state 2 is pressed
        // without it. The synthetic events sit at (2, 2) inside the button.
        if (state >= 1 && (style == StsBut::largeImage || style == StsBut::smallImage))
            b->mouseEnter(mouse(*b, 2, 2));
        if (state == 2)
            b->mouseDown(mouse(*b, 2, 2));
    }

    void label(const juce::String& text, int mode, juce::uint32 background, int x, int y, int w, int h,
               int just)
    {
        auto* l = add(std::make_unique<StsLabel>());
        l->setup(text, "Arial", 13.0f, just);
        l->frameMode = mode;
        l->backgroundColour = background;
        // Labels, like buttons, get scaled positions and unscaled sizes.
        l->setBounds(px((float)x), px((float)y), w, h);
    }

    void envelope(int panelX, int x, int y, float a, float d, float su, float r)
    {
        auto* e = add(std::make_unique<Envel>());
        const auto origin = panelOrigin(panelX);
        // Every envelope display has the fixed design size 218 x 65 at its panel's origin plus the
        // offset.
        e->setDesignBounds((int)origin.x + x, (int)origin.y + y, 218, 65);
        e->attack = a;
        e->decay = d;
        e->sustain = su;
        e->release = r;
        e->setDisplayScale(scale);
        // The four envelope values are set first; valuesChanged is called only after all of them.
        e->valuesChanged();
    }

    // These refer to the fixture's skin and state, so a page must not outlive the test that made
    // it.
    StsResor& skin;
    MidiCntrState& controller;
    float scale;
    std::vector<Panel> panels;
    juce::OwnedArray<juce::Component> owned;
};

struct GalleryTest : SkinTest
{
    TempFolder temp;
    std::unique_ptr<MidiCntrState> state;

    void SetUp() override
    {
        MidiCntrStateOptions o;
        // The state keeps its settings in a folder of its own that exists only for the test.
        o.settingsFolder = temp.folder;
        state = std::make_unique<MidiCntrState>(o);
        juce::MemoryBlock waves;
        juce::File(ZENTAK_SOURCE_DIR "/resources/factory/fixed_waves.bin").loadFileAsData(waves);
        state->waveBank().loadFixedShapes(waves.getData(), waves.getSize());
        const char* names[] = {"Big Sawz",   "Real Analog Sync", "Nice Pattern", "Glass Keys",
                               "Deep Drone", "Soft Strings",     "Wobble Bass",  "Bell Tree"};
        for (int b = 0; b < 4; ++b)
        {
            auto* bank = state->programBank(b);
            for (int slot = 0; slot < 128; ++slot)
            {
                // Each bank takes names from the eight in turn with its own offset. Slot 0 of bank
                // 1 is named "Real Analog Sync 1".
                bank->setSlotName(slot, juce::String(names[(slot + b) % 8]) + " " + juce::String(slot + 1));
                juce::MemoryBlock record = bank->getSlot(slot);
                // Byte 117 of each record gets a value in 0..25 that varies with slot and bank.
                // Slot 3 of bank 2 gets 23.
                static_cast<juce::uint8*>(record.getData())[117] = (juce::uint8)((slot * 7 + b) % 26);
                bank->setSlot(slot, record);
            }
        }
    }
};
} // namespace

TEST_F(GalleryTest, WritesSkinAndWidgetPictures)
{
    // Every skin image on a checkerboard, with its name and size.
    const int sheetWidth = 1640;
    // The sheet starts 2200 high and is cut to the height used once all images are placed.
    juce::Image sheet(juce::Image::ARGB, sheetWidth, 2200, true);
    {
        juce::Graphics g(sheet);
        g.fillAll(juce::Colour(0xff101018));
        int x = 10, y = 10, rowHeight = 0;
        for (int i = 0; i < SkinData::namedResourceListSize; ++i)
        {
            const juce::String resource = SkinData::namedResourceList[i];
            // The resource name less its last "_png" is the name the skin looks images up by.
            const auto name = resource.upToLastOccurrenceOf("_png", false, false);
            const auto image = skinImage(name.toRawUTF8());
            ASSERT_TRUE(image.isValid()) << name;
            // Images wider than 800 are scaled down to 800 wide, so one 1607 wide is drawn at
            // about half size. Narrower images stay at full size.
            const float fit = juce::jmin(1.0f, 800.0f / (float)image.getWidth());
            const int w = (int)((float)image.getWidth() * fit), h = (int)((float)image.getHeight() * fit);
            // Each cell is at least 120 wide for its caption, plus a 12-pixel gap.
            const int cellW = juce::jmax(w, 120) + 12;
            if (x + cellW > sheetWidth)
            {
                x = 10;
                y += rowHeight + 26;
                rowHeight = 0;
            }
            checker(g, {x, y, w, h});
            g.drawImage(image, x, y, w, h, 0, 0, image.getWidth(), image.getHeight());
            g.setColour(juce::Colours::white);
            g.setFont(juce::Font("Arial", 11.0f, juce::Font::plain));
            g.drawText(name + " " + juce::String(image.getWidth()) + "x" + juce::String(image.getHeight()), x,
                       y + h + 2, cellW, 14, juce::Justification::left, true);
            x += cellW;
            rowHeight = juce::jmax(rowHeight, h);
        }
        // Rows that run past 2200 are cut off by the crop.
        sheet = sheet.getClippedImage({0, 0, sheetWidth, juce::jmin(2200, y + rowHeight + 30)});
    }
    EXPECT_TRUE(writePng(sheet, "gallery_skin.png"));

    for (float s : {1.0f, 0.6f})
    {
        WidgetPage page(*skin, *state, s);
        // The scale gives the file names gallery_widgets_1.0.png and gallery_widgets_0.6.png.
        EXPECT_TRUE(writePng(render(page), "gallery_widgets_" + juce::String(s, 1) + ".png"));
    }

    // The overlays: the progress box over a panel, the rename dialog and the about panel.
    juce::Component backdrop;
    backdrop.setSize(1060, 620);
    juce::Image overlays(juce::Image::ARGB, 1060, 620, true);
    {
        juce::Graphics g(overlays);
        // Panel B fills the whole picture first. Each overlay is then painted at its offset,
        // clipped to its size, with its children.
        skin->paintPanelB(g, 1.0f, 1060, 620);
        auto paintAt = [&g](juce::Component& c, int x, int y)
        {
            juce::Graphics::ScopedSaveState save(g);
            g.setOrigin(x, y);
            g.reduceClipRegion(0, 0, c.getWidth(), c.getHeight());
            c.paintEntireComponent(g, true);
        };
        AboutPanel about("2.0.2", 0);
        about.setSize(1060, 620);
        // The about panel covers the whole picture. The progress box and the rename dialog are
        // painted over it, in that order.
        paintAt(about, 0, 0);
        ProgBar progress(500, 120);
        progress.showProgress(80);
        progress.label().setText("Bank B", juce::dontSendNotification);
        paintAt(progress, 20, 480);
        RenameCnt rename(0, 0, "Big Sawz");
        paintAt(rename, 560, 40);
    }
    EXPECT_TRUE(writePng(overlays, "gallery_overlays.png"));

    // A mock-up of the on-screen keyboard's strip from its skin pieces, to judge them together.
    juce::Image keys(juce::Image::ARGB, 1607, 172, true);
    {
        juce::Graphics g(keys);
        g.fillAll(juce::Colour(0xff111214));
        g.setOpacity(1.0f);
        // The 100 x 22 bar is stretched to 1607 x 20.
        g.drawImageTransformed(skinImage("keyboardBar").getClippedImage({0, 0, 100, 22}),
                               juce::AffineTransform::scale(16.07f, 20.0f / 22.0f));
        // Both glows are drawn at 0.484 opacity, their 168 x 291 source scaled into 94 x 143.
        g.setOpacity(0.484f);
        for (int x : {72, 132})
            g.drawImage(skinImage("keyGlow"), x, 29, (int)(168 * 0.56f), (int)(257 * 0.56f), 0, 0, 168, 291);
        skin->paintKeyboardShadow(g, 1.0f, 0, 242);
        g.setOpacity(1.0f);
        g.drawImage(skinImage("octaveStrip"), 35, 28, (int)(269 * 0.7f), (int)(18 * 0.7f), 0, 0, 269, 18);
        // There is one entry per note of an octave. A 0 marks a white key. Any other value is the
        // black key's x offset within its 175-pixel octave, seven white keys of 25.
        const int offsets[] = {0, 16, 0, 45, 0, 0, 91, 0, 120, 0, 148, 0};
        int white = 0;
        for (int i = 0; i < 94; ++i)
            if (offsets[i % 12] == 0)
                g.drawImageAt(skin->whiteKey, 242 + 25 * white++, 20);
        for (int i = 0; i < 94; ++i)
            if (offsets[i % 12] != 0)
                g.drawImageAt(i == 13 ? skin->blackKeyDown : skin->blackKey,
                              242 + offsets[i % 12] + (i / 12) * 175, 20);
        // The tenth white key, at x 467, is drawn pressed over what is already there.
        g.drawImageAt(skin->whiteKeyDown, 242 + 25 * 9, 20);
        WheelCnt pitch(state.get(), 64, true), mod(state.get(), 90, false);
        VelIndClass velocity(state.get());
        velocity.setVelocity(100);
        for (auto [c, x, y] :
             {std::tuple<juce::Component*, int, int>{&pitch, 100, 46}, {&mod, 160, 46}, {&velocity, 35, 38}})
        {
            juce::Graphics::ScopedSaveState save(g);
            g.setOrigin(x, y);
            // Each widget is painted at its place, clipped to its own size, with the origin and
            // clip restored afterwards.
            g.reduceClipRegion(0, 0, c->getWidth(), c->getHeight());
            c->paintEntireComponent(g, true);
        }
    }
    EXPECT_TRUE(writePng(keys, "gallery_keyboard.png"));
}
