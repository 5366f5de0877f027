// PanelLook: the colours and the look of the window's tool overlays (sound design, wave shapes): a dark
// box with a light frame, light text and the skin's gold as the accent. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace zentak::panellook
{
inline const juce::Colour box{0xff10102a}, frame{0xff5a5a8a}, accent{0xffe4ac59}, text{0xffe8e8f0},
    highlighted{0xff5a4a2a}, problem{0xffff7060};

/** The look the overlays' own controls take (buttons, sliders, lists, text boxes). */
std::unique_ptr<juce::LookAndFeel_V4> make();
} // namespace zentak::panellook
