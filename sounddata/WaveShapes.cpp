/*
 * Wave-editor operations on 128-sample shapes passed by value: each computes in double precision
 * and rounds back through one clamping helper, so no result wraps. Harmonic editing pairs
 * harmonicsOf, which measures a shape, with withHarmonics, which adds only what changed. readCycle
 * turns an audio file into one cycle by a discrete Fourier transform summed again at 128 points,
 * and writeWav hands a shape to the framework's WAV writer.
 */
#include "WaveShapes.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

namespace zentak::waveshapes
{
namespace
{
std::int16_t toSample(double v)
{
    // E.g. 32768.4 gives 32767 and -40000 gives -32768, which also keeps inverting -32768 from
    // wrapping.
    return (std::int16_t)std::clamp((long)std::lround(v), -32768L, 32767L);
}

constexpr double twoPi = 6.283185307179586476925286766559;
} // namespace

Shape fromBytes(const std::uint8_t* bytes256)
{
    Shape s{};
    // Through uint16 the high bit becomes the sign: bytes 00 80 read as -32768.
    for (int k = 0; k < length; ++k)
        s[(size_t)k] = (std::int16_t)(std::uint16_t)(bytes256[2 * k] | (bytes256[2 * k + 1] << 8));
    return s;
}

void toBytes(const Shape& shape, std::uint8_t* bytes256)
{
    for (int k = 0; k < length; ++k)
    {
        const auto v = (std::uint16_t)shape[(size_t)k];
        bytes256[2 * k] = (std::uint8_t)(v & 0xff);
        bytes256[2 * k + 1] = (std::uint8_t)(v >> 8);
    }
}

Shape normalise(const Shape& shape)
{
    int peak = 0;
    // The absolute value is taken in int, so -32768 gives a peak of 32768 and normalises to
    // -32767.
    for (auto v : shape)
        peak = std::max(peak, std::abs((int)v));
    if (peak == 0)
        return shape;
    Shape out{};
    const double gain = (double)fullScale / (double)peak;
    for (int k = 0; k < length; ++k)
        out[(size_t)k] = toSample(shape[(size_t)k] * gain);
    return out;
}

Shape invert(const Shape& shape)
{
    Shape out{};
    for (int k = 0; k < length; ++k)
        out[(size_t)k] = toSample(-(double)shape[(size_t)k]);
    return out;
}

Shape reverse(const Shape& shape)
{
    Shape out = shape;
    std::reverse(out.begin(), out.end());
    return out;
}

Shape shiftPhase(const Shape& shape, int samples)
{
    Shape out{};
    // Any count, negative or beyond a cycle, lands in 0..127: -1 becomes 127, moving every sample
    // one place earlier.
    const int by = ((samples % length) + length) % length;
    for (int k = 0; k < length; ++k)
        out[(size_t)((k + by) % length)] = shape[(size_t)k];
    return out;
}

Shape smooth(const Shape& shape, double amount)
{
    amount = std::clamp(amount, 0.0, 1.0);
    Shape out{};
    for (int k = 0; k < length; ++k)
    {
        const double before = shape[(size_t)((k + length - 1) % length)];
        const double here = shape[(size_t)k];
        const double after = shape[(size_t)((k + 1) % length)];
        // Neighbours wrap round the cycle and come only from the input, so each sample moves
        // toward its three-point mean without earlier results feeding later ones.
        out[(size_t)k] = toSample(here + amount * ((before + here + after) / 3.0 - here));
    }
    return out;
}

Shape mix(const Shape& a, const Shape& b, double position)
{
    position = std::clamp(position, 0.0, 1.0);
    Shape out{};
    for (int k = 0; k < length; ++k)
        out[(size_t)k] = toSample(a[(size_t)k] + position * ((double)b[(size_t)k] - a[(size_t)k]));
    return out;
}

Shape fromHarmonics(const std::vector<Harmonic>& harmonics)
{
    std::array<double, length> sum{};
    // Entry i is harmonic i + 1; entries past 64 are ignored.
    const int count = std::min((int)harmonics.size(), maxHarmonics);
    for (int h = 1; h <= count; ++h)
    {
        const auto& harmonic = harmonics[(size_t)h - 1];
        if (harmonic.amplitude == 0.0)
            continue;
        for (int k = 0; k < length; ++k)
            sum[(size_t)k] += harmonic.amplitude * std::sin(twoPi * h * k / length + harmonic.phase);
    }
    double peak = 0.0;
    for (double v : sum)
        peak = std::max(peak, std::abs(v));
    // Amplitudes are fractions of full scale, so a lone harmonic of 0.5 peaks near 16384; only a
    // sum beyond 1 is scaled down to full scale instead of clipping.
    const double gain = peak > 1.0 ? fullScale / peak : (double)fullScale;
    Shape out{};
    for (int k = 0; k < length; ++k)
        out[(size_t)k] = toSample(sum[(size_t)k] * gain);
    return out;
}

std::vector<Harmonic> harmonicsOf(const Shape& shape)
{
    std::vector<Harmonic> out((size_t)maxHarmonics);
    for (int h = 1; h <= maxHarmonics; ++h)
    {
        double c = 0.0, s = 0.0;
        for (int k = 0; k < length; ++k)
        {
            const double angle = twoPi * h * k / length;
            c += shape[(size_t)k] * std::cos(angle);
            s += shape[(size_t)k] * std::sin(angle);
        }
        // A sin(angle + phase) gives s = A cos(phase) N/2 and c = A sin(phase) N/2; at the top harmonic
        // the sine part vanishes and the cosine part counts the whole cycle.
        const double scale = h == maxHarmonics ? (double)length : length / 2.0;
        auto& harmonic = out[(size_t)h - 1];
        harmonic.amplitude = std::sqrt(c * c + s * s) / scale / fullScale;
        // A zero amplitude gets phase 0. At harmonic 64 the sines are near zero, so s is too and
        // the phase comes out near ±π/2 whenever c is not.
        harmonic.phase = harmonic.amplitude > 0.0 ? std::atan2(c, s) : 0.0;
    }
    return out;
}

Shape withHarmonics(const Shape& shape, const std::vector<Harmonic>& before,
                    const std::vector<Harmonic>& after)
{
    std::array<double, length> sum{};
    bool changed = false;
    // Harmonics present in both lists, up to 64, are compared exactly; skipping matches keeps
    // rounding in untouched measurements out of the result.
    const size_t count = std::min({before.size(), after.size(), (size_t)maxHarmonics});
    for (size_t i = 0; i < count; ++i)
    {
        const auto& a = before[i];
        const auto& b = after[i];
        if (a.amplitude == b.amplitude && a.phase == b.phase)
            continue;
        changed = true;
        const int h = (int)i + 1;
        for (int k = 0; k < length; ++k)
        {
            const double angle = twoPi * h * k / length;
            // New sine minus old, in sample units: added to the original it takes out the old
            // harmonic and puts in the new, and the clamp in toSample stops an overflow from
            // wrapping.
            sum[(size_t)k] += fullScale * (b.amplitude * std::sin(angle + b.phase) -
                                           a.amplitude * std::sin(angle + a.phase));
        }
    }
    if (!changed)
        return shape;
    Shape out{};
    for (int k = 0; k < length; ++k)
        out[(size_t)k] = toSample(shape[(size_t)k] + sum[(size_t)k]);
    return out;
}

namespace
{
std::uint32_t littleEndian32(const std::uint8_t* p)
{
    return (std::uint32_t)p[0] | (std::uint32_t)p[1] << 8 | (std::uint32_t)p[2] << 16 |
           (std::uint32_t)p[3] << 24;
}

std::uint32_t bigEndian32(const std::uint8_t* p)
{
    return (std::uint32_t)p[3] | (std::uint32_t)p[2] << 8 | (std::uint32_t)p[1] << 16 |
           (std::uint32_t)p[0] << 24;
}

/** The bytes of sample data a WAV or AIFF file really holds after its data chunk starts, and how many
    its header promises; both -1 when no data chunk is found. */
std::pair<juce::int64, juce::int64> sampleBytes(const juce::MemoryBlock& file)
{
    const auto* d = static_cast<const std::uint8_t*>(file.getData());
    const auto size = (juce::int64)file.getSize();
    if (size < 12)
        return {-1, -1};
    const bool wav = std::memcmp(d, "RIFF", 4) == 0, aiff = std::memcmp(d, "FORM", 4) == 0;
    if (!wav && !aiff)
        return {-1, -1};
    // Walks the chunks after the 12-byte RIFF or FORM header; each has a 4-byte id and a 4-byte
    // size, and an odd size is followed by a pad byte.
    for (juce::int64 at = 12; at + 8 <= size;)
    {
        const auto chunk = (juce::int64)(wav ? littleEndian32(d + at + 4) : bigEndian32(d + at + 4));
        if (std::memcmp(d + at, wav ? "data" : "SSND", 4) == 0)
        {
            const juce::int64 skip = wav ? 0 : 8; // an AIFF sound chunk starts with offset and block size
            // For AIFF both counts leave out the 8 offset and block-size bytes.
            return {std::max<juce::int64>(0, size - (at + 8 + skip)), std::max<juce::int64>(0, chunk - skip)};
        }
        at += 8 + chunk + (chunk & 1);
    }
    return {-1, -1};
}
} // namespace

std::optional<Shape> readCycle(const juce::MemoryBlock& file, juce::int64 start, juce::int64 end,
                               juce::String* why)
{
    const auto refuse = [why](const juce::String& text) -> std::optional<Shape>
    {
        if (why != nullptr)
            *why = text;
        return std::nullopt;
    };
    juce::AudioFormatManager formats;
    formats.registerFormat(new juce::WavAudioFormat(), true);
    formats.registerFormat(new juce::AiffAudioFormat(), false);
    // The stream reads the caller's block in place; the reader ends with this function.
    std::unique_ptr<juce::AudioFormatReader> reader(
        formats.createReaderFor(std::make_unique<juce::MemoryInputStream>(file, false)));
    if (reader == nullptr || reader->numChannels < 1)
        return refuse("it is not a readable WAV or AIFF file");
    const juce::int64 total = reader->lengthInSamples;
    const auto [held, promised] = sampleBytes(file);
    const auto frameBytes = (juce::int64)reader->numChannels * (juce::int64)((reader->bitsPerSample + 7) / 8);
    // E.g. stereo 16-bit, 4 bytes a frame, with 4000 bytes promised and 2000 held is refused as
    // 1000 against 500 samples.
    if (held >= 0 && frameBytes > 0 && held < promised)
        return refuse("it is cut short: its header promises " + juce::String(promised / frameBytes) +
                      " samples and it holds " + juce::String(held / frameBytes));
    if (end <= start)
    {
        start = 0;
        end = total;
    }
    // Clamping keeps 0 <= start <= end <= total, so an out-of-range request shrinks rather than
    // failing.
    start = std::clamp<juce::int64>(start, 0, total);
    end = std::clamp<juce::int64>(end, start, total);
    const juce::int64 n = end - start;
    if (n < 2 || n > (juce::int64)1 << 22)
        return refuse("it holds " + juce::String(n) + " samples in the range; one cycle is read from 2 to " +
                      juce::String(1 << 22));

    juce::AudioBuffer<float> buffer(1, (int)n);
    // Only the first channel is read into the one-channel buffer.
    if (!reader->read(&buffer, 0, (int)n, start, true, false))
        return refuse("its samples could not be read");
    const float* x = buffer.getReadPointer(0);

    Shape out{};
    if (n == length) // already one cycle of 128 samples: taken as it is
    {
        for (int k = 0; k < length; ++k)
            out[(size_t)k] = toSample((double)x[k] * 32768.0);
        return out;
    }

    // Resampling by the cycle's harmonics: the DFT of the n samples up to harmonic 63 (or what n
    // carries), summed again at 128 points.
    const int top = (int)std::min<juce::int64>(maxHarmonics - 1, (n - 1) / 2);
    // top stays below half of n, so n = 100 gives 49 and n = 2 gives 0, a flat shape at the mean;
    // from n = 127 it is 63.
    std::vector<std::complex<double>> c((size_t)top + 1);
    for (juce::int64 j = 0; j < n; ++j)
    {
        // w advances by one step per harmonic, giving each e^(-2πi hj/n) with one complex
        // multiply.
        const std::complex<double> step = std::polar(1.0, -twoPi * (double)j / (double)n);
        std::complex<double> w = 1.0;
        const double v = x[j];
        for (int h = 0; h <= top; ++h)
        {
            c[(size_t)h] += v * w;
            w *= step;
        }
    }
    for (int k = 0; k < length; ++k)
    {
        double v = c[0].real();
        // Harmonic h and its mirror n − h are conjugates for real samples, so twice the real part
        // counts both; dividing by n restores the samples' scale.
        for (int h = 1; h <= top; ++h)
            v += 2.0 * (c[(size_t)h] * std::polar(1.0, twoPi * h * k / length)).real();
        out[(size_t)k] = toSample(v / (double)n * 32768.0);
    }
    return out;
}

juce::MemoryBlock writeWav(const Shape& shape)
{
    juce::MemoryBlock block;
    {
        // The writer is destroyed at the end of this scope, finishing the WAV data in block before
        // it is returned.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::MemoryOutputStream(block, false), 44100.0, 1, 16, {}, 0));
        if (writer == nullptr)
            return {};
        std::array<int, length> samples{}; // left-justified 32-bit, as the writer takes integers
        // E.g. 16384 becomes 1073741824 and -32768 the lowest int.
        for (int k = 0; k < length; ++k)
            samples[(size_t)k] = (int)shape[(size_t)k] * 65536;
        const int* channels[] = {samples.data(), nullptr};
        writer->write(channels, length);
    }
    return block;
}
} // namespace zentak::waveshapes
