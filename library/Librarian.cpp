/*
 * Indexes the programs of banks A-D, and optionally the factory sets, for a search by name and
 * category, and groups programs by sound. build fills a SearchIndex through add, which stores each
 * name folded to lower case beside its program so that search only scans strings. The
 * initial-sound tests recognise the blank program, distance counts differing parameter bytes, and
 * findDuplicates uses both to form groups whose spread spreadFrom measures.
 */
#include "Librarian.h"

#include "Bank_Program.h"
#include "FactorySets.h"
#include "sounddata/ParamCatalogue.h"
#include "sounddata/SoundRecords.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

namespace zentak::librarian
{
namespace
{
// Only A-Z are folded; other characters, including the UTF-8 bytes of non-ASCII ones, stay as they
// are, so matching beyond ASCII is case-sensitive.
std::string folded(const juce::String& s)
{
    std::string out = s.toStdString();
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return out;
}

Program fromBank(const Bank_Program& bank, int source, int b, int s)
{
    Program p;
    p.source = source;
    p.bank = b;
    p.slot = s;
    const auto* record = bank.slotData(s);
    p.name = records::decodeName(record + records::nameOffset);
    p.category = record[params::categoryIndex];
    std::memcpy(p.params.data(), record, p.params.size());
    return p;
}
} // namespace

juce::String placeText(const Program& p)
{
    // The bank is clamped to A-D and the slot is shown counted from 1: bank 1, slot 16 gives
    // "B:017", and for source 2 "F2 B:017".
    const auto place = juce::String::charToString((juce::juce_wchar)('A' + juce::jlimit(0, 3, p.bank))) +
                       ":" + juce::String(p.slot + 1).paddedLeft('0', 3);
    return p.source == 0 ? place : "F" + juce::String(p.source) + " " + place;
}

void SearchIndex::add(const Program& p)
{
    programs.push_back(p);
    lowerNames.push_back(folded(p.name));
}

SearchIndex SearchIndex::build(const std::array<const Bank_Program*, 4>& banks, bool withFactory)
{
    // The factory sets never change: they are decoded once and copied into every index after that.
    static const SearchIndex factoryPart = []
    {
        SearchIndex f;
        // One scratch bank is reloaded for each set and bank; fromBank copies the name and bytes
        // out, so reusing the bank loses nothing.
        Bank_Program bank("Factory");
        for (int set = 1; set <= factory::numSets; ++set)
            for (int b = 0; b < 4; ++b)
            {
                bank.loadFactory(set, b);
                for (int s = 0; s < Bank_Program::numSlots; ++s)
                    f.add(fromBank(bank, set, b, s));
            }
        return f;
    }();
    SearchIndex index;
    index.programs.reserve(2048);
    index.lowerNames.reserve(2048);
    for (int b = 0; b < 4; ++b)
        if (banks[(size_t)b] != nullptr)
            for (int s = 0; s < Bank_Program::numSlots; ++s)
                index.add(fromBank(*banks[(size_t)b], 0, b, s));
    if (withFactory)
    {
        index.programs.insert(index.programs.end(), factoryPart.programs.begin(), factoryPart.programs.end());
        index.lowerNames.insert(index.lowerNames.end(), factoryPart.lowerNames.begin(),
                                factoryPart.lowerNames.end());
    }
    return index;
}

std::vector<int> SearchIndex::search(const juce::String& text, int category) const
{
    // The text is trimmed and folded like the names. An empty needle matches every name, and any
    // negative category matches every category.
    const auto needle = folded(text.trim());
    std::vector<int> found;
    for (size_t i = 0; i < programs.size(); ++i)
        if ((category < 0 || programs[i].category == category) &&
            (needle.empty() || lowerNames[i].find(needle) != std::string::npos))
            found.push_back((int)i);
    return found;
}

bool isInitialSound(const std::uint8_t* params192)
{
    const auto& initial = params::initialProgram();
    return std::memcmp(params192, initial.data(), initial.size()) == 0;
}

bool isFree(const std::uint8_t* record208)
{
    // The name is compared with trailing spaces trimmed, so a padded 16-byte name still matches
    // the initial name.
    return isInitialSound(record208) &&
           records::decodeName(record208 + records::nameOffset).trimEnd() == params::initialProgramName;
}

int distance(const std::uint8_t* a, const std::uint8_t* b, int limit)
{
    int n = 0;
    // The loop stops once n passes limit, so with limit 3 and ten differences it returns 4, which
    // is enough to tell "too far".
    for (int i = 0; i < params::numProgramParams && n <= limit; ++i)
        n += a[i] != b[i] ? 1 : 0;
    return n;
}

std::vector<DuplicateGroup> findDuplicates(const std::vector<const std::uint8_t*>& params, int within)
{
    // Same sound first: one representative per distinct sound, the initial sound left out.
    std::unordered_map<std::string, int> soundOf;
    std::vector<std::vector<int>> sounds; // members of each distinct sound
    for (size_t i = 0; i < params.size(); ++i)
    {
        if (params[i] == nullptr || isInitialSound(params[i]))
            continue;
        const std::string key(reinterpret_cast<const char*>(params[i]), (size_t)params::numProgramParams);
        // The raw parameter bytes are the key, so each distinct sound gets one entry in sounds,
        // listing every index that holds it.
        const auto [it, added] = soundOf.try_emplace(key, (int)sounds.size());
        if (added)
            sounds.emplace_back();
        sounds[(size_t)it->second].push_back((int)i);
    }

    // Near sounds: each group is seeded by the earliest sound not yet grouped and takes every later one
    // that is within reach of all its sounds so far (never a chain that drifts further from the seed).
    const auto near = [&](size_t x, size_t y) {
        return distance(params[(size_t)sounds[x].front()], params[(size_t)sounds[y].front()], within) <=
               within;
    };
    std::vector<bool> grouped(sounds.size(), false);
    std::vector<DuplicateGroup> groups;
    for (size_t seed = 0; seed < sounds.size(); ++seed)
    {
        if (grouped[seed])
            continue;
        std::vector<size_t> held{seed};
        // With within 0 no other sound joins, so only identical sounds group. A sound is taken
        // only when it is near every sound already held: with within 2, X–Y 2, Y–Z 2 and X–Z 4,
        // seed X takes Y but not Z, and Z then seeds its own group.
        for (size_t y = seed + 1; within > 0 && y < sounds.size(); ++y)
            if (!grouped[y] && std::all_of(held.begin(), held.end(), [&](size_t x) { return near(x, y); }))
                held.push_back(y);
        DuplicateGroup g;
        for (size_t x : held)
        {
            grouped[x] = true;
            g.members.insert(g.members.end(), sounds[x].begin(), sounds[x].end());
        }
        // A seed that found no partner and has a single member is still marked grouped, but it
        // yields no group.
        if (g.members.size() < 2)
            continue;
        std::sort(g.members.begin(), g.members.end());
        g.maxDistance = spreadFrom(params, g, g.members.front());
        groups.push_back(std::move(g));
    }
    return groups; // seeds go in the order of their first member, and so do the groups
}

int spreadFrom(const std::vector<const std::uint8_t*>& params, const DuplicateGroup& group, int kept)
{
    int widest = 0;
    // An invalid kept index gives 0. Invalid members are skipped, and distance runs with its full
    // default limit, so the true count is taken.
    if (kept < 0 || kept >= (int)params.size() || params[(size_t)kept] == nullptr)
        return widest;
    for (int m : group.members)
        if (m >= 0 && m < (int)params.size() && params[(size_t)m] != nullptr)
            widest = std::max(widest, distance(params[(size_t)kept], params[(size_t)m]));
    return widest;
}
} // namespace zentak::librarian
