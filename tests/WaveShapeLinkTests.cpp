// Wave shapes on the link: the request and the data message against bytes made apart from the
// product's packer, a shape's round trip through its message, the lengths of command 0x0A each taking
// their own path, and a user shape asked of the simulator stored into the wave bank and announced,
// while a fixed shape or a damaged message changes nothing; and the wave job sending, reading back and
// receiving user shapes with its progress, CANCEL and a report that names each shape.
#include "SimulatorRig.h"
#include "sounddata/SoundRecords.h"
#include "synthlink/simulator/SimulatorCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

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

namespace
{
/** A shape of its own for each number. */
std::array<std::uint8_t, 256> shapeFor(int n, int salt)
{
    auto shape = rampShape();
    for (size_t i = 0; i < shape.size(); i += 3)
        shape[i] = (std::uint8_t)(shape[i] ^ (n * 7 + salt));
    return shape;
}

struct WaveJobLink : WaveLink
{
    void SetUp() override
    {
        WaveLink::SetUp();
        state().setTransmitGapMs(1);
        for (int n = 96; n < 128; ++n)
        {
            state().waveBank().setUserShape(n, shapeFor(n, 1).data());
            sim().setWaveShape(n, shapeFor(n, 2).data());
        }
    }

    /** Waits (bounded) until the wave job has ended, delivering codes meanwhile. */
    bool jobEnds()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end)
        {
            state().deliverPendingWakes();
            if (!state().isWaveTransferRunning())
            {
                settleLink();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};
} // namespace

TEST_F(WaveJobLink, AllThirtyTwoGoOutVerifiedAndComeBackWithEveryShapeNamed)
{
    state().ports().setCableRate(0); // unpaced: the protocol is under test here, not the cable
    ASSERT_TRUE(state().sendWaveShapes(96, 32, true));
    EXPECT_FALSE(state().sendWaveShapes(96, 1, false)) << "one transfer at a time";
    ASSERT_TRUE(jobEnds());
    auto report = state().lastWaveReport();
    EXPECT_EQ(report.outcome, WaveReport::Outcome::verified);
    EXPECT_EQ(report.done, 32);
    EXPECT_EQ(report.checked, 32);
    EXPECT_EQ(report.status, juce::String("Wave shapes U-1-U-32 sent to the simulator and verified."));
    for (int n = 96; n < 128; ++n)
        EXPECT_EQ(sim().waveShape(n), shapeFor(n, 1)) << n;
    EXPECT_EQ(codes->count(CS_WAVE_PROGRESS + 32), 1);
    EXPECT_EQ(codes->count(CS_WAVE_PROGRESS + 256 + 32), 1);
    EXPECT_EQ(codes->count(CS_WAVE_DONE), 1);
    auto notices = state().takeNotices();
    EXPECT_TRUE(
        notices.contains("Not started: the simulator is still busy with the last transfer or write."));
    EXPECT_TRUE(notices.contains(report.status));

    // Received back after the instrument changed them: every shape stored and announced.
    for (int n = 96; n < 128; ++n)
        sim().setWaveShape(n, shapeFor(n, 3).data());
    ASSERT_TRUE(state().receiveWaveShapes(96, 32));
    ASSERT_TRUE(jobEnds());
    report = state().lastWaveReport();
    EXPECT_EQ(report.outcome, WaveReport::Outcome::received);
    EXPECT_EQ(report.status, juce::String("Wave shapes U-1-U-32 received from the simulator."));
    for (int n = 96; n < 128; ++n)
    {
        EXPECT_EQ(ours(n), shapeFor(n, 3)) << n;
        EXPECT_EQ(codes->count(CS_WAVE_STORED + n), 1) << n;
    }

    // A damaged answer is reported by its shape, which stays as it was; the others arrive.
    for (int n = 100; n < 103; ++n)
        sim().setWaveShape(n, shapeFor(n, 4).data());
    sim().corruptNextAnswer();
    ASSERT_TRUE(state().receiveWaveShapes(100, 3));
    ASSERT_TRUE(jobEnds());
    report = state().lastWaveReport();
    EXPECT_EQ(report.outcome, WaveReport::Outcome::incomplete);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].shape, 100);
    EXPECT_EQ(report.status,
              juce::String("Received 2 of 3 wave shapes from the simulator; U-5 damaged answer. "
                           "The shapes not received are unchanged."));
    EXPECT_EQ(ours(100), shapeFor(100, 3));
    EXPECT_EQ(ours(101), shapeFor(101, 4));
    EXPECT_EQ(ours(102), shapeFor(102, 4));
    EXPECT_FALSE(report.succeeded());

    // An instrument still storing the last shape loses what arrives meanwhile: the read-back names
    // exactly the shapes the simulator does not hold. At the cable's pace a shape arrives every 97 ms,
    // so a 300 ms store loses the three after the first; a job thread running late on a loaded machine
    // changes which ones, never the truth of the report. A read-back request that finds the memory
    // still busy is asked again.
    state().ports().setCableRate(3125);
    for (int n = 110; n < 114; ++n)
        state().waveBank().setUserShape(n, shapeFor(n, 5).data());
    sim().setStoreTimeMs(300);
    ASSERT_TRUE(state().sendWaveShapes(110, 4, true));
    ASSERT_TRUE(jobEnds());
    sim().setStoreTimeMs(0);
    report = state().lastWaveReport();
    juce::StringArray lost;
    for (int n = 110; n < 114; ++n)
        if (sim().waveShape(n) != ours(n))
            lost.add("U-" + juce::String(n - 95) + " differs");
    ASSERT_FALSE(lost.isEmpty()) << "a 300 ms store loses the shape 97 ms behind the first";
    EXPECT_EQ(report.outcome, WaveReport::Outcome::incomplete) << report.status;
    EXPECT_EQ(report.problems.size(), (size_t)lost.size()) << report.status;
    EXPECT_EQ(report.status, "Wave shapes U-15-U-18 sent, but " + juce::String(lost.size()) +
                                 " differ on the simulator (" + lost.joinIntoString("; ") + ").");

    EXPECT_FALSE(state().sendWaveShapes(95, 2, false)) << "only user shapes";
    EXPECT_FALSE(state().receiveWaveShapes(127, 2));
}

TEST_F(WaveJobLink, CancelStopsAfterTheShapeInHandAndTheReportSaysWhatWasSent)
{
    state().setTransmitGapMs(20);
    ASSERT_TRUE(state().sendWaveShapes(96, 32, false));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (state().lastWaveReport().done < 4 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    state().cancelWaveTransfer();
    EXPECT_FALSE(state().isWaveTransferRunning()) << "the job has stopped when CANCEL returns";
    settleLink();
    const auto report = state().lastWaveReport();
    EXPECT_EQ(report.outcome, WaveReport::Outcome::cancelled);
    const int done = report.done;
    ASSERT_GE(done, 4);
    ASSERT_LT(done, 32);
    for (int n = 96; n < 128; ++n)
        EXPECT_EQ(sim().waveShape(n), shapeFor(n, n < 96 + done ? 1 : 2)) << n;
    EXPECT_EQ(report.status, "Wave send cancelled after " + juce::String(done) +
                                 " of 32 wave shapes: U-1-U-" + juce::String(done) + " sent, U-" +
                                 juce::String(done + 1) + "-U-32 untouched.");
}

TEST_F(WaveJobLink, AnAnswerArrivingAfterCancelIsDroppedAndTheShapeStaysAsItWas)
{
    // The instrument answers 300 ms late: CANCEL comes while the first answer is on its way.
    sim().setAnswerDelayMs(300);
    const auto before = ours(100);
    ASSERT_NE(before, sim().waveShape(100));
    const auto asked = sim().receivedCount();
    ASSERT_TRUE(state().receiveWaveShapes(100, 4));
    for (int i = 0; i < 2000 && sim().receivedCount() == asked; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(sim().receivedCount(), asked) << "the first request went out";
    state().cancelWaveTransfer();
    const auto report = state().lastWaveReport();
    EXPECT_EQ(report.outcome, WaveReport::Outcome::cancelled);
    EXPECT_EQ(report.done, 0);

    // The answer arrives after the job ended: dropped, as the report promised.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    settleLink();
    EXPECT_EQ(ours(100), before) << "a shape changed after the report said none had";
    EXPECT_EQ(codes->count(CS_WAVE_STORED + 100), 0);

    // The instrument's own shapes, asked for by nobody, are still stored.
    sim().setAnswerDelayMs(0);
    sim().sendWaveShape(100);
    settleLink();
    EXPECT_EQ(ours(100), sim().waveShape(100));
}
