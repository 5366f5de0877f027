/*
 * A monophonic preview synthesiser that plays a 192-byte program. Its sound comes from two
 * analogue oscillators, two wavetable oscillators and noise, through a feedback resonator, a
 * stereo low-pass ladder, a high-pass, distortion, a three-tap delay and a sample-hold output.
 * prepare must precede render, and nothing sounds until setProgram has been called. render works
 * in chunks: once per chunk, controlTick advances the smoothing, LFOs, sequencer and modulation
 * routing and turns them into member coefficients. The per-sample loops then run the oscillators
 * and envelopes, the filters, and the gain, effects and limiter.
 */
#include "PreviewVoice.h"

#include "VoiceMapping.h"
#include "sounddata/WaveShapes.h"

#include <algorithm>
#include <cmath>

namespace zentak::voice
{
namespace
{
// Parameter numbers the voice reads.
enum
{
    // Per-oscillator parameters are addressed as osc1Freq + 4·o, and likewise Fine, Shape and
    // Level, so oscillator 3's frequency is number 8.
    osc1Freq = 0,
    osc1Fine = 1,
    osc1Shape = 2,
    osc1Level = 3,
    lpfFreq = 16,
    lpfEnvAmount = 17,
    lpfAttack = 18,
    lpfResonance = 22,
    lpfKeyAmount = 23,
    vcaLevel = 24,
    vcaEnvAmount = 25,
    ampAttack = 26,
    panMode = 30,
    volumeParam = 31,
    feedbackFreq = 32,
    feedbackLevel = 33,
    delay1Time = 35,
    delay1Amount = 36,
    delayFeedback1 = 37,
    delayFeedback2 = 38,
    outHack = 39,
    // LFOs 1 and 2 start at 40 and 44, LFOs 3 and 4 at 104 and 108, each with four consecutive
    // values; lfoParam computes them.
    lfo1Freq = 40,
    env3Amount = 48,
    env3Dest = 49,
    env3Attack = 50,
    keyTranspose = 55,
    seq1Dest = 56,
    noiseParam = 60,
    osc1Glide = 64,
    oscSync = 65,
    tempo = 66,
    clockDivide = 67,
    osc2Glide = 68,
    oscSlop = 69,
    bendRange = 70,
    keyMode = 71,
    osc3Glide = 72,
    fm43Param = 73,
    shapeSeq3 = 74,
    rm43Param = 75,
    osc4Glide = 76,
    fm34Param = 77,
    shapeSeq4 = 78,
    rm34Param = 79,
    lpfPoles = 80,
    lpfAudioMod = 82,
    lpfSplit = 83,
    lpfVelocity = 81,
    hpfFreq = 84,
    mod1Source = 85,
    linearEnv = 88,
    ampVelocity = 89,
    delay2Time = 99,
    delay2Amount = 100,
    delay3Time = 101,
    delay3Amount = 102,
    distortionParam = 103,
    lfo3Freq = 104,
    env3Delay = 112,
    env3Velocity = 113,
    velocityAmount = 118,
    // Four sequencer tracks of 16 steps follow from here: track t, step s is 128 + 16·t + s, up to
    // 191.
    firstStep = 128
};

// Time constant of the parameter glide in controlTick: after 10 ms about 63% of a change has been
// taken.
constexpr double smoothingSeconds = 0.01;
constexpr double twoPi = 6.283185307179586;

int glideParam(int osc)
{
    static const int p[] = {osc1Glide, osc2Glide, osc3Glide, osc4Glide};
    // Valid for osc 0 to 3, which every caller in this file passes.
    return p[osc];
}

int lfoParam(int lfo, int offset)
{
    // Example: lfoParam(3, 2) = 104 + 4 + 2 = 110.
    return (lfo < 2 ? lfo1Freq + 4 * lfo : lfo3Freq + 4 * (lfo - 2)) + offset;
}

/** The polynomial band-limited step correction at phase t (0..1) for increment dt. */
double polyBlep(double t, double dt)
{
    // Within one increment after the wrap, the correction rises from -1 to 0; within one increment
    // before it, it rises from 0 to 1. Subtracting it from a rising saw rounds off the drop.
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt)
    {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double analogue(double phase, double dt, int shape)
{
    const double saw = 2.0 * phase - 1.0 - polyBlep(phase, dt);
    const double tri = 1.0 - 4.0 * std::abs(phase - 0.5);
    if (shape == 0)
        return saw;
    if (shape == 1)
        return tri;
    if (shape == 2)
        return 0.5 * (saw + tri);
    // Shapes 3 and up are pulses: shape 3 gives width 0.01 and 102 gives 0.99, so 52 gives about
    // 0.5.
    const double w = 0.01 + 0.98 * (shape - 3) / 99.0;
    double pulse = phase < w ? 1.0 : -1.0;
    pulse += polyBlep(phase, dt);
    // The second correction sits at the falling edge w, found by shifting the phase so that edge
    // lands at 0.
    pulse -= polyBlep(std::fmod(phase + 1.0 - w, 1.0), dt);
    return pulse;
}

double wave(const WaveShapes& shapes, int n, double phase)
{
    // The shape number is clamped to a valid table. The lookup interpolates linearly, and the
    // masks wrap index i + 1 back to 0, which requires shapeLength to be a power of two.
    const auto& s = shapes[(size_t)std::clamp(n, 0, numShapes - 1)];
    const double x = phase * shapeLength;
    const int i = (int)x;
    const double f = x - i;
    return s[(size_t)(i & (shapeLength - 1))] * (1.0 - f) + s[(size_t)((i + 1) & (shapeLength - 1))] * f;
}

double offset99(int v)
{
    // Maps a 0..198 amount to -1..1, with 99 as zero: 0 gives -1 and 198 gives 1.
    return (v - 99) / 99.0;
}
} // namespace

void shapeFromBytes(const std::uint8_t* bytes256, std::array<float, shapeLength>& out)
{
    // Each value is divided by 32768 into the float table.
    const auto shape = waveshapes::fromBytes(bytes256);
    for (size_t k = 0; k < (size_t)shapeLength; ++k)
        out[k] = (float)shape[k] / 32768.0f;
}

WaveShapes shapesFromBytes(const std::uint8_t* bytes, size_t size)
{
    WaveShapes out{};
    // Only whole 256-byte shapes that fit within size are read; the shapes after them stay zero.
    for (size_t n = 0; n < (size_t)numShapes && (n + 1) * 256 <= size; ++n)
        shapeFromBytes(bytes + 256 * n, out[n]);
    return out;
}

// The low-pass ladder -------------------------------------------------------------------------------

double PreviewVoice::Ladder::process(double x, double g, double k, bool four)
{
    // Each stage y = G x + S with G = g / (1 + g) and S = state / (1 + g); the feedback loop is solved
    // for its output first, so the filter has no delay inside the loop.
    const double G = g / (1.0 + g);
    const int stages = four ? 4 : 2;
    double sum = 0.0, gain = 1.0;
    // Walks from the last stage to the first, weighting each stage's state by the gain of the
    // stages after it; gain ends as G to the power of the stage count.
    for (int i = stages - 1; i >= 0; --i)
    {
        sum += gain * state[(size_t)i] / (1.0 + g);
        gain *= G;
    }
    // This solves out = gain·(x − k·out) + sum for out, where k is the resonance feedback.
    const double out = (gain * x + sum) / (1.0 + k * gain);
    double u = 3.0 * std::tanh((x - k * out) / 3.0); // a soft edge keeps high resonance from running away
    for (int i = 0; i < stages; ++i)
    {
        const double v = (u - state[(size_t)i]) * G;
        const double y = v + state[(size_t)i];
        // The state moves by 2v, the trapezoidal integrator's update.
        state[(size_t)i] = y + v;
        u = y;
    }
    return u;
}

// Envelopes and LFOs --------------------------------------------------------------------------------

void PreviewVoice::Envelope::start(double delaySeconds)
{
    delayLeft = delaySeconds;
    // A positive delay starts in the delay stage, otherwise the attack starts at once. level is
    // kept, so a retrigger attacks from the current level.
    stage = delaySeconds > 0.0 ? delay : attack;
}

double PreviewVoice::Envelope::next(double dt, double a, double d, double s, double r, bool linear)
{
    switch (stage)
    {
    case idle:
        level = 0.0;
        break;
    case delay:
        delayLeft -= dt;
        if (delayLeft <= 0.0)
            stage = attack;
        break;
    case attack:
        // Times are floored at 0.5 ms so a zero time never divides by zero. The attack is linear:
        // one full rise takes a seconds.
        level += dt / std::max(a, 0.0005);
        if (level >= 1.0)
        {
            level = 1.0;
            stage = decay;
        }
        break;
    case decay:
        if (linear)
            level = std::max(s, level - dt / std::max(d, 0.0005));
        else
            level = s + (level - s) * std::exp(-dt * 5.0 / std::max(d, 0.0005));
        // Sustain is entered within 1e-4 of s. A level already below s, as after a lowered
        // sustain, passes this test as well.
        if (level - s < 1e-4)
            stage = sustain;
        break;
    case sustain:
        level = s;
        break;
    case release:
        if (linear)
            level -= dt / std::max(r, 0.0005);
        else
            level *= std::exp(-dt * 5.0 / std::max(r, 0.0005));
        // The release ends below 1e-5, resetting to exactly 0 and idle, which isSilent checks.
        if (level < 1e-5)
        {
            level = 0.0;
            stage = idle;
        }
        break;
    }
    return level;
}

double PreviewVoice::Lfo::next(double hz, int shape, double dt, std::uint32_t& random)
{
    phase += hz * dt;
    if (phase >= 1.0)
    {
        phase -= std::floor(phase);
        random = random * 1664525u + 1013904223u;
        held = (double)(random >> 8) / (double)(1u << 24) * 2.0 - 1.0;
    }
    // Shape 0 is a triangle, 1 a falling saw, 2 a rising saw, 3 a square; any other value is the
    // held random.
    switch (shape)
    {
    case 0:
        value = 1.0 - 4.0 * std::abs(phase - 0.5);
        break;
    case 1:
        value = 1.0 - 2.0 * phase;
        break;
    case 2:
        value = 2.0 * phase - 1.0;
        break;
    case 3:
        value = phase < 0.5 ? 1.0 : -1.0;
        break;
    default:
        value = held;
        break;
    }
    return value;
}

// The voice -------------------------------------------------------------------------------------------

PreviewVoice::PreviewVoice()
{
    // Until setWaveShapes or setWaveShape loads tables, every shape is one sine cycle.
    for (size_t n = 0; n < (size_t)numShapes; ++n)
        for (size_t k = 0; k < (size_t)shapeLength; ++k)
            shapes[n][k] = (float)std::sin(twoPi * (double)k / shapeLength);
}

void PreviewVoice::prepare(double sampleRate, int maximumBlockSize)
{
    // A zero or negative rate falls back to 48 kHz.
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    // The block size is at least one chunk, since render processes in chunks.
    const juce::dsp::ProcessSpec spec{rate, (juce::uint32)std::max(maximumBlockSize, chunk), 2};
    highPass.prepare(spec);
    highPass.setType(juce::dsp::StateVariableTPTFilterType::highpass);
    // The delay line holds a little over 1.1 s, more than the 1 s tap limit. The comb reaches
    // periods down to 15 Hz, below its 16 Hz floor in controlTick.
    delay.setMaximumDelayInSamples((int)(rate * 1.1) + 2);
    comb.setMaximumDelayInSamples((int)(rate / 15.0) + 2);
    comb.prepare(spec);
    delay.prepare(spec);
    // Also clears all voice and effect state.
    allNotesOff();
}

void PreviewVoice::setWaveShapes(const WaveShapes& s)
{
    shapes = s;
}

void PreviewVoice::setWaveShape(int n, const std::uint8_t* bytes256)
{
    if (n >= 0 && n < numShapes)
        shapeFromBytes(bytes256, shapes[(size_t)n]);
}

void PreviewVoice::setProgram(const std::uint8_t* params192)
{
    // Reads exactly 192 bytes. The first program sets the smoothed values at once, so it does not
    // glide in from zero; later programs glide.
    std::copy(params192, params192 + 192, target.begin());
    if (!haveProgram)
        for (size_t i = 0; i < 192; ++i)
            smoothed[i] = target[i];
    haveProgram = true;
}

void PreviewVoice::noteOn(int k, int v)
{
    if (k < 0 || k > 127 || raw(keyTranspose) == 0)
        return; // "No MIDI": the program does not follow the keys
    // A key pressed while another is held is legato: the envelopes restart only if the key mode
    // asks, and the sequencer keeps its place.
    const bool legato = heldCount > 0;
    if (heldCount < (int)held.size())
        held[(size_t)heldCount++] = k;
    // Key modes: low, high or last note; odd values retrigger the envelopes on every new key.
    const int mode = (raw(keyMode) / 2) % 3;
    int chosen = k;
    // Example: keyMode 3 gives mode 1, the highest held key, and being odd it retriggers.
    for (int i = 0; i < heldCount; ++i)
        chosen = mode == 0   ? std::min(chosen, held[(size_t)i])
                 : mode == 1 ? std::max(chosen, held[(size_t)i])
                             : chosen;
    const bool retrigger = !legato || (raw(keyMode) % 2) == 1;
    key = chosen;
    velocity = std::clamp(v, 1, 127);
    for (int o = 0; o < 4; ++o)
    {
        const int g = raw(glideParam(o));
        // Glide values 1..100 always glide, 101..199 glide only when legato, and 0 or 200 and up
        // never glide. A note that does not glide jumps its oscillator straight to the key.
        const bool glides = g > 0 && g < 200 && (g <= 100 || legato);
        if (!glides)
            glidingNote[(size_t)o] = key;
        randomState = randomState * 1664525u + 1013904223u;
        // Each oscillator gets a fresh random detune of up to ±0.01·oscSlop semitones on each
        // note.
        slop[(size_t)o] = ((double)(randomState >> 8) / (double)(1u << 24) - 0.5) * 0.02 * raw(oscSlop);
    }
    if (retrigger)
    {
        filterEnv.start(0.0);
        ampEnv.start(0.0);
        // Env 3's delay: a parameter value of 100 gives 2 s.
        env3.start(param(env3Delay) / 100.0 * 2.0);
        for (int l = 0; l < 4; ++l)
            if (raw(lfoParam(l, 2)) > 100)
                lfos[(size_t)l].phase = 0.0; // key sync
        if (!legato)
        {
            seqStep = {};
            seqTime = 0.0;
        }
    }
    gate = true;
}

void PreviewVoice::noteOff(int k)
{
    // Removes every copy of k. If keys remain, the last one held sounds again without a retrigger.
    auto end = std::remove(held.begin(), held.begin() + heldCount, k);
    heldCount = (int)(end - held.begin());
    if (heldCount > 0)
    {
        key = held[(size_t)heldCount - 1];
        return;
    }
    gate = false;
    filterEnv.stop();
    ampEnv.stop();
    env3.stop();
}

void PreviewVoice::allNotesOff()
{
    // A hard reset: envelopes go back to idle at zero, and the filters and delay lines are
    // cleared. quiet starts at 1 s, so isSilent turns true after a further 0.2 s of quiet output.
    heldCount = 0;
    gate = false;
    filterEnv = {};
    ampEnv = {};
    env3 = {};
    for (auto& f : lowPass)
        f.reset();
    highPass.reset();
    delay.reset();
    comb.reset();
    lastDelayOut = {};
    quiet = 1.0;
}

void PreviewVoice::setPitchBend(float b)
{
    bend = std::clamp((double)b, -1.0, 1.0);
}

void PreviewVoice::setController(Controller c, float value)
{
    controllers[(size_t)c] = std::clamp(value, 0.0f, 1.0f);
}

bool PreviewVoice::isSilent() const
{
    // Requires the key up, the amp envelope idle and more than 1.2 s of output under 1e-4, so
    // delay and resonator tails ring out first.
    return !gate && ampEnv.stage == Envelope::idle && quiet > 1.2;
}

double PreviewVoice::noise()
{
    randomState = randomState * 1664525u + 1013904223u;
    // Uniform in -1..1 from the top 24 bits, and kept as a modulation source.
    noiseValue = (double)(randomState >> 8) / (double)(1u << 23) - 1.0;
    return noiseValue;
}

void PreviewVoice::controlTick(double dt)
{
    // Glide every continuous parameter toward the program's value.
    const double k = 1.0 - std::exp(-dt / smoothingSeconds);
    for (size_t i = 0; i < 192; ++i)
        smoothed[i] += (target[i] - smoothed[i]) * k;

    // Tempo is clamped to 30..250 BPM for the LFO and delay rates.
    const double bpm = std::clamp(raw(tempo), 30, 250);
    // The sources of this tick.
    std::array<double, 4> lfoOut{};
    for (int l = 0; l < 4; ++l)
    {
        const double amountValue = param(lfoParam(l, 2));
        // Depth is 0..100, and amounts above 100 (key sync) are folded back: 150 gives 0.5.
        const double amount = (amountValue > 100.0 ? amountValue - 100.0 : amountValue) / 100.0;
        // Rate modulation adds 50 a unit, from the LFO's own slot and from slot 42, which is
        // shared by all four. The result is clamped to 150, or to 160 when the programmed rate
        // itself is above 150.
        const double hz =
            lfoHz(std::clamp(param(lfoParam(l, 0)) + mod[(size_t)(38 + l)] * 50.0 + mod[42] * 50.0, 0.0,
                             raw(lfoParam(l, 0)) > 150 ? 160.0 : 150.0),
                  bpm);
        lfoOut[(size_t)l] = lfos[(size_t)l].next(hz, raw(lfoParam(l, 1)), dt, randomState) *
                            std::clamp(amount + mod[(size_t)(43 + l)] + mod[47], 0.0, 1.0);
    }
    // The sequencer: while a key is held, each track steps at the tempo and clock divide.
    if (gate)
    {
        seqTime += dt;
        const double step = stepSeconds(raw(tempo), raw(clockDivide));
        // The loop catches up on several steps when a tick is longer than one step.
        while (seqTime >= step)
        {
            seqTime -= step;
            for (int t = 0; t < 4; ++t)
            {
                auto& s = seqStep[(size_t)t];
                s = (s + 1) % 16;
                if (raw(firstStep + 16 * t + s) > 100)
                    s = 0; // a reset step starts the track again
            }
        }
    }
    std::array<double, 4> seqOut{};
    for (int t = 0; t < 4; ++t)
        seqOut[(size_t)t] = std::min(100, raw(firstStep + 16 * t + seqStep[(size_t)t])) / 100.0;

    const double vel = velocity / 127.0;
    // Sources by number: 1-4 the sequencer tracks, 5-8 the LFOs, 9-11 the envelopes, 14 bend,
    // 15-18 the controllers, 19 velocity, 20 key, 22 noise, and 23-24 oscillators 3 and 4. Sources
    // 0, 12, 13 and 21 stay zero.
    std::array<double, 25> source{};
    for (int t = 0; t < 4; ++t)
        source[(size_t)(1 + t)] = seqOut[(size_t)t];
    for (int l = 0; l < 4; ++l)
        source[(size_t)(5 + l)] = lfoOut[(size_t)l];
    source[9] = filterEnv.level;
    source[10] = ampEnv.level;
    source[11] = env3.level;
    source[14] = bend;
    source[15] = controllers[0];
    source[16] = controllers[1];
    source[17] = controllers[2];
    source[18] = controllers[3];
    source[19] = vel;
    source[20] = key / 127.0;
    source[22] = noiseValue;
    source[23] = lastOsc3;
    source[24] = lastOsc4;

    std::array<double, 69> next{};
    // Destinations 1..68 sum their inputs; 0 and anything out of range are dropped.
    const auto route = [&next](int destination, double value)
    {
        if (destination > 0 && destination < 69)
            next[(size_t)destination] += value;
    };
    for (int l = 0; l < 4; ++l)
        route(raw(lfoParam(l, 3)), lfoOut[(size_t)l]);
    route(raw(env3Dest),
          env3.level * offset99(raw(env3Amount)) * (1.0 - param(env3Velocity) / 100.0 * (1.0 - vel)));
    for (int t = 0; t < 4; ++t)
    {
        // A step sent to an oscillator's pitch (destinations 1-5) is that many semitones, as a melody
        // is written; the pitch destinations take 12 semitones a unit.
        const int destination = raw(seq1Dest + t);
        if (destination < 69)
            route(destination, destination >= 1 && destination <= 5 ? seqOut[(size_t)t] * 100.0 / 12.0
                                                                    : seqOut[(size_t)t]);
    }
    for (int m = 0; m < 4; ++m)
    {
        // Slot bases are 85, 90, 93 and 96, each holding source, amount and destination.
        const int base = mod1Source + (m == 0 ? 0 : 5 + 3 * (m - 1));
        route(raw(base + 2), source[(size_t)std::clamp(raw(base), 0, 24)] * offset99(raw(base + 1)));
    }
    // Controller routings: velocity, mod wheel, pressure, breath, foot.
    route(raw(velocityAmount + 1), vel * offset99(raw(velocityAmount)));
    for (int c = 0; c < 4; ++c)
        route(raw(velocityAmount + 3 + 2 * c),
              controllers[(size_t)c] * offset99(raw(velocityAmount + 2 + 2 * c)));
    // The new routing replaces the old one wholesale. Everything below reads it, but the LFO rates
    // and depths above used the previous tick's.
    mod = next;

    // Pitches.
    const int transpose = raw(keyTranspose) >= 1 ? raw(keyTranspose) - 37 : 0;
    const double bendSemitones = bend * raw(bendRange);
    for (int o = 0; o < 4; ++o)
    {
        const double perOctave = glideSecondsPerOctave(raw(glideParam(o)));
        auto& g = glidingNote[(size_t)o];
        if (perOctave <= 0.0)
            g = key;
        else
        {
            const double stepSize = 12.0 * dt / perOctave;
            // Glide moves at a fixed rate of 12·dt/perOctave semitones a tick, and snaps to the
            // key once within one step.
            g = std::abs(key - g) <= stepSize ? key : g + (key > g ? stepSize : -stepSize);
        }
        const double note = oscillatorNote(0, (int)std::lround(param(osc1Freq + 4 * o)), 50, transpose) + g +
                            (param(osc1Fine + 4 * o) - 50.0) / 100.0 + slop[(size_t)o] + bendSemitones +
                            12.0 * (mod[(size_t)(1 + o)] + mod[5]);
        // The increment is capped at 0.45 cycles a sample, below Nyquist.
        increment[(size_t)o] = std::min(0.45, noteHz(note) / rate);
        level[(size_t)o] =
            std::clamp(param(osc1Level + 4 * o) / 100.0 + mod[(size_t)(6 + o)] + mod[10], 0.0, 1.0);
    }
    for (int o = 0; o < 2; ++o)
        width[(size_t)o] =
            std::clamp((double)raw(osc1Shape + 4 * o) + (mod[(size_t)(13 + o)] + mod[15]) * 50.0, 0.0, 102.0);
    fm43 = std::clamp(param(fm43Param) / 100.0 + mod[16], 0.0, 1.0);
    fm34 = std::clamp(param(fm34Param) / 100.0 + mod[17], 0.0, 1.0);
    rm43 = std::clamp(param(rm43Param) / 100.0 + mod[18], 0.0, 1.0);
    rm34 = std::clamp(param(rm34Param) / 100.0 + mod[19], 0.0, 1.0);
    noiseLevel = std::clamp(param(noiseParam) / 100.0 + mod[11], 0.0, 1.0);
    sync = raw(oscSync) == 1;

    // Envelopes' times (modulated by the Env destinations), the filter and the amplifier.
    const auto time = [this](int p, double m) { return envelopeSeconds(param(p) + m * 55.0); };
    // Times shift 55 units per modulation unit. Slots 55, 59 and 63 apply to all three envelopes'
    // attack, decay and release.
    filterA = time(lpfAttack, mod[52] + mod[55]);
    filterD = time(lpfAttack + 1, mod[56] + mod[59]);
    filterS = param(lpfAttack + 2) / 100.0;
    filterR = time(lpfAttack + 3, mod[60] + mod[63]);
    ampA = time(ampAttack, mod[53] + mod[55]);
    ampD = time(ampAttack + 1, mod[57] + mod[59]);
    ampS = param(ampAttack + 2) / 100.0;
    ampR = time(ampAttack + 3, mod[61] + mod[63]);
    env3A = time(env3Attack, mod[54] + mod[55]);
    env3D = time(env3Attack + 1, mod[58] + mod[59]);
    env3S = param(env3Attack + 2) / 100.0;
    env3R = time(env3Attack + 3, mod[62] + mod[63]);
    linearAmp = raw(linearEnv) == 1;

    const double envAmount = offset99((int)std::lround(param(lpfEnvAmount))) + mod[48] + mod[51];
    // The cut-off is in the program's steps. The envelope adds up to 164 steps, and key amount 100
    // adds one step per key away from 60.
    const double cutoff =
        param(lpfFreq) +
        envAmount * filterEnv.level * 164.0 * (1.0 - param(lpfVelocity) / 100.0 * (1.0 - vel)) +
        param(lpfKeyAmount) / 100.0 * (key - 60) + (mod[20] + mod[64] + mod[65]) * 82.0;
    // L/R split: the two channels' cut-offs up to two octaves apart.
    const double split = std::clamp(param(lpfSplit) / 100.0 + mod[21], 0.0, 1.0) * 24.0;
    for (int c = 0; c < 2; ++c)
        cutoffSteps[(size_t)c] = cutoff + (c == 0 ? -split : split) / 2.0;
    fourPoles = raw(lpfPoles) == 1;
    resonanceK =
        std::clamp(param(lpfResonance) / 100.0 + (mod[22] + mod[66] + mod[67]) * 0.5, 0.0, 1.0) * 3.9;
    audioMod = std::clamp(param(lpfAudioMod) / 100.0, 0.0, 1.0);
    // Pan: oscillators 1 and 3 lean left, 2 and 4 right, as far as the mode says (MONO: centred).
    static const double spreads[] = {1.0, 0.6, 0.3, 0.0, -0.3, -0.6, -1.0};
    // panMode 3 is centred, and 0 and 6 are full spread in opposite directions.
    spread = std::clamp(spreads[std::clamp(raw(panMode), 0, 6)] + mod[25], -1.0, 1.0);
    // The high-pass value wraps at 100. A result from highPassHz of zero or less switches the
    // filter off.
    const double hp = highPassHz(std::fmod(param(hpfFreq), 100.0) + mod[23] * 99.0);
    highPassOn = hp > 0.0;
    if (highPassOn)
        highPass.setCutoffFrequency((float)std::min(hp, rate * 0.45));

    vcaBase = param(vcaLevel) / 100.0;
    vcaAmount = std::clamp(param(vcaEnvAmount) / 100.0 + mod[24] + mod[49] + mod[51], 0.0, 1.0);
    velocityGain = 1.0 - param(ampVelocity) / 100.0 * (1.0 - vel);
    distortion = std::clamp(std::fmod(param(distortionParam), 100.0) / 99.0 + mod[68], 0.0, 1.0);
    volume = std::clamp(param(volumeParam) / 100.0, 0.0, 1.0);
    // The sample-hold amount runs 0..14.
    hack = std::clamp(param(outHack), 0.0, 14.0);

    const int tapTime[3] = {delay1Time, delay2Time, delay3Time},
              tapLevel[3] = {delay1Amount, delay2Amount, delay3Amount};
    for (int t = 0; t < 3; ++t)
    {
        // Free times glide with the knob; the tempo-synced values (above 150) are taken as they are.
        const double value = raw(tapTime[t]) > 150 ? (double)raw(tapTime[t]) : param(tapTime[t]);
        const double seconds =
            std::clamp(delaySeconds(value, bpm) + (mod[(size_t)(28 + t)] + mod[31]) * 0.5, 0.0, 1.0);
        tapSamples[(size_t)t] = std::max(1.0, seconds * rate);
        tapAmount[(size_t)t] =
            std::clamp(param(tapLevel[t]) / 100.0 + mod[(size_t)(32 + t)] + mod[35], 0.0, 1.0);
    }
    // Feedback 1 is capped at 0.95 and feedback 2 at 0.9, so neither loop gains.
    feedback1 = std::clamp(param(delayFeedback1) / 100.0 * 0.95 + mod[36], 0.0, 0.95);
    // Feedback: a resonator at the key's pitch plus Frequency - 24 semitones (two octaves either way).
    const double combHz =
        noteHz(key + param(feedbackFreq) - 24.0 + mod[26] * 24.0 + bendSemitones + (double)transpose);
    // The comb period stays between 2 samples and 1/16 s.
    combSamples = std::clamp(rate / std::max(combHz, 16.0), 2.0, rate / 16.0);
    combAmount = std::clamp(param(feedbackLevel) / 100.0 + mod[27], 0.0, 1.0) * 0.95;
    grunge = raw(feedbackLevel + 1) == 1;
    // Shape sequence: a sequencer track's step chooses oscillator 3's (4's) wave shape.
    for (int o = 0; o < 2; ++o)
    {
        const int track = raw(o == 0 ? shapeSeq3 : shapeSeq4);
        // Track 1..4 uses that track's current step, capped at 127, as the shape number; otherwise
        // the oscillator's own parameter (10 or 14) is used.
        waveShape[(size_t)o] =
            track >= 1 && track <= 4
                ? std::min(127, raw(firstStep + 16 * (track - 1) + seqStep[(size_t)track - 1]))
                : raw(o == 0 ? 10 : 14);
    }
    feedback2 = std::clamp(param(delayFeedback2) / 100.0 * 0.9 + mod[37], 0.0, 0.9);
}

void PreviewVoice::render(float* left, float* right, int numSamples)
{
    const juce::ScopedNoDenormals noDenormals;
    const double dt = 1.0 / rate;
    // Per-chunk buffers: the stereo signal before the filter, the per-sample gain and oscillator
    // 1's raw output.
    std::array<std::array<float, chunk>, 2> pre{};
    std::array<float, chunk> gain{}, osc1Out{};
    float* out[2] = {left, right};
    for (int start = 0; start < numSamples; start += chunk)
    {
        const int n = std::min(chunk, numSamples - start);
        // Before any program has arrived, only silence is written.
        if (!haveProgram)
        {
            std::fill(left + start, left + start + n, 0.0f);
            std::fill(right + start, right + start + n, 0.0f);
            continue;
        }
        // Control runs once per chunk, with the chunk's length as its time step.
        controlTick(dt * n);
        for (int i = 0; i < n; ++i)
        {
            // Oscillators 1 and 2: the analogue shapes; 2 follows 1's cycle when synced.
            const double previous1 = phase[0];
            std::array<double, 2> analogueOut{};
            for (int o = 0; o < 2; ++o)
            {
                auto& p = phase[(size_t)o];
                p += increment[(size_t)o];
                if (p >= 1.0)
                    p -= 1.0;
                if (o == 1 && sync && phase[0] < previous1)
                    p = phase[0] * increment[1] / std::max(increment[0], 1e-9);
                const double shape = analogue(p, increment[(size_t)o], (int)std::lround(width[(size_t)o]));
                if (o == 0)
                    osc1Out[(size_t)i] = (float)shape; // audio modulation takes it whatever its level
                analogueOut[(size_t)o] = shape * level[(size_t)o];
            }
            // Oscillators 3 and 4: the wave shapes, with FM and ring modulation between them.
            phase[2] += increment[2] * (1.0 + fm43 * 4.0 * lastOsc4);
            phase[3] += increment[3] * (1.0 + fm34 * 4.0 * lastOsc3);
            phase[2] -= std::floor(phase[2]);
            phase[3] -= std::floor(phase[3]);
            const double w3 = wave(shapes, waveShape[0], phase[2]), w4 = wave(shapes, waveShape[1], phase[3]);
            // The ring amount blends the plain wave (0) toward its product with the other wave
            // (1).
            lastOsc3 = w3 * (1.0 - rm43 + rm43 * w4);
            lastOsc4 = w4 * (1.0 - rm34 + rm34 * w3);
            const double leftLeaning = analogueOut[0] + lastOsc3 * level[2];
            const double rightLeaning = analogueOut[1] + lastOsc4 * level[3];
            const double centre = noise() * noiseLevel;
            for (int c = 0; c < 2; ++c)
            {
                const double s = c == 0 ? spread : -spread;
                // With s = 1, the left-leaning pair is doubled in the left channel and absent from
                // the right. The sum is scaled by a quarter, and the delay's last output returns
                // through feedback 2.
                double x = (leftLeaning * (1.0 + s) + rightLeaning * (1.0 - s) + centre) * 0.25 +
                           lastDelayOut[(size_t)c] * feedback2;
                if (combAmount > 0.0)
                {
                    // Grunge turns the resonator's return over and drives it.
                    double back = comb.popSample(c, (float)combSamples);
                    back = grunge ? -std::tanh(2.0 * back) : back;
                    x += back * combAmount;
                    // What goes back into the comb is limited to ±4.
                    comb.pushSample(c, (float)std::clamp(x, -4.0, 4.0));
                }
                pre[(size_t)c][(size_t)i] = (float)x;
            }

            // The filter envelope and Env 3 are always exponential; only the amp envelope follows
            // linearEnv.
            filterEnv.next(dt, filterA, filterD, filterS, filterR, false);
            env3.next(dt, env3A, env3D, env3S, env3R, false);
            const double amp = ampEnv.next(dt, ampA, ampD, ampS, ampR, linearAmp);
            gain[(size_t)i] = (float)(std::clamp(vcaBase + vcaAmount * amp, 0.0, 1.0) * velocityGain);
        }
        // The low-pass, its cut-off swept by oscillator 1 at audio rate when Audio Mod is up. The curve
        // gives the -3 dB point: equal poles are 3 dB down at 0.435 (4) or 0.644 (2) of their frequency.
        const double poleRatio = fourPoles ? 0.43492 : 0.64359;
        for (int c = 0; c < 2; ++c)
        {
            const auto gAt = [this, poleRatio](double steps)
            {
                // Prewarped gain g = tan(π·f/rate), with the pole frequency f capped at 0.45 of
                // the rate.
                return std::tan(juce::MathConstants<double>::pi *
                                std::min(lowPassHz(steps) / poleRatio, rate * 0.45) / rate);
            };
            const double g = gAt(cutoffSteps[(size_t)c]);
            for (int i = 0; i < n; ++i)
            {
                const double gi =
                    audioMod > 0.0 ? gAt(cutoffSteps[(size_t)c] + audioMod * 36.0 * osc1Out[(size_t)i]) : g;
                pre[(size_t)c][(size_t)i] =
                    (float)lowPass[(size_t)c].process(pre[(size_t)c][(size_t)i], gi, resonanceK, fourPoles);
            }
        }
        for (int i = 0; i < n; ++i)
        {
            bool audible = false;
            // hold is true at the start of each run: a new value is taken, then kept while
            // hackCount counts down the hack samples after it.
            const bool hold = hack >= 1.0 && hackCount <= 0;
            for (int c = 0; c < 2; ++c)
            {
                double y = pre[(size_t)c][(size_t)i];
                if (highPassOn)
                    y = highPass.processSample(c, (float)y);
                y *= gain[(size_t)i];
                if (distortion > 0.0)
                {
                    const double drive = 1.0 + 20.0 * distortion;
                    // Normalising by tanh(drive) keeps a full-scale input at 0.8 whatever the
                    // drive.
                    y = std::tanh(y * drive) / std::tanh(drive) * 0.8;
                }
                // Three taps of one delay line; feedback 1 returns the first tap into the line.
                double taps = 0.0, first = 0.0;
                for (int t = 0; t < 3; ++t)
                {
                    // The read position advances only on the third pop, so the three taps read at
                    // the same moment.
                    const double tap = delay.popSample(c, (float)tapSamples[(size_t)t], t == 2);
                    if (t == 0)
                        first = tap;
                    taps += tap * tapAmount[(size_t)t];
                }
                delay.pushSample(c, (float)(y + first * feedback1));
                lastDelayOut[(size_t)c] = taps;
                y += taps;
                // Output hack: the output holds each sample for 1 + amount samples (a lower rate).
                if (hack >= 1.0)
                {
                    if (hold)
                        hackHeld[(size_t)c] = y;
                    y = hackHeld[(size_t)c];
                }
                y *= volume;
                // A gentle limit keeps the preview within full scale.
                y = std::abs(y) < 0.8 ? y
                                      : std::copysign(0.8 + 0.2 * std::tanh((std::abs(y) - 0.8) / 0.2), y);
                // A non-finite value is replaced by silence.
                if (!std::isfinite(y))
                    y = 0.0;
                audible = audible || std::abs(y) > 1e-4;
                out[c][start + i] = (float)y;
            }
            if (hack >= 1.0)
                hackCount = hold ? (int)hack : hackCount - 1;
            // quiet counts the seconds since the last sample above 1e-4 on either channel.
            quiet = audible ? 0.0 : quiet + dt;
        }
    }
}
} // namespace zentak::voice
