/*
 * Turns the program's raw values into the physical quantities the preview voice plays, one curve
 * per function, and names the settings that keep a program silent. Calls share no state.
 */
#include "VoiceMapping.h"

#include <algorithm>
#include <cmath>

namespace zentak::voice
{
// Checks in this order and returns only the first reason found; p must hold at least 61 bytes.
const char* silenceReason(const std::uint8_t* p)
{
    if (p[55] == 0) // Key Off/Xpose
        return "it does not follow the keys (Key Off/Xpose: No MIDI)";
    if (p[24] == 0 && p[25] == 0) // VCA Level, Amount
        return "its amplifier never opens (VCA Level and Amount 0)";
    if (p[31] == 0)
        return "its output volume is 0";
    if (p[3] == 0 && p[7] == 0 && p[11] == 0 && p[15] == 0 && p[60] == 0) // oscillator and noise levels
        return "every oscillator and the noise are at level 0 (it plays the external input)";
    return "";
}

double noteHz(double note)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

double oscillatorNote(int key, int frequencyValue, int fineValue, int transpose)
{
    return key + (frequencyValue - 24) + (fineValue - 50) / 100.0 + transpose;
}

double lowPassHz(double value)
{
    // Value 82 gives 20·1000^0.5 ≈ 632 Hz.
    return std::clamp(20.0 * std::pow(1000.0, value / 164.0), 10.0, 21000.0);
}

double highPassHz(double value)
{
    // Value 150 wraps to 50: 20·100^(49/98) = 200 Hz; 100 wraps to 0, open.
    const double v = std::fmod(std::max(0.0, value), 100.0);
    return v <= 0.0 ? 0.0 : 20.0 * std::pow(100.0, (v - 1.0) / 98.0);
}

double envelopeSeconds(double value)
{
    // Values outside 0..110 are clamped first, so the range is 1 ms to 30 s.
    return 0.001 * std::pow(30000.0, std::clamp(value, 0.0, 110.0) / 110.0);
}

double lfoHz(double value, double tempoBpm)
{
    if (value <= 150.0)
        return 0.05 * std::pow(2.0, std::max(0.0, value) / 15.0);
    static const double cyclesPerStep[] = {1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1, 2, 4, 8, 16};
    // Value 155 gives k 4, half a cycle per step; at 120 BPM (8 steps a second) that is 4 Hz.
    const int k = std::clamp((int)value - 151, 0, 9);
    const double stepsPerSecond = tempoBpm / 60.0 * 4.0; // sixteenth steps
    return cyclesPerStep[k] * stepsPerSecond;
}

double delaySeconds(double value, double tempoBpm)
{
    if (value <= 150.0)
        return std::max(0.0, value) / 150.0;
    static const double stepsPerTap[] = {32,    16,       8, 4, 2,   1,   0.5,     0.25,
                                         0.125, 1.0 / 16, 6, 3, 1.5, 0.5, 1.0 / 3, 1.0 / 6};
    const int k = std::clamp((int)value - 151, 0, 15);
    // Value 151 at 120 BPM: 32 · 0.125 / 16 = 0.25 s.
    const double step = 60.0 / std::max(30.0, tempoBpm) / 4.0;
    return std::min(1.0, stepsPerTap[k] * step / 16.0);
}

double glideSecondsPerOctave(int value)
{
    if (value >= 200 || value <= 0)
        return 0.0;
    // Fingered values reuse the plain curve: 150 → 50 → 0.5 s.
    const int v = value > 100 ? value - 100 : value;
    return 2.0 * std::pow(v / 100.0, 2.0);
}

double stepSeconds(int tempoBpm, int clockDivide)
{
    // Steps per beat of each Clock Divide (swing and triplet variants take their plain length).
    static const double perBeat[] = {0.5, 1, 2, 2, 2, 3, 4, 4, 4, 6, 8, 12, 24};
    // At 120 BPM, divide 6 (4 per beat) gives 0.125 s.
    const double beat = 60.0 / std::clamp(tempoBpm, 30, 250);
    return beat / perBeat[std::clamp(clockDivide, 0, 12)];
}
} // namespace zentak::voice
