// WaveBank: the 128 wave shapes (96 fixed, 32 user) in one fixed 32768-byte array. Written on the
// message thread at start-up and by library commands, and one user shape at a time by the MIDI-input
// thread when the instrument sends one; read for drawing. The user shapes' bytes are relaxed atomics.
#pragma once

#include "sounddata/SoundRecords.h"

#include <array>
#include <cstdint>

namespace zentak
{

class WaveBank
{
public:
    static constexpr int bytes = records::numWaveShapes * records::waveShapeSize;
    static constexpr int fixedBytes = records::numFixedShapes * records::waveShapeSize;
    static constexpr int userBytes = bytes - fixedBytes;

    WaveBank() = default;

    const juce::String& getName() const { return name; }

    /** Shapes 0..95 become the given fixed shapes (at most 24576 bytes). */
    void loadFixedShapes(const void* data, size_t size);
    /** Shapes 96..127 from the 8192 bytes at offset 98304 of a data image. */
    void loadUserShapesFromImage(const juce::MemoryBlock& image);
    /** Shape n (96..127 only: the fixed shapes never change) becomes the 256 bytes given (any thread).
        False for any other n. */
    bool setUserShape(int n, const std::uint8_t* shape256);
    /** The 256 bytes of shape n (0..127) into out (any thread). */
    void copyShape(int n, std::uint8_t* out) const;
    /** A copy of shapes 96..127. */
    juce::MemoryBlock userShapes() const;
    /** Sample k (0..127) of shape n (0..127); 0 outside. */
    int sample(int n, int k) const;

    const std::uint8_t* data() const { return shapes.data(); }

private:
    juce::String name{"Wave Bank"};
    std::array<std::uint8_t, (size_t)bytes> shapes{};
};

} // namespace zentak
