// ImportPlan: what an import would do before it does anything: the programs found in a file or a folder
// (through the import engine) as candidates with where each came from, its warnings and the program of
// banks A-D that holds the same sound; and where the ticked ones would land in a bank (from a slot on,
// or into the free slots), with the slots they would replace. Pure functions over files and banks;
// message thread (any thread for the pure parts).
#pragma once

#include "LibraryHistory.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace zentak::importplan
{
using Record = std::array<std::uint8_t, 208>;

/** Files of a folder larger than this, or beyond this many, are left out (and said so). */
constexpr juce::int64 largestFile = 64 * 1024 * 1024;
constexpr int mostFiles = 2000;

struct Candidate
{
    Record record{};
    juce::String name; // trimmed
    int category = 0;
    juce::String source; // "bank.syx, A:012", "song.mid, message 4"
    juce::StringArray warnings;
    juce::String duplicateOf; // "A:012 Name" when banks A-D hold the same sound; else empty
    bool ticked = true;
    /** A free slot of a packed bank or data image (librarian::isFree): listed, unticked at first, and
        never counted as a program. */
    bool filler = false;
};

struct Found
{
    std::vector<Candidate> candidates;
    int files = 0;           // files read
    juce::StringArray notes; // files without programs, unreadable, too large, left out
    /** What the import said about a file as a whole (messages skipped as malformed, …), each after the
        name of its file: "capture.syx: message 3 of 229 bytes …; skipped". */
    juce::StringArray warnings;
    /** The candidates that are programs (not free slots). */
    int programs() const;
};

/** The programs of a file, or of every file of a folder and its subfolders (".syx", ".mid", ".midi",
    ".evp", ".ebp", ".evl"), in path order; duplicates are marked against banks. */
Found gather(const juce::File& fileOrFolder, const libraryhistory::Banks& banks);

/** The same for bytes already read (fileName names them). */
Found gatherBytes(const void* data, size_t size, const juce::String& fileName,
                  const libraryhistory::Banks& banks);

/** Where the ticked candidates land in bank `bank`: one after another from startSlot, or, for
    startSlot -1, into the bank's free slots (librarian::isFree) in order. */
struct Placement
{
    std::vector<std::pair<libraryhistory::Place, Record>> puts;
    std::vector<libraryhistory::Place> replaced; // slots now holding a program that is not free
    std::vector<Record> replacedRecords;         // what each of them holds now
    int left = 0;                                // ticked candidates that find no slot
};
Placement place(const libraryhistory::Banks& banks, const std::vector<Candidate>& candidates, int bank,
                int startSlot);

/** True when two placements fill the same slots and replace the same programs in the same slots: a
    plan made again at Import does what the plan shown said. */
bool sameSlots(const Placement& a, const Placement& b);
} // namespace zentak::importplan
