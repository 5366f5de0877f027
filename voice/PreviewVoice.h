// PreviewVoice: a software approximation of the instrument's signal path that plays a program without
// the instrument: four oscillators (two analogue shapes with pulse width and sync, two playing the 128
// wave shapes with FM and ring modulation), noise, the low-pass filter (2 or 4 poles) and high-pass,
// three envelopes, four LFOs, the modulation slots and controller routings, the four sequencer tracks,
// the shape sequences, the feedback resonator, distortion, three delay taps, output hack and volume,
// the pan modes, the filter's L/R split and audio modulation; monophonic with the key modes. It is an
// approximation, never the instrument: VOICE.md in this folder lists what is modelled. The audio thread
// calls everything after prepare (nothing allocates, locks or waits there); prepare and setWaveShapes
// run before playing or while the audio is stopped.
#pragma once

#include "VoiceMapping.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>

namespace zentak::voice
{
constexpr int numShapes = 128, shapeLength = 128;
using WaveShapes = std::array<std::array<float, shapeLength>, numShapes>;

/** One wave shape from its 256-byte record, as samples -1..1. */
void shapeFromBytes(const std::uint8_t* bytes256, std::array<float, shapeLength>& out);

/** The wave shapes of 256-byte records (the wave bank's layout), n = size / 256 of them from shape 0. */
WaveShapes shapesFromBytes(const std::uint8_t* bytes, size_t size);

/** The controllers the program can route: mod wheel, pressure, breath, foot (0..1 each). */
enum class Controller
{
    modWheel,
    pressure,
    breath,
    foot
};

class PreviewVoice
{
public:
    PreviewVoice();

    /** Allocates the delay line and the filters for the sample rate. */
    void prepare(double sampleRate, int maximumBlockSize);
    /** The 128 wave shapes oscillators 3 and 4 play (samples -1..1). */
    void setWaveShapes(const WaveShapes& shapes);
    /** Shape n (0..127) from its 256-byte record (the wave bank's layout); allocates nothing. */
    void setWaveShape(int n, const std::uint8_t* bytes256);
    /** The program's 192 parameter bytes: taken at the next sample, with every continuous value glided
        over a few milliseconds so a turned knob or a new program does not click. */
    void setProgram(const std::uint8_t* params192);

    void noteOn(int key, int velocity);
    void noteOff(int key);
    /** Every key let go and the sound cut at once (a new program audition, a transport stop). */
    void allNotesOff();
    /** Pitch bend -1..1 (the program's bend range applies). */
    void setPitchBend(float bend);
    void setController(Controller c, float value);

    /** Writes numSamples of the voice into left and right (it does not add). */
    void render(float* left, float* right, int numSamples);
    /** True while no key is held and every envelope and the delay have died away. */
    bool isSilent() const;

private:
    struct Envelope
    {
        enum Stage
        {
            idle,
            delay,
            attack,
            decay,
            sustain,
            release
        } stage = idle;
        double level = 0.0, delayLeft = 0.0;
        void start(double delaySeconds);
        void stop() { stage = stage == idle ? idle : release; }
        /** One sample: attack, decay and release in seconds, sustain 0..1; exponential or linear. */
        double next(double dt, double a, double d, double s, double r, bool linear);
    };

    struct Lfo
    {
        double phase = 0.0, held = 0.0, value = 0.0;
        double next(double hz, int shape, double dt, std::uint32_t& random);
    };

    double param(int i) const { return smoothed[(size_t)i]; }
    int raw(int i) const { return target[(size_t)i]; }
    void controlTick(double dt);
    float nextSample(double dt);
    double noise();

    double rate = 48000.0;
    std::array<std::uint8_t, 192> target{};
    std::array<double, 192> smoothed{};
    bool haveProgram = false;
    WaveShapes shapes{};

    // Keys and pitch.
    std::array<int, 16> held{};
    int heldCount = 0, key = 60, velocity = 100;
    bool gate = false;
    std::array<double, 4> glidingNote{60, 60, 60, 60};
    std::array<double, 4> slop{};
    double bend = 0.0;
    std::array<float, 4> controllers{};

    // Sources.
    std::array<double, 4> phase{};
    double lastOsc3 = 0.0, lastOsc4 = 0.0;
    Envelope filterEnv, ampEnv, env3;
    std::array<Lfo, 4> lfos;
    std::array<int, 4> seqStep{};
    double seqTime = 0.0;
    std::uint32_t randomState = 0x1234567u;
    double noiseValue = 0.0;

    // Modulation: the sum per destination (0..68), refreshed every control tick.
    std::array<double, 69> mod{};
    int tickCountdown = 0;

    // Per tick values used by every sample until the next tick.
    std::array<double, 4> increment{}, level{};
    std::array<double, 2> width{};
    double fm43 = 0, fm34 = 0, rm43 = 0, rm34 = 0, noiseLevel = 0, vcaBase = 0, vcaAmount = 0,
           velocityGain = 1, distortion = 0, volume = 0, hack = 0;
    bool linearAmp = false, sync = false;
    double ampA = 0, ampD = 0, ampS = 0, ampR = 0;
    double filterA = 0, filterD = 0, filterS = 0, filterR = 0, env3A = 0, env3D = 0, env3S = 0, env3R = 0;

    /** The low-pass: four trapezoidal one-pole stages with feedback around them (the output of the
        second stage for 2 poles), the cut-off settable every sample so oscillator 1 can sweep it. */
    struct Ladder
    {
        std::array<double, 4> state{};
        void reset() { state = {}; }
        /** One sample; g = tan(pi fc / fs), k the feedback (0 none, 4 at the edge of oscillation). */
        double process(double x, double g, double k, bool fourPoles);
    };
    std::array<Ladder, 2> lowPass;       // left and right (the L/R split)
    std::array<double, 2> cutoffSteps{}; // this tick's cut-off of each side, in Frequency steps
    double resonanceK = 0.0, audioMod = 0.0;
    bool fourPoles = true;
    juce::dsp::StateVariableTPTFilter<float> highPass;
    bool highPassOn = false;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delay{96000};
    std::array<double, 3> tapSamples{}, tapAmount{};
    double feedback1 = 0, feedback2 = 0, spread = 0;
    // The feedback resonator: a comb tuned to a pitch, before the filter.
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> comb{4096};
    double combSamples = 100, combAmount = 0;
    bool grunge = false;
    std::array<int, 2> waveShape{}; // oscillators 3 and 4: their shape, or the shape sequence's step
    std::array<double, 2> lastDelayOut{}, hackHeld{};
    double quiet = 0.0; // seconds the output has stayed below audibility
    int hackCount = 0;
    static constexpr int chunk = 32;
};
} // namespace zentak::voice
