// zentak-lib's render verb: a program (or every program of a file) played through the preview voice at
// one note and written as a WAV file, so a folder of downloads can be auditioned in any audio player.
// The voice is an approximation of the instrument, never the instrument.
#include "LibCommands.h"

#include "library/DataImage.h"
#include "library/FactorySets.h"
#include "voice/PreviewVoice.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace zentak::cli
{
namespace
{
// Output rate of every render; the held and release lengths below are counted in samples at this
// rate.
constexpr double sampleRate = 48000.0;
// Upper bound on the release tail after note-off, so a program that never falls silent still ends.
constexpr double releaseLimitSeconds = 4.0;

// Note, velocity and held seconds; the defaults equal the fallbacks that runRender gives
// numberOption.
struct Settings
{
    int note = 60, velocity = 100;
    double seconds = 2.0;
};

// Reads an integer option in low..high: absent gives fallback, while a value that is not plain
// digits or lies outside the range ends the verb with exitUsage, e.g. --velocity 0, or --note -1
// since the minus is not a digit.
int numberOption(const Parsed& parsed, const char* option, int low, int high, int fallback)
{
    if (!parsed.has(option))
        return fallback;
    int value = 0;
    if (!parseCount(parsed.value(option), value) || value < low || value > high)
        juce::ConsoleApplication::fail("zentak-lib render: " + juce::String(option) +
                                           " takes a number from " + juce::String(low) + " to " +
                                           juce::String(high),
                                       exitUsage);
    return value;
}

/** The note held for the seconds asked, then its release until silent (at most 4 s more), as 24-bit
    stereo WAV bytes. */
juce::MemoryBlock render(const programimport::FoundProgram& program, const Settings& s,
                         const voice::WaveShapes& shapes, double& length)
{
    voice::PreviewVoice v;
    v.prepare(sampleRate, 512);
    v.setWaveShapes(shapes);
    v.setProgram(static_cast<const std::uint8_t*>(program.record.getData()));
    v.noteOn(s.note, s.velocity);
    // With the defaults held = 2 × 48000 = 96000 samples and most = 96000 + 4 × 48000 = 288000;
    // the buffer is sized for that worst case.
    const int held = (int)(s.seconds * sampleRate), most = held + (int)(releaseLimitSeconds * sampleRate);
    juce::AudioBuffer<float> audio(2, most);
    int done = 0;
    // Blocks are at most 512 samples, the size prepared above; while holding, a block is cut to
    // end exactly at held, so done lands on held and noteOff is sent there, e.g. 96000 = 187 × 512
    // + 256.
    while (done < most)
    {
        // Silence is tested only once the note is released, before each later block, so the held
        // part always plays in full.
        if (done >= held && v.isSilent())
            break;
        if (done == held)
            v.noteOff(s.note);
        const int n = std::min(512, (done < held ? held : most) - done);
        v.render(audio.getWritePointer(0, done), audio.getWritePointer(1, done), n);
        done += n;
    }
    // The real length, shorter than most when the release ends early; the caller reports it.
    length = done / sampleRate;
    juce::MemoryBlock bytes;
    {
        auto stream = std::make_unique<juce::MemoryOutputStream>(bytes, false);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(stream.get(), sampleRate, 2, 24, {}, 0));
        // On failure fail throws, and stream, still owned here, deletes the output stream.
        if (writer == nullptr)
            juce::ConsoleApplication::fail("zentak-lib render: the WAV writer could not be made",
                                           exitRejected);
        stream.release(); // the writer owns it now
        // Only the rendered samples are written, not the unused tail of the buffer.
        writer->writeFromAudioSampleBuffer(audio, 0, done);
    }
    return bytes;
}

// Built once per run and shared by every render: the fixed shapes followed by the user-shape
// section of factory image 1, in the byte layout that shapesFromBytes reads.
voice::WaveShapes factoryShapes()
{
    // The fixed shapes, and the user shapes of the first factory set.
    juce::MemoryBlock all(factory::fixedShapes(), factory::fixedShapesSize());
    const auto image = factory::image(1);
    all.append(static_cast<const std::uint8_t*>(image.getData()) + image::userShapesOffset,
               image::userShapesSize);
    return voice::shapesFromBytes(static_cast<const std::uint8_t*>(all.getData()), all.getSize());
}
} // namespace

int runRender(const juce::ArgumentList& args)
{
    const auto parsed = parseArguments(args, {{"-o|--output", true},
                                              {"--note", true},
                                              {"--velocity", true},
                                              {"--seconds", true},
                                              {"--all", false},
                                              {"--force|-f", false}});
    // Both modes take exactly one positional argument: FILE or FILE#N alone, FILE with --all.
    if (parsed.positional.size() != 1)
        juce::ConsoleApplication::fail(
            "zentak-lib render: name one program, FILE or FILE#N (with --all: FILE)", exitUsage);
    // -o must be given and non-empty; it names a WAV file, or with --all a folder.
    if (!parsed.has("-o") || parsed.value("-o").isEmpty())
        juce::ConsoleApplication::fail("zentak-lib render: name the output with -o", exitUsage);
    Settings s;
    s.note = numberOption(parsed, "--note", 0, 127, 60);
    s.velocity = numberOption(parsed, "--velocity", 1, 127, 100);
    // Seconds are whole numbers from 1 to 60, although Settings holds a double.
    s.seconds = numberOption(parsed, "--seconds", 1, 60, 2);
    const auto out = juce::File::getCurrentWorkingDirectory().getChildFile(parsed.value("-o"));
    const auto shapes = factoryShapes();
    // Owns the Source that resolveProgram's reference points into; it has to live as long as ref.
    std::vector<Source> holder;
    const auto describe = [&s](const ProgramRef& r, double length, const juce::File& file)
    {
        return "rendered \"" + shownName(r.program()) + "\" (" + r.label() + ", note " +
               juce::String(s.note) + ", velocity " + juce::String(s.velocity) + ", " +
               juce::String(length, 2) + " s) to " + file.getFullPathName();
    };

    if (!parsed.has("--all"))
    {
        const auto ref = resolveProgram("render", parsed.positional[0], holder);
        double length = 0.0;
        const auto wav = render(ref.program(), s, shapes, length);
        // Passing holder makes writeWhole refuse to overwrite the file the program came from.
        writeWhole(out, wav, parsed.has("--force"), holder);
        std::cout << describe(ref, length, out) << std::endl;
        // The WAV is written either way; a non-empty reason only adds a note on stderr.
        if (const char* why =
                voice::silenceReason(static_cast<const std::uint8_t*>(ref.program().record.getData()));
            *why != 0)
            note("zentak-lib render: it is silent: " + juce::String(why));
        return 0;
    }

    bool unreadable = false;
    auto sources = readInputs(juce::StringArray(parsed.positional[0]), unreadable);
    // An unreadable file, or a folder yielding several files, is rejected: --all takes exactly one
    // readable file.
    if (unreadable || sources.size() != 1)
        juce::ConsoleApplication::fail(
            "zentak-lib render: " + parsed.positional[0] + " is not a file that can be read", exitRejected);
    const auto programs = allPrograms(sources);
    if (programs.empty())
        juce::ConsoleApplication::fail("zentak-lib render: " + parsed.positional[0] + ": no programs found",
                                       exitRejected);
    // An existing folder is used as it is; otherwise it is created first.
    if (!out.isDirectory() && !out.createDirectory())
        juce::ConsoleApplication::fail(
            "zentak-lib render: the folder " + out.getFullPathName() + " cannot be made", exitRejected);
    for (const auto& ref : programs)
    {
        // The file name is the trimmed program name made legal for the file system, e.g. program 7
        // named "Bass" gives "007 Bass.wav" and an empty name "007 Untitled.wav".
        const auto name = juce::File::createLegalFileName(shownName(ref.program()).trim());
        const auto file = out.getChildFile(juce::String(ref.index).paddedLeft('0', 3) + " " +
                                           (name.isEmpty() ? juce::String("Untitled") : name) + ".wav");
        double length = 0.0;
        // An existing file of that name stops the run unless --force is given, leaving the files
        // already written in place.
        writeWhole(file, render(ref.program(), s, shapes, length), parsed.has("--force"), sources);
        std::cout << describe(ref, length, file) << std::endl;
    }
    return 0;
}
} // namespace zentak::cli
