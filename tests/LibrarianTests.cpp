// The librarian's search over the banks and the factory sets, its groups of duplicate and
// near-duplicate sounds (every member near whichever is kept, the initial sound never among them), and
// what a free slot is.
#include "library/Bank_Program.h"
#include "library/Librarian.h"
#include "sounddata/ParamCatalogue.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zentak;

namespace
{
// Builds a deterministic 192-byte sound with every byte below 90; different seeds give different
// sounds, for example seed 1 gives 31 and 38 for bytes 0 and 1.
std::array<std::uint8_t, 192> soundWith(int seed)
{
    std::array<std::uint8_t, 192> p{};
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = (std::uint8_t)((seed * 31 + (int)i * 7) % 90);
    return p;
}
} // namespace

TEST(Librarian, SearchFindsAnyPartOfTheNameInAnyCaseAndByCategory)
{
    // Four freshly initialised banks; build() is also given true, and the index then holds the
    // factory sets as well, 2048 entries in all.
    std::array<std::unique_ptr<Bank_Program>, 4> banks;
    for (auto& b : banks)
    {
        b = std::make_unique<Bank_Program>("Bank");
        b->initialise();
    }
    banks[1]->setSlotName(16, "Warm PAD Long");
    banks[3]->setSlotName(127, "padded bass");
    auto record = banks[2]->getSlot(5);
    // The category byte is written straight into the record, so the category-filtered search below
    // can find "Night Pad".
    static_cast<std::uint8_t*>(record.getData())[params::categoryIndex] = 7;
    banks[2]->setSlot(5, record);
    banks[2]->setSlotName(5, "Night Pad");

    const auto index =
        librarian::SearchIndex::build({banks[0].get(), banks[1].get(), banks[2].get(), banks[3].get()}, true);
    ASSERT_EQ(index.size(), 2048u);
    // The match ignores case and may fall anywhere in the name: "Warm PAD Long", "Night Pad" and
    // "padded bass" all match.
    const auto found = index.search("pad");
    std::vector<juce::String> places;
    for (int i : found)
        if (index.at((size_t)i).source == 0)
            places.push_back(librarian::placeText(index.at((size_t)i)));
    // Source 0 marks the user banks; place texts are 1-based, so slot 16 of bank B reads "B:017".
    EXPECT_EQ(places, (std::vector<juce::String>{"B:017", "C:006", "D:128"}));
    EXPECT_GT(found.size(), places.size()) << "the factory sets have pads of their own";
    for (int i : found)
        EXPECT_TRUE(index.at((size_t)i).name.containsIgnoreCase("pad")) << index.at((size_t)i).name;

    // Surrounding spaces in the query are ignored, and the second argument keeps only entries of
    // that category.
    const auto ofCategory = index.search("  PAD ", 7);
    ASSERT_FALSE(ofCategory.empty());
    EXPECT_EQ(librarian::placeText(index.at((size_t)ofCategory.front())), "C:006");
    for (int i : ofCategory)
        EXPECT_EQ(index.at((size_t)i).category, 7);
    // An empty query matches every entry.
    EXPECT_EQ(index.search("").size(), 2048u);
    EXPECT_TRUE(index.search("no such sound anywhere").empty());
    // The factory entries follow the 512 user slots bank by bank, so entry 512 + 128 + 9 is slot 9
    // of the second bank of the first set, shown as "F1 B:010".
    EXPECT_EQ(librarian::placeText(index.at(512 + 128 + 9)), "F1 B:010");
}

TEST(Librarian, DuplicatesGroupOnlySoundsWithinReachOfWhicheverIsKept)
{
    const auto& initial = params::initialProgram();
    // A distance counts the bytes that differ: b1 differs from b in byte 10 and b2 in bytes 10 and
    // 50, while d1 and d2 each differ from d in a different byte.
    const auto a = soundWith(1), b = soundWith(2);
    auto b1 = b, b2 = b;
    b1[10] ^= 1;
    b2[10] ^= 1;
    b2[50] ^= 3; // one from b1, two from b
    const auto c = soundWith(3), d = soundWith(4);
    auto d1 = d, d2 = d;
    d1[10] ^= 1;
    d2[60] ^= 1; // both one from d, two from each other
    // 0 free, 1 a, 2 free, 3 b, 4 a, 5 b2, 6 c, 7 free, 8 b1, 9 d, 10 d1, 11 d2
    const std::vector<const std::uint8_t*> programs = {
        initial.data(), a.data(),       initial.data(), b.data(), a.data(),  b2.data(),
        c.data(),       initial.data(), b1.data(),      d.data(), d1.data(), d2.data()};
    EXPECT_TRUE(librarian::isInitialSound(initial.data()));
    EXPECT_FALSE(librarian::isInitialSound(a.data()));
    EXPECT_EQ(librarian::distance(b.data(), b2.data()), 2);
    // With a limit of 3, counting stops once the limit is passed, so the result is 4 rather than
    // the full count.
    EXPECT_EQ(librarian::distance(a.data(), c.data(), 3), 4) << "counting stops past the limit";

    struct Case
    {
        int within;
        std::vector<std::vector<int>> members;
        // The largest distance from the group's first member, which is kept unless another member
        // is chosen.
        std::vector<int> widest; // from the first member
    };
    // Slots 0, 2 and 7 hold the initial sound and never join a group; with a limit of 0 only the
    // exact pair of a at slots 1 and 4 is found.
    const Case cases[] = {
        {0, {{1, 4}}, {0}},
        {1, {{1, 4}, {3, 8}, {9, 10}}, {0, 1, 1}}, // b2 is one from b1 but two from b; d2 two from d1
        {2, {{1, 4}, {3, 5, 8}, {9, 10, 11}}, {0, 2, 1}},
    };
    for (const auto& t : cases)
    {
        // Groups come in the order of their first member's slot.
        const auto groups = librarian::findDuplicates(programs, t.within);
        ASSERT_EQ(groups.size(), t.members.size()) << "within " << t.within;
        for (size_t g = 0; g < groups.size(); ++g)
        {
            EXPECT_EQ(groups[g].members, t.members[g]) << "within " << t.within;
            EXPECT_EQ(groups[g].maxDistance, t.widest[g]) << "within " << t.within;
            // The check uses every member as the kept one, so each pair within a group must be
            // within the limit, not only pairs that include the first member.
            for (int kept : groups[g].members)
                for (int m : groups[g].members)
                    EXPECT_LE(librarian::distance(programs[(size_t)kept], programs[(size_t)m]), t.within)
                        << "within " << t.within << ": " << m << " is too far from " << kept;
        }
    }
    const auto wide = librarian::findDuplicates(programs, 2);
    // spreadFrom measures the largest distance from the given member: from b1 (slot 8), b is one
    // away and b2 one away, so the result is 1.
    EXPECT_EQ(librarian::spreadFrom(programs, wide[1], 8), 1) << "b1 is one from b and from b2";
    EXPECT_EQ(librarian::spreadFrom(programs, wide[2], 10), 2) << "d1 is two from d2";
    // Identical free slots are not reported as a duplicate group.
    EXPECT_TRUE(librarian::findDuplicates({initial.data(), initial.data(), initial.data()}, 0).empty())
        << "free slots are no duplicate group";
}

TEST(Librarian, AFreeSlotIsTheInitialSoundUnderTheInitialName)
{
    Bank_Program bank("Bank");
    bank.initialise();
    // An initialised bank's slots hold the initial sound under the initial name, so they count as
    // free.
    EXPECT_TRUE(librarian::isFree(bank.slotData(0))) << "an initialised slot";

    struct Case
    {
        const char* name; // 16 bytes
        bool initialSound, free;
    };
    const Case cases[] = {
        {"Untitled        ", true, true},  {"Untitled\0\0\0\0\0\0\0\0", true, true},
        {"My Init         ", true, false}, // the user's own program on the initial sound
        {"                ", true, false}, {"Untitled        ", false, false},
    };
    for (const auto& c : cases)
    {
        // A record is 208 bytes: 192 of sound, then a 16-byte name at offset 192 that may be
        // padded with spaces or zeros.
        std::array<std::uint8_t, 208> record{};
        bank.copySlot(0, record.data());
        std::memcpy(record.data() + 192, c.name, 16);
        // Flipping one sound byte makes the sound no longer the initial one, so even the initial
        // name does not make the slot free.
        if (!c.initialSound)
            record[16] ^= 1;
        EXPECT_EQ(librarian::isFree(record.data()), c.free) << c.name << " " << c.initialSound;
    }
}
