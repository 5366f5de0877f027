// EditMarks: the two small marks drawn on whatever shows a sound parameter (a value control, a sequencer
// step): the accent dot of a value that differs from the stored program, and the padlock of a parameter
// locked against the sound-design tools. Drawing only; message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zentak::editmarks
{
inline const juce::Colour changedColour{0xffe4ac59}, lockColour{0xff9fd3ff};

/** The changed mark: a dot whose top-right corner is at (right, top), sized for scale. */
inline void paintChanged(juce::Graphics& g, float right, float top, float scale)
{
    const float d = juce::jmax(3.0f, 5.0f * scale);
    g.setColour(changedColour);
    g.fillEllipse(right - d, top, d, d);
}

/** The lock mark: a padlock (a body with a shackle above it) whose top-left corner is at (left, top). */
inline void paintLock(juce::Graphics& g, float left, float top, float scale)
{
    const float w = juce::jmax(5.0f, 7.0f * scale), h = w * 0.7f;
    const float y = top + w * 0.55f;
    g.setColour(lockColour);
    g.fillRoundedRectangle(left, y, w, h, 1.0f);
    juce::Path shackle;
    shackle.addCentredArc(left + w * 0.5f, y, w * 0.3f, w * 0.4f, 0.0f, -juce::MathConstants<float>::halfPi,
                          juce::MathConstants<float>::halfPi, true);
    g.strokePath(shackle, juce::PathStrokeType(juce::jmax(1.0f, 1.2f * scale)));
}
} // namespace zentak::editmarks
