// WaveShapes: a wave shape as 128 signed 16-bit samples and the operations of the wave editor on it
// (normalise, invert, reverse, phase, smooth, mix, harmonics), one cycle read from an audio file and
// written as a one-cycle WAV. Pure functions on values; any thread.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>

namespace zentak::waveshapes
{
constexpr int length = 128;
constexpr int maxHarmonics = 64; // what 128 samples can carry
constexpr int fullScale = 32767;

using Shape = std::array<std::int16_t, length>;

/** A shape from its 256 stored bytes (low byte first) and back. */
Shape fromBytes(const std::uint8_t* bytes256);
void toBytes(const Shape& shape, std::uint8_t* bytes256);

/** The loudest sample reaches full scale (a silent shape stays silent). */
Shape normalise(const Shape& shape);
/** Upside down. */
Shape invert(const Shape& shape);
/** Back to front. */
Shape reverse(const Shape& shape);
/** Rotated by a number of samples: sample k moves to k + samples (wrapping round the cycle). */
Shape shiftPhase(const Shape& shape, int samples);
/** Smoothed by amount 0..1: the share of a three-point average around the cycle (1 = fully averaged). */
Shape smooth(const Shape& shape, double amount);
/** a and b blended: position 0 = a, 1 = b. */
Shape mix(const Shape& a, const Shape& b, double position);

/** Amplitude (0..1 of full scale) and phase (radians, of a sine) of one harmonic. */
struct Harmonic
{
    double amplitude = 0.0;
    double phase = 0.0;
};

/** A shape built from harmonics 1..n (n up to 64): the sum of their sines, scaled so the loudest
    sample is full scale when the sum exceeds it. */
Shape fromHarmonics(const std::vector<Harmonic>& harmonics);
/** Harmonics 1..64 of a shape (the DC offset is left out); amplitudes relative to full scale. */
std::vector<Harmonic> harmonicsOf(const Shape& shape);
/** The shape with each harmonic changed from `before` to `after` (both as harmonicsOf gives them):
    only the difference is added, so the offset and every harmonic left alone stay exactly as they
    were, and no change at all gives the shape back unchanged. */
Shape withHarmonics(const Shape& shape, const std::vector<Harmonic>& before,
                    const std::vector<Harmonic>& after);

/** One cycle from an audio file's bytes (WAV or AIFF): samples [start, end) of the first channel
    (the whole file when end <= start), resampled to 128 samples with everything above harmonic 63
    left out, so a band-limited cycle keeps its shape exactly. Nothing when the bytes are not a
    readable WAV or AIFF, are cut short (the header promises more samples than the file holds), or
    hold fewer than 2 or more than 2^22 samples in the range; `why` then says which. Reading 2^22
    samples takes a second or more: call it off the message thread for long files. */
std::optional<Shape> readCycle(const juce::MemoryBlock& file, juce::int64 start = 0, juce::int64 end = 0,
                               juce::String* why = nullptr);
/** A one-cycle mono 16-bit WAV of the shape at 44.1 kHz. */
juce::MemoryBlock writeWav(const Shape& shape);
} // namespace zentak::waveshapes
