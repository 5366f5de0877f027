// Whole libraries: the earlier versions kept at each write and their pruning, what a version differs
// in, loading a library as one undoable step (wave shapes and combos too), and the import's plan:
// what a file or folder holds, which of it is already in the banks, and where the ticked programs land.
#include "TestSupport.h"
#include "library/Bank_Combo.h"
#include "library/Bank_Program.h"
#include "library/DataImage.h"
#include "library/ImportPlan.h"
#include "library/LibraryFiles.h"
#include "library/LibraryVersions.h"
#include "library/WaveBank.h"
#include "sounddata/ParamCatalogue.h"
#include "synthlink/MidiCntrState.h"
#include "synthlink/SettingsFiles.h"

#include <gtest/gtest.h>

using namespace zentak;
using namespace zentak::test;

namespace
{
// Resolves a name against the folder named by the ZENTAK_TEST_DATA macro, so the import tests can
// copy the fixture files they need from there.
juce::File dataFile(const char* name)
{
    return juce::File(ZENTAK_TEST_DATA).getChildFile(name);
}

// Builds a local-time instant on a fixed day and hour of the month, so the tests can place
// versions minutes or hours apart and know the exact second each one carries.
juce::Time at(int day, int hour)
{
    // juce::Time counts months from zero, and the final true makes the time local rather than UTC.
    return juce::Time(2026, 11, day, hour, 0, 0, 0, true); // December 2026
}

/** Four banks of free slots (the initial program). */
struct FreeBanks
{
    // Owns the four banks; banks below holds only raw pointers into these, so a FreeBanks must
    // outlive any plan or gather that was given its banks.
    std::array<std::unique_ptr<Bank_Program>, 4> owned;
    libraryhistory::Banks banks{};
    FreeBanks()
    {
        for (size_t b = 0; b < 4; ++b)
        {
            // Each bank is created and then initialised, so all 128 slots start out as free slots
            // before a test puts anything in them.
            owned[b] = std::make_unique<Bank_Program>("Bank");
            owned[b]->initialise();
            banks[b] = owned[b].get();
        }
    }
};

/** A sound of its own in a slot, named. */
void putSound(Bank_Program& bank, int slot, int seed, const juce::String& name)
{
    // 208 bytes cover the whole slot record. copySlot fills it first, so bytes 192 to 207 keep
    // what the slot already held and only the 192 parameter bytes are replaced.
    std::array<std::uint8_t, 208> r{};
    bank.copySlot(slot, r.data());
    for (int i = 0; i < 192; ++i)
        r[(size_t)i] = (std::uint8_t)((seed * 7 + i * 3) % 100);
    bank.setSlot(slot, r.data(), r.size());
    bank.setSlotName(slot, name);
}
} // namespace

// Sixty-one of the 110 versions go: ten of today's 30 fall outside the newest 20 and are not their
// day's newest, 29 days each lose their 09:00 version, and eleven older days lose both.
TEST(LibraryVersions, ThePruneRuleKeepsTheNewestTwentyAndTheNewestOfEachOfThirtyDays)
{
    // Newest first: 30 versions on 13 December (every 20 minutes from 00:00), then one at 10:00 and
    // one at 09:00 on each of the 40 days before.
    std::vector<libraryversions::Version> versions;
    // The reference time is 12:00, so the offset of 12 - hour below lands exactly on 10:00 and
    // 09:00 of each earlier day.
    const auto now = juce::Time(2026, 11, 13, 12, 0, 0, 0, true);
    // The loop runs k from 29 down to 0 so the list is newest first: k = 29 is 20 minutes before
    // the reference time, and k = 0 is 600 minutes before it.
    for (int k = 29; k >= 0; --k)
        versions.push_back(
            {juce::File("/v/today" + juce::String(k)), now - juce::RelativeTime::minutes(20 * (30 - k))});
    for (int d = 1; d <= 40; ++d)
        for (int hour : {10, 9})
            versions.push_back({juce::File("/v/d" + juce::String(d) + "h" + juce::String(hour)),
                                now - juce::RelativeTime::days(d) - juce::RelativeTime::hours(12 - hour)});
    const auto gone = libraryversions::toPrune(versions, now);
    auto isGone = [&](const juce::String& name)
    { return std::find(gone.begin(), gone.end(), juce::File("/v/" + name)) != gone.end(); };

    for (int k = 10; k < 30; ++k)
        EXPECT_FALSE(isGone("today" + juce::String(k))) << "among the newest 20: " << k;
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(isGone("today" + juce::String(k)))
            << "older than the newest 20, not its day's newest: " << k;
    for (int d = 1; d <= 29; ++d)
    {
        // Today plus days 1 to 29 make the thirty days, and 10:00 is the newer of each day's pair,
        // so it stays.
        EXPECT_FALSE(isGone("d" + juce::String(d) + "h10")) << "the newest of day -" << d;
        EXPECT_TRUE(isGone("d" + juce::String(d) + "h9")) << d;
    }
    for (int d = 30; d <= 40; ++d)
        EXPECT_TRUE(isGone("d" + juce::String(d) + "h10")) << "not among today and the 29 days before: " << d;
    EXPECT_EQ(gone.size(), (size_t)(10 + 29 + 2 * 11));
    ASSERT_FALSE(gone.empty());
    // gone is ordered oldest first, so a prune that stops part way has removed the oldest versions
    // before any newer one.
    EXPECT_EQ(gone.front(), juce::File("/v/d40h9")) << "oldest removed first";
}

TEST(LibraryVersions, KeptVersionsAreListedNewestFirstPrunedAndCompared)
{
    TempFolder temp;
    const auto folder = temp.folder.getChildFile(libraryversions::folderName);
    juce::MemoryBlock a(image::size, true), b(image::size, true);
    // Twenty-five keeps a minute apart exceed what is kept; list should then return only the
    // newest 20.
    for (int k = 0; k < 25; ++k)
        ASSERT_NE(libraryversions::keep(folder, a, at(13, 0) + juce::RelativeTime::minutes(k)), juce::File());
    // The same instant as the last keep gets a " (2)" name and does not replace the earlier file.
    const auto second = libraryversions::keep(folder, b, at(13, 0) + juce::RelativeTime::minutes(24));
    EXPECT_TRUE(second.getFileName().endsWith(" (2).evl")) << "the same second never overwrites";
    const auto versions = libraryversions::list(folder);
    ASSERT_EQ(versions.size(), (size_t)20);
    EXPECT_EQ(versions[0].when, at(13, 0) + juce::RelativeTime::minutes(24));
    EXPECT_EQ(versions[0].file, second) << "the later name of the same second first";
    // The 20 listed are the two files at minute 24 and minutes 23 down to 6, which is 18 more, so
    // the oldest listed is minute 6.
    EXPECT_EQ(versions[19].when, at(13, 0) + juce::RelativeTime::minutes(6));

    // Bank A slot 3 (parameters), bank C slot 0 (name only), a wave shape and two combos.
    b[image::paramsOffset + 192 * 3 + 5] = 1;
    // This and the lines around it mark one byte in each area of the image: parameters of bank A
    // slot 3, the name of bank C slot 0, byte 0 of wave shape 31 at 256 bytes a shape, combo 1 at
    // 80 bytes a combo, and combo 0 of the third combo bank. The summary should count a name-only
    // change as a changed slot.
    b[image::namesOffset + 2 * image::namesBankStride] = 'Z';
    b[image::userShapesOffset + 256 * 31] = 9;
    b[image::combosOffset + 80 * 1] = 4;
    b[image::combosOffset + image::combosBankStride * 2] = 4;
    const auto s = libraryversions::compare(a, b);
    EXPECT_EQ(s.slots, (std::array<int, 4>{1, 0, 1, 0}));
    EXPECT_EQ(s.text(), juce::String("A: 1 slot, C: 1 slot, 1 wave shape, 2 combos"));
    EXPECT_EQ(libraryversions::compare(a, a).text(), juce::String("the same as the library now"));
}

TEST(LibraryVersions, AVersionIsKeptOnlyWhenItReadsBackWholeAndPruningWaitsForIt)
{
    TempFolder temp;
    const auto folder = temp.folder.getChildFile(libraryversions::folderName);
    juce::MemoryBlock image(image::size, true);
    // Fills the folder to exactly newestKept versions, each with a different byte 7, so one more
    // good keep has to prune the oldest.
    for (int k = 0; k < libraryversions::newestKept; ++k)
    {
        image[7] = (char)k;
        ASSERT_NE(libraryversions::keep(folder, image, at(13, 0) + juce::RelativeTime::minutes(k)),
                  juce::File());
    }
    // list is newest first, so back() is the oldest version, the one a successful keep would
    // prune.
    const auto oldest = libraryversions::list(folder).back().file;
    image[7] = 99;

    // The writers a full disk or a failing device amounts to: one that says so, one that stops short
    // and says it succeeded, one whose bytes come back different.
    const std::vector<std::pair<const char*, libraryversions::Writer>> writers = {
        {"refused", [](const juce::File&, const juce::MemoryBlock&) { return false; }},
        {"cut short", [](const juce::File& f, const juce::MemoryBlock& d)
         { return f.replaceWithData(d.getData(), d.getSize() / 2); }},
        {"other bytes",
         [](const juce::File& f, const juce::MemoryBlock& d)
         {
             // Flips one bit at byte 1000 and writes the whole length, so only a byte-for-byte
             // read-back can catch the difference.
             auto wrong = d;
             wrong[1000] ^= 1;
             return f.replaceWithData(wrong.getData(), wrong.getSize());
         }},
    };
    for (const auto& [what, writer] : writers)
    {
        SCOPED_TRACE(what);
        // Each failing writer must make keep return an empty File, leave the count and the oldest
        // version untouched, and delete the partial file it wrote under the name this keep would
        // have used.
        EXPECT_EQ(libraryversions::keep(folder, image, at(13, 1), writer), juce::File());
        EXPECT_TRUE(oldest.existsAsFile()) << "nothing is pruned for a version that was not kept";
        EXPECT_EQ(libraryversions::list(folder).size(), (size_t)libraryversions::newestKept);
        EXPECT_FALSE(folder.getChildFile("Library 2026-12-13 01.00.00.evl").exists())
            << "the bad file is removed";
    }

    // The writer every version uses fails without leaving a file where the folder cannot hold one.
    const auto notAFolder = temp.folder.getChildFile("plain file");
    // A plain file stands where a folder is expected, so writing a child of it cannot succeed.
    ASSERT_TRUE(notAFolder.replaceWithText("x"));
    EXPECT_FALSE(libraryversions::writeWhole(notAFolder.getChildFile("v.evl"), image));

    // The default writer keeps the version, the bytes read back equal the image, and only then is
    // the oldest pruned.
    const auto kept = libraryversions::keep(folder, image, at(13, 1));
    ASSERT_NE(kept, juce::File());
    juce::MemoryBlock back;
    ASSERT_TRUE(kept.loadFileAsData(back));
    EXPECT_EQ(back, image);
    EXPECT_FALSE(oldest.exists()) << "a version read back whole lets the oldest go";
}

TEST(LibraryVersions, OnlyTheVersionFilesThisSystemWroteAreListedOrPruned)
{
    TempFolder temp;
    const auto folder = temp.folder.getChildFile(libraryversions::folderName);
    ASSERT_TRUE(folder.createDirectory());
    // Each stray differs from the accepted pattern in one way: another prefix, a trailing word, a
    // non-numeric counter, a one-digit hour, or colons in the time.
    const juce::StringArray strays = {"My Library.evl",
                                      "Library backup.evl",
                                      "Library 2026-12-01 09.00.00 copy.evl",
                                      "Library 2026-12-01 09.00.00 (x).evl",
                                      "Library 2026-12-01 9.00.00.evl",
                                      "Library 2026-12-01 09:00:00.evl"};
    for (const auto& name : strays)
    {
        ASSERT_TRUE(folder.getChildFile(name).replaceWithText("someone else's"));
        EXPECT_FALSE(libraryversions::isVersionName(name)) << name;
    }
    EXPECT_TRUE(libraryversions::isVersionName("Library 2026-12-01 09.00.00.evl"));
    // A numeric counter in parentheses after the time is still a version name, as keep produces
    // for a second that is already taken.
    EXPECT_TRUE(libraryversions::isVersionName("Library 2026-12-01 09.00.00 (12).evl"));
    EXPECT_TRUE(libraryversions::list(folder).empty());

    juce::MemoryBlock image(image::size, true);
    for (int k = 0; k < 25; ++k)
        ASSERT_NE(libraryversions::keep(folder, image, at(13, 0) + juce::RelativeTime::minutes(k)),
                  juce::File());
    const auto versions = libraryversions::list(folder);
    EXPECT_EQ(versions.size(), (size_t)libraryversions::newestKept);
    for (const auto& v : versions)
        EXPECT_TRUE(v.file.getFileName().startsWith("Library 2026-12-13 ")) << v.file.getFileName();
    // Pruning is limited to names isVersionName accepts, so the strays outlive 25 keeps.
    for (const auto& name : strays)
        EXPECT_TRUE(folder.getChildFile(name).existsAsFile()) << name << " was pruned";
}

TEST(WholeLibrary, ALoadedLibraryIsOneStepThatUndoTakesBackWithItsWaveShapesAndCombos)
{
    TempFolder temp;
    MidiCntrState state(MidiCntrStateOptions{temp.folder, {}, {}, false});
    // The current library as one data image; it is the reference that undo must restore byte for
    // byte.
    const auto before = state.buildDataImage();
    auto other = before;
    auto* o = static_cast<std::uint8_t*>(other.getData());
    for (size_t i = 0; i < 192; ++i)
        o[image::paramsOffset + image::paramsBankStride * 3 + 192 * 127 + i] = (std::uint8_t)(i % 90);
    // XOR changes a byte whatever its value, so wave shape 2 and combo 9 are certain to differ
    // from before.
    o[image::userShapesOffset + 256 * 2 + 7] ^= 0x55;
    o[image::combosOffset + 80 * 9] ^= 0x11;

    ASSERT_TRUE(state.replaceLibrary(other, "Load Library \"x.evl\""));
    EXPECT_EQ(state.buildDataImage(), other);
    EXPECT_EQ(state.libraryHistory().nextUndo()->label, juce::String("Load Library \"x.evl\""));
    ASSERT_TRUE(state.undoLibrary());
    EXPECT_EQ(state.buildDataImage(), before) << "every byte back, wave shapes and combos too";
    ASSERT_TRUE(state.redoLibrary());
    EXPECT_EQ(state.buildDataImage(), other);
    // Replacing the library with an identical image returns false, and an image shorter than a
    // whole library is refused.
    EXPECT_FALSE(state.replaceLibrary(other, "again")) << "nothing would change";
    EXPECT_FALSE(state.replaceLibrary(juce::MemoryBlock(100, true), "short"));
}

TEST(WholeLibrary, SavingKeepsTheVersionItReplacesAndABadFileIsRefusedWithoutChange)
{
    TempFolder temp;
    {
        MidiCntrState state(MidiCntrStateOptions{temp.folder, {}, std::make_shared<NoMidiDevices>()});
        state.programBank(0)->setSlotName(0, "First Save");
        ASSERT_TRUE(state.saveLibrary());
    }
    const auto library = temp.folder.getChildFile(settingsfiles::libraryFile);
    juce::MemoryBlock first;
    ASSERT_TRUE(library.loadFileAsData(first));
    MidiCntrState state(MidiCntrStateOptions{temp.folder, {}, std::make_shared<NoMidiDevices>()});
    // Drains notices from opening, so a later takeNotices returns only what the bad file caused.
    state.takeNotices();
    state.programBank(0)->setSlotName(0, "Second Save");
    ASSERT_TRUE(state.saveLibrary());
    auto versions = libraryversions::list(state.libraryVersionsFolder());
    // The first save had no earlier library file to replace, so the second save keeps exactly one
    // version: the first file.
    ASSERT_EQ(versions.size(), (size_t)1) << "the first save replaced no library of its own";
    juce::MemoryBlock kept;
    ASSERT_TRUE(versions[0].file.loadFileAsData(kept));
    EXPECT_EQ(kept, first);
    // Only bank A slot 0's name differs between the two saves, so the summary reads one changed
    // slot in bank A.
    EXPECT_EQ(libraryversions::compare(state.buildDataImage(), kept).text(), juce::String("A: 1 slot"));

    // Save As to a file holding another library keeps that one too; a file that is none is refused.
    const auto elsewhere = temp.folder.getChildFile("Mine.evl");
    // Mine.evl does not exist yet, so this Save As replaces nothing and keeps no version.
    ASSERT_TRUE(state.saveLibraryAs(elsewhere));
    ASSERT_TRUE(state.saveLibraryAs(elsewhere)) << "the same library again keeps no copy of itself";
    EXPECT_EQ(libraryversions::list(state.libraryVersionsFolder()).size(), (size_t)1);
    state.programBank(2)->setSlotName(4, "Third");
    // After a change, saving over Mine.evl keeps the library it replaces, taking the count to two.
    ASSERT_TRUE(state.saveLibraryAs(elsewhere));
    EXPECT_EQ(libraryversions::list(state.libraryVersionsFolder()).size(), (size_t)2);
    const auto loaded = state.readLibraryImage(elsewhere);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, state.buildDataImage());

    const auto bad = temp.folder.getChildFile("bad.evl");
    bad.replaceWithText("not a library");
    state.takeNotices();
    const auto image = state.buildDataImage();
    // The 13-character text is refused: the optional is empty, exactly one notice gives the
    // expected and actual sizes, and the library image is unchanged.
    EXPECT_FALSE(state.readLibraryImage(bad).has_value());
    const auto notices = state.takeNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0],
              juce::String("Not loaded: \"bad.evl\" is not a library file (a data image of 145408 "
                           "bytes; it has 13). Nothing was changed."));
    EXPECT_EQ(state.buildDataImage(), image);
}

TEST(ImportPlan, AFolderYieldsEveryProgramWithItsSourceAndItsDuplicatesInTheBanks)
{
    TempFolder temp;
    const auto folder = temp.folder.getChildFile("Downloads");
    ASSERT_TRUE(folder.getChildFile("sub").createDirectory());
    ASSERT_TRUE(dataFile("import_mixed.syx").copyFileTo(folder.getChildFile("import_mixed.syx")));
    ASSERT_TRUE(
        dataFile("import_two_tracks.mid").copyFileTo(folder.getChildFile("sub/import_two_tracks.mid")));
    folder.getChildFile("readme.syx").replaceWithText("no sysex here");

    // Gathering compares against these banks to find duplicates, so the banks start free and only
    // the copy made below can match.
    FreeBanks free;
    auto& owned = free.owned;
    const auto& banks = free.banks;
    // "Glass Keys" of the mixed file is already in bank D, under another name.
    const auto first = importplan::gather(folder, banks);
    ASSERT_EQ(first.candidates.size(), (size_t)8);
    // Copies only the 192 parameter bytes of Glass Keys into bank D slot 40 under another name, so
    // the match must come from the sound and not the name.
    owned[3]->setSlot(40, first.candidates[1].record.data(), 192);
    owned[3]->setSlotName(40, "Kept Glass");

    const auto found = importplan::gather(folder, banks);
    // Three files are counted, readme.syx included, though it gives no program.
    EXPECT_EQ(found.files, 3);
    ASSERT_EQ(found.candidates.size(), (size_t)8);
    // Unnamed programs take the file stem and a number, and their source gives the message number;
    // named ones give the slot they came from. The last name is the 16-character cut of its file's
    // stem.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"import_mixed 1", "import_mixed.syx, message 1"},
        {"Glass Keys", "import_mixed.syx, C:010"},
        {"PROGRAM A-001", "import_mixed.syx, A:001"},
        {"Pad", "import_mixed.syx, B:128"},
        {"import_mixed 2", "import_mixed.syx, message 12"},
        {"Split Lead", "sub/import_two_tracks.mid, A:006"},
        {"Early Name", "sub/import_two_tracks.mid, B:033"},
        {"import_two_track", "sub/import_two_tracks.mid, message 5"}};
    ASSERT_EQ(expected.size(), found.candidates.size());
    for (size_t k = 0; k < expected.size(); ++k)
    {
        EXPECT_EQ(found.candidates[k].name, juce::String(expected[k].first)) << k;
        EXPECT_EQ(found.candidates[k].source, juce::String(expected[k].second)) << k;
    }
    // The duplicate is reported one-based with the kept name: slot 40 of bank D reads D:041.
    EXPECT_EQ(found.candidates[1].duplicateOf, juce::String("D:041 Kept Glass"));
    EXPECT_EQ(found.candidates[1].category, 3);
    for (size_t k = 0; k < found.candidates.size(); ++k)
        EXPECT_EQ(found.candidates[k].duplicateOf.isEmpty(), k != 1) << k;
    EXPECT_EQ(found.notes.joinIntoString("|"), juce::String("readme.syx: no SysEx message"));
    EXPECT_EQ(
        found.warnings.joinIntoString("|"),
        juce::String("import_mixed.syx: 1 name message for slots that no program dump in the file fills; "
                     "skipped"))
        << "what the import says of a whole file, under its name";
}

TEST(ImportPlan, TickedProgramsLandFromASlotOrInTheFreeSlotsAndTheReplacedAreNamed)
{
    FreeBanks free;
    auto& owned = free.owned;
    const auto& banks = free.banks;
    // Bank B: sounds in slots 0-2 and 125-127, the initial sound under a name of the user's own in slot
    // 3 (a program, not a free slot); the rest free.
    for (int s : {0, 1, 2, 125, 126, 127})
        putSound(*owned[1], s, s + 1, "Own " + juce::String(s));
    // The initial sound under the user's name is a program, so slot 3 is counted as replaced and
    // never chosen as free.
    owned[1]->setSlotName(3, "My Init");
    std::vector<importplan::Candidate> candidates(5);
    for (size_t k = 0; k < candidates.size(); ++k)
        candidates[k].record[0] = (std::uint8_t)(k + 1);
    // Four of the five are ticked; the unticked third must be skipped, not placed.
    candidates[2].ticked = false;

    struct Case
    {
        // The slot to start from, counted from zero, or -1 for the first free slots.
        int start;
        std::vector<int> slots, replaced;
        // How many ticked candidates found no slot.
        int left;
    };
    const std::vector<Case> cases = {
        {-1, {4, 5, 6, 7}, {}, 0},       // the first free slots
        {1, {1, 2, 3, 4}, {1, 2, 3}, 0}, // from slot 2 on: three programs replaced
        {124, {124, 125, 126, 127}, {125, 126, 127}, 0},
        {126, {126, 127}, {126, 127}, 2}, // two do not fit
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.start);
        const auto plan = importplan::place(banks, candidates, 1, c.start);
        std::vector<int> slots, replaced;
        for (const auto& p : plan.puts)
        {
            EXPECT_EQ(p.first.bank, 1);
            slots.push_back(p.first.slot);
        }
        for (const auto& p : plan.replaced)
            replaced.push_back(p.slot);
        EXPECT_EQ(slots, c.slots);
        EXPECT_EQ(replaced, c.replaced);
        EXPECT_EQ(plan.left, c.left);
        if (!plan.puts.empty())
        {
            EXPECT_EQ(plan.puts[0].second[0], 1);
            // When two are left the last placed record is candidate two (byte 2); when all four
            // fit it is the fifth (byte 5).
            EXPECT_EQ(plan.puts.back().second[0], plan.left > 0 ? 2 : 5) << "the unticked third is skipped";
        }
    }
    // Fills slots 4 to 124, so bank B has no free slot left and placing from the first free slot
    // puts nothing.
    for (int s = 4; s < 125; ++s)
        putSound(*owned[1], s, s + 1, "Full");
    const auto full = importplan::place(banks, candidates, 1, -1);
    EXPECT_TRUE(full.puts.empty());
    EXPECT_EQ(full.left, 4);
}

TEST(ImportPlan, TheFreeSlotsOfPackedBanksAndDataImagesAreListedUntickedAndNeverCountedAsPrograms)
{
    // Bank A holds two sounds and the initial sound under the user's name; the rest are free slots.
    FreeBanks source;
    // Bank A holds sounds in slots 0 and 5 and the named initial sound in slot 9, which import
    // should list as A:001, A:006 and A:010.
    putSound(*source.owned[0], 0, 1, "One");
    putSound(*source.owned[0], 5, 2, "Two");
    source.owned[0]->setSlotName(9, "My Init");
    WaveBank waves;
    std::array<std::unique_ptr<Bank_Combo>, 3> combos;
    const Bank_Combo* comboBanks[3]{};
    for (size_t c = 0; c < 3; ++c)
        comboBanks[c] = (combos[c] = std::make_unique<Bank_Combo>("Combo")).get();
    const Bank_Program* programBanks[4] = {source.owned[0].get(), source.owned[1].get(),
                                           source.owned[2].get(), source.owned[3].get()};
    // The same bank A is given in two forms: one packed bank of 128 slots, and a whole data image
    // with four program banks of 128 each.
    const auto bankFile = libraryfiles::writeProgramBank(*source.owned[0], 0);
    const auto dataImage = image::build(programBanks, waves, comboBanks);

    const std::vector<std::pair<const char*, const juce::MemoryBlock*>> files = {{"packed.syx", &bankFile},
                                                                                 {"library.evl", &dataImage}};
    for (const auto& [name, bytes] : files)
    {
        SCOPED_TRACE(name);
        FreeBanks into;
        const auto found = importplan::gatherBytes(bytes->getData(), bytes->getSize(), name, into.banks);
        // A whole library gives 512 candidates and a packed bank 128; in both, only the three
        // programs count.
        ASSERT_EQ(found.candidates.size(), juce::String(name).endsWith(".evl") ? 512u : 128u);
        EXPECT_EQ(found.programs(), 3);
        std::vector<juce::String> ticked;
        for (const auto& c : found.candidates)
        {
            // A filler is a free slot and is never ticked, so filler and ticked are opposites in
            // each candidate.
            EXPECT_EQ(c.filler, !c.ticked) << c.source;
            if (c.ticked)
                ticked.push_back(c.name + " " + c.source.fromFirstOccurrenceOf(", ", false, false));
        }
        EXPECT_EQ(ticked, (std::vector<juce::String>{"One A:001", "Two A:006", "My Init A:010"}));
        // Placing into bank C from slot 0 puts only the three ticked programs; the unticked free
        // slots are skipped.
        const auto plan = importplan::place(into.banks, found.candidates, 2, 0);
        EXPECT_EQ(plan.puts.size(), 3u) << "only the programs land";
    }
}
