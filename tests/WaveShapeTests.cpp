// The wave editor's operations on a 128-sample shape, one cycle read from WAV and AIFF bytes, and the
// one-cycle WAV written back, and the wave shape bank and single-shape files.
#include "library/ProgramImport.h"
#include "library/WaveFiles.h"
#include "sounddata/SoundRecords.h"
#include "sounddata/WaveShapes.h"
#include "synthlink/simulator/SimulatorCodec.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace zentak;
using namespace zentak::waveshapes;

namespace
{
constexpr double pi = 3.14159265358979323846;

// Samples run from -12800 at k = 0 up to 12600 at k = 127 (127 × 200 − 12800). Every sample
// differs, so reversing or shifting shows, and the loudest magnitude sits at k = 0.
Shape ramp()
{
    Shape s{};
    for (int k = 0; k < length; ++k)
        s[(size_t)k] = (std::int16_t)(k * 200 - 12800);
    return s;
}

int peakOf(const Shape& s)
{
    // Works in int, so a sample of -32768 gives 32768 without overflowing int16_t.
    int peak = 0;
    for (auto v : s)
        peak = std::max(peak, std::abs((int)v));
    return peak;
}

/** n samples of one cycle of f(phase 0..1), as 16-bit integers, in a WAV or an AIFF. */
juce::MemoryBlock cycleFile(juce::AudioFormat& format, int n, double (*f)(double), int channels = 1)
{
    juce::MemoryBlock block;
    // Mono or multichannel, 16 bits at 48000 Hz, written into the memory block.
    std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(
        new juce::MemoryOutputStream(block, false), 48000.0, (unsigned)channels, 16, {}, 0));
    std::vector<int> samples((size_t)n);
    // The value is scaled to ±32000 and then multiplied by 65536, because the integer write takes
    // 32-bit left-justified samples; for example, 0.5 gives 16000, written as 16000 × 65536.
    for (int j = 0; j < n; ++j)
        samples[(size_t)j] = (int)std::lround(f((double)j / n) * 32000.0) * 65536;
    // Every channel points at the same samples; the trailing nullptr ends the channel list.
    std::vector<const int*> pointers((size_t)channels + 1, samples.data());
    pointers.back() = nullptr;
    writer->write(pointers.data(), n);
    // Destroying the writer finishes the file before the block is returned.
    writer.reset();
    return block;
}

double sine(double t)
{
    return std::sin(2.0 * pi * t);
}
double twoPartials(double t)
{
    // Partials 1 and 5, the fifth with a phase offset; their peak stays under 0.9, so × 32000
    // stays within 16 bits.
    return 0.6 * std::sin(2.0 * pi * t) + 0.3 * std::sin(2.0 * pi * 5.0 * t + 1.0);
}
} // namespace

TEST(WaveShapes, BytesAndOperationsDoWhatTheySay)
{
    const Shape r = ramp();
    std::uint8_t bytes[256];
    toBytes(r, bytes);
    // The bytes are little-endian: the low byte of the first sample comes first.
    EXPECT_EQ(bytes[0], (std::uint8_t)(-12800 & 0xff));
    EXPECT_EQ(bytes[1], (std::uint8_t)((-12800 >> 8) & 0xff));
    EXPECT_EQ(fromBytes(bytes), r);

    const Shape n = normalise(r);
    EXPECT_EQ(peakOf(n), fullScale);
    // normalise scales the largest magnitude to fullScale; here that is the -12800 at index 0, so
    // it becomes -fullScale.
    EXPECT_EQ(n[0], -fullScale) << "the loudest sample, -12800, reaches full scale";
    EXPECT_EQ(normalise(Shape{}), Shape{}) << "silence stays silent";

    Shape extreme{};
    extreme[3] = -32768;
    // Negating -32768 would overflow int16_t; the result is held at 32767.
    EXPECT_EQ(invert(extreme)[3], 32767) << "the most negative sample inverts without wrapping";
    EXPECT_EQ(invert(r)[10], -r[10]);
    EXPECT_EQ(reverse(r)[0], r[127]);
    EXPECT_EQ(reverse(reverse(r)), r);
    // shiftPhase moves sample k to (k + n) mod 128, so a shift of -1 puts r[0] last, and 128 × 3 +
    // 7 equals a shift of 7.
    EXPECT_EQ(shiftPhase(r, 5)[5], r[0]);
    EXPECT_EQ(shiftPhase(r, -1)[127], r[0]);
    EXPECT_EQ(shiftPhase(r, 128 * 3 + 7), shiftPhase(r, 7));

    EXPECT_EQ(smooth(r, 0.0), r);
    const Shape s = smooth(r, 1.0);
    EXPECT_EQ(s[10], r[10]) << "a straight line is its own average";
    // smooth(1.0) takes a three-point average around the cycle: s[0] = (12600 − 12800 − 12600) / 3
    // = −4266.67, which rounds to −4267.
    EXPECT_EQ(s[0], (std::int16_t)std::lround((r[127] + r[0] + r[1]) / 3.0)) << "the cycle wraps";

    const Shape inverted = invert(r);
    EXPECT_EQ(mix(r, inverted, 0.0), r);
    EXPECT_EQ(mix(r, inverted, 1.0), inverted);
    // Half of a shape and half of its inverse cancel at every sample.
    EXPECT_EQ(peakOf(mix(r, inverted, 0.5)), 0);
}

TEST(WaveShapes, HarmonicsBuildAndAnalyseEachOther)
{
    std::vector<Harmonic> one(1, {1.0, 0.0});
    const Shape sine = fromHarmonics(one);
    EXPECT_EQ(peakOf(sine), fullScale);
    // Sample 32 of 128 is a quarter cycle, sin(π/2) = 1.
    EXPECT_EQ(sine[32], fullScale) << "a quarter of the way round a sine is at its top";
    const auto found = harmonicsOf(sine);
    // 128 samples give 64 harmonics, up to half the sample count.
    ASSERT_EQ(found.size(), 64u);
    EXPECT_NEAR(found[0].amplitude, 1.0, 1e-4);
    for (size_t h = 1; h < found.size(); ++h)
        EXPECT_LT(found[h].amplitude, 1e-4) << "harmonic " << h + 1;

    // Thirty-two harmonics with amplitudes and phases of their own come back as they went in.
    std::vector<Harmonic> many(32);
    double sum = 0.0;
    for (size_t h = 0; h < many.size(); ++h)
    {
        // Amplitudes are 0.5/(h+1); over 32 harmonics they sum to about 2.03, above 1.
        many[h] = {0.5 / (double)(h + 1), 0.1 * (double)h};
        sum += many[h].amplitude;
    }
    ASSERT_GT(sum, 1.0);
    const Shape built = fromHarmonics(many);
    EXPECT_EQ(peakOf(built), fullScale) << "a sum louder than full scale is scaled down to it";
    const auto analysed = harmonicsOf(built);
    for (size_t h = 0; h < many.size(); ++h)
    {
        // Ratios to the first harmonic are compared because scaling to full scale changes every
        // absolute amplitude.
        EXPECT_NEAR(analysed[h].amplitude / analysed[0].amplitude, many[h].amplitude / many[0].amplitude,
                    1e-3)
            << "harmonic " << h + 1;
        // std::remainder wraps the phase difference into [−π, π], so phases that differ by a full
        // turn count as equal.
        EXPECT_NEAR(std::remainder(analysed[h].phase - many[h].phase, 2.0 * pi), 0.0, 0.02)
            << "harmonic " << h + 1;
    }
    // An empty harmonic list gives silence.
    EXPECT_EQ(fromHarmonics({}), Shape{});

    // Changing one harmonic of a shape with an offset keeps the offset and every other harmonic; no
    // change gives the very same shape.
    Shape offset{};
    for (int k = 0; k < length; ++k)
        offset[(size_t)k] = (std::int16_t)(8000 + std::lround(6000.0 * std::sin(2.0 * pi * k / length)));
    const auto before = harmonicsOf(offset);
    // withHarmonics applies the change from the first list to the second; identical lists must
    // return the shape unchanged.
    EXPECT_EQ(withHarmonics(offset, before, before), offset);
    auto after = before;
    after[2].amplitude = 0.2; // the third harmonic, absent before
    const auto changed = withHarmonics(offset, before, after);
    double mean = 0.0;
    for (auto v : changed)
        mean += v;
    EXPECT_NEAR(mean / length, 8000.0, 1.0) << "the offset stays";
    const auto changedHarmonics = harmonicsOf(changed);
    EXPECT_NEAR(changedHarmonics[0].amplitude, before[0].amplitude, 1e-4);
    EXPECT_NEAR(changedHarmonics[2].amplitude, 0.2, 1e-4);
}

TEST(WaveShapes, ACycleIsReadFromWavAndAiffAndAWrittenShapeComesBackExact)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    struct Case
    {
        juce::AudioFormat* format;
        int samples;
        double (*f)(double);
        int channels;
    };
    // Sample counts above, below and equal to 128, plus a stereo AIFF, all read back as 128
    // samples within one 16-bit step.
    for (const auto& c : {Case{&wav, 600, sine, 1}, Case{&aiff, 1000, twoPartials, 2},
                          Case{&wav, 256, twoPartials, 1}, Case{&wav, 128, sine, 1}})
    {
        const auto shape = readCycle(cycleFile(*c.format, c.samples, c.f, c.channels));
        ASSERT_TRUE(shape.has_value()) << c.samples;
        int worst = 0;
        for (int k = 0; k < length; ++k)
            worst =
                std::max(worst, std::abs((*shape)[(size_t)k] - (int)std::lround(c.f(k / 128.0) * 32000.0)));
        EXPECT_LE(worst, 1) << c.samples << " samples: within one step of 16 bits";
    }

    // A chosen range: the second of three cycles in a file.
    juce::MemoryBlock three;
    {
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::MemoryOutputStream(three, false), 48000.0, 1, 16, {}, 0));
        // 300 silent samples, one sine cycle of 300, then 300 silent samples.
        std::vector<int> samples(900);
        for (int j = 0; j < 900; ++j)
            samples[(size_t)j] =
                (int)std::lround((j < 300 || j >= 600 ? 0.0 : sine((j - 300) / 300.0)) * 32000.0) * 65536;
        const int* pointers[] = {samples.data(), nullptr};
        writer->write(pointers, 900);
    }
    const auto middle = readCycle(three, 300, 600);
    ASSERT_TRUE(middle.has_value());
    // With the range 300–600 only the sine is read, so sample 32, a quarter cycle, reaches 32000.
    EXPECT_NEAR((*middle)[32], 32000, 1);

    const Shape r = ramp();
    const auto written = writeWav(r);
    EXPECT_EQ(readCycle(written), r) << "export then import is exact";

    // Refused: an empty block, a header with junk, and a one-sample file.
    for (const auto& bad :
         {juce::MemoryBlock(), juce::MemoryBlock("RIFF....WAVEjunk", 16), cycleFile(wav, 1, sine)})
        EXPECT_FALSE(readCycle(bad).has_value());

    // A file cut short is refused and says so, whatever its header promises (WAV and AIFF).
    for (auto* format : std::initializer_list<juce::AudioFormat*>{&wav, &aiff})
    {
        const auto whole = cycleFile(*format, 600, sine);
        // 400 bytes of 16-bit mono are 200 samples, leaving 400 of the 600.
        const juce::MemoryBlock cut(whole.getData(), whole.getSize() - 400); // 200 of 600 samples gone
        juce::String why;
        EXPECT_FALSE(readCycle(cut, 0, 0, &why).has_value());
        EXPECT_EQ(why, juce::String("it is cut short: its header promises 600 samples and it holds 400"))
            << format->getFormatName();
        EXPECT_TRUE(readCycle(whole).has_value());
    }
}

namespace
{
juce::MemoryBlock someUserShapes()
{
    // The i / 256 term adds the shape's index to each byte, so no two shapes share their bytes.
    juce::MemoryBlock shapes(wavefiles::userShapesBytes);
    auto* b = static_cast<std::uint8_t*>(shapes.getData());
    for (size_t i = 0; i < shapes.getSize(); ++i)
        b[i] = (std::uint8_t)(i * 7 + i / 256);
    return shapes;
}

juce::MemoryBlock joined(std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock out;
    for (const auto& p : parts)
        out.append(p.getData(), p.getSize());
    return out;
}
} // namespace

TEST(WaveFiles, ABankIsTheThirtyTwoMessagesAndLoadsAllOrNothing)
{
    const auto shapes = someUserShapes();
    const auto file = wavefiles::writeWaveBank(shapes);
    // The bank is 32 messages of 300 bytes each, one per user shape.
    ASSERT_EQ(file.getSize(), wavefiles::bankFileSize);
    const auto* f = static_cast<const std::uint8_t*>(file.getData());
    for (int i = 0; i < 32; ++i)
    {
        const auto* m = f + 300 * i;
        const std::uint8_t header[] = {0xF0, 0x01, 0x20, 0x01, 0x0A};
        EXPECT_EQ(juce::MemoryBlock(m, 5), juce::MemoryBlock(header, 5));
        // Byte 5 carries the shape number, 96 + i, in bank order.
        EXPECT_EQ(m[5], 96 + i) << "in order of the shapes";
        EXPECT_EQ(m[299], 0xF7);
    }
    const auto read = wavefiles::readWaveBank(file);
    ASSERT_TRUE(read.ok()) << read.refusal;
    EXPECT_EQ(read.shapes, shapes);

    // Any order of the 32 messages is the same bank.
    juce::MemoryBlock reordered;
    for (int i = 31; i >= 0; --i)
        reordered.append(f + 300 * i, 300);
    EXPECT_EQ(wavefiles::readWaveBank(reordered).shapes, shapes);

    const juce::MemoryBlock first(f, 300), second(f + 300, 300), rest(f + 600, 300 * 30);
    juce::MemoryBlock fixedShape = first;
    // Shape number 12 is a fixed shape; the refusal names it as 13 because names count from 1.
    static_cast<std::uint8_t*>(fixedShape.getData())[5] = 12;
    juce::MemoryBlock notAWave = first;
    // 0x0B in place of 0x0A gives a message of another command.
    static_cast<std::uint8_t*>(notAWave.getData())[4] = 0x0B;
    const struct
    {
        juce::MemoryBlock file;
        const char* refusal;
    } refusals[] = {
        {{}, "Not a wave shape bank: it holds 0 messages, not 32 wave shapes."},
        {joined({first, rest}), "Not a wave shape bank: it holds 31 messages, not 32 wave shapes."},
        {joined({first, first, rest}), "Not a wave shape bank: U-1 is in it twice."},
        {joined({fixedShape, second, rest}),
         "Not a wave shape bank: message 1 holds shape 13, which is not a user shape."},
        {joined({notAWave, second, rest}), "Not a wave shape bank: message 1 is not a wave shape."},
        {joined({first, juce::MemoryBlock("x", 1), second, rest}),
         "Not a wave shape bank: byte 300 lies outside any SysEx message."},
        {juce::MemoryBlock(f, 9599), "Not a wave shape bank: the message at byte 9300 has no end."},
    };
    for (const auto& r : refusals)
    {
        const auto result = wavefiles::readWaveBank(r.file);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.refusal, juce::String(r.refusal));
        EXPECT_EQ(result.shapes.getSize(), 0u) << "nothing of a refused file is taken";
    }

    // The import engine counts the messages as wave shapes, nothing malformed.
    const auto imported = programimport::importBytes(file.getData(), file.getSize(), "waves.ewb");
    EXPECT_EQ(imported[programimport::Use::waves].items, 32);
    EXPECT_EQ(imported[programimport::Use::waves].bytes, wavefiles::bankFileSize);
    EXPECT_EQ(imported[programimport::Use::malformed].items, 0);
}

TEST(WaveFiles, ASingleShapeIsOneMessage)
{
    const auto shapes = someUserShapes();
    // The sixth shape of the bank, number 96 + 5 = 101, is named U-6.
    const auto* shape = static_cast<const std::uint8_t*>(shapes.getData()) + 256 * 5;
    const auto file = wavefiles::writeWaveShape(101, shape);
    // Against the simulator's own encoder, written apart from the product's.
    const auto golden = simcodec::waveMessage(101, shape);
    EXPECT_EQ(file, juce::MemoryBlock(golden.data(), golden.size()));
    const auto read = wavefiles::readWaveShape(file);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.number, 101);
    EXPECT_EQ(read.shapes, juce::MemoryBlock(shape, 256));
    EXPECT_EQ(wavefiles::shapeName(101), "U-6");
    EXPECT_EQ(wavefiles::shapeName(0), "1");

    // Refused: an empty block, two messages, and a message one byte short.
    for (const auto& bad :
         {juce::MemoryBlock(), joined({file, file}), juce::MemoryBlock(file.getData(), 299)})
        EXPECT_FALSE(wavefiles::readWaveShape(bad).ok());
}
