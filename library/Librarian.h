// Librarian: finding programs in a collection: a search over names and categories that answers while
// the user types, and groups of duplicate and near-duplicate sounds. An index is built once per change
// of the collection; everything else is a pure function. Any thread (an index by one thread at a time).
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace zentak
{
class Bank_Program;

namespace librarian
{
/** One program of the collection as the search and the duplicate finder see it. */
struct Program
{
    int source = 0; // 0: the library's banks A–D; 1..3: a factory set
    int bank = 0, slot = 0;
    juce::String name;
    int category = 0; // byte 117
    std::array<std::uint8_t, 192> params{};
};

/** "B:017" for the library, "F2 B:017" for factory set 2. */
juce::String placeText(const Program& p);

/** The programs of a collection and what the search needs of them. */
class SearchIndex
{
public:
    void add(const Program& p);
    /** Banks A–D of the library, then (withFactory) the three factory sets: 2,048 programs. */
    static SearchIndex build(const std::array<const Bank_Program*, 4>& banks, bool withFactory);

    size_t size() const { return programs.size(); }
    const Program& at(size_t i) const { return programs[i]; }

    /** The programs whose name holds text anywhere, in any case (every program for an empty text), of
        the given category (any for -1), in collection order. */
    std::vector<int> search(const juce::String& text, int category = -1) const;

private:
    std::vector<Program> programs;
    std::vector<std::string> lowerNames; // ASCII-folded names for the search
};

/** True for 192 parameter bytes of the initial program, under whatever name. */
bool isInitialSound(const std::uint8_t* params192);
/** True for a free slot: a 208-byte record of the initial program under the initial name, as slots are
    initialised and cleared (and packed banks filled). The initial sound under a name of the user's own
    is a program. */
bool isFree(const std::uint8_t* record208);
/** The number of parameters in which a and b differ, counting no further than limit + 1. */
int distance(const std::uint8_t* a, const std::uint8_t* b, int limit = 192);

/** A group of programs that sound the same (distance 0) or nearly so. */
struct DuplicateGroup
{
    std::vector<int> members; // indices into the programs given, ascending
    int maxDistance = 0;      // the largest distance of a member from the first (0: identical sounds)
};

/** Groups of the programs given (192 parameter bytes each): identical sounds, and with within > 0
    sounds at most within parameters apart. Every member of a group is within that of every other, so
    whichever member is kept, none cleared is further from it: the earliest sound not yet grouped
    takes each later one that is near all it holds so far. The initial sound is never a member. Groups
    in the order of their first member. */
std::vector<DuplicateGroup> findDuplicates(const std::vector<const std::uint8_t*>& params, int within);

/** The largest distance of a group's members from its member `kept` (an index into params). */
int spreadFrom(const std::vector<const std::uint8_t*>& params, const DuplicateGroup& group, int kept);
} // namespace librarian
} // namespace zentak
