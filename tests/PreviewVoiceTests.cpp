// The preview voice measured offline, module by module: oscillator pitch against the note texts, the
// low-pass filter's -3 dB point against the voice's curve, its slopes and resonance, envelope times,
// delay taps; and every factory program rendered at middle C: finite, within full scale, and silent
// only when the program silences itself.
#include "TestSupport.h"
#include "library/FactorySets.h"
#include "plugin/ZentakAudioProcessor.h"
#include "synthlink/SystemMidiDevices.h"
#include "sounddata/ParDes.h"
#include "sounddata/ParamCatalogue.h"
#include "voice/PreviewVoice.h"
#include "voice/VoiceMapping.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zentak;
using namespace zentak::voice;

namespace
{
constexpr double rate = 48000.0;

/** A quiet starting point: the initial program with every oscillator, the noise, the modulation and
    the delays off, the filter open, the amplifier held open (VCA Level 100), panned MONO. */
std::array<std::uint8_t, 192> plainProgram()
{
    std::array<std::uint8_t, 192> p{};
    const auto& initial = params::initialProgram();
    std::copy(initial.begin(), initial.end(), p.begin());
    for (int level : {3, 7, 11, 15, 60, 36, 100, 102, 33, 103, 39, 42, 46, 106, 110})
        p[(size_t)level] = 0;
    for (int amount : {17, 48, 86, 91, 94, 97, 118, 120, 122, 124, 126})
        p[(size_t)amount] = 99;
    p[16] = 164; // filter open
    p[22] = 0;
    p[84] = 0;
    p[24] = 100; // amplifier open
    p[25] = 0;
    p[31] = 100;
    p[55] = 37; // no transpose
    p[30] = 3;  // MONO: every source in both channels alike
    p[89] = 0;  // velocity does not matter
    for (int glide : {64, 68, 72, 76})
        p[(size_t)glide] = 0;
    p[69] = 0;
    return p;
}

/** The voice prepared for the test's rate, on the program, with the key held. */
void start(PreviewVoice& v, const std::array<std::uint8_t, 192>& program, int key)
{
    v.prepare(rate, 512);
    v.setProgram(program.data());
    v.noteOn(key, 100);
}

/** Both channels of the voice for the seconds given. */
std::pair<std::vector<float>, std::vector<float>> renderStereo(PreviewVoice& v, double seconds)
{
    std::vector<float> l((size_t)(seconds * rate)), r(l.size());
    for (size_t at = 0; at < l.size(); at += 512)
    {
        const int n = (int)std::min<size_t>(512, l.size() - at);
        v.render(l.data() + at, r.data() + at, n);
    }
    return {l, r};
}

/** The voice's mid signal, (left + right) / 2: every source whatever its pan. */
std::vector<float> render(PreviewVoice& v, double seconds)
{
    auto [l, r] = renderStereo(v, seconds);
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = 0.5f * (l[i] + r[i]);
    return l;
}

/** The frequency of a periodic signal from its rising zero crossings (interpolated), skipping the
    first 0.1 s. */
double measuredHz(const std::vector<float>& x)
{
    std::vector<double> crossings;
    for (size_t i = (size_t)(0.1 * rate); i + 1 < x.size(); ++i)
        if (x[i] < 0.0f && x[i + 1] >= 0.0f)
            crossings.push_back((double)i + x[i] / (double)(x[i] - x[i + 1]));
    if (crossings.size() < 3)
        return 0.0;
    return rate * (double)(crossings.size() - 1) / (crossings.back() - crossings.front());
}

double rms(const std::vector<float>& x, double fromSeconds)
{
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = (size_t)(fromSeconds * rate); i < x.size(); ++i, ++n)
        sum += (double)x[i] * x[i];
    return n > 0 ? std::sqrt(sum / (double)n) : 0.0;
}

double cents(double a, double b)
{
    return 1200.0 * std::log2(a / b);
}
} // namespace

TEST(PreviewVoice, OscillatorsPlayTheNoteTheirTextsNameWithFineTuneAndTranspose)
{
    struct Case
    {
        int oscillator, frequency, fine, transposeValue, key;
    };
    // Oscillator 1 (triangle) and oscillator 3 (a sine wave shape) across the range.
    const std::vector<Case> cases = {{0, 24, 50, 37, 60}, {0, 0, 50, 37, 60},   {0, 48, 50, 37, 60},
                                     {0, 24, 0, 37, 60},  {0, 24, 100, 37, 60}, {0, 24, 50, 49, 60},
                                     {0, 36, 50, 25, 45}, {2, 24, 50, 37, 60},  {2, 60, 73, 37, 40},
                                     {2, 12, 50, 40, 72}};
    for (const auto& c : cases)
    {
        auto p = plainProgram();
        const size_t base = (size_t)(4 * c.oscillator);
        p[base] = (std::uint8_t)c.frequency;
        p[base + 1] = (std::uint8_t)c.fine;
        p[base + 2] = (std::uint8_t)(c.oscillator == 0 ? 1 : 0); // triangle; wave shape 0
        p[base + 3] = 100;
        p[55] = (std::uint8_t)c.transposeValue;
        PreviewVoice v;
        start(v, p, c.key);
        const auto out = render(v, 1.0);
        const double expected = noteHz(oscillatorNote(c.key, c.frequency, c.fine, c.transposeValue - 37));
        const auto text = ParDes::valueText(base, c.frequency);
        EXPECT_NEAR(cents(measuredHz(out), expected), 0.0, 1.0)
            << "oscillator " << c.oscillator + 1 << " at " << text << ", fine " << c.fine - 50
            << ", transpose " << c.transposeValue - 37 << ", key " << c.key;
    }
    EXPECT_EQ(ParDes::valueText(0, 24), juce::String("C0")) << "the key's own pitch";

    // A sequencer track on "Osc All Frequency" moves the pitch a semitone a step value: 7 is a fifth.
    auto p = plainProgram();
    p[2] = 1;
    p[3] = 100;
    p[56] = 5;
    for (int s = 0; s < 16; ++s)
        p[(size_t)(128 + s)] = 7;
    PreviewVoice v;
    start(v, p, 60);
    EXPECT_NEAR(cents(measuredHz(render(v, 1.0)), noteHz(67.0)), 0.0, 1.0);
}

TEST(PreviewVoice, TheLowPassIsThreeDecibelsDownWhereItsCurveSaysAndFourPolesFallFaster)
{
    // A sine (oscillator 3) at the filter's curve frequency, and an octave and two above it.
    const auto gainAt = [](int frequencyValue, double hz, bool fourPoles, int resonance)
    {
        auto p = plainProgram();
        p[11] = 100;
        p[16] = (std::uint8_t)frequencyValue;
        p[22] = (std::uint8_t)resonance;
        p[80] = fourPoles ? 1 : 0;
        const double note = 69.0 + 12.0 * std::log2(hz / 440.0);
        const int key = (int)std::floor(note);
        p[9] = (std::uint8_t)std::lround(50 + (note - key) * 100.0); // fine tune to the exact frequency
        PreviewVoice v;
        start(v, p, key);
        const double filtered = rms(render(v, 0.5), 0.25);
        p[16] = 164;
        p[22] = 0;
        PreviewVoice open;
        start(open, p, key);
        return 20.0 * std::log10(filtered / rms(render(open, 0.5), 0.25));
    };
    for (int value : {40, 70, 100})
        for (bool four : {false, true})
        {
            const double fc = lowPassHz(value);
            SCOPED_TRACE(juce::String(value) + (four ? " 4-pole" : " 2-pole") + " at " + juce::String(fc) +
                         " Hz");
            EXPECT_GT(gainAt(value, fc * 0.9, four, 0), -3.0);
            EXPECT_LT(gainAt(value, fc * 1.1, four, 0), -3.0);
        }
    const double fc = lowPassHz(70);
    EXPECT_LT(gainAt(70, fc * 4.0, true, 0), gainAt(70, fc * 4.0, false, 0) - 6.0) << "4 poles fall faster";
    // Resonance peaks at the poles' own frequency (the 4-pole -3 dB point is 0.435 of it).
    EXPECT_GT(gainAt(70, fc / 0.435, true, 90), gainAt(70, fc / 0.435, true, 0) + 12.0) << "resonance peaks";
    EXPECT_GT(gainAt(70, fc / 0.435, true, 90), 0.0) << "above the pass band";
}

TEST(PreviewVoice, EnvelopeTimesGrowWithTheirValuesReleaseFallsSilentAndDelayTapsComeOnTime)
{
    const auto risesIn = [](int attack)
    {
        auto p = plainProgram();
        p[3] = 100;
        p[2] = 3 + 49; // a square wave
        p[24] = 0;
        p[25] = 100;
        p[26] = (std::uint8_t)attack;
        p[28] = 100;
        PreviewVoice v;
        start(v, p, 60);
        const auto out = render(v, envelopeSeconds(attack) * 2.0 + 0.1);
        float peak = 0.0f;
        for (float s : out)
            peak = std::max(peak, std::abs(s));
        for (size_t i = 0; i < out.size(); ++i)
            if (std::abs(out[i]) >= 0.9f * peak)
                return (double)i / rate;
        return -1.0;
    };
    double previous = 0.0;
    for (int attack : {20, 45, 70, 90})
    {
        const double t = risesIn(attack);
        EXPECT_GT(t, previous) << attack;
        EXPECT_NEAR(t, 0.9 * envelopeSeconds(attack), 0.2 * envelopeSeconds(attack) + 0.002) << attack;
        previous = t;
    }

    // Release: silent once the key is let go and the release has run.
    auto p = plainProgram();
    p[3] = 100;
    p[24] = 0;
    p[25] = 100;
    p[28] = 100;
    p[29] = 50;
    PreviewVoice v;
    start(v, p, 60);
    render(v, 0.2);
    v.noteOff(60);
    const auto tail = render(v, envelopeSeconds(50) * 3.0 + 1.5);
    EXPECT_LT(rms(tail, envelopeSeconds(50) * 3.0), 1e-4);
    EXPECT_TRUE(v.isSilent());

    // A click through delay tap 1 at 300 ms (value 45) comes back there.
    auto d = plainProgram();
    d[3] = 100;
    d[2] = 52;
    d[24] = 0;
    d[25] = 100;
    d[26] = 0;
    d[27] = 0;
    d[28] = 0;
    d[35] = 45;
    d[36] = 100;
    PreviewVoice echo;
    start(echo, d, 60);
    const auto out = render(echo, 0.6);
    double late = 0.0;
    size_t lateAt = 0;
    for (size_t i = (size_t)(0.15 * rate); i < out.size(); ++i)
        if (std::abs(out[i]) > late)
        {
            late = std::abs(out[i]);
            lateAt = i;
        }
    float direct = 0.0f;
    for (size_t i = 0; i < (size_t)(0.05 * rate); ++i)
        direct = std::max(direct, std::abs(out[i]));
    EXPECT_GT(late, 0.5 * direct) << "the whole click comes back";
    EXPECT_NEAR((double)lateAt / rate, delaySeconds(45, 120), 0.01);
}

TEST(PreviewVoice, EveryFactoryProgramPlaysFiniteWithinFullScaleAndIsSilentOnlyForAReason)
{
    const auto* fixed = static_cast<const std::uint8_t*>(factory::fixedShapes());
    auto shapes = shapesFromBytes(fixed, factory::fixedShapesSize());
    int silent = 0, played = 0;
    juce::StringArray why;
    for (int set = 1; set <= 3; ++set)
    {
        const auto image = factory::image(set);
        const auto* bytes = static_cast<const std::uint8_t*>(image.getData());
        for (int b = 0; b < 4; ++b)
            for (int s = 0; s < 128; ++s)
            {
                std::array<std::uint8_t, 192> p{};
                std::copy(bytes + 24576 * b + 192 * s, bytes + 24576 * b + 192 * s + 192, p.begin());
                PreviewVoice v;
                v.prepare(rate, 512);
                v.setWaveShapes(shapes);
                v.setProgram(p.data());
                v.noteOn(60, 100);
                const auto out = render(v, 1.0);
                float peak = 0.0f;
                bool finite = true;
                for (float x : out)
                {
                    finite = finite && std::isfinite(x);
                    peak = std::max(peak, std::abs(x));
                }
                const auto where = "set " + juce::String(set) + " " + juce::String::charToString('A' + b) +
                                   ":" + juce::String(s + 1);
                ASSERT_TRUE(finite) << where;
                ASSERT_LE(peak, 1.0f) << where;
                ++played;
                if (peak < 1e-3f)
                {
                    ++silent;
                    const juce::String reason = silenceReason(p.data());
                    EXPECT_TRUE(reason.isNotEmpty()) << where << " is silent for no reason the voice knows";
                    why.add(where + ": " + reason);
                }
            }
    }
    EXPECT_EQ(played, 1536);
    std::cout << "Factory programs silent at middle C: " << silent << " of " << played << " ("
              << why.joinIntoString("; ") << ")" << std::endl;
    EXPECT_LE(silent, 16) << "the voice should sound nearly every program";
}

TEST(PreviewLink, TheVoiceIsOffInAPlugInAndPlaysTheKeysAndTheEditRecordWhenOn)
{
    zentak::test::TempFolder temp;
    auto devices = std::make_shared<SystemMidiDevices>(false);
    ZentakAudioProcessor processor(MidiCntrStateOptions{temp.folder, {}, devices, false});
    auto& state = processor.state();
    state.selectOutputPort(1);                                  // the simulator
    state.hostBank().setEdit(state.programBank(0)->getSlot(0)); // a factory sound
    processor.prepareToPlay(rate, 512);
    juce::AudioBuffer<float> audio(2, 512);
    juce::MidiBuffer midi;
    const auto play = [&](int blocks, float input)
    {
        float peak = 0.0f, drift = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill(audio.getWritePointer(ch), input, 512);
            processor.processBlock(audio, midi);
            midi.clear();
            for (int i = 0; i < 512; ++i)
            {
                peak = std::max(peak, std::abs(audio.getSample(0, i) - input));
                drift = std::max(drift, std::abs(audio.getSample(1, i) - input));
            }
        }
        return std::max(peak, drift);
    };

    // A plug-in: off until turned on; the audio passes through exactly.
    EXPECT_EQ(state.previewMode(), MidiCntrState::PreviewMode::automatic);
    EXPECT_FALSE(state.previewVoiceActive());
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), 0);
    EXPECT_EQ(play(20, 0.25f), 0.0f);

    // The standalone app with the simulator chosen: on by itself.
    state.setStandaloneApp(true);
    EXPECT_TRUE(state.previewVoiceActive());
    state.setStandaloneApp(false);

    // On: the on-screen keyboard's note (through the state) plays the edit record.
    state.setPreviewMode(MidiCntrState::PreviewMode::on);
    state.sendNoteOn(1, 64, 100);
    const float sounding = play(20, 0.0f);
    EXPECT_GT(sounding, 0.01f);
    // A quieter program (output volume 10) is heard at once, through the edit record.
    state.hostBank().setEditByte(31, 10);
    play(4, 0.0f);
    EXPECT_LT(play(10, 0.0f), sounding * 0.5f);
    // A program the voice cannot sound says why, once.
    state.takeNotices();
    std::array<std::uint8_t, 208> initial{};
    std::copy(params::initialProgram().begin(), params::initialProgram().end(), initial.begin());
    state.hostBank().setEdit(initial.data(), initial.size());
    state.sendNoteOn(1, 60, 100);
    state.sendNoteOn(1, 62, 100);
    const auto notices = state.takeNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0],
              juce::String("The preview voice plays nothing for this program: its amplifier never "
                           "opens (VCA Level and Amount 0)."));

    // Off again: silence from the voice at once, the input passes through.
    state.setPreviewMode(MidiCntrState::PreviewMode::off);
    EXPECT_EQ(play(4, 0.5f), 0.0f);
}

TEST(PreviewVoice, LfoRatesFollowTheirCurveAndGrowWithTheirValues)
{
    // LFO 1 as a square on the amplifier (destination 24): the sound opens and closes at its rate.
    const auto measured = [](int value)
    {
        auto p = plainProgram();
        p[3] = 100;
        p[24] = 0;
        p[25] = 0;
        p[28] = 100;
        p[40] = (std::uint8_t)value;
        p[41] = 3;   // square
        p[42] = 100; // full amount
        p[43] = 24;  // VCA amount
        PreviewVoice v;
        start(v, p, 60);
        const auto out = render(v, 4.0);
        // Openings: the level rises from silence after at least 2 ms of it.
        int openings = 0, silentFor = 0;
        double first = -1.0, last = -1.0;
        for (size_t i = 0; i < out.size(); ++i)
        {
            if (std::abs(out[i]) < 1e-4f)
                ++silentFor;
            else
            {
                if (silentFor > (int)(0.002 * rate))
                {
                    ++openings;
                    last = (double)i / rate;
                    if (first < 0.0)
                        first = last;
                }
                silentFor = 0;
            }
        }
        return openings > 1 ? (openings - 1) / (last - first) : 0.0;
    };
    double previous = 0.0;
    for (int value : {60, 75, 90, 105})
    {
        const double hz = measured(value);
        EXPECT_NEAR(hz, lfoHz(value, 120), 0.05 * lfoHz(value, 120)) << value;
        EXPECT_GT(hz, previous) << value;
        previous = hz;
    }
}

TEST(PreviewVoice, PanModesSpreadTheOscillatorsAndTheSplitDarkensOneSide)
{
    struct Case
    {
        int pan;
        double leftShare; // of oscillator 1, which leans left
    };
    for (const auto& c : std::vector<Case>{{0, 1.0}, {1, 0.8}, {3, 0.5}, {6, 0.0}})
    {
        auto p = plainProgram();
        p[3] = 100;
        p[30] = (std::uint8_t)c.pan;
        PreviewVoice v;
        start(v, p, 60);
        const auto [l, r] = renderStereo(v, 0.5);
        const double left = rms(l, 0.2), right = rms(r, 0.2);
        EXPECT_NEAR(left / (left + right), c.leftShare, 0.02) << "pan " << ParDes::valueText(30, c.pan);
    }
    // Noise through a split filter: the left channel's cut-off lies lower, so it carries less.
    auto p = plainProgram();
    p[60] = 100;
    p[30] = 3;
    p[16] = 90;
    p[83] = 100;
    PreviewVoice v;
    start(v, p, 60);
    const auto [l, r] = renderStereo(v, 0.5);
    EXPECT_LT(rms(l, 0.1), 0.7 * rms(r, 0.1));
}

TEST(PreviewVoice, TheFeedbackResonatorRingsAtItsPitch)
{
    // Noise through the resonator at the key plus 12 semitones: the sound repeats every period of it.
    auto p = plainProgram();
    p[60] = 100;
    p[30] = 3;
    p[32] = 36;  // 12 above the key
    p[33] = 100; // level
    PreviewVoice v;
    start(v, p, 60);
    const auto out = render(v, 1.0);
    const auto correlation = [&out](double lag)
    {
        const size_t d = (size_t)std::lround(lag);
        double xy = 0.0, xx = 0.0;
        for (size_t i = (size_t)(0.2 * rate); i + d < out.size(); ++i)
        {
            xy += (double)out[i] * out[i + d];
            xx += (double)out[i] * out[i];
        }
        return xx > 0.0 ? xy / xx : 0.0;
    };
    const double period = rate / noteHz(72.0);
    EXPECT_GT(correlation(period), 0.5);
    EXPECT_GT(correlation(period), correlation(period * 0.5) + 0.3);
}

TEST(PreviewVoice, AudioModulationSweepsTheFilterWithOscillatorOne)
{
    // Oscillator 1 at the key sweeps the cut-off of a closed filter: oscillator 3's sine an octave and
    // a fifth up passes only while it is open, so its level rises with Audio Mod.
    const auto level = [](int audioMod)
    {
        auto p = plainProgram();
        p[1] = 50;
        p[3] = 0; // oscillator 1 sweeps without being heard...
        p[11] = 100;
        p[8] = 24 + 19;
        p[16] = 60;
        p[30] = 3;
        p[82] = (std::uint8_t)audioMod;
        PreviewVoice v;
        start(v, p, 48);
        return rms(render(v, 0.5), 0.1);
    };
    EXPECT_GT(level(100), 1.5 * level(0));
}
