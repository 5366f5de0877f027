// zentak-lib, run as a child process: round trips through its outputs and the library's readers,
// its exit codes, and that it replaces nothing it was not told to.
#include "TestSupport.h"
#include "library/DataImage.h"
#include "library/LibraryFiles.h"
#include "library/ProgramImport.h"
#include "library/WaveFiles.h"
#include "sounddata/ParamCatalogue.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

using namespace zentak;
using namespace zentak::test;

namespace
{
// Result of one child-process run: its exit code and everything it wrote to standard output and
// standard error.
struct CliRun
{
    // The child's exit status, or -1 when it did not exit normally (for example, when a signal
    // ended it), as run() decodes it.
    int code;
    juce::String out, err;
};

// Wraps a string in single quotes for the POSIX shell and turns each embedded quote into '\''
// (close, escaped quote, reopen), so it's becomes 'it'\''s'.
juce::String quoted(const juce::String& s)
{
    return "'" + s.replace("'", "'\\''") + "'";
}

// Each test gets a fresh temporary folder holding copies of the three fixture files, so commands
// name inputs by relative path and every output lands in that folder.
class LibCli : public ::testing::Test
{
protected:
    TempFolder temp;

    void SetUp() override
    {
        // Later tests rely on these three files being the only inputs present; the leftover-file
        // check compares the folder listing against exactly these names plus out.syx.
        for (const char* name : {"import_mixed.syx", "import_two_tracks.mid", "init_program.syx"})
            juce::File(ZENTAK_TEST_DATA).getChildFile(name).copyFileTo(file(name));
    }

    // Only builds the path inside the temporary folder; nothing is created.
    juce::File file(const juce::String& name) const { return temp.folder.getChildFile(name); }

    /** Runs zentak-lib in the temporary folder with the given arguments (shell words). */
    CliRun run(const juce::String& arguments) const
    {
        // Each run overwrites the same two capture files; their names start with ".std" so the
        // folder listing in the --force test can skip them.
        const auto out = file(".stdout"), err = file(".stderr");
        // The arguments are pasted in unquoted and split by the shell into words, so a test must
        // quote any name with spaces itself, as the extract test does with 'Glass Keys.syx'.
        const auto command = "cd " + quoted(temp.folder.getFullPathName()) + " && " +
                             quoted(ZENTAK_LIB_PATH) + " " + arguments + " >" +
                             quoted(out.getFullPathName()) + " 2>" + quoted(err.getFullPathName());
        // std::system returns a wait status rather than the exit code; WIFEXITED and WEXITSTATUS
        // decode it below.
        const int status = std::system(command.toRawUTF8());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out.loadFileAsString(), err.loadFileAsString()};
    }

    juce::MemoryBlock bytes(const juce::String& name) const
    {
        juce::MemoryBlock b;
        file(name).loadFileAsData(b);
        return b;
    }
};

// trimEnd drops the final line break first, so output ending in a newline does not add an empty
// last entry.
juce::StringArray lines(const juce::String& text)
{
    juce::StringArray l;
    l.addLines(text.trimEnd());
    return l;
}
} // namespace

TEST_F(LibCli, ListShowsIndexSlotNameAndCategory)
{
    // Columns are fixed width: index, slot ("edit" for an edit-buffer dump, else bank letter and
    // 1-based number), name, category.
    const auto r = run("list import_mixed.syx");
    EXPECT_EQ(r.code, 0) << r.err;
    const juce::StringArray expected = {
        "   1  edit   import_mixed 1    Keys",      "   2  C:010  Glass Keys        Strings",
        "   3  A:001  PROGRAM A-001     Soft Bass", "   4  B:128  Pad               Pads",
        "   5  edit   import_mixed 2    Synth",
    };
    EXPECT_EQ(lines(r.out), expected);

    // A folder stands for the library files in it; each file gets a heading.
    const auto folder = run("list .");
    // Given a folder, the tool lists each library file in it under a heading of its own file name.
    EXPECT_EQ(folder.code, 0) << folder.err;
    EXPECT_TRUE(folder.out.contains("import_two_tracks.mid:\n   1  A:006  Split Lead"));
    // Three headings plus 5 programs from import_mixed.syx, 1 from init_program.syx and 3 from
    // import_two_tracks.mid give 12 lines.
    EXPECT_EQ(lines(folder.out).size(), 3 + 5 + 1 + 3);
}

TEST_F(LibCli, BankThenListGivesTheSameNamesAndBytes)
{
    // Eight programs fill C:001 to C:008; the note on stderr reports that slots 9 to 128 were
    // filled with something other than these sources.
    const auto made = run("bank import_mixed.syx import_two_tracks.mid -o packed.syx --bank C");
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_TRUE(made.err.contains("slots 9 to 128")) << made.err;

    // The bank reader returns the slot data only; each slot in it is 208 bytes, 192 of sound and
    // 16 of name.
    const auto bank = libraryfiles::readProgramBank(bytes("packed.syx"));
    ASSERT_TRUE(bank.has_value());
    std::vector<programimport::FoundProgram> sources;
    for (const char* name : {"import_mixed.syx", "import_two_tracks.mid"})
        for (auto& p : programimport::importFile(file(name)).programs)
            sources.push_back(p);
    // Five programs from import_mixed.syx and three from import_two_tracks.mid, in the order the
    // files were given.
    ASSERT_EQ(sources.size(), 8u);
    const auto* b = static_cast<const std::uint8_t*>(bank->getData());
    // Slot s starts at byte 208 * s; for example, the third source sits at byte 416 and must match
    // its 208-byte record exactly.
    for (size_t s = 0; s < sources.size(); ++s)
        EXPECT_EQ(std::memcmp(b + 208 * s, sources[s].record.getData(), 208), 0) << "slot " << s;
    // The first filler slot holds the initial program's 192 sound bytes; only the sound part is
    // compared here.
    EXPECT_EQ(std::memcmp(b + 208 * 8, params::initialProgram().data(), 192), 0);

    const auto listed = run("list packed.syx");
    ASSERT_EQ(listed.code, 0) << listed.err;
    const auto l = lines(listed.out);
    ASSERT_EQ(l.size(), 128);
    // Programs taken from edit-buffer dumps now carry the bank place they were written to.
    EXPECT_EQ(l[0], "   1  C:001  import_mixed 1    Keys");
    EXPECT_EQ(l[1], "   2  C:002  Glass Keys        Strings");
    // The name shows 16 characters, so the file-derived name is cut to "import_two_track".
    EXPECT_EQ(l[7], "   8  C:008  import_two_track  Vox");
    EXPECT_TRUE(l[127].startsWith(" 128  C:128  Untitled"));

    // More than a bank holds: the first 128 from --start, and a note for the rest.
    const auto many = run("bank packed.syx import_mixed.syx -o more.syx --start 4");
    ASSERT_EQ(many.code, 0) << many.err;
    EXPECT_TRUE(many.err.contains("2 further programs left out; --start 132")) << many.err;
    const auto more = programimport::importFile(file("more.syx"));
    ASSERT_EQ(more.programs.size(), 128u);
    EXPECT_EQ(more.programs[0].name.trimEnd(), "Pad");
    EXPECT_EQ(more.programs[127].name.trimEnd(), "PROGRAM A-001");
}

TEST_F(LibCli, ExtractGivesTheRecordTheSingleProgramReaderReads)
{
    // The output name contains a space, so it is quoted for the shell that run() passes arguments
    // to.
    const auto r = run("extract import_mixed.syx --index 2 -o 'Glass Keys.syx'");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto record = libraryfiles::readSingleProgram(bytes("Glass Keys.syx"), "Glass Keys.syx");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(*record, programimport::importFile(file("import_mixed.syx")).programs[1].record);
    // The file must hold exactly one program dump, which pins its size as well as its contents.
    EXPECT_EQ(bytes("Glass Keys.syx").getSize(), 226u);
}

TEST_F(LibCli, DiffShowsNamesAndValueTextsAndNothingForTheSameProgram)
{
    // The "file#n" form picks the nth program (1-based) of a file; two identical programs must
    // produce no output at all and still exit 0.
    const auto same = run("diff import_mixed.syx#2 import_mixed.syx#2");
    EXPECT_EQ(same.code, 0) << same.err;
    EXPECT_EQ(same.out, juce::String());

    // Programs 2 and 3 differ in the name, byte 0 (20 and 30) and byte 117 (3 and 8).
    const auto r = run("diff import_mixed.syx#2 import_mixed.syx#3");
    // Each differing parameter is shown by index, short name and both values as the instrument
    // would show them, before and after the bar.
    EXPECT_EQ(r.code, 0) << r.err;
    const juce::StringArray expected = {
        "name  \"Glass Keys\" | \"PROGRAM A-001\"",
        "   0  OCS1 Frequency    G#-1 | F#0",
        " 117  EXIN EnvFlwDstn   Osc 3 Freqency | Osc 3 Level",
    };
    EXPECT_EQ(lines(r.out), expected);

    // A file holding one program needs no number.
    EXPECT_EQ(run("diff init_program.syx import_mixed.syx#1").code, 0);
}

TEST_F(LibCli, DupesFindsSameSoundsAndNearOnes)
{
    // An exact copy of program 4 is put in another file, so the one same-sound group spans two
    // files and lists each place as file#index.
    ASSERT_EQ(run("extract import_mixed.syx --index 4 -o copy.syx").code, 0);
    const auto r = run("dupes import_mixed.syx copy.syx");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(lines(r.out)[0], "same sound (2 programs):");
    EXPECT_TRUE(lines(r.out)[1].startsWith("  import_mixed.syx#4"));
    EXPECT_TRUE(lines(r.out)[2].startsWith("  copy.syx#1"));
    EXPECT_EQ(lines(r.out).size(), 3);

    // The five fixture programs differ only in bytes 0 and 117: ten pairs within two parameters.
    const auto near = run("dupes import_mixed.syx --within 2");
    EXPECT_EQ(near.code, 0) << near.err;
    int pairs = 0;
    for (const auto& line : lines(near.out))
        pairs += line.startsWith("2 parameters apart") ? 1 : 0;
    EXPECT_EQ(pairs, 10);
    EXPECT_TRUE(near.out.contains("(OCS1 Frequency, EXIN EnvFlwDstn)"));
    // With a limit of one, no pair is close enough, so nothing is printed.
    EXPECT_EQ(run("dupes import_mixed.syx --within 1").out, juce::String());

    // A packed bank fills its unused slots with the initial program: free slots, no duplicate group.
    ASSERT_EQ(run("bank import_mixed.syx -o packed.syx").code, 0);
    const auto packed = run("dupes packed.syx");
    EXPECT_EQ(packed.code, 0) << packed.err;
    EXPECT_EQ(packed.out, juce::String());
    EXPECT_TRUE(packed.err.contains("no duplicates among 128 programs")) << packed.err;
}

TEST_F(LibCli, ImageHoldsFourBanksInOrder)
{
    // An image holds four banks of 128 programs; the eight inputs fill the first eight slots of
    // the first bank.
    const auto r = run("image import_mixed.syx import_two_tracks.mid -o lib.evl");
    ASSERT_EQ(r.code, 0) << r.err;
    // The written file must be exactly the fixed image size, whatever the number of inputs.
    EXPECT_EQ(file("lib.evl").getSize(), (juce::int64)image::size);
    const auto back = programimport::importFile(file("lib.evl"));
    ASSERT_EQ(back.programs.size(), 512u);
    EXPECT_EQ(back.programs[1].name.trimEnd(), "Glass Keys");
    EXPECT_EQ(back.programs[7].name.trimEnd(), "import_two_track");
    // The ninth slot and those after it come back under the initial name.
    EXPECT_EQ(back.programs[8].name.trimEnd(), "Untitled");
}

TEST_F(LibCli, ExitCodesTellDoneRejectedAndUsage)
{
    // Has a library file extension but holds no SysEx at all.
    file("junk.syx").replaceWithText("no sysex here");
    struct Case
    {
        const char* arguments;
        int code;
    };
    // Exit code 2 means a usage error (unknown command or option, no input, bad or out-of-range
    // index, missing -o, unknown bank letter, a program number missing or zero); 1 means no input
    // could be read; 0 means done, even when only some inputs were readable.
    const Case cases[] = {
        {"", 2},
        {"frobnicate x.syx", 2},
        {"list --colour import_mixed.syx", 2},
        {"list", 2},
        {"list missing.syx", 1},
        {"list junk.syx", 1},
        {"list junk.syx import_mixed.syx", 0},
        {"info import_mixed.syx", 0},
        {"info junk.syx", 1},
        {"extract import_mixed.syx --index 9 -o x.syx", 2},
        {"extract import_mixed.syx --index 1", 2},
        {"extract import_mixed.syx --index one -o x.syx", 2},
        {"bank junk.syx -o x.syx", 1},
        {"bank import_mixed.syx missing.syx -o x.syx", 1},
        {"bank import_mixed.syx -o x.syx --bank E", 2},
        {"diff import_mixed.syx init_program.syx", 2},
        {"diff import_mixed.syx#0 init_program.syx", 2},
        {"dupes import_mixed.syx --within 0", 2},
        {"list --help", 0},
        {"--help", 0},
    };
    for (const auto& c : cases)
    {
        const auto r = run(c.arguments);
        EXPECT_EQ(r.code, c.code) << c.arguments << "\n" << r.err;
        // Every failing run must say why on standard error.
        if (c.code != 0)
        {
            EXPECT_TRUE(r.err.isNotEmpty()) << c.arguments;
        }
    }
    // Several rejected cases name x.syx as their output; none of them may create it.
    EXPECT_FALSE(file("x.syx").exists()); // nothing written by a rejected command
    // The help text for a command must mention the option that allows an existing output to be
    // replaced.
    EXPECT_TRUE(run("bank --help").out.contains("--force"));
}

TEST_F(LibCli, InfoTellsAWaveShapeBankByItsShapes)
{
    // The wave bank file is built from the library's own user-shape data, so info has a known,
    // well-formed file to describe.
    const auto bank = wavefiles::writeWaveBank(juce::MemoryBlock(wavefiles::userShapesBytes, true));
    file("waves.ewb").replaceWithData(bank.getData(), bank.getSize());
    const auto r = run("info waves.ewb");
    EXPECT_EQ(r.code, 0) << r.err;
    // The expected row gives the byte count and the kind of content, with the shape count in
    // brackets.
    EXPECT_TRUE(r.out.contains("      9600  wave shapes (32)")) << r.out;
    EXPECT_FALSE(r.out.contains("malformed")) << r.out;
}

TEST_F(LibCli, OutputsReplaceOnlyWithForceAndInputsNever)
{
    // A snapshot of the input, so the end of the test can show that no command changed it.
    const auto mixedBefore = bytes("import_mixed.syx");
    file("out.syx").replaceWithText("keep me");

    // The output exists and --force is not given, so the command is refused with usage code 2 and
    // its message names the option that would allow it.
    const auto refused = run("bank import_mixed.syx -o out.syx");
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.err.contains("--force")) << refused.err;
    EXPECT_EQ(file("out.syx").loadFileAsString(), "keep me");

    EXPECT_EQ(run("bank import_mixed.syx -o out.syx --force").code, 0);
    // With --force the old text is replaced by a complete bank file.
    EXPECT_EQ(file("out.syx").getSize(), (juce::int64)libraryfiles::bankFileSize);

    // An input is never the output, even with --force.
    EXPECT_EQ(run("bank import_mixed.syx -o import_mixed.syx --force").code, 2);
    EXPECT_EQ(run("extract import_mixed.syx --index 1 -o import_mixed.syx --force").code, 2);
    EXPECT_EQ(bytes("import_mixed.syx"), mixedBefore);

    // Whole-file writes leave no temporary file behind.
    juce::StringArray names;
    // The ".std" capture files from run() are left out; any other leftover, such as a temporary
    // file from a whole-file write, would break the comparison.
    for (const auto& f :
         temp.folder.findChildFiles(juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        if (!f.getFileName().startsWith(".std"))
            names.add(f.getFileName());
    // A case-sensitive sort gives a fixed order to compare against.
    names.sort(false);
    EXPECT_EQ(names, juce::StringArray(
                         {"import_mixed.syx", "import_two_tracks.mid", "init_program.syx", "out.syx"}));
}

TEST_F(LibCli, RenderPlaysAProgramIntoAWavFileAndEveryProgramIntoAFolder)
{
    // The program is given as file#2; note, velocity and length are set explicitly, and the
    // summary line repeats them.
    const auto r = run("render import_mixed.syx#2 --note 48 --velocity 90 --seconds 1 -o glass.wav");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.out.startsWith("rendered \"Glass Keys\" (import_mixed.syx#2, note 48, velocity 90, "))
        << r.out;
    juce::WavAudioFormat wav;
    // Passing true lets the reader own the stream, so it is deleted along with the reader.
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(new juce::FileInputStream(file("glass.wav")), true));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->sampleRate, 48000.0);
    EXPECT_EQ(reader->numChannels, 2u);
    // At 48000 samples per second a note held for one second needs at least 48000 frames; the
    // release can only add more.
    EXPECT_GE(reader->lengthInSamples, 48000) << "the note is held a second, then released";
    juce::AudioBuffer<float> audio(2, (int)reader->lengthInSamples);
    reader->read(&audio, 0, (int)reader->lengthInSamples, 0, true, true);
    // A peak above 0.01 shows that sound was produced; a peak of at most 1.0 shows nothing went
    // past full scale.
    const float peak = audio.getMagnitude(0, 0, audio.getNumSamples());
    EXPECT_GT(peak, 0.01f);
    EXPECT_LE(peak, 1.0f);

    // --all renders every program of the input, one file per program in the named folder, each
    // file named by its three-digit index and the program's name.
    const auto all = run("render --all import_two_tracks.mid -o heard --seconds 1");
    ASSERT_EQ(all.code, 0) << all.err;
    EXPECT_EQ(lines(all.out).size(), 3);
    EXPECT_TRUE(file("heard/001 Split Lead.wav").existsAsFile());
    EXPECT_TRUE(file("heard/003 import_two_track.wav").existsAsFile());

    // Each refusal is a usage error (code 2) except the unreadable input (code 1); a note number
    // of 200 is outside the MIDI range of 0 to 127.
    const struct
    {
        const char* arguments;
        int code;
    } refusals[] = {{"render import_mixed.syx -o x.wav", 2},   // five programs: which?
                    {"render import_mixed.syx#9 -o x.wav", 2}, // there is no ninth
                    {"render import_mixed.syx#2", 2},          // no output
                    {"render import_mixed.syx#2 --note 200 -o x.wav", 2},
                    {"render missing.syx#1 -o x.wav", 1},
                    {"render import_mixed.syx#2 -o glass.wav", 2}}; // exists, no --force
    for (const auto& c : refusals)
    {
        const auto refused = run(c.arguments);
        EXPECT_EQ(refused.code, c.code) << c.arguments << ": " << refused.err;
        EXPECT_FALSE(refused.err.isEmpty()) << c.arguments;
    }
}
