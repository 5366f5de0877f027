#include "SkinLook.h"

#include "FontData.h"

namespace zentak
{
namespace
{
// The embedded faces, made once for the process and shared by every window: each face keeps the glyphs
// it has loaded, so a window opened again draws its text without loading them anew. Released with the
// framework's other singletons when it shuts down.
struct EmbeddedFaces : juce::DeletedAtShutdown
{
    EmbeddedFaces()
        : regular(juce::Typeface::createSystemTypefaceFor(FontData::LiberationSansRegular_ttf,
                                                          (size_t)FontData::LiberationSansRegular_ttfSize)),
          bold(juce::Typeface::createSystemTypefaceFor(FontData::LiberationSansBold_ttf,
                                                       (size_t)FontData::LiberationSansBold_ttfSize))
    {
    }
    ~EmbeddedFaces() override { clearSingletonInstance(); }

    juce::Typeface::Ptr regular, bold;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(EmbeddedFaces)
};
JUCE_IMPLEMENT_SINGLETON(EmbeddedFaces)
} // namespace

SkinLook::SkinLook()
    : regular(EmbeddedFaces::getInstance()->regular), bold(EmbeddedFaces::getInstance()->bold)
{
}

juce::Typeface::Ptr SkinLook::getTypefaceForFont(const juce::Font& font)
{
    const auto& name = font.getTypefaceName();
    if (name == "Arial" || name == juce::Font::getDefaultSansSerifFontName())
    {
        auto face = font.isBold() ? bold : regular;
        if (face != nullptr)
            return face;
    }
    return juce::LookAndFeel_V2::getTypefaceForFont(font);
}
} // namespace zentak
