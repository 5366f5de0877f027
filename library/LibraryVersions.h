// LibraryVersions: the earlier versions of the library file kept in the "Library history" folder: each
// write keeps the version it replaces there (written whole and read back before anything is pruned),
// pruned to the newest 20 plus the newest of each of the last 30 days; the list of the versions this
// system wrote, by date; and a summary of how two data images differ (slots changed per bank, wave
// shapes, combos). Pure functions over files and bytes; message thread.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <vector>

namespace zentak::libraryversions
{
constexpr const char* folderName = "Library history";
constexpr int newestKept = 20;
constexpr int daysKept = 30;

struct Version
{
    juce::File file;
    juce::Time when;
};

/** Writes data to a new file target; true when it says it did. */
using Writer = std::function<bool(const juce::File& target, const juce::MemoryBlock& data)>;

/** How every version is written: a temporary file beside target, flushed, its size checked, then
    renamed to target. On failure target is not created. */
bool writeWhole(const juce::File& target, const juce::MemoryBlock& data);

/** Keeps image as a new version in folder ("Library 2026-12-13 20.15.03.evl", " (2)" and on when the
    name is taken), reads it back, and prunes only when it holds image whole; the file written, or an
    empty file when it could not be written or read back (a bad file is removed, nothing is pruned). */
juce::File keep(const juce::File& folder, const juce::MemoryBlock& image, juce::Time when,
                const Writer& write = writeWhole);

/** True for a name keep() gives: "Library YYYY-MM-DD HH.MM.SS.evl" or "… (N).evl". */
bool isVersionName(const juce::String& fileName);

/** The versions in folder that keep() wrote (by their names; any other file is left alone), newest
    first by the time their names carry. */
std::vector<Version> list(const juce::File& folder);

/** Which of the versions (newest first) the rule lets go: all but the newest 20 and the newest of each
    of the last 30 calendar days (today and the 29 before it). */
std::vector<juce::File> toPrune(const std::vector<Version>& versions, juce::Time now);

/** Deletes what toPrune names, oldest first. */
void prune(const juce::File& folder, juce::Time now);

/** How image `other` differs from image `current` (both whole data images). */
struct Summary
{
    std::array<int, 4> slots{}; // program slots that differ, per bank
    int waveShapes = 0, combos = 0;
    bool same() const;
    /** "A: 3 slots, C: 128 slots, 2 wave shapes", or "the same as the library now". */
    juce::String text() const;
};
Summary compare(const juce::MemoryBlock& current, const juce::MemoryBlock& other);
} // namespace zentak::libraryversions
