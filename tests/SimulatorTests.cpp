// Bank receives, panel edits, every message form and MIDI-stack delivery a real instrument produces,
// and failures, against the instrument simulator reached through the same device interface and ports
// as a real instrument. The simulator's own codec answers to the golden files.
#include "HostRecorder.h"
#include "TestSupport.h"
#include "plugin/HostParam.h"
#include "plugin/ZentakAudioProcessor.h"
#include "synthlink/SystemMidiDevices.h"
#include "sounddata/ParamCatalogue.h"
#include "synthlink/simulator/EvolverSimulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace zentak;
using namespace zentak::test;

namespace
{
// A bare MidiCntrState with both ports on device 1, which the first test shows opens the
// simulator, and a CodeRecorder logging every code the state emits; there is no processor here, so
// nothing reaches a host.
struct SimFixture : ::testing::Test
{
    TempFolder temp;
    // The state is built on this same devices object, so sim() reaches the very simulator the
    // state's ports write to and read from.
    std::shared_ptr<SystemMidiDevices> devices = std::make_shared<SystemMidiDevices>(false);
    std::unique_ptr<MidiCntrState> state;
    // Declared after state, so it is destroyed before it; the recorder is built on *state and must
    // not outlive it.
    std::unique_ptr<CodeRecorder> rec;

    void SetUp() override
    {
        state = std::make_unique<MidiCntrState>(MidiCntrStateOptions{temp.folder, {}, devices, false});
        state->selectInputPort(1);
        state->selectOutputPort(1);
        rec = std::make_unique<CodeRecorder>(*state);
    }

    EvolverSimulator& sim() { return devices->simulator(); }

    /** Waits (bounded) until the code arrives or nothing moves any more. */
    bool waitFor(int code, int limitMs = 20000)
    {
        // The limit is wall time only: the loop stops on the code or after limitMs, however much
        // or little the link is still doing.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (std::chrono::steady_clock::now() < end)
        {
            // Codes reach the recorder only when pending wakes are delivered on this thread, so
            // each poll delivers them before counting.
            state->deliverPendingWakes();
            if (rec->count(code) > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }

    /** Lets the link settle: everything sent has been answered and handled. */
    void settle()
    {
        // One pass can leave work behind, since an answer can draw a further send (a program
        // request is followed by more requests), so sending and answering are waited out three
        // times before the wakes are delivered once.
        for (int i = 0; i < 3; ++i)
        {
            state->ports().waitUntilSent();
            sim().waitUntilIdle();
        }
        state->deliverPendingWakes();
    }

    int progressCount() const
    {
        int n = 0;
        // codes::kind maps each recorded code to its kind, so progress codes count alike whatever
        // else they carry.
        for (int c : rec->codes)
            n += codes::kind(c) == CS_TRANSFER_PROGRESS ? 1 : 0;
        return n;
    }
};
} // namespace

TEST_F(SimFixture, TheSimulatorIsTheLastDeviceOfBothLists)
{
    // The simulator is appended after the system's devices, which is why the fixture's port 1
    // lands on it.
    EXPECT_EQ(state->inputDeviceNames().strings.getLast(), juce::String("Evolver Simulator"));
    EXPECT_EQ(state->outputDeviceNames().strings.getLast(), juce::String("Evolver Simulator"));
    EXPECT_TRUE(state->ports().isInputOpen());
    EXPECT_TRUE(state->ports().isOutputOpen());
    EXPECT_EQ(state->portNames[0], juce::String("Evolver Simulator"));
}

TEST_F(SimFixture, ReceiveOneBankAsksForProgramsThenNames)
{
    // Kind 0 receives one bank, here index 2, which the notice below reports as bank C.
    state->startTransfer(0, 2);
    ASSERT_TRUE(waitFor(CS_TRANSFER_DONE));
    settle();
    const auto log = sim().received();
    // One request per program, then one per name: 128 + 128 messages, and the slot is the byte
    // before the end marker (0x00 for the first, 0x7F for the last).
    ASSERT_EQ(log.size(), 256u);
    EXPECT_EQ(log[0], bytes({0xF0, 0x01, 0x20, 0x01, 0x05, 0x02, 0x00, 0xF7}));
    EXPECT_EQ(log[127], bytes({0xF0, 0x01, 0x20, 0x01, 0x05, 0x02, 0x7F, 0xF7}));
    // Entry 128 is the first name request, so every program request went out before any name
    // request.
    EXPECT_EQ(log[128], bytes({0xF0, 0x01, 0x20, 0x01, 0x10, 0x02, 0x00, 0xF7}));
    for (int s = 0; s < 128; ++s)
    {
        const auto expected = sim().program(2, s);
        // The full 208 stored bytes of each slot must equal what the simulator holds, not only the
        // 192 parameters.
        ASSERT_EQ(std::memcmp(state->programBank(2)->slotData(s), expected.data(), 208), 0) << s;
    }
    // One progress code per answered request, 256 for a single bank.
    EXPECT_EQ(progressCount(), 256);
    EXPECT_EQ(rec->codes.back(), CS_TRANSFER_DONE);
    // Two codes follow the names-stored code, the last of them the done code, so the bank ends
    // only after its names.
    EXPECT_EQ(rec->codes[rec->codes.size() - 3], CS_NAMES_STORED);
    EXPECT_EQ(state->takeNotices(), juce::StringArray("Bank C received from the simulator."));
    state->endTransfer();
}

TEST_F(SimFixture, ReceiveAllBanksEndsOnceAfterTheLastName)
{
    // The simulator hands each SysEx to the input in pieces of 50 bytes, so the state must join
    // them before decoding.
    sim().setSysexPieceSize(50); // the driver hands SysEx over in pieces
    state->startTransfer(7, 0);
    ASSERT_TRUE(waitFor(CS_TRANSFER_DONE));
    settle();
    // Four banks each finish, yet the whole receive reports done exactly once, after the last
    // bank's names.
    EXPECT_EQ(rec->count(CS_TRANSFER_DONE), 1);
    EXPECT_EQ(progressCount(), 4 * 256);
    for (int b = 0; b < 4; ++b)
        for (int s = 0; s < 128; ++s)
        {
            const auto expected = sim().program(b, s);
            ASSERT_EQ(std::memcmp(state->programBank(b)->slotData(s), expected.data(), 208), 0)
                << b << ":" << s;
            ASSERT_EQ(state->programBank(b)->slotName(s), sim().programName(b, s));
        }
    EXPECT_EQ(sim().received().size(), 4u * 256u);
    state->endTransfer();
}

TEST_F(SimFixture, CancelStopsFurtherRequests)
{
    // The wire runs at 40 times DIN speed, which leaves time to cancel after ten answers while
    // most of the bank is still unrequested.
    sim().setWireSpeed(EvolverSimulator::dinBytesPerSecond * 40);
    state->startTransfer(0, 1);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (progressCount() < 10 && std::chrono::steady_clock::now() < end)
    {
        state->deliverPendingWakes();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_GE(progressCount(), 10);
    // Cancel comes once at least ten answers have been handled; the assert above fails the test if
    // the 20 s bound ran out first.
    state->endTransfer();
    settle();
    const auto requests = sim().receivedCount();
    // Any request sent after the cancel would have to show up during this pause and the second
    // settle.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    settle();
    EXPECT_EQ(sim().receivedCount(), requests);
    // Far fewer than the 256 requests of a full bank went out.
    EXPECT_LT(requests, 40u);
    EXPECT_EQ(rec->count(CS_TRANSFER_DONE), 0);
    // An answer still on its way is handled as a single dump that names its slot; no more follow.
    EXPECT_LE(rec->count(CS_PROGRAM_STORED), 1);
    EXPECT_FALSE(state->receiveIntoBank.load());
}

TEST_F(SimFixture, LostOrCorruptedAnswersStallHarmlessly)
{
    // Pass 0 drops the next answer, pass 1 corrupts it; in both the receive stalls at its first
    // request with no progress.
    for (int corrupt = 0; corrupt < 2; ++corrupt)
    {
        rec->codes.clear();
        if (corrupt)
            sim().corruptNextAnswer();
        else
            sim().dropNextAnswer();
        state->startTransfer(0, 3);
        settle();
        EXPECT_EQ(progressCount(), 0);
        // A stalled receive stays active and is left only through endTransfer.
        EXPECT_TRUE(state->transferActive.load()); // waiting for the answer; cancel is the way out
        state->endTransfer();
        EXPECT_FALSE(state->receiveIntoBank.load());
    }
    // The link still works afterwards.
    state->sendRequest(0x06, 0, 0);
    settle();
    EXPECT_EQ(rec->count(CS_EDIT_BUFFER_LOADED), 1);
}

TEST_F(SimFixture, ConnectionCheckBringsTheInstrumentOnLine)
{
    state->checkConnection();
    // checkConnection brings the link on line only through the instrument's answer, which also
    // fills the main parameters.
    ASSERT_TRUE(waitFor(CS_SYNTH_ONLINE));
    EXPECT_TRUE(state->onLine.load());
    EXPECT_EQ(state->mainParameters.size(), 16);
    // Two sample entries checked against the simulator's own main parameters.
    EXPECT_EQ(state->mainParameters.get(11), sim().mainParameter(11));
    EXPECT_EQ(state->mainParameters.get(14), sim().mainParameter(14));
}

TEST(SimulatorLink, PanelEditsAreShownAndReportedButNotSentBack)
{
    TempFolder temp;
    auto devices = std::make_shared<SystemMidiDevices>(false);
    // A whole processor here, so the test can watch the host parameters as well as the state.
    ZentakAudioProcessor processor(MidiCntrStateOptions{temp.folder, {}, devices, false});
    auto& state = processor.state();
    state.selectInputPort(1);
    state.selectOutputPort(1);
    CodeRecorder rec(state);
    auto& sim = devices->simulator();

    // An edit made on the instrument's own panel, parameter 20 to value 77.
    sim.panelEdit(20, 77);
    sim.waitUntilIdle();
    state.deliverPendingWakes();
    state.deliverHostEvents();
    EXPECT_EQ(state.editByte(20), 77);
    EXPECT_EQ(rec.count(codes::paramChanged(20, 77)), 1);
    // The host gesture opened by the panel edit stays open until the state's timer closes it.
    EXPECT_TRUE(dynamic_cast<HostParam*>(processor.getParameters()[20])->isInGesture());
    state.timerCallback();
    EXPECT_FALSE(dynamic_cast<HostParam*>(processor.getParameters()[20])->isInGesture());

    state.ports().waitUntilSent();
    sim.waitUntilIdle();
    // Nothing went out: a value that came from the instrument is never sent back to it.
    EXPECT_EQ(sim.receivedCount(), 0u); // the instrument's own value is not echoed

    // A host value of 0.5 becomes 50 on the instrument, and unlike a panel edit it is sent.
    processor.setParameter(20, 0.5f); // a host edit of the same parameter does go out
    state.ports().waitUntilSent();
    sim.waitUntilIdle();
    EXPECT_EQ(sim.received().back(), bytes({0xF0, 0x01, 0x20, 0x01, 0x01, 20, 0x02, 0x03, 0xF7}));
    EXPECT_EQ(sim.editBuffer()[20], 50);
}

TEST(SimulatorLink, HostProgramChangesFromTheAudioThreadReachTheInstrument)
{
    TempFolder temp;
    auto devices = std::make_shared<SystemMidiDevices>(false);
    ZentakAudioProcessor processor(MidiCntrStateOptions{temp.folder, {}, devices, false});
    // Only the output port is opened; this test needs nothing to come back.
    processor.state().selectOutputPort(1);
    juce::AudioBuffer<float> audio(2, 64);
    juce::MidiBuffer midi;
    // Bank select (controller 32) value 3, then program change 42, in one block; the instrument
    // ends with program 42 of bank 3.
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 32, 3), 0);
    midi.addEvent(juce::MidiMessage::programChange(1, 42), 1);
    // processBlock runs on a thread of its own, standing for the audio thread; join makes sure it
    // has queued its messages before the wait for sending.
    std::thread([&] { processor.processBlock(audio, midi); }).join();
    processor.state().ports().waitUntilSent();
    auto& sim = devices->simulator();
    sim.waitUntilIdle();
    const auto log = sim.received();
    // At least the bank select and the program change arrive, and the program change is the last
    // message.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 1], bytes({0xC0, 42}));
    const auto expected = sim.program(3, 42);
    EXPECT_EQ(std::memcmp(sim.editBuffer().data(), expected.data(), 192), 0);
}

// A fast turn of a knob on the instrument sends many values before the message thread runs. None of
// them may go back to the instrument, the host gets every one inside one gesture, and afterwards the
// instrument and the plug-in hold the same sound.
TEST(SimulatorLink, BurstsOfPanelEditsAreNeverSentBack)
{
    struct Case
    {
        int edits;
        bool twoParameters;
    };
    // Bursts of 2, 10 and 100 edits on parameter 20, and one of 100 that alternates between
    // parameters 20 and 21.
    for (const auto c : {Case{2, false}, Case{10, false}, Case{100, false}, Case{100, true}})
    {
        TempFolder temp;
        auto devices = std::make_shared<SystemMidiDevices>(false);
        ZentakAudioProcessor processor(MidiCntrStateOptions{temp.folder, {}, devices, false});
        auto& state = processor.state();
        auto& sim = devices->simulator();
        state.selectInputPort(1);
        state.selectOutputPort(1);
        // The instrument's edit buffer is loaded first, so after the burst both sides can be
        // compared byte for byte.
        state.sendRequest(0x06, 0, 0); // start from the instrument's sound
        state.ports().waitUntilSent();
        sim.waitUntilIdle();
        // Counted after the loading request, so any increase can come only from an echo of the
        // burst.
        const size_t sentBefore = sim.receivedCount();
        HostRecorder host(processor);

        std::vector<int> expected20, expected21;
        for (int k = 0; k < c.edits; ++k)
        {
            // Values stay in 10..99 and each differs from the one before, since 7 is not a
            // multiple of 90: k = 0 gives 10, k = 1 gives 17, k = 13 gives 10 + 91 % 90 = 11.
            expected20.push_back(10 + (k * 7) % 90);
            sim.panelEdit(20, expected20.back());
            if (c.twoParameters)
            {
                // Values in 0..99 stepping by 3: k = 0 gives 0, k = 34 gives 2.
                expected21.push_back((k * 3) % 100);
                sim.panelEdit(21, expected21.back());
            }
        }
        // The whole burst is applied on the instrument before the message thread handles any of
        // it.
        sim.waitUntilIdle();
        state.deliverHostEvents();
        // After host events go out, the timer ends the open gestures, which the counts below need.
        state.timerCallback();
        state.ports().waitUntilSent();
        sim.waitUntilIdle();

        const auto label = std::to_string(c.edits) + (c.twoParameters ? " x2" : "");
        EXPECT_EQ(sim.receivedCount(), sentBefore) << label; // nothing echoed
        const auto synth = sim.editBuffer();
        EXPECT_EQ(std::memcmp(synth.data(), state.hostBank().editData(), 192), 0) << label;
        // The host saw every value of the burst, in order, not only the last.
        EXPECT_EQ(host.values[20], expected20) << label;
        EXPECT_EQ(host.values[21], expected21) << label;
        EXPECT_EQ(host.faults, 0) << label;
        // One gesture per parameter touched, whatever the number of edits in the burst.
        EXPECT_EQ(host.begins, c.twoParameters ? 2 : 1) << label;
        EXPECT_EQ(host.ends, host.begins) << label;
    }
}

// The simulator's own codec against the golden files, which a separate generator writes from the
// byte layout: the simulator answers to them exactly as the product does.
TEST(SimulatorCodec, EncodesTheGoldenFilesAndReadsThemBack)
{
    const juce::File data(ZENTAK_TEST_DATA), source(ZENTAK_SOURCE_DIR);
    juce::MemoryBlock golden, goldenBank; // loadFileAsData appends: one block per file

    ASSERT_TRUE(data.getChildFile("init_program.syx").loadFileAsData(golden));
    const simcodec::Bytes initMessage((const std::uint8_t*)golden.getData(),
                                      (const std::uint8_t*)golden.getData() + golden.getSize());
    const auto& init = params::initialProgram();
    // Bank and slot of -1 make the form with no slot, which decodes back with bank -1.
    EXPECT_EQ(simcodec::programMessage(0x03, -1, -1, init.data()), initMessage);
    const auto initBack = simcodec::decodeProgramMessage(initMessage);
    ASSERT_TRUE(initBack.has_value());
    EXPECT_EQ(initBack->bank, -1);
    EXPECT_EQ(initBack->record, simcodec::Bytes(init.begin(), init.end()));

    // Factory set 1, bank B: the parameters and names straight from the data image.
    juce::MemoryBlock image;
    ASSERT_TRUE(source.getChildFile("resources/factory/set1.evl").loadFileAsData(image));
    ASSERT_TRUE(data.getChildFile("factory1_bankB.syx").loadFileAsData(goldenBank));
    const auto* img = (const std::uint8_t*)image.getData();
    const auto* file = (const std::uint8_t*)goldenBank.getData();
    simcodec::Bytes made;
    for (int slot = 0; slot < 128; ++slot)
    {
        // Source offsets into the data image for this slot's parameters and name.
        const auto* params = img + 24576 + 192 * slot;
        const auto* name = img + 106496 + 2048 + 16 * slot;
        // Command 0x02 with bank 1, matching the bank and slot checks on the decoded file below.
        const auto program = simcodec::programMessage(0x02, 1, slot, params);
        const auto nameMsg = simcodec::nameMessage(1, slot, name);
        made.insert(made.end(), program.begin(), program.end());
        made.insert(made.end(), nameMsg.begin(), nameMsg.end());

        // Each slot takes 252 bytes of the file: the program message's first 228, then the name
        // message, as the comparison of made with the whole file requires.
        const simcodec::Bytes fromFile(file + 252 * slot, file + 252 * slot + 228);
        const auto back = simcodec::decodeProgramMessage(fromFile);
        ASSERT_TRUE(back.has_value()) << slot;
        EXPECT_EQ(back->command, 0x02);
        EXPECT_EQ(back->bank, 1);
        EXPECT_EQ(back->slot, slot);
        ASSERT_EQ(back->record, simcodec::Bytes(params, params + 192)) << slot;
        // The name bytes start 7 bytes into the name message.
        EXPECT_EQ(simcodec::bytesToName(file + 252 * slot + 228 + 7), simcodec::bytesToName(name)) << slot;
    }
    // Rebuilt from the image, every program and name message in order must equal the golden file
    // exactly.
    EXPECT_EQ(made, simcodec::Bytes(file, file + goldenBank.getSize()));

    // Lengths no dump has are refused.
    auto cut = initMessage;
    // Erasing one byte leaves a length no dump has, so decoding is refused.
    cut.erase(cut.begin() + 100);
    EXPECT_FALSE(simcodec::decodeProgramMessage(cut).has_value());
    // A program message is not read as a combo.
    EXPECT_FALSE(simcodec::decodeComboMessage(initMessage).has_value());
    // 217 packed bytes is not a length unpack takes, so it gives nothing.
    EXPECT_TRUE(simcodec::unpack(initMessage.data() + 5, 217).empty());
}

namespace
{
/** 192 (or n) bytes that differ per seed and include bytes with bit 7 set. */
std::vector<std::uint8_t> pattern(int seed, size_t n = 192)
{
    std::vector<std::uint8_t> v(n);
    for (size_t k = 0; k < n; ++k)
        v[k] = (std::uint8_t)(seed * 37 + (int)k * 11 + 5);
    return v;
}

std::vector<std::uint8_t> first(const std::uint8_t* p, size_t n)
{
    // Copies n bytes into a vector so a failed comparison prints both sides.
    return std::vector<std::uint8_t>(p, p + n);
}
} // namespace

TEST_F(SimFixture, EveryProgramDumpFormLandsWhereItBelongs)
{
    struct Case
    {
        std::uint8_t command;
        bool namesSlot;
        std::vector<int> codes;
    };
    // Each command sent once with a slot (stored and loaded) and once as the edit-buffer form
    // (loaded only).
    const Case cases[] = {
        {0x02, true, {CS_PROGRAM_STORED, CS_EDIT_BUFFER_LOADED}},
        {0x03, true, {CS_PROGRAM_STORED, CS_EDIT_BUFFER_LOADED}},
        {0x0A, true, {CS_PROGRAM2_STORED, CS_PROGRAM2_EDIT_LOADED}}, // the second form, 228 bytes
        {0x03, false, {CS_EDIT_BUFFER_LOADED}},
        {0x02, false, {CS_EDIT_BUFFER_LOADED}},
        {0x0A, false, {CS_PROGRAM2_EDIT_LOADED}}, // the second form, 226 bytes
    };
    int seed = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << (int)c.command << (c.namesSlot ? " slot" : " edit"));
        rec->codes.clear();
        // Seed is raised before the slot is taken, so the cases use seeds 2..7 and slots 12..17,
        // each fresh.
        const auto record = pattern(++seed);
        const int slot = 10 + seed;
        const auto nameBefore = state->programBank(2)->slotName(slot);
        const auto otherSlot = state->programBank(2)->getSlot(slot);
        if (c.namesSlot)
        {
            // The name set here travels in no dump, so the slot's name must stay as it was.
            sim().setProgram(2, slot, record.data(), "Not Sent");
            sim().sendProgram(c.command, 2, slot);
        }
        else
        {
            sim().setEditBuffer(record.data());
            sim().sendEditBuffer(c.command);
        }
        settle();
        EXPECT_EQ(rec->codes, c.codes);
        // Every form, slot or edit, ends up in the edit record.
        EXPECT_EQ(first((const std::uint8_t*)state->hostBank().getEdit().getData(), 192), record);
        if (c.namesSlot)
        {
            EXPECT_EQ(first(state->programBank(2)->slotData(slot), 192), record);
            EXPECT_EQ(state->programBank(2)->slotName(slot), nameBefore); // a dump carries no name
            EXPECT_EQ(state->currentBank.load(), 2);
            EXPECT_EQ(state->currentProgram.load(), slot);
        }
        else
        {
            // An edit-buffer dump leaves the bank's slot as it was.
            EXPECT_EQ(state->programBank(2)->getSlot(slot), otherSlot);
        }
    }
    // All these dumps were unsolicited: the state sent no request.
    EXPECT_EQ(sim().receivedCount(), 0u);
}

TEST_F(SimFixture, BankReceivesOfTheSecondFormTakeEveryBankWithItsNames)
{
    // The second dump form carries no name: each bank is its programs, then their names, in either
    // form, and "Receive All Banks" goes on to bank D (it once stopped after bank B and said "All
    // banks received").
    sim().setSecondProgramForm(true);
    // Name bytes past the text are padded with 0x7F instead of spaces.
    sim().setNamesPaddedWith7F(true);
    struct Case
    {
        int kind, bank;
        std::vector<int> banks; // filled, in order
        const char* notice;
    };
    // Kind 0 takes bank D alone; kind 7 takes all four banks in order.
    const Case cases[] = {{0, 3, {3}, "Bank D received from the simulator."},
                          {7, 0, {0, 1, 2, 3}, "All banks received from the simulator."}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        rec->codes.clear();
        const auto before = sim().receivedCount();
        state->startTransfer(c.kind, c.bank);
        ASSERT_TRUE(waitFor(CS_TRANSFER_DONE, 60000));
        settle();
        const auto log = sim().received();
        // Only the requests of this case count, hence the subtraction of the earlier log.
        ASSERT_EQ(log.size() - before, 256u * c.banks.size());
        for (size_t i = 0; i < c.banks.size(); ++i)
        {
            const int b = c.banks[i];
            for (int s = 0; s < 128; ++s)
            {
                // For each bank its 128 program requests come first, then its 128 name requests.
                ASSERT_EQ(log[before + i * 256 + (size_t)s],
                          bytes({0xF0, 0x01, 0x20, 0x01, 0x05, b, s, 0xF7}));
                ASSERT_EQ(log[before + i * 256 + 128 + (size_t)s],
                          bytes({0xF0, 0x01, 0x20, 0x01, 0x10, b, s, 0xF7}));
                const auto expected = sim().program(b, s);
                ASSERT_EQ(first(state->programBank(b)->slotData(s), 192), first(expected.data(), 192));
                ASSERT_EQ(state->programBank(b)->slotName(s), sim().programName(b, s));
            }
        }
        EXPECT_EQ(progressCount(), 256 * (int)c.banks.size());
        EXPECT_EQ(rec->codes.back(), CS_TRANSFER_DONE);
        EXPECT_EQ(rec->count(CS_TRANSFER_DONE), 1);
        EXPECT_EQ(state->takeNotices(), juce::StringArray(c.notice));
        state->endTransfer();
    }
}

TEST_F(SimFixture, BothComboFormsAndBothCommandsArrive)
{
    struct Case
    {
        std::uint8_t command;
        bool editForm;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {0x22, false, {CS_COMBO_STORED, CS_COMBO_EDIT_LOADED}},
        {0x37, false, {CS_COMBO_STORED, CS_COMBO_EDIT_LOADED}},
        {0x22, true, {CS_COMBO_EDIT_LOADED}}, // the 98-byte edit form
        {0x37, true, {CS_COMBO_EDIT_LOADED}},
    };
    // Taken once: no combo dump of any form may change the program edit record.
    const auto edit = state->hostBank().getEdit();
    // Raised before use, so the cases use slots 41..44.
    int slot = 40;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << (int)c.command << (c.editForm ? " edit" : " slot"));
        rec->codes.clear();
        ++slot;
        const auto before = state->comboBank(2)->getSlot(slot);
        sim().sendCombo(c.command, 2, slot, c.editForm);
        settle();
        EXPECT_EQ(rec->codes, c.codes);
        const auto expected = sim().combo(2, slot);
        if (c.editForm)
        {
            EXPECT_EQ(state->comboBank(2)->getSlot(slot), before);
        }
        else
        {
            // The slot holds the first 80 bytes of the simulator's combo.
            EXPECT_EQ(state->comboBank(2)->getSlot(slot), juce::MemoryBlock(expected.data(), 80));
            EXPECT_EQ(state->currentComboBank.load(), 2);
            EXPECT_EQ(state->currentCombo.load(), slot);
        }
        EXPECT_EQ(state->hostBank().getEdit(), edit); // a combo is not a program
    }
}

TEST_F(SimFixture, NamesPaddedWith7FReadAsSpaces)
{
    sim().setNamesPaddedWith7F(true);
    const auto p = sim().program(3, 5);
    sim().setProgram(3, 5, p.data(), "");     // a slot never named: sixteen 0x7F
    sim().setProgram(3, 6, p.data(), "Bass"); // "Bass" and twelve 0x7F
    sim().setProgram(3, 7, p.data(), "A");    // only the first byte is a character

    state->startTransfer(0, 3);
    ASSERT_TRUE(waitFor(CS_TRANSFER_DONE));
    settle();
    state->endTransfer();
    // A name made only of padding is replaced by a default from the bank letter and the 1-based
    // slot, so slot 5 of bank D reads PROGRAM D-006, padded to 16 characters.
    EXPECT_EQ(state->programBank(3)->slotName(5), juce::String("PROGRAM D-006   "));
    EXPECT_EQ(state->programBank(3)->slotName(6), juce::String("Bass            "));
    EXPECT_EQ(state->programBank(3)->slotName(7), juce::String("A               "));
    EXPECT_EQ(state->programBank(3)->slotName(0), juce::String("Sim D-001       "));
    EXPECT_EQ(state->programBank(3)->slotName(127), juce::String("Sim D-128       "));

    // Outside a bank receive the name also becomes the edit record's.
    rec->codes.clear();
    // Sent outside a receive, the name is stored in its slot and also renames the edit record,
    // hence the two codes.
    sim().sendName(3, 6);
    settle();
    EXPECT_EQ(state->hostBank().editName(), juce::String("Bass            "));
    EXPECT_EQ(rec->codes, (std::vector<int>{CS_NAMES_STORED, CS_EDIT_NAME_CHANGED}));
}

// How the bytes reach the input callback: whole, in a driver's pieces, or through the framework's own
// reassembly (partial-SysEx reports, then the whole message), with real-time bytes inside the SysEx.
TEST_F(SimFixture, EveryDeliveryOfTheMidiStackIsReassembled)
{
    struct Case
    {
        const char* what;
        int pieces, frameworkReads;
        bool realTime;
    };
    const Case cases[] = {
        {"whole, real-time bytes inside", 0, 0, true},
        {"driver pieces of 50, real-time bytes inside", 50, 0, true},
        {"framework, reads of 64", 0, 64, false},
        {"framework, reads of 50, real-time bytes inside", 0, 50, true},
        {"framework, byte by byte, real-time bytes inside", 0, 1, true},
    };
    // Bank advances first, so the cases fill banks 1, 2, 3, 0, 1 and no case reuses the previous
    // case's bank.
    int bank = 0, take = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ++take;
        sim().setSysexPieceSize(c.pieces);
        sim().setFrameworkDelivery(c.frameworkReads);
        sim().setRealTimeInsideSysex(c.realTime);
        bank = (bank + 1) % 4;
        for (int s = 0; s < 128; ++s)
        {
            // Seeds of take * 1000 + s give each case and slot its own contents, so stale data
            // from an earlier take would fail the comparison.
            const auto record = pattern(take * 1000 + s);
            sim().setProgram(bank, s, record.data(), "Take " + juce::String(take) + "/" + juce::String(s));
        }
        rec->codes.clear();
        state->startTransfer(0, bank);
        ASSERT_TRUE(waitFor(CS_TRANSFER_DONE, 30000));
        settle();
        state->endTransfer();
        for (int s = 0; s < 128; ++s)
        {
            const auto expected = sim().program(bank, s);
            ASSERT_EQ(std::memcmp(state->programBank(bank)->slotData(s), expected.data(), 208), 0) << s;
        }
        EXPECT_EQ(progressCount(), 256);

        // A short message in the same delivery: the main parameters.
        rec->codes.clear();
        // 40 + bank is a value new for each case, showing the short message was read after the
        // long SysEx traffic.
        sim().setMainParameter(11, 40 + bank);
        state->checkConnection();
        settle();
        // A connection check reports the instrument off line, then on line again when the answer
        // arrives.
        EXPECT_EQ(rec->codes, (std::vector<int>{CS_SYNTH_OFFLINE, CS_SYNTH_ONLINE}));
        EXPECT_EQ(state->mainParameters.get(11), 40 + bank);
    }
}

TEST_F(SimFixture, WhatTheProductDoesNotReadChangesNothing)
{
    const auto edit = state->hostBank().getEdit();
    const auto slot = state->programBank(0)->getSlot(3);
    // One byte erased leaves 227 bytes, a length no program dump has.
    auto truncated = simcodec::programMessage(0x02, 0, 3, pattern(9).data());
    truncated.erase(truncated.begin() + 120); // 227 bytes
    sim().sendDeviceInquiryReply();
    sim().sendRaw(truncated);
    // Frames with commands the product does not read, sent straight onto the wire.
    sim().sendRaw(simcodec::frame(0x2A, {0x01, 0x02}));
    sim().sendRaw(simcodec::frame(0x09, {0x03, 0x04, 0x00}));
    settle();
    // None of these messages produces a code or touches the edit record or the bank.
    EXPECT_TRUE(rec->codes.empty());
    EXPECT_EQ(state->hostBank().getEdit(), edit);
    EXPECT_EQ(state->programBank(0)->getSlot(3), slot);

    // The link reads the next message normally.
    sim().sendProgram(0x02, 0, 3);
    // After the unread messages the next proper dump is handled in full.
    settle();
    EXPECT_EQ(rec->codes, (std::vector<int>{CS_PROGRAM_STORED, CS_EDIT_BUFFER_LOADED}));
    EXPECT_EQ(first(state->programBank(0)->slotData(3), 192), first(sim().program(0, 3).data(), 192));
}

TEST_F(SimFixture, AReceiveIsOneLibraryStepAndUndoTakesBackOnlyIt)
{
    // A move, then a receive of the same bank: undo takes back the receive first, then the move, and
    // redo brings the received programs back. Nothing organises the banks while the receive fills them.
    const auto bankA = [this]
    {
        // A copy of all 128 slots of bank A, taken fresh on each call.
        std::vector<juce::MemoryBlock> slots;
        for (int s = 0; s < 128; ++s)
            slots.push_back(state->programBank(0)->getSlot(s));
        return slots;
    };
    const auto original = bankA();
    // A library step that changes bank A, the older of the two steps the undos below walk back.
    ASSERT_TRUE(state->moveProgramsInLibrary({{0, 0}}, {0, 1}, false));
    const auto moved = bankA();
    ASSERT_NE(moved, original);

    state->startTransfer(0, 0);
    // While a receive fills the banks, library moves and undos are refused and each leaves a
    // notice.
    EXPECT_FALSE(state->moveProgramsInLibrary({{0, 5}}, {0, 6}, false)) << "refused while receiving";
    EXPECT_FALSE(state->undoLibrary()) << "refused while receiving";
    ASSERT_TRUE(waitFor(CS_TRANSFER_DONE));
    settle();
    state->endTransfer();
    state->deliverPendingWakes();
    const auto received = bankA();
    for (int s = 0; s < 128; ++s)
        ASSERT_EQ(std::memcmp(received[(size_t)s].getData(), sim().program(0, s).data(), 208), 0) << s;
    ASSERT_NE(received, moved) << "the test needs the instrument's bank to differ";
    // The two refusals, in order, are read back from the notices here.
    const auto notices = state->takeNotices();
    EXPECT_TRUE(notices[0].startsWith("Not done: a transfer with the simulator is still running"))
        << notices[0];
    EXPECT_TRUE(notices[1].startsWith("Not undone: a transfer")) << notices[1];
    ASSERT_NE(state->libraryHistory().nextUndo(), nullptr);
    EXPECT_EQ(state->libraryHistory().nextUndo()->label, juce::String("Received bank A from the simulator"));

    // The first undo takes back the whole receive in one step, the second the move.
    ASSERT_TRUE(state->undoLibrary());
    EXPECT_EQ(bankA(), moved) << "undoing the receive brings back the bank as the move left it";
    ASSERT_TRUE(state->undoLibrary());
    EXPECT_EQ(bankA(), original);
    ASSERT_TRUE(state->redoLibrary());
    ASSERT_TRUE(state->redoLibrary());
    EXPECT_EQ(bankA(), received);

    // A change the history has not seen (a program the instrument sent by itself) is a step of its
    // own before any undo, so undo never writes an older step over it.
    auto changedSound = sim().program(0, 7);
    // Flips two bits of byte 3, so the program always differs from what the history holds.
    changedSound[3] ^= 0x11;
    sim().setProgram(0, 7, changedSound.data(), "Sent By Itself");
    const int storedBefore = rec->count(CS_PROGRAM_STORED);
    sim().sendProgram(0x02, 0, 7);
    // waitFor returns at once once any program-stored code exists, so the loop watches the count
    // rise above storedBefore; each call still delivers pending wakes.
    for (int i = 0; i < 2000 && rec->count(CS_PROGRAM_STORED) == storedBefore; ++i)
        waitFor(CS_PROGRAM_STORED, 1);
    settle();
    state->deliverPendingWakes();
    // The unsolicited program became a history step of its own, named with the 1-based slot, so
    // slot 7 reads A:008.
    EXPECT_EQ(state->libraryHistory().nextUndo()->label, juce::String("Received A:008 from the simulator"));
}
