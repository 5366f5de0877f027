// Wave shapes on the link: the request and the data message against bytes made apart from the
// product's packer, a shape's round trip through its message, the lengths of command 0x0A each taking
// their own path, and a user shape asked of the simulator stored into the wave bank and announced,
// while a fixed shape or a damaged message changes nothing.
#include "SimulatorRig.h"
#include "sounddata/SoundRecords.h"
#include "synthlink/simulator/SimulatorCodec.h"

#include <gtest/gtest.h>

#include <array>

using namespace zentak;
using namespace zentak::test;

namespace
{
/** The 7-bit packing, written bit by bit: each group is a byte whose bit k is bit 7 of the group's
    k-th input byte, then those input bytes with bit 7 cleared. */
std::vector<std::uint8_t> referencePack(const std::uint8_t* in, size_t n)
{
    std::vector<std::uint8_t> out;
    for (size_t start = 0; start < n; start += 7)
    {
        const size_t count = std::min<size_t>(7, n - start);
        std::uint8_t high = 0;
        for (size_t k = 0; k < count; ++k)
            if (in[start + k] >= 0x80)
                high = (std::uint8_t)(high + (1 << k));
        out.push_back(high);
        for (size_t k = 0; k < count; ++k)
            out.push_back((std::uint8_t)(in[start + k] % 0x80));
    }
    return out;
}

std::array<std::uint8_t, 256> rampShape()
{
    std::array<std::uint8_t, 256> shape{};
    for (int k = 0; k < 128; ++k)
    {
        const auto v = (std::int16_t)(k * 255 - 16000);
        shape[(size_t)(2 * k)] = (std::uint8_t)(v & 0xff);
        shape[(size_t)(2 * k + 1)] = (std::uint8_t)((v >> 8) & 0xff);
    }
    return shape;
}
} // namespace

TEST(WaveMessages, TheDataMessageHasItsGoldenBytesAndAShapeComesBackExact)
{
    // The first group by hand: 80 01 7F FF 00 81 02 has its high bits in bytes 0, 3 and 5.
    auto shape = rampShape();
    const std::uint8_t firstSeven[] = {0x80, 0x01, 0x7f, 0xff, 0x00, 0x81, 0x02};
    std::copy(std::begin(firstSeven), std::end(firstSeven), shape.begin());
    const auto message = records::packWaveMessage(100, shape.data());
    ASSERT_EQ(message.getSize(), 300u);
    const auto* m = static_cast<const std::uint8_t*>(message.getData());
    const std::vector<std::uint8_t> head(m, m + 14);
    EXPECT_EQ(head, (std::vector<std::uint8_t>{0xF0, 0x01, 0x20, 0x01, 0x0A, 100, 0x29, 0x00, 0x01, 0x7f,
                                               0x7f, 0x00, 0x01, 0x02}));
    EXPECT_EQ(m[299], 0xF7);
    // The rest against the packing written apart: 36 groups of seven and a last one of four.
    const auto expected = referencePack(shape.data(), shape.size());
    ASSERT_EQ(expected.size(), 293u);
    EXPECT_EQ(std::vector<std::uint8_t>(m + 6, m + 299), expected);

    const auto back = records::unpackPayload(m + 6, 293);
    ASSERT_EQ(back.getSize(), 256u);
    EXPECT_EQ(std::memcmp(back.getData(), shape.data(), 256), 0);
}

namespace
{
struct WaveLink : ::testing::Test, SimulatorRig
{
    std::unique_ptr<CodeRecorder> codes;

    void SetUp() override
    {
        openInstance();
        codes = std::make_unique<CodeRecorder>(state());
        settleLink();
    }
    void TearDown() override { codes.reset(); }

    std::array<std::uint8_t, 256> ours(int n)
    {
        std::array<std::uint8_t, 256> out{};
        state().waveBank().copyShape(n, out.data());
        return out;
    }
};
} // namespace

TEST_F(WaveLink, AUserShapeAskedForIsStoredAndAnnouncedAndTheOtherFormsOfTheCommandKeepTheirPaths)
{
    // The request for a user shape, and its answer stored.
    ASSERT_NE(ours(100), sim().waveShape(100)) << "the test needs shapes that differ";
    state().sendRequest(0x0B, 100, 0);
    settleLink();
    const auto received = sim().received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back(), (std::vector<std::uint8_t>{0xF0, 0x01, 0x20, 0x01, 0x0B, 100, 0xF7}));
    EXPECT_EQ(ours(100), sim().waveShape(100));
    EXPECT_EQ(codes->count(CS_WAVE_STORED + 100), 1);

    // A fixed shape is the instrument's own and stays as it is; so does the edit record.
    const auto fixed = ours(5);
    const auto edit = state().hostBank().getEdit();
    state().sendRequest(0x0B, 5, 0);
    settleLink();
    EXPECT_EQ(ours(5), fixed);
    EXPECT_EQ(codes->count(CS_WAVE_STORED + 5), 0);
    EXPECT_EQ(state().hostBank().getEdit(), edit);

    // A shape sent by the instrument on its own, and the same message a byte short: only the whole
    // one is stored.
    auto shape = sim().waveShape(17);
    shape[0] ^= 0x55;
    sim().setWaveShape(120, shape.data());
    auto damaged = simcodec::waveMessage(120, shape.data());
    damaged.erase(damaged.begin() + 150);
    sim().sendRaw(damaged);
    settleLink();
    EXPECT_NE(ours(120), shape);
    sim().sendWaveShape(120);
    settleLink();
    EXPECT_EQ(ours(120), shape);

    // The second form of the program dumps keeps its lengths: 226 bytes replace the edit record and
    // change no shape.
    const auto shapesBefore = state().waveBank().userShapes();
    sim().setSecondProgramForm(true);
    sim().sendEditBuffer(0x0A);
    settleLink();
    const auto played = sim().editBuffer();
    const auto now = state().hostBank().getEdit();
    EXPECT_EQ(std::memcmp(now.getData(), played.data(), 192), 0);
    EXPECT_EQ(state().waveBank().userShapes(), shapesBefore);
}

TEST_F(WaveLink, AShapeSentToTheSimulatorIsKeptOnlyAmongTheUserShapes)
{
    auto shape = rampShape();
    const auto fixed = sim().waveShape(3);
    for (int n : {3, 99})
    {
        const auto m = records::packWaveMessage(n, shape.data());
        state().ports().sendSysex(m.getData(), m.getSize());
    }
    settleLink();
    EXPECT_EQ(sim().waveShape(99), shape);
    EXPECT_EQ(sim().waveShape(3), fixed);
}
