// LibraryVersions: the earlier versions of the library file kept in the "Library history" folder: each
// write keeps the version it replaces there, pruned to the newest 20 plus the newest of each of the
// last 30 days; the list of versions by date; and a summary of how two data images differ (slots
// changed per bank, wave shapes, combos). Pure functions over files and bytes; message thread.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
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

/** Keeps image as a new version in folder ("Library 2026-12-13 20.15.03.evl", a suffix when taken)
    and prunes; the file written, or an empty file when it could not be. */
juce::File keep(const juce::File& folder, const juce::MemoryBlock& image, juce::Time when);

/** The versions in folder, newest first: the time from the file name, else its modification time. */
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
