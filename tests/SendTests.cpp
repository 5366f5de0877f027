// Sending to the instrument: the outgoing path's pacing and coalescing, the edit-buffer send, a program
// written into a slot, bank transmits with their read-back, cancel and a closed output, the recall of a
// restored project's sound, and long SysEx. Everything goes through the ports and the device interface
// to the instrument simulator, which decodes what it receives with its own codec.
#include "TestSupport.h"
#include "plugin/StateChunks.h"
#include "sounddata/SoundRecords.h"
#include "synthlink/SendPacing.h"
#include "synthlink/SystemMidiDevices.h"
#include "synthlink/simulator/EvolverSimulator.h"
#include "ui/main/MainComp.h"
#include "ui/main/MenuSeam.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

using namespace zentak;
using namespace zentak::test;

namespace
{
// Builds a message by copying each listed value into bytes in order and counting it in size;
// output defaults to 1, the output port the fixture selects.
OutgoingMessage shortMessage(std::initializer_list<int> list, std::uint32_t output = 1)
{
    OutgoingMessage m;
    for (int b : list)
        m.bytes[m.size++] = (std::uint8_t)b;
    m.output = output;
    return m;
}

OutgoingMessage paramChange(int param, int value, std::uint32_t output = 1)
{
    // A nine-byte SysEx whose byte 4 is 0x01 and byte 5 the parameter, with the value split into
    // nibbles, low first: 37 goes out as 5, 2. contents() reads this same layout back.
    return shortMessage({0xF0, 0x01, 0x20, 0x01, 0x01, param, value & 15, value >> 4, 0xF7}, output);
}

/** The buffer's contents as text: "p20=5" for a parameter change, "x" + status for anything else. */
std::string contents(SendBuffer& buffer)
{
    // Drains the buffer, so each buffer can be read only once; entries come out in the order the
    // buffer keeps them.
    std::string out;
    while (!buffer.isEmpty())
    {
        const auto m = buffer.popFront();
        if (!out.empty())
            out += ' ';
        // A parameter change is recognised by its length and its byte 4 alone, and its value is
        // rebuilt from the two nibbles (5 + 16 * 2 = 37). A two-byte program change or a
        // three-byte note is printed by its status byte, so 0xC0 reads "x192". The output is not
        // printed, so merged and unmerged changes for two outputs differ only in how many entries
        // appear.
        if (m.size == 9 && m.bytes[4] == 0x01)
        {
            out += 'p';
            out += std::to_string(m.bytes[5]);
            out += '=';
            out += std::to_string(m.bytes[6] + 16 * m.bytes[7]);
        }
        else
        {
            out += 'x';
            out += std::to_string(m.bytes[0]);
        }
    }
    return out;
}
} // namespace

TEST(SendPacing, WaitingChangesOfOneParameterKeepTheLastValueAndTheirPlace)
{
    struct Case
    {
        const char* name;
        std::vector<OutgoingMessage> in;
        std::string expected;
    };
    // Each case gives the input order and the expected drain. In the first, the later values 3 and
    // 4 of parameter 20 replace value 1 in its own place ahead of parameter 30. In the others, a
    // program change or note splits the changes on either side, and only the changes after the
    // note (2 and 3) merge.
    const std::vector<Case> cases = {
        {"last value wins, order of parameters kept",
         {paramChange(20, 1), paramChange(30, 2), paramChange(20, 3), paramChange(20, 4)},
         "p20=4 p30=2"},
        {"a program change keeps the changes before it on its own side",
         {paramChange(20, 1), shortMessage({0xC0, 5}), paramChange(20, 9)},
         "p20=1 x192 p20=9"},
        {"a note is never passed either",
         {paramChange(20, 1), shortMessage({0x90, 60, 100}), paramChange(20, 2), paramChange(20, 3)},
         "p20=1 x144 p20=3"},
        {"changes for another output are not merged",
         {paramChange(20, 1, 1), paramChange(20, 2, 2)},
         "p20=1 p20=2"},
        {"wheels keep every event",
         {shortMessage({0xE0, 0, 64}), shortMessage({0xE0, 0, 65}), shortMessage({0xB0, 1, 3}),
          shortMessage({0xB0, 1, 4})},
         "x224 x224 x176 x176"},
    };
    for (const auto& c : cases)
    {
        // A new buffer for each case, so no merge can reach across cases.
        SendBuffer buffer;
        for (const auto& m : c.in)
            buffer.add(m);
        EXPECT_EQ(contents(buffer), c.expected) << c.name;
    }
}

TEST(SendPacing, ThePacerKeepsTheCableRateWithASmallLead)
{
    CablePacer pacer;
    // 1000 / 3125 = 0.32 ms per byte, the figure every expectation below is built from.
    pacer.setRate(3125); // 0.32 ms per byte
    EXPECT_EQ(pacer.waitMs(0.0), 0.0);
    pacer.sent(0.0, 228); // 72.96 ms on the cable
    // A 228-byte dump keeps the cable busy until 72.96 ms, and the pacer lets the next send start
    // 8 bytes (2.56 ms) early: 72.96 - 2.56 = 70.40 ms to wait at time 0.
    EXPECT_NEAR(pacer.waitMs(0.0), 72.96 - 8 * 0.32, 1e-9);
    // At 70.0 ms only 70.40 - 70.0 = 0.40 ms remain.
    EXPECT_NEAR(pacer.waitMs(70.0), 0.40, 1e-9);
    EXPECT_EQ(pacer.waitMs(71.0), 0.0) << "within the lead of 8 bytes";
    pacer.sent(71.0, 9); // queued behind the dump's last bytes, not on top of them
    // The 9 bytes start when the cable frees at 72.96, not at 71.0, so it is idle again at 72.96 +
    // 2.88 = 75.84 ms.
    EXPECT_NEAR(pacer.idleAt(), 72.96 + 9 * 0.32, 1e-9);
    // Backlog is the time still queued turned back into bytes: (75.84 - 71.0) / 0.32 = 15.125.
    EXPECT_NEAR(pacer.backlogBytes(71.0), (72.96 + 2.88 - 71.0) / 0.32, 1e-9);
    pacer.sent(500.0, 9); // an idle cable starts afresh
    // The cable went idle at 75.84, long before 500, so the 9 bytes are timed from 500: 500 +
    // 2.88.
    EXPECT_NEAR(pacer.idleAt(), 502.88, 1e-9);

    // A pacer never given a rate asks for no wait, however much it has been told was sent.
    CablePacer unpaced;
    unpaced.sent(0.0, 100000);
    EXPECT_EQ(unpaced.waitMs(0.0), 0.0);
}

namespace
{
/** The controller state with the simulator on both ports. The cable rate and the simulator's wire
    speed are each test's choice (unpaced and instant unless a test needs the real cable). */
struct SendLink : ::testing::Test
{
    // Each test gets its own folder, so the settings and library that MidiCntrState keeps there
    // start fresh.
    TempFolder temp;
    std::shared_ptr<SystemMidiDevices> devices = std::make_shared<SystemMidiDevices>(false);
    // Held by pointer so that open() can rebuild the state with another cable rate partway through
    // a test.
    std::unique_ptr<MidiCntrState> state;
    std::unique_ptr<CodeRecorder> rec;

    void SetUp() override { open(0); }

    void open(int cableRate)
    {
        // rec is built from *state, so it is released before the state and rebuilt after it.
        rec.reset();
        state.reset();
        MidiCntrStateOptions options{temp.folder, {}, devices, false};
        options.cableBytesPerSecond = cableRate;
        state = std::make_unique<MidiCntrState>(options);
        // Port 1 on both sides is the simulator; port 0 closes the port, which several tests use
        // to cut the link.
        state->selectInputPort(1);
        state->selectOutputPort(1);
        // A 1 ms gap between programs keeps bank transmits short; tests about store time or
        // cancelling set their own gap.
        state->setTransmitGapMs(1);
        rec = std::make_unique<CodeRecorder>(*state);
    }

    EvolverSimulator& sim() { return devices->simulator(); }

    /** Waits (bounded, generously) until done() holds, handling codes meanwhile. */
    bool waitUntil(const std::function<bool()>& done, int limitMs = 60000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (std::chrono::steady_clock::now() < end)
        {
            state->deliverPendingWakes();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }

    bool waitForSendToEnd()
    {
        // Sending has ended only once the job reports it; the codes it posted on the way out are
        // delivered by the next line.
        const bool ended = waitUntil([this] { return !state->isSending(); });
        state->deliverPendingWakes(); // the codes posted as the send ended
        return ended;
    }

    void settle()
    {
        // Alternates draining the ports and idling the simulator three times, so anything one side
        // starts after the other went quiet is drained too, before codes are delivered.
        for (int i = 0; i < 3; ++i)
        {
            state->ports().waitUntilSent();
            sim().waitUntilIdle();
        }
        state->deliverPendingWakes();
    }

    // Matches codes by kind, so per-slot codes such as progress or mismatch for different slots
    // all count together; rec->count matches one exact code.
    int countKind(int kind) const
    {
        int n = 0;
        for (int c : rec->codes)
            n += codes::kind(c) == kind ? 1 : 0;
        return n;
    }

    // Keeps only SysEx at least five bytes long whose byte 4, the same position as paramChange's
    // 0x01, equals command, in the order the simulator received them.
    std::vector<std::vector<std::uint8_t>> receivedWith(int command)
    {
        std::vector<std::vector<std::uint8_t>> out;
        for (auto& m : sim().received())
            if (m.size() > 4 && m[0] == 0xF0 && m[4] == command)
                out.push_back(m);
        return out;
    }

    /** A bank of our own that differs from the simulator's in every slot. */
    void fillBank(int bank)
    {
        for (int s = 0; s < 128; ++s)
        {
            std::uint8_t record[208];
            for (int i = 0; i < 192; ++i)
                record[i] = (std::uint8_t)((i * 7 + s * 3 + bank) % 100);
            // 200 + s % 50 is at least 200, so a byte above 127 must survive the trip to the
            // instrument and back.
            record[191] = (std::uint8_t)(200 + s % 50); // a byte with its high bit set
            records::encodeName("Ours " + juce::String(bank) + "-" + juce::String(s), record + 192);
            state->programBank(bank)->setSlot(s, record, sizeof(record));
        }
    }

    bool simHoldsLocalSlot(int bank, int slot)
    {
        // Compares all 208 bytes, sound and name, so a slot whose sound arrived but whose name did
        // not does not count as held.
        const auto theirs = sim().program(bank, slot);
        std::uint8_t ours[208];
        state->programBank(bank)->copySlot(slot, ours);
        return std::memcmp(theirs.data(), ours, 208) == 0;
    }

    int slotsHeld(int bank)
    {
        int n = 0;
        for (int s = 0; s < 128; ++s)
            n += simHoldsLocalSlot(bank, s) ? 1 : 0;
        return n;
    }
};
} // namespace

TEST_F(SendLink, CurrentPresetGoesToTheEditBufferWhole)
{
    for (int i = 0; i < 192; ++i)
        state->hostBank().setEditByte(i, (std::uint8_t)((i * 11) % 128 + (i == 100 ? 128 : 0)));
    ASSERT_TRUE(state->sendEditRecord());
    settle();
    const auto dumps = receivedWith(0x03);
    ASSERT_EQ(dumps.size(), 1u);
    // The edit buffer dump is 226 bytes, two shorter than the 228-byte program dump of a bank
    // transmit.
    EXPECT_EQ(dumps[0].size(), 226u);
    const auto edit = sim().editBuffer();
    for (int i = 0; i < 192; ++i)
        ASSERT_EQ(edit[(size_t)i], state->editByte(i)) << i;

    state->selectOutputPort(0);
    EXPECT_FALSE(state->sendEditRecord()) << "no output: reported, not pretended";
}

TEST_F(SendLink, TheSendMenuSendsTheCurrentPresetAndTheHostProgram)
{
    MainComp window(state.get());
    int choice = 0;
    // Replaces the popup with a callback that answers at once with choice, so runCommand runs
    // through the menu on this thread.
    menus::ScopedShower shower([&choice](juce::PopupMenu&&, juce::Component*, menus::Result result)
                               { result(choice); });
    const auto simHoldsEdit = [this]
    {
        settle();
        const auto edit = sim().editBuffer();
        for (int i = 0; i < 192; ++i)
            if (edit[(size_t)i] != state->editByte(i))
                return false;
        return true;
    };

    for (int i = 0; i < 192; ++i)
        state->hostBank().setEditByte(i, (std::uint8_t)((i * 13) % 128));
    choice = 1; // "Current Preset: ..."
    window.runCommand(701);
    EXPECT_TRUE(simHoldsEdit());

    std::uint8_t record[208];
    for (int i = 0; i < 208; ++i)
        record[i] = (std::uint8_t)((i * 7) % 90 + 1);
    // Slot 5 is made the current host program; choosing item 2 must load it into the edit record
    // before sending, which editByte(40) matching record[40] shows.
    state->hostBank().setSlot(5, record, sizeof(record));
    state->currentHostProgram.store(5);
    choice = 2; // "FX Bank Preset: ..."
    window.runCommand(701);
    EXPECT_EQ(state->editByte(40), record[40]);
    EXPECT_TRUE(simHoldsEdit());
    // One edit dump for each menu choice, none from anything else.
    EXPECT_EQ(receivedWith(0x03).size(), 2u);
}

TEST_F(SendLink, WriteToC17StoresTheSameBytesInTheInstrumentAndTheLibrary)
{
    for (int i = 0; i < 192; ++i)
        state->hostBank().setEditByte(i, (std::uint8_t)((i * 5) % 127));
    // Bank 2, slot 16 is C:17 in the notice: banks count from A, slots from 1. The name is padded
    // with spaces to 16 characters.
    ASSERT_TRUE(state->writeProgram(2, 16, "Brass Wall"));
    EXPECT_EQ(state->currentBank.load(), 2);
    EXPECT_EQ(state->currentProgram.load(), 16);
    EXPECT_EQ(state->programBank(2)->slotName(16), juce::String("Brass Wall      "));
    EXPECT_EQ(state->hostBank().editName(), juce::String("Brass Wall      "));
    // The write runs as a send job with a read-back, so the test waits for it to end before
    // looking at the simulator.
    ASSERT_TRUE(waitForSendToEnd());
    settle();

    EXPECT_TRUE(simHoldsLocalSlot(2, 16));
    EXPECT_EQ(sim().programName(2, 16), juce::String("Brass Wall      "));
    const auto report = state->lastSendReport();
    EXPECT_EQ(report.kind, MidiCntrState::writeKind);
    EXPECT_EQ(report.outcome, SendReport::Outcome::verified) << report.status;
    EXPECT_EQ(report.slotsVerified, 1);
    EXPECT_EQ(state->takeNotices(), juce::StringArray("Written to C:17 on the simulator and verified."));
    EXPECT_EQ(rec->count(CS_PROGRAM_STORED), 1);
    EXPECT_EQ(rec->count(CS_NAMES_STORED), 1);
    EXPECT_EQ(rec->count(CS_TRANSFER_DONE), 0) << "a write is no transfer";
    // The write asks for its slot back once, to verify it.
    EXPECT_EQ(receivedWith(0x05).size(), 1u) << "read back";
    EXPECT_EQ(receivedWith(0x10).size(), 1u);
}

TEST_F(SendLink, WriteRefusesBadSlotsAndSaysWhenTheInstrumentWasNotWritten)
{
    // Bank 4, slot 128 and bank -1 fall outside the four banks of 128 slots; each is refused
    // before anything is stored or noticed.
    EXPECT_FALSE(state->writeProgram(4, 0, "x"));
    EXPECT_FALSE(state->writeProgram(0, 128, "x"));
    EXPECT_FALSE(state->writeProgram(-1, 3, "x"));
    EXPECT_TRUE(state->takeNotices().isEmpty());

    // A name longer than 16 keeps its first 16; a character a name message cannot carry is a space.
    state->selectOutputPort(0);
    ASSERT_TRUE(state->writeProgram(1, 3, juce::String::fromUTF8("Caf\xc3\xa9 au lait with milk")));
    ASSERT_TRUE(waitForSendToEnd());
    // "Caf" keeps three characters, é becomes one space, and " au lait wit" fills the remaining
    // twelve.
    EXPECT_EQ(state->programBank(1)->slotName(3), juce::String("Caf  au lait wit"));
    EXPECT_EQ(state->lastSendReport().outcome, SendReport::Outcome::noOutput);
    EXPECT_EQ(state->takeNotices(),
              juce::StringArray("Stored in B:4 in the library only: no MIDI output is open."));

    // One send at a time: a second write or a transmit while a write runs is refused, and said so.
    state->selectOutputPort(1);
    // A 300 ms gap keeps the first write running long enough for the next two requests to meet it.
    state->setTransmitGapMs(300);
    ASSERT_TRUE(state->writeProgram(0, 0, "Busy"));
    EXPECT_FALSE(state->writeProgram(0, 1, "Second"));
    EXPECT_NE(state->programBank(0)->slotName(1).trimEnd(), juce::String("Second"))
        << "refused: nothing changed";
    state->startTransfer(100, 0);
    // The transmit's refusal posts its codes as wakes; delivering them lets the recorder see the
    // closing transfer code.
    state->deliverPendingWakes();
    EXPECT_FALSE(state->transferActive.load());
    EXPECT_EQ(rec->count(CS_TRANSFER_DONE), 1) << "a progress box opened for it closes";
    ASSERT_TRUE(waitForSendToEnd());
    EXPECT_EQ(state->takeNotices(),
              juce::StringArray({"Not started: the simulator is still busy with the last transfer or write.",
                                 "Written to A:1 on the simulator and verified."}));
}

TEST_F(SendLink, TransmitBankWithVerifyFillsTheInstrumentAndLeavesTheLibraryAlone)
{
    fillBank(1);
    // A snapshot of the library's data taken before the transmit, compared afterwards to show it
    // was only read.
    const auto before = state->buildDataImage();
    state->startTransfer(100, 1);
    EXPECT_TRUE(state->transferActive.load());
    ASSERT_TRUE(waitForSendToEnd());
    settle();

    EXPECT_EQ(slotsHeld(1), 128);
    EXPECT_EQ(state->buildDataImage(), before) << "the library's banks are only read";
    EXPECT_EQ(countKind(CS_TRANSFER_PROGRESS), 256) << "128 sent, then 128 read back";
    EXPECT_EQ(rec->count(CS_TRANSFER_VERIFYING), 1);
    EXPECT_EQ(rec->count(CS_TRANSFER_DONE), 1);
    EXPECT_EQ(countKind(CS_TRANSFER_MISMATCH), 0);
    EXPECT_FALSE(state->transferActive.load());
    const auto report = state->lastSendReport();
    EXPECT_EQ(report.outcome, SendReport::Outcome::verified) << report.status;
    EXPECT_EQ(report.slotsSent, 128);
    EXPECT_EQ(report.slotsVerified, 128);
    EXPECT_EQ(state->takeNotices(),
              juce::StringArray("Bank B sent to the simulator and verified: 128 programs."));

    // Each slot went out as its dump naming the slot, then its name, in slot order.
    const auto dumps = receivedWith(0x02), names = receivedWith(0x11);
    ASSERT_EQ(dumps.size(), 128u);
    ASSERT_EQ(names.size(), 128u);
    for (int s = 0; s < 128; ++s)
    {
        EXPECT_EQ(dumps[(size_t)s].size(), 228u);
        // Byte 6 of each program dump and of each name message holds the slot, so slot order is
        // checked message by message.
        EXPECT_EQ(dumps[(size_t)s][6], s);
        EXPECT_EQ(names[(size_t)s][6], s);
    }
}

TEST_F(SendLink, VerifyReportsEachSlotTheInstrumentDoesNotHold)
{
    fillBank(0);
    // Bank 0, slot 40 is A:41, the one slot the report and the notice must name.
    sim().corruptAnswerFor(0, 40); // the read-back of A:41 arrives damaged
    state->startTransfer(100, 0);
    ASSERT_TRUE(waitForSendToEnd());
    auto report = state->lastSendReport();
    EXPECT_EQ(report.outcome, SendReport::Outcome::mismatched);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].slot, 40);
    EXPECT_EQ(report.problems[0].what, juce::String("damaged answer"));
    EXPECT_EQ(rec->count(codes::transferMismatch(0, 40)), 1);
    EXPECT_EQ(state->takeNotices(), juce::StringArray("Bank A sent, but 1 programs differ on the simulator "
                                                      "(A:41 damaged answer)."));
    EXPECT_EQ(rec->count(CS_TRANSFER_DONE), 1);

    // An instrument that is still storing when the next program arrives loses it: a gap shorter than
    // its store time is caught by the read-back, never reported as success; a long enough gap is not.
    struct Case
    {
        int gapMs;
        bool expectVerified;
    };
    for (const auto c : {Case{1, false}, Case{15, true}})
    {
        fillBank(3);
        // Both runs fill bank 3 with the same bytes, so new names are needed: without them, a slot
        // left from the first run would pass the second run's check.
        for (int s = 0; s < 128; ++s)
            state->programBank(3)->setSlotName(s, "Gap " + juce::String(c.gapMs) + " " + juce::String(s));
        // The simulator takes 10 ms to store a program. A 1 ms gap lets the next program arrive
        // while it is still storing; 15 ms does not.
        sim().setStoreTimeMs(10);
        state->setTransmitGapMs(c.gapMs);
        state->startTransfer(100, 3);
        ASSERT_TRUE(waitForSendToEnd());
        report = state->lastSendReport();
        EXPECT_EQ(report.outcome == SendReport::Outcome::verified, c.expectVerified) << report.status;
        EXPECT_EQ(report.problems.empty(), c.expectVerified) << c.gapMs;
        // Counts the slots that really differ in the simulator, so every such slot must appear in
        // the report, no more and no fewer.
        EXPECT_EQ((int)report.problems.size(), 128 - slotsHeld(3)) << "every slot that differs is named";
        EXPECT_FALSE(report.succeeded() && !c.expectVerified);
        // Store time back to zero so the next case, and later tests, are not slowed or broken by
        // it.
        sim().setStoreTimeMs(0);
    }
}

/** Slot i of a transmit of all banks as the reports write it: "A:1" ... "D:128". */
juce::String slotAt(int i)
{
    // i / 128 picks the bank letter and i % 128 + 1 the slot: 130 gives 'B' and 3, "B:3".
    return juce::String::charToString((juce::juce_wchar)('A' + i / 128)) + ":" + juce::String(i % 128 + 1);
}

TEST_F(SendLink, CancelStopsAfterTheSlotInHandAndEveryReportNamesEachSlot)
{
    fillBank(2);
    state->setTransmitGapMs(5);
    state->startTransfer(100, 2);
    // With a 5 ms gap, waiting for 64 slots leaves cancel to land partway through the bank.
    ASSERT_TRUE(waitUntil([this] { return state->lastSendReport().slotsSent >= 64; }));
    state->endTransfer(); // CANCEL
    EXPECT_FALSE(state->isSending()) << "the job has stopped when CANCEL returns";
    settle();
    const auto report = state->lastSendReport();
    EXPECT_EQ(report.outcome, SendReport::Outcome::cancelled);
    const int sent = report.slotsSent;
    EXPECT_LT(sent, 128);
    // The slot in hand is finished: as many dumps as names, and exactly the slots reported.
    EXPECT_EQ(receivedWith(0x02).size(), (size_t)sent);
    EXPECT_EQ(receivedWith(0x11).size(), (size_t)sent);
    EXPECT_TRUE(report.halfWritten.empty());
    EXPECT_EQ(slotsHeld(2), sent);
    // Slots count from 0, so sent - 1 is the last one written and sent the first one untouched.
    EXPECT_TRUE(simHoldsLocalSlot(2, sent - 1));
    EXPECT_FALSE(simHoldsLocalSlot(2, sent));
    EXPECT_EQ(rec->count(CS_TRANSFER_DONE), 0) << "CANCEL has ended the transfer already";
    EXPECT_EQ(state->takeNotices(),
              juce::StringArray("Transmit cancelled after " + juce::String(sent) +
                                " of 128 programs: C:1-C:" + juce::String(sent) +
                                " written, C:" + juce::String(sent + 1) + "-C:128 untouched."));

    // All banks, and the output closed half-way through bank A: each slot written, half-written
    // (its dump out, its name not) or untouched.
    state->startTransfer(107, 0);
    ASSERT_TRUE(waitUntil([this] { return state->lastSendReport().slotsSent >= 10; }));
    state->selectOutputPort(0);
    ASSERT_TRUE(waitForSendToEnd());
    const auto closed = state->lastSendReport();
    EXPECT_EQ(closed.outcome, SendReport::Outcome::outputClosed);
    EXPECT_EQ(closed.slotsTotal, 512);
    const int whole = closed.slotsSent;
    EXPECT_LT(whole, 512);
    const int half = (int)closed.halfWritten.size();
    // At most the one slot in hand can be half-written, and it is the slot just after the whole
    // ones.
    ASSERT_LE(half, 1);
    if (half == 1)
    {
        EXPECT_EQ(closed.halfWritten[0], whole);
    }
    EXPECT_EQ(rec->count(CS_TRANSFER_DONE), 1);
    EXPECT_FALSE(state->transferActive.load());
    // With whole = 20 and half = 1 the notice reads "A:1-A:20 written, A:21 has the new sound
    // under its old name, A:22-D:128 untouched".
    const auto first = whole == 1 ? juce::String("A:1") : "A:1-" + slotAt(whole - 1);
    EXPECT_EQ(state->takeNotices(),
              juce::StringArray("Transmit stopped: the MIDI output was closed after " + juce::String(whole) +
                                " of 512 programs: " + first + " written, " +
                                (half == 1 ? slotAt(whole) + " has the new sound under its old name, " : "") +
                                slotAt(whole + half) + "-D:128 untouched."));
}

// The output closed exactly between a slot's dump and its name: the gap after each dump is long enough
// that the port changes while the third slot's name is still waiting to go.
TEST_F(SendLink, APortChangeBetweenADumpAndItsNameReportsThatSlotHalfWritten)
{
    fillBank(1);
    // The simulator's own record for B:3, taken before the transmit, so its name bytes can be
    // checked as unchanged afterwards.
    const auto theirName = sim().program(1, 2);
    state->setTransmitGapMs(600);
    state->startTransfer(100, 1);
    ASSERT_TRUE(
        waitUntil([this] { return receivedWith(0x02).size() == 3 && receivedWith(0x11).size() == 2; }));
    state->selectOutputPort(0);
    ASSERT_TRUE(waitForSendToEnd());
    settle();

    const auto report = state->lastSendReport();
    EXPECT_EQ(report.outcome, SendReport::Outcome::outputClosed);
    EXPECT_EQ(report.slotsSent, 2);
    // Half-written slots use the same numbering as slotAt: bank 1, slot 2 is 128 + 2 = 130, "B:3".
    EXPECT_EQ(report.halfWritten, std::vector<int>{128 + 2});
    EXPECT_EQ(receivedWith(0x02).size(), 3u);
    EXPECT_EQ(receivedWith(0x11).size(), 2u) << "nothing is sent once the output has changed";
    std::uint8_t ours[208];
    state->programBank(1)->copySlot(2, ours);
    const auto held = sim().program(1, 2);
    // The first 192 bytes are the sound, and they match ours; the 16 name bytes from 192 still
    // match the simulator's old name.
    EXPECT_EQ(std::memcmp(held.data(), ours, 192), 0) << "the new sound is in B:3";
    EXPECT_EQ(std::memcmp(held.data() + 192, theirName.data() + 192, 16), 0) << "under its old name";
    EXPECT_EQ(
        state->takeNotices(),
        juce::StringArray("Transmit stopped: the MIDI output was closed after 2 of 128 programs: B:1-B:2 "
                          "written, B:3 has the new sound under its old name, B:4-B:128 untouched."));
}

TEST_F(SendLink, WithoutAnswersATransmitIsSentButNotVerified)
{
    fillBank(0);
    // With no input open the read-back cannot start, so the outcome is notVerified, not a failure
    // of the sending.
    state->selectInputPort(0); // the instrument's answers cannot arrive
    state->startTransfer(100, 0);
    ASSERT_TRUE(waitForSendToEnd());
    auto report = state->lastSendReport();
    EXPECT_EQ(report.outcome, SendReport::Outcome::notVerified);
    EXPECT_FALSE(report.succeeded());
    EXPECT_EQ(state->takeNotices(),
              juce::StringArray(
                  "Bank A sent to the simulator, but it could not be read back: no MIDI input is open."));

    // The input open but the instrument silent: three slots without an answer end the read-back.
    state->selectInputPort(1);
    // Three dropped answers in a row end the read-back with "does not answer" instead of waiting
    // on every slot.
    for (int i = 0; i < 3; ++i)
        sim().dropNextAnswer();
    state->startTransfer(100, 0);
    ASSERT_TRUE(waitForSendToEnd());
    report = state->lastSendReport();
    EXPECT_EQ(report.outcome, SendReport::Outcome::notVerified);
    EXPECT_TRUE(report.status.endsWith("the instrument does not answer.")) << report.status;

    // Verify off (the MIDI menu's option): sent, and said so.
    state->setVerifyTransmit(false);
    state->startTransfer(100, 0);
    ASSERT_TRUE(waitForSendToEnd());
    EXPECT_EQ(state->lastSendReport().outcome, SendReport::Outcome::sent);
    EXPECT_EQ(state->lastSendReport().status,
              juce::String("Bank A sent to the simulator (128 programs, not read back)."));
}

TEST_F(SendLink, ARestoredProjectSendsItsSoundOnceTheOutputIsOpen)
{
    // The project: host programs and an edited sound, saved by another instance.
    juce::MemoryBlock chunk;
    {
        // Each saver lives in its own scope, using devices with no MIDI, so only the chunk it
        // writes reaches the cases below. Both savers write the same edit bytes, (i * 3 + 1) %
        // 120.
        MidiCntrState saver(MidiCntrStateOptions{temp.folder, {}, std::make_shared<NoMidiDevices>(), false});
        for (int i = 0; i < 192; ++i)
            saver.hostBank().setEditByte(i, (std::uint8_t)((i * 3 + 1) % 120));
        chunks::writeBank(saver, chunk);
    }
    juce::MemoryBlock programChunk;
    {
        MidiCntrState saver(MidiCntrStateOptions{temp.folder, {}, std::make_shared<NoMidiDevices>(), false});
        for (int i = 0; i < 192; ++i)
            saver.hostBank().setEditByte(i, (std::uint8_t)((i * 3 + 1) % 120));
        chunks::writeProgram(saver, programChunk);
    }
    struct Case
    {
        const char* name;
        bool setting, openBefore, bankChunk;
        int editDumps;
    };
    for (const auto c :
         {Case{"on, output open", true, true, true, 1}, Case{"on, output opened later", true, false, true, 1},
          Case{"on, program chunk", true, true, false, 1}, Case{"off", false, true, true, 0}})
    {
        // A new state for each case, so "sent once" is counted against this case's start only.
        open(0);
        state->setSendSoundOnProjectOpen(c.setting);
        // Closing the output before the chunk is read means the sound must wait until the port
        // opens.
        if (!c.openBefore)
            state->selectOutputPort(0);
        // Counts taken now, since the simulator's received list keeps growing across cases.
        const auto before = receivedWith(0x03).size(), allBefore = sim().receivedCount();
        if (c.bankChunk)
            ASSERT_TRUE(chunks::readBank(*state, chunk.getData(), (int)chunk.getSize()));
        else
            ASSERT_TRUE(chunks::readProgram(*state, programChunk.getData(), (int)programChunk.getSize()));
        settle();
        if (!c.openBefore)
        {
            // Nothing goes out while the output is closed.
            EXPECT_EQ(receivedWith(0x03).size(), before) << c.name;
            state->selectOutputPort(1);
            settle();
        }
        ASSERT_EQ(receivedWith(0x03).size() - before, (size_t)c.editDumps) << c.name;
        if (c.openBefore)
        {
            // With the output already open, the edit dump is the only message the restore sends.
            EXPECT_EQ(sim().receivedCount() - allBefore, (size_t)c.editDumps)
                << "and nothing else: " << c.name;
        }
        if (c.editDumps == 0)
            continue;
        const auto edit = sim().editBuffer();
        for (int i = 0; i < 192; ++i)
            ASSERT_EQ(edit[(size_t)i], (i * 3 + 1) % 120) << c.name << " byte " << i;
        // Closing and reopening the output must not send the restored sound a second time.
        state->selectOutputPort(0);
        state->selectOutputPort(1);
        settle();
        EXPECT_EQ(receivedWith(0x03).size() - before, 1u) << "sent once: " << c.name;
    }
}

TEST_F(SendLink, ALongSysexArrivesWhole)
{
    std::vector<std::uint8_t> m(300, 0x11);
    m.front() = 0xF0;
    m.back() = 0xF7;
    // 300 bytes, longer than the 256-byte piece the other platforms deliver.
    state->ports().sendSysex(m.data(), m.size());
    settle();
    const auto received = sim().received();
    ASSERT_FALSE(received.empty());
#if JUCE_LINUX || JUCE_BSD
    // On Linux and BSD the message arrives as one piece. Elsewhere it arrives as a 256-byte piece
    // and a 44-byte piece, 300 bytes in all.
    EXPECT_EQ(received.back(), m);
#else
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[received.size() - 2].size(), 256u);
    EXPECT_EQ(received.back().size(), 44u);
#endif
}

TEST_F(SendLink, KnobChangesFasterThanTheCableNeverOverrunItAndEndOnTheLastValues)
{
    // Paced at the real cable rate, with the simulator's wire at the same speed.
    open(MIDI_PORTS_Control::dinBytesPerSecond);
    sim().setWireSpeed(EvolverSimulator::dinBytesPerSecond);
    sim().setInputBufferBytes(64); // a small interface: an unpaced sender would overrun it at once
    int last[8] = {};
    // 800 changes of 8 parameters from another thread (as the host's automation), 7200 bytes: over
    // two seconds of cable, handed over at once.
    std::thread audio(
        [&]
        {
            for (int i = 0; i < 800; ++i)
            {
                // Cycles through parameters 10 to 17 with values (i * 37) % 100. The last round
                // ends with i = 799, parameter 17, value 29563 % 100 = 63.
                const int p = 10 + i % 8, v = (i * 37) % 100;
                state->sendParameterChange(p, v);
                // Written on the audio thread and read only after join, which orders these writes
                // before the checks.
                last[i % 8] = v;
            }
        });
    audio.join();
    settle();
    EXPECT_EQ(sim().overruns(), 0);
    // One 9-byte parameter change, plus the pacer's lead, plus one byte of rounding is the most
    // the instrument's input may ever hold.
    EXPECT_LE(sim().maxInputBacklogBytes(), 9.0 + CablePacer::aheadBytes + 1.0);
    // More changes were handed over than the cable could carry in time, so some must have been
    // merged.
    EXPECT_GT(state->ports().coalescedSends(), 0u);
    const auto edit = sim().editBuffer();
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(edit[(size_t)(10 + k)], last[k]) << "parameter " << 10 + k;
}

// At the real cable's speed: one bank transmitted and read back, slot for slot (about 25 s; kept out
// of the thread-sanitized run by its fixture's name).
struct SendDin : SendLink
{
};

TEST_F(SendDin, TransmitAtDinSpeedFillsEverySlot)
{
    open(MIDI_PORTS_Control::dinBytesPerSecond);
    sim().setWireSpeed(EvolverSimulator::dinBytesPerSecond);
    // A 512-byte input buffer and a 10 ms gap between programs at real speed; the bank must still
    // arrive with no overrun.
    sim().setInputBufferBytes(512);
    state->setTransmitGapMs(10);
    fillBank(3);
    state->startTransfer(100, 3);
    ASSERT_TRUE(waitForSendToEnd());
    const auto report = state->lastSendReport();
    EXPECT_EQ(report.outcome, SendReport::Outcome::verified) << report.status;
    EXPECT_EQ(slotsHeld(3), 128);
    EXPECT_EQ(sim().overruns(), 0);
}

TEST(SendSettings, OlderSettingsFilesGetTheDefaultsAndChoicesSurviveASave)
{
    TempFolder temp;
    {
        MidiCntrState state(MidiCntrStateOptions{temp.folder, {}, std::make_shared<NoMidiDevices>()});
        // A file written before these settings existed holds "0" in their fields.
        EXPECT_EQ(state.settings[43], juce::String("0"));
        EXPECT_EQ(state.transmitGapMs(), 100);
        EXPECT_TRUE(state.sendSoundOnProjectOpen());
        EXPECT_TRUE(state.verifyTransmit());
        // Only "250" and "1" are taken. Text that is not a number, a negative, an out-of-range
        // value or an empty field gives the default of 100.
        for (const auto& [text, ms] : {std::pair<const char*, int>{"250", 250},
                                       {"abc", 100},
                                       {"-5", 100},
                                       {"99999", 100},
                                       {"", 100},
                                       {"1", 1}})
        {
            state.settings.set(43, text);
            EXPECT_EQ(state.transmitGapMs(), ms) << text;
        }
        state.setTransmitGapMs(180);
        state.setSendSoundOnProjectOpen(false);
        state.setVerifyTransmit(false);
    }
    // The first state's scope has ended, so its saved choices are what a new state reads from the
    // same folder.
    MidiCntrState reopened(MidiCntrStateOptions{temp.folder, {}, std::make_shared<NoMidiDevices>()});
    EXPECT_EQ(reopened.transmitGapMs(), 180);
    EXPECT_FALSE(reopened.sendSoundOnProjectOpen());
    EXPECT_FALSE(reopened.verifyTransmit());
}
