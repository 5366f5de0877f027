// VoiceMapping: how the preview voice reads the program's parameter values as physical quantities
// (pitches, cut-off frequencies, times, rates), one function per curve, so the voice and its tests use
// the same curves, and why a program is silent in it. Pure functions; any thread.
#pragma once

#include <cstdint>

namespace zentak::voice
{
/** Why a program makes no sound in the voice whatever is played ("its amplifier never opens (VCA Level
    and Amount 0)"), or an empty text when it should sound. */
const char* silenceReason(const std::uint8_t* params192);

/** The frequency of a MIDI note (69 = A4 = 440 Hz); fractional notes allowed. */
double noteHz(double note);

/** The note an oscillator plays for a key: the key, plus its Frequency value as the note text shows
    it (24 shows "C0", the key's own pitch; each step a semitone), plus Fine Tune (50 none; each step a
    cent), plus the transpose in semitones. */
double oscillatorNote(int key, int frequencyValue, int fineValue, int transpose);

/** The low-pass cut-off of Frequency 0..164: 20 Hz to 20 kHz, the same ratio per step. Fractional
    values (modulation) follow the same curve; the result is kept within 10 Hz .. 21 kHz. */
double lowPassHz(double value);

/** The high-pass cut-off of 0..99 (its value modulo 100: the hundreds say where it sits): 0 open (no
    filtering), 1..99 from 20 Hz to 2 kHz. */
double highPassHz(double value);

/** An envelope segment of value 0..110: 1 ms to 30 s, the same ratio per step. */
double envelopeSeconds(double value);

/** An LFO's rate of 0..150: 0.05 Hz doubling every 15 steps (51 Hz at 150). Values 151..160 follow
    the sequencer's tempo: one cycle per 32, 16, 8, 4 or 2 steps, then 1, 2, 4, 8 or 16 cycles per step. */
double lfoHz(double value, double tempoBpm);

/** A delay tap's time of 0..150: 0 to 1 s in equal steps; 151..166 a fraction of the tempo's step. */
double delaySeconds(double value, double tempoBpm);

/** The glide of 0..100 (and 101..199, fingered): the time a full octave takes, 0 to 2 s; 200 none. */
double glideSecondsPerOctave(int value);

/** The sequencer's step length for Tempo (BPM) and Clock Divide 0..12. */
double stepSeconds(int tempoBpm, int clockDivide);
} // namespace zentak::voice
