/*
 * Resamples areas of skin images to the size they are shown at and caches them in one process-wide
 * map. The key is the source's pixel address, the area and the target size.
 */
#include "ScaledImages.h"

#include <map>
#include <tuple>

namespace zentak::scaledimages
{
namespace
{
using Key = std::tuple<const void*, int, int, int, int, int, int>;

struct Entry
{
    juce::Image source; // held, so that its pixel data (the key) stays its own
    juce::Image scaled;
};

// Pieces at a few window sizes of every knob frame, bar and logo: well under this bound.
constexpr size_t maximumPieces = 6000;

std::map<Key, Entry>& store()
{
    static std::map<Key, Entry> pieces;
    return pieces;
}
} // namespace

juce::Image piece(const juce::Image& source, juce::Rectangle<int> area, int width, int height)
{
    // Invalid input gives a null image, which draw skips.
    if (!source.isValid() || width < 1 || height < 1 || area.isEmpty())
        return {};
    // An area already at the target size needs no resampling, so it is neither copied nor stored.
    if (area.getWidth() == width && area.getHeight() == height)
        return source.getClippedImage(area);

    juce::Image::BitmapData pixels(source, juce::Image::BitmapData::readOnly);
    // Image handles that share the same pixel data also share the cached entries.
    const Key key{pixels.data, area.getX(), area.getY(), area.getWidth(), area.getHeight(), width, height};
    auto& pieces = store();
    if (auto found = pieces.find(key); found != pieces.end())
        return found->second.scaled;

    // At the bound the whole map is emptied instead of trimmed; pieces already handed out stay
    // usable.
    if (pieces.size() >= maximumPieces)
        pieces.clear();
    // The image starts cleared, so transparent parts of the source stay transparent. The Graphics
    // is scoped so that drawing has finished before the image is stored.
    juce::Image scaled(juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g(scaled);
        g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
        g.drawImage(source, 0, 0, width, height, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    }
    pieces.emplace(key, Entry{source, scaled});
    return scaled;
}

void draw(juce::Graphics& g, const juce::Image& source, int x, int y, int width, int height, int sx, int sy,
          int sw, int sh)
{
    const auto p = piece(source, {sx, sy, sw, sh}, width, height);
    if (p.isValid())
        g.drawImageAt(p, x, y);
}

size_t kept()
{
    return store().size();
}
} // namespace zentak::scaledimages
