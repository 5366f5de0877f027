#include "WaveShapes.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace zentak::waveshapes
{
namespace
{
std::int16_t toSample(double v)
{
    return (std::int16_t)std::clamp((long)std::lround(v), -32768L, 32767L);
}

constexpr double twoPi = 6.283185307179586476925286766559;
} // namespace

Shape fromBytes(const std::uint8_t* bytes256)
{
    Shape s{};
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
        harmonic.phase = harmonic.amplitude > 0.0 ? std::atan2(c, s) : 0.0;
    }
    return out;
}

std::optional<Shape> readCycle(const juce::MemoryBlock& file, juce::int64 start, juce::int64 end)
{
    juce::AudioFormatManager formats;
    formats.registerFormat(new juce::WavAudioFormat(), true);
    formats.registerFormat(new juce::AiffAudioFormat(), false);
    std::unique_ptr<juce::AudioFormatReader> reader(
        formats.createReaderFor(std::make_unique<juce::MemoryInputStream>(file, false)));
    if (reader == nullptr || reader->numChannels < 1)
        return std::nullopt;
    const juce::int64 total = reader->lengthInSamples;
    if (end <= start)
    {
        start = 0;
        end = total;
    }
    start = std::clamp<juce::int64>(start, 0, total);
    end = std::clamp<juce::int64>(end, start, total);
    const juce::int64 n = end - start;
    if (n < 2 || n > (juce::int64)1 << 22)
        return std::nullopt;

    juce::AudioBuffer<float> buffer(1, (int)n);
    if (!reader->read(&buffer, 0, (int)n, start, true, false))
        return std::nullopt;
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
    std::vector<std::complex<double>> c((size_t)top + 1);
    for (juce::int64 j = 0; j < n; ++j)
    {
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
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::MemoryOutputStream(block, false), 44100.0, 1, 16, {}, 0));
        if (writer == nullptr)
            return {};
        std::array<int, length> samples{}; // left-justified 32-bit, as the writer takes integers
        for (int k = 0; k < length; ++k)
            samples[(size_t)k] = (int)shape[(size_t)k] * 65536;
        const int* channels[] = {samples.data(), nullptr};
        writer->write(channels, length);
    }
    return block;
}
} // namespace zentak::waveshapes
