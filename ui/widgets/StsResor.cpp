/*
 * Holds the skin's images and its look-and-feel, and paints the textured panels, the keyboard
 * shadow and texture patches from them. Construction loads every image through skinImage and
 * installs skinLook as JUCE's default look-and-feel. Destruction removes it only while it is still
 * the default, so a look-and-feel installed later is left alone. Both clear the typeface cache so
 * that fonts are looked up again under the look now in force. paintPanelA and paintPanelB each
 * pick a texture and corner set and share paintPanel, which works in design units multiplied by
 * the display scale.
 */
#include "StsResor.h"
#include "ui/widgets/ScaledImages.h"

#include "SkinImage.h"

namespace zentak
{
StsResor::StsResor()
    : keyboardShadow(skinImage("keyboardShadow")), cornerA_BL(skinImage("cornerA_BL")),
      cornerA_BR(skinImage("cornerA_BR")), cornerA_TL(skinImage("cornerA_TL")),
      cornerA_TR(skinImage("cornerA_TR")), textureA(skinImage("textureA")),
      cornerB_BL(skinImage("cornerB_BL")), cornerB_BR(skinImage("cornerB_BR")),
      cornerB_TL(skinImage("cornerB_TL")), cornerB_TR(skinImage("cornerB_TR")),
      textureB(skinImage("textureB")), whiteKey(skinImage("whiteKey")),
      whiteKeyDown(skinImage("whiteKeyDown")), blackKey(skinImage("blackKey")),
      blackKeyDown(skinImage("blackKeyDown"))
{
    juce::LookAndFeel::setDefaultLookAndFeel(&skinLook);
    juce::Typeface::clearTypefaceCache();
}

StsResor::~StsResor()
{
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &skinLook)
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    juce::Typeface::clearTypefaceCache();
}

void StsResor::paintPanelA(juce::Graphics& g, float scale, int width, int height) const
{
    paintPanel(g, {textureA, cornerA_TL, cornerA_TR, cornerA_BL, cornerA_BR}, scale, width, height);
}

void StsResor::paintPanelB(juce::Graphics& g, float scale, int width, int height) const
{
    paintPanel(g, {textureB, cornerB_TL, cornerB_TR, cornerB_BL, cornerB_BR}, scale, width, height);
}

void StsResor::paintPanel(juce::Graphics& g, const Scheme& scheme, float s, int w, int h)
{
    g.setOpacity(1.0f);
    // Tiles are 100 design units drawn at scale, but each next tile starts 99 units on, so
    // neighbours overlap and rounding leaves no gap. Example: s = 1.5 gives 150-pixel tiles at x =
    // 0, 148, 296.
    const int tile = (int)(100.0f * s);
    const float wide = (float)w * s, high = (float)h * s;
    for (int x = 0; (float)x < wide;)
    {
        for (int y = 0; (float)y < high;)
        {
            scaledimages::draw(g, scheme.texture, x, y, tile, tile, 0, 0, 100, 100);
            const int next = (int)((float)y + 99.0f * s);
            // If the scale is so small that 99·s truncates to no step, this stops the loop from
            // never ending.
            if (next <= y)
                break;
            y = next;
        }
        const int next = (int)((float)x + 99.0f * s);
        if (next <= x)
            break;
        x = next;
    }

    // Dark squares behind the rounded corners. The far squares reach the panel's scaled edge: with
    // truncation, 19·s may stop one pixel short of it and leave texture showing outside the corner.
    g.setColour(juce::Colour(0xff00002f));
    const int sq = (int)(19.0f * s);
    // Example: w = 200 and s = 1.5 give right = 271 and sq = 28. wide is 300, so farW = 29 and the
    // far square reaches the edge.
    const int right = (int)((float)(w - 19) * s), bottom = (int)((float)(h - 19) * s);
    const int farW = juce::jmax(sq, (int)wide - right), farH = juce::jmax(sq, (int)high - bottom);
    g.fillRect(0, 0, sq, sq);
    g.fillRect(right, 0, farW, sq);
    g.fillRect(0, bottom, sq, farH);
    g.fillRect(right, bottom, farW, farH);

    g.setOpacity(1.0f);
    // The 20-unit corner images go over the 19-unit dark squares, one at each scaled corner.
    const int c = (int)(20.0f * s);
    const int cx = (int)((float)(w - 20) * s), cy = (int)((float)(h - 20) * s);
    scaledimages::draw(g, scheme.topLeft, 0, 0, c, c, 0, 0, 20, 20);
    scaledimages::draw(g, scheme.topRight, cx, 0, c, c, 0, 0, 20, 20);
    scaledimages::draw(g, scheme.bottomLeft, 0, cy, c, c, 0, 0, 20, 20);
    scaledimages::draw(g, scheme.bottomRight, cx, cy, c, c, 0, 0, 20, 20);

    g.setColour(juce::Colour(0xffe4e4e4));
    // A light outline inset 2 units on each side, with radius 10 and line width 2, all scaled.
    g.drawRoundedRectangle(2.0f * s, 2.0f * s, (float)(w - 4) * s, (float)(h - 4) * s, 10.0f * s, 2.0f * s);
}

juce::Image StsResor::makePatchA(int width, int height) const
{
    return makePatch(textureA, width, height);
}

juce::Image StsResor::makePatchB(int width, int height) const
{
    return makePatch(textureB, width, height);
}

juce::Image StsResor::makePatch(const juce::Image& texture, int width, int height)
{
    // An opaque image of at least 1×1, cleared first. The texture is drawn unscaled at 99-pixel
    // steps. A width or height of zero or less skips the loops and leaves the cleared 1×1 image.
    juce::Image patch(juce::Image::RGB, juce::jmax(1, width), juce::jmax(1, height), true);
    juce::Graphics g(patch);
    for (int x = 0; x < width; x += 99)
        for (int y = 0; y < height; y += 99)
            g.drawImageAt(texture, x, y);
    return patch;
}

void StsResor::paintKeyboardShadow(juce::Graphics& g, float s, int x, int width) const
{
    // The shadow's width is capped at 1440 source pixels, and a zero or negative width falls back
    // to 10. The same count is used unscaled as the destination width, while x, top and height are
    // scaled: 78 source rows are squeezed into 40·s.
    int c = juce::jmin(width, 1440);
    if (c < 1)
        c = 10;
    // The colour's alpha sets the opacity at which the shadow image is drawn.
    g.setColour(juce::Colours::black.withAlpha((juce::uint8)199));
    scaledimages::draw(g, keyboardShadow, (int)((float)x * s), (int)(20.0f * s), c, (int)(40.0f * s), 0, 0, c,
                       78);
}
} // namespace zentak
