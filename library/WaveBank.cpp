/*
 * Keeps every wave shape in one flat byte array, shape n starting at n times the shape size, and
 * touches it only through sharedbytes loads and stores so that other threads read each byte whole.
 * Loaders fill whole regions, setUserShape replaces one user shape, and readers copy out shapes or
 * decode single samples.
 */
#include "WaveBank.h"

#include "DataImage.h"
#include "SharedBytes.h"

#include <cstring>

namespace zentak
{
void WaveBank::loadFixedShapes(const void* data, size_t size)
{
    // Through the shared-byte stores: the audio thread copies shapes while a library loads.
    const auto* src = static_cast<const std::uint8_t*>(data);
    // Null data or a short buffer still writes every fixed byte, and the rest become zero, so no
    // earlier shape lingers.
    const size_t n = data != nullptr ? juce::jmin(size, (size_t)fixedBytes) : 0;
    for (size_t i = 0; i < (size_t)fixedBytes; ++i)
        sharedbytes::store(shapes[i], i < n ? src[i] : (std::uint8_t)0);
}

void WaveBank::loadUserShapesFromImage(const juce::MemoryBlock& image)
{
    const auto* src = static_cast<const std::uint8_t*>(image.getData());
    for (size_t i = 0; i < (size_t)userBytes; ++i)
    {
        const size_t at = image::userShapesOffset + i;
        // Where the image is too short to reach a byte, that byte is stored as zero.
        sharedbytes::store(shapes[(size_t)fixedBytes + i], at < image.getSize() ? src[at] : (std::uint8_t)0);
    }
}

bool WaveBank::setUserShape(int n, const std::uint8_t* shape256)
{
    if (n < records::firstUserShape || n >= records::numWaveShapes || shape256 == nullptr)
        return false;
    sharedbytes::storeBytes(shapes.data() + (size_t)n * records::waveShapeSize, shape256,
                            (size_t)records::waveShapeSize);
    return true;
}

void WaveBank::copyShape(int n, std::uint8_t* out) const
{
    // Out-of-range numbers are clamped, so -5 reads shape 0; out needs room for one whole shape.
    n = juce::jlimit(0, records::numWaveShapes - 1, n);
    sharedbytes::loadBytes(out, shapes.data() + (size_t)n * records::waveShapeSize,
                           (size_t)records::waveShapeSize);
}

juce::MemoryBlock WaveBank::userShapes() const
{
    juce::MemoryBlock out((size_t)userBytes);
    sharedbytes::loadBytes(static_cast<std::uint8_t*>(out.getData()), shapes.data() + fixedBytes,
                           (size_t)userBytes);
    return out;
}

int WaveBank::sample(int n, int k) const
{
    if (n < 0 || n >= records::numWaveShapes || k < 0 || k >= 128)
        return 0;
    const auto* p = shapes.data() + (size_t)n * records::waveShapeSize + 2 * (size_t)k;
    // Samples are signed 16-bit little-endian pairs: bytes 0x00 then 0x80 give -32768.
    return (std::int16_t)(sharedbytes::load(p[0]) | (sharedbytes::load(p[1]) << 8));
}
} // namespace zentak
