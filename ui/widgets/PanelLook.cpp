/*
 * Builds the overlays' look from the framework's midnight scheme, with the shared panel colours
 * put in place of its own, plus a few per-control colours that the scheme does not cover.
 */
#include "PanelLook.h"

namespace zentak::panellook
{
std::unique_ptr<juce::LookAndFeel_V4> make()
{
    auto scheme = juce::LookAndFeel_V4::getMidnightColourScheme();
    scheme.setUIColour(juce::LookAndFeel_V4::ColourScheme::windowBackground, box);
    scheme.setUIColour(juce::LookAndFeel_V4::ColourScheme::widgetBackground, juce::Colour(0xff22224a));
    // The menus of the overlays' choice boxes: light text on black (the scheme's own menu text is black).
    scheme.setUIColour(juce::LookAndFeel_V4::ColourScheme::menuBackground, juce::Colour(0xff000000));
    scheme.setUIColour(juce::LookAndFeel_V4::ColourScheme::menuText, text);
    scheme.setUIColour(juce::LookAndFeel_V4::ColourScheme::outline, frame);
    scheme.setUIColour(juce::LookAndFeel_V4::ColourScheme::defaultText, text);
    scheme.setUIColour(juce::LookAndFeel_V4::ColourScheme::defaultFill, accent);
    scheme.setUIColour(juce::LookAndFeel_V4::ColourScheme::highlightedFill, highlighted);
    // Each call makes a new look owned by the caller, which must keep it alive for as long as any
    // control uses it.
    auto look = std::make_unique<juce::LookAndFeel_V4>(scheme);
    look->setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xff8a6a30));
    look->setColour(juce::Slider::thumbColourId, accent);
    look->setColour(juce::Slider::trackColourId, juce::Colour(0xff8a6a30));
    look->setColour(juce::ToggleButton::tickColourId, accent);
    return look;
}
} // namespace zentak::panellook
