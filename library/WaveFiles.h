// WaveFiles: the wave shape files: a bank of the 32 user shapes (".ewb", ".syx") as the 32 wave-shape
// messages one after another, so any SysEx tool can send it, and a single shape (".syx") as one
// message. Reads are all or nothing and say what they refused. Pure functions; any thread.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace zentak::wavefiles
{
constexpr int bankShapes = 32;
constexpr size_t userShapesBytes = 32 * 256;
constexpr size_t bankFileSize = 32 * 300;

/** What a read gave: the shapes' bytes, or nothing and the reason it refused the file. */
struct ReadResult
{
    juce::MemoryBlock shapes; // 8192 bytes (shapes 96..127) for a bank, 256 for a single shape
    int number = -1;          // a single shape: the shape number the message names (0..127)
    juce::String refusal;     // empty when the file was taken

    bool ok() const { return refusal.isEmpty(); }
};

/** "U-1" … "U-32" for shapes 96..127, "1" … "96" for the fixed ones: the names the value texts use. */
juce::String shapeName(int number);

/** The 32 user shapes of a bank file: exactly 32 wave-shape messages, one for each of the shapes
    96..127 in any order, with nothing before, between or after them. */
ReadResult readWaveBank(const juce::MemoryBlock& file);
/** A bank file of the 8192 bytes of shapes 96..127, in order. */
juce::MemoryBlock writeWaveBank(const juce::MemoryBlock& userShapes);

/** The shape of a single-shape file: exactly one wave-shape message. */
ReadResult readWaveShape(const juce::MemoryBlock& file);
/** A single-shape file: the wave-shape message of shape number from its 256 bytes. */
juce::MemoryBlock writeWaveShape(int number, const std::uint8_t* shape256);
} // namespace zentak::wavefiles
