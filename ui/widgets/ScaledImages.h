// ScaledImages: skin pieces drawn at the size the window shows them, resampled once and kept, so that
// a repaint copies pixels instead of resampling every knob frame, value bar and logo again. Each piece
// is keyed by its source image, the area taken from it and the size it is shown at; the store is
// emptied when it grows past its bound. Message thread only.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zentak::scaledimages
{

/** The area sourceArea of source resampled to width × height. When the sizes already agree, a clip of
    the source itself (no copy). */
juce::Image piece(const juce::Image& source, juce::Rectangle<int> sourceArea, int width, int height);

/** Draws the area (sx, sy, sw, sh) of source into (x, y, width, height), as Graphics::drawImage does,
    from a piece resampled once. */
void draw(juce::Graphics& g, const juce::Image& source, int x, int y, int width, int height, int sx, int sy,
          int sw, int sh);

/** How many pieces are kept (for tests). */
size_t kept();

} // namespace zentak::scaledimages
