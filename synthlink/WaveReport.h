// WaveReport: how the last wave-shape transfer went (sending or receiving user shapes). Written by the
// wave job's thread, copied out under the controller state's lock (any thread).
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace zentak
{
struct WaveReport
{
    enum class Outcome
    {
        none,         // nothing transferred yet
        running,      // sending, receiving or reading back
        sent,         // every shape sent, not read back (verify off)
        verified,     // every shape sent and read back equal
        received,     // every shape asked for arrived and is stored
        incomplete,   // some shapes differ on the instrument or did not arrive (see problems)
        notVerified,  // sent, but the instrument could not be read back
        cancelled,    // CANCEL: stopped after the shape in hand
        outputClosed, // the MIDI output was closed or changed meanwhile
        queueFull,    // the send queue was full: a message could not be queued
        noOutput,     // no MIDI output open: nothing was sent or asked for
        noInput       // a receive with no MIDI input open: nothing was asked for
    };
    struct Problem
    {
        int shape;         // 96..127
        juce::String what; // "differs", "no answer", "damaged answer"
    };

    bool receive = false;
    Outcome outcome = Outcome::none;
    int first = 96, total = 0; // the shapes first .. first + total - 1
    int done = 0;              // shapes sent (or received and stored)
    int checked = 0;           // shapes read back
    std::vector<Problem> problems;
    juce::String status; // one line for the status bar, also posted as a notice

    bool succeeded() const
    {
        return outcome == Outcome::verified || outcome == Outcome::sent || outcome == Outcome::received;
    }
};
} // namespace zentak
