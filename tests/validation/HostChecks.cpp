// The checks a host makes of the plug-in, for each format it is built in. Every check loads the
// artefact from the build tree through the framework's hosting, as a host does; each name says what
// a host would have seen when it fails.
#include "HostedPlugin.h"
#include "StateEnvelopes.h"

#include <gtest/gtest.h>

namespace vst2
{
#include <pluginterfaces/vst2.x/aeffect.h>
}

#include <atomic>
#include <random>
#include <thread>

using namespace zentak::validation;

namespace
{
class PluginInHost : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        plugin = loadPlugin(GetParam());
        ASSERT_NE(plugin.instance, nullptr) << "the host could not load the plug-in: " << plugin.error;
        ASSERT_EQ(plugin.parameters().size(), numOwnParameters) << "the host does not see the 192 parameters";
        plugin.instance->prepareToPlay(48000.0, 64);
    }

    void TearDown() override
    {
        plugin.instance.reset();
        keepXErrorsHarmless();
        pumpMessages(20);
    }

    juce::AudioProcessorParameter& param(int i) { return *plugin.parameters()[i]; }

    // What a running host does between two calls: its message loop turns and audio blocks run, so
    // whatever the plug-in reports on either road reaches the host.
    static void settle(HostedPlugin& p)
    {
        for (int round = 0; round < 3; ++round)
        {
            pumpMessages(30);
            juce::AudioBuffer<float> buffer(2, 64);
            buffer.clear();
            juce::MidiBuffer midi;
            p.instance->processBlock(buffer, midi);
        }
        pumpMessages(30);
    }

    bool is(Format f) const { return GetParam() == f; }

    // One block of the test signal through processBlock; true when it came out unchanged.
    bool passesThrough(juce::AudioPluginInstance& p, int numSamples, int seed, juce::MidiBuffer& midi,
                       bool bypassed = false)
    {
        juce::AudioBuffer<float> buffer(2, numSamples), expected(2, numSamples);
        fillSignal(buffer, seed);
        expected.makeCopyOf(buffer);
        if (bypassed)
            p.processBlockBypassed(buffer, midi);
        else
            p.processBlock(buffer, midi);
        return sameAudio(buffer, expected);
    }

    HostedPlugin plugin;
};

std::string formatLabel(const ::testing::TestParamInfo<Format>& info)
{
    return formatName(info.param);
}

// Host MIDI as a sequencer sends it: notes, a controller, pitch bend and a program change.
void addHostMidi(juce::MidiBuffer& midi, int block, int numSamples)
{
    const int at = numSamples > 1 ? block % numSamples : 0;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60 + block % 12, (juce::uint8)100), at);
    midi.addEvent(juce::MidiMessage::noteOff(1, 60 + (block + 6) % 12), at);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 74, block % 128), at);
    midi.addEvent(juce::MidiMessage::pitchWheel(1, (block * 97) % 16384), at);
    if (block % 50 == 0)
        midi.addEvent(juce::MidiMessage::programChange(1, block % 128), at);
}

std::string firstValues(const std::vector<float>& a)
{
    std::string s;
    for (size_t i = 0; i < a.size() && i < 8; ++i)
        s += std::to_string(a[i]) + " ";
    return s;
}
} // namespace

TEST_P(PluginInHost, ReportsItsNameMakerChannelsAndMidi)
{
    auto& p = *plugin.instance;
    const auto desc = p.getPluginDescription();
    // A VST 2 host names the plug-in by its effect name and its file by the file name.
    EXPECT_EQ(is(Format::vst2) ? desc.descriptiveName : desc.name, "Zentak Control");
    EXPECT_EQ(desc.manufacturerName, "Marlovinex");
    EXPECT_FALSE(desc.isInstrument);
    EXPECT_EQ(desc.numInputChannels, 2);
    EXPECT_EQ(desc.numOutputChannels, 2);
    EXPECT_EQ(p.getTotalNumInputChannels(), 2);
    EXPECT_EQ(p.getTotalNumOutputChannels(), 2);
    EXPECT_TRUE(p.acceptsMidi());
    EXPECT_TRUE(p.producesMidi());
    EXPECT_TRUE(p.hasEditor());
    EXPECT_EQ(p.getLatencySamples(), 0);
    EXPECT_EQ(p.getTailLengthSeconds(), 0.0);
    if (is(Format::vst2))
    {
        EXPECT_EQ(desc.uniqueId, (int)juce::ByteOrder::bigEndianInt("Kvrb"));
        // 202 read as a version number, in the framework host's reading of four-digit numbers.
        EXPECT_EQ(desc.version, "0.2.0.2") << "a VST 2 host reads the version number 202";
    }
    else if (is(Format::vst3))
    {
        EXPECT_EQ(desc.version, "2.0.2");
    }
    // An LV2 bundle from the framework carries no version for a host to read.
}

TEST_P(PluginInHost, Sees192ParametersWithNamesAndValueTexts)
{
    // Beyond the plug-in's own 192 a format adds its own: the bypass (VST3, LV2), the program list
    // (VST3) and the controller mapping through which a VST3 plug-in receives host MIDI controllers.
    const auto own = plugin.parameters();
    int extra = 0;
    for (auto* p : plugin.allParameters())
        if (!own.contains(p))
        {
            ++extra;
            const auto name = p->getName(64);
            EXPECT_TRUE(name == "Bypass" || name == "Program" ||
                        (is(Format::vst3) && name.startsWith("MIDI CC ")))
                << "unexpected parameter: " << name;
        }
    std::cout << "[ figures  ] " << formatName(GetParam()) << ": " << own.size()
              << " parameters of the plug-in and " << extra << " of the format" << std::endl;
    const std::pair<int, const char*> fixed[] = {
        {0, "OCS1 Frequency"},  {30, "AMP Outp Pan"},  {74, "Shape Seq"},     {78, "Shape Seq"},
        {127, "Foot Cnt Dstn"}, {128, "Seq 1 Step 1"}, {191, "Seq 4 Step 16"}};
    for (const auto& [i, name] : fixed)
        EXPECT_EQ(param(i).getName(64), name) << "parameter " << i;
    for (int i = 0; i < numOwnParameters; ++i)
    {
        EXPECT_TRUE(param(i).getName(64).isNotEmpty()) << "parameter " << i << " has no name";
        if (i >= 128)
        {
            EXPECT_EQ(param(i).getName(64), "Seq " + juce::String(1 + (i - 128) / 16) + " Step " +
                                                juce::String(1 + (i - 128) % 16));
        }
        EXPECT_TRUE(param(i).getCurrentValueAsText().isNotEmpty()) << "parameter " << i << " shows no value";
        EXPECT_TRUE(param(i).isAutomatable());
    }

    // A value set by the host is stored as the nearest step and shown as the plug-in's own text.
    param(10).setValue(0.5f);
    settle(plugin);
    EXPECT_NEAR(param(10).getValue(), 0.5f, 0.5f / 127.0f);
    if (is(Format::lv2))
    {
        // LV2 has no call for a plug-in's own value text: the host shows the number.
        EXPECT_TRUE(param(10).getCurrentValueAsText().isNotEmpty());
    }
    else
    {
        EXPECT_EQ(param(10).getCurrentValueAsText(), "R-65");
        EXPECT_EQ(param(30).getCurrentValueAsText(), "L<<>>R");
        EXPECT_EQ(param(66).getCurrentValueAsText(), "120 BPM");
    }
}

TEST_P(PluginInHost, SeesTheHostProgramsWithNamesAndSwitchesThem)
{
    auto& p = *plugin.instance;
    if (is(Format::lv2))
    {
        // The host programs are the project's own: an LV2 bundle has no names to list for them.
        EXPECT_EQ(p.getNumPrograms(), 0) << "an LV2 host lists no presets";
        return;
    }
    ASSERT_EQ(p.getNumPrograms(), 128);
    for (int i = 0; i < 128; ++i)
        EXPECT_TRUE(p.getProgramName(i).trim().isNotEmpty()) << "program " << i << " has no name";
    EXPECT_EQ(p.getProgramName(5).trim(), "Untitled");

    // The host's program change loads the program's sound over an edit made before it.
    p.setCurrentProgram(2);
    settle(plugin);
    const float programValue = param(10).getValue();
    param(10).setValue(programValue > 0.5f ? 0.0f : 1.0f);
    settle(plugin);
    p.setCurrentProgram(7);
    settle(plugin);
    EXPECT_EQ(p.getCurrentProgram(), 7);
    EXPECT_NEAR(param(10).getValue(), programValue, 1.0e-6f) << "the program's own sound was not loaded";
}

TEST_P(PluginInHost, StateRestoredIntoAFreshInstanceIsByteIdenticalAndShowsTheSameValues)
{
    // Values on the plug-in's own steps, so that what the host set is what the plug-in stores.
    const std::pair<int, float> edits[] = {
        {0, 0.0f}, {10, 64.0f / 127.0f}, {30, 1.0f}, {140, 1.0f}, {191, 1.0f}};
    for (const auto& [i, x] : edits)
        param(i).setValue(x);
    settle(plugin);
    const auto saved = plugin.state();
    ASSERT_FALSE(pluginChunkIn(GetParam(), saved).isEmpty()) << "the host state holds no bank chunk";
    const auto values = plugin.parameterValues();

    auto fresh = loadPlugin(GetParam());
    ASSERT_NE(fresh.instance, nullptr) << fresh.error;
    fresh.instance->prepareToPlay(48000.0, 64);
    settle(fresh);
    const auto before = fresh.parameterValues();
    ASSERT_NE(before, values) << "the edits did not change what the host reads";
    fresh.instance->setStateInformation(saved.getData(), (int)saved.getSize());
    settle(fresh);

    EXPECT_EQ(fresh.state(), saved) << "the state read back differs from the state restored";
    EXPECT_EQ(fresh.parameterValues(), values) << "after the restore the host reads other parameter values: "
                                               << firstValues(fresh.parameterValues());
    EXPECT_EQ(fresh.instance->getCurrentProgram(), plugin.instance->getCurrentProgram());
    EXPECT_EQ(fresh.parameters()[10]->getValue(), 64.0f / 127.0f);
    fresh.instance.reset();
}

// The state check of generic validators, made stricter: for each seed a random sound is saved, then
// each parameter in turn is set to a random value, the saved state is set, and that parameter must
// read back as saved, at once and after the host's message loop and audio have run. Host programs
// re-selected by a wrapper after the restore, early or late, must not reload the slot over it. The
// plug-in's own parameters are the ones a state holds; a format's stand-ins (the VST3 wrapper's MIDI
// controller parameters) are not saved by any plug-in.
//
// An LV2 host and plug-in exchange parameter values only inside the plug-in's audio call: a value the
// host sets reaches the plug-in at the next block, and the restored values reach the host at the one
// after the restore. So for LV2 every random value is delivered first (the message loop and audio
// run), then the state is set, and all parameters must read back as saved once the restored values
// have come back.
TEST_P(PluginInHost, EachParameterSetAtRandomIsRestoredBySetStateOverManySeeds)
{
    constexpr int seeds = 20;
    const auto params = plugin.parameters();
    const auto restore = [this](const juce::MemoryBlock& state)
    { plugin.instance->setStateInformation(state.getData(), (int)state.getSize()); };
    for (int seed = 1; seed <= seeds; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        juce::Random random(seed);
        for (auto* p : params)
            p->setValue(random.nextFloat());
        settle(plugin);
        const auto saved = plugin.state();
        // What the state holds, as the host reads it once restored: a wrapper's own copy of a value
        // the host set may lie between the plug-in's steps, while the state holds the step.
        restore(saved);
        settle(plugin);
        std::vector<float> expected, setBefore;
        for (auto* p : params)
            expected.push_back(p->getValue());

        if (is(Format::lv2))
        {
            for (auto* p : params)
            {
                setBefore.push_back(random.nextFloat());
                p->setValue(setBefore.back());
            }
            settle(plugin);
            ASSERT_NE(plugin.parameterValues(), expected) << "the random values did not reach the plug-in";
            restore(saved);
        }
        else
        {
            int wrong = 0;
            std::string first;
            for (int i = 0; i < params.size(); ++i)
            {
                auto* p = params[i];
                setBefore.push_back(random.nextFloat());
                p->setValue(setBefore.back());
                restore(saved);
                if (std::abs(p->getValue() - expected[(size_t)i]) > 1.0e-6f && wrong++ == 0)
                    first = p->getName(64).toStdString() + " expected " +
                            std::to_string(expected[(size_t)i]) + ", read " + std::to_string(p->getValue());
            }
            EXPECT_EQ(wrong, 0) << "not restored on setStateInformation: " << first;
        }
        settle(plugin);
        for (int i = 0; i < params.size(); ++i)
            ASSERT_NEAR(params[i]->getValue(), expected[(size_t)i], 1.0e-6f)
                << "parameter " << i << " after the host's message loop and audio ran (set to "
                << setBefore[(size_t)i] << " before the restore)";
    }
}

TEST_P(PluginInHost, StateSurvivesAForeignATruncatedAndARandomChunkUnchanged)
{
    param(10).setValue(64.0f / 127.0f);
    settle(plugin);
    const auto original = plugin.state();
    const auto values = plugin.parameterValues();
    const auto chunk = pluginChunkIn(GetParam(), original);
    ASSERT_FALSE(chunk.isEmpty());

    // A bank from another sound, cut short: none of it may be taken.
    auto other = loadPlugin(GetParam());
    ASSERT_NE(other.instance, nullptr);
    other.instance->prepareToPlay(48000.0, 64);
    for (int i = 0; i < numOwnParameters; i += 3)
        other.parameters()[i]->setValue(0.3f);
    other.instance->setCurrentProgram(9);
    settle(other);
    auto otherChunk = pluginChunkIn(GetParam(), other.state());
    other.instance.reset();
    ASSERT_FALSE(otherChunk.isEmpty());

    std::mt19937 random(12);
    juce::MemoryBlock noise(chunk.getSize());
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char)(random() & 0xff);
    const juce::MemoryBlock truncatedOther(otherChunk.getData(), 20000);
    const juce::MemoryBlock justTheHeader("EvolverPluginBank", 17);

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        {"another plug-in's chunk", withPluginChunk(GetParam(), original, foreignPluginChunk())},
        {"a truncated bank chunk", withPluginChunk(GetParam(), original, truncatedOther)},
        {"a bank header alone", withPluginChunk(GetParam(), original, justTheHeader)},
        {"random bytes as the chunk", withPluginChunk(GetParam(), original, noise)},
        {"a truncated host state", juce::MemoryBlock(original.getData(), original.getSize() / 2)},
        {"random bytes as the host state", noise},
    };
    for (const auto& [what, block] : cases)
    {
        ASSERT_FALSE(block.isEmpty()) << what;
        plugin.instance->setStateInformation(block.getData(), (int)block.getSize());
        settle(plugin);
        EXPECT_EQ(plugin.state(), original) << what << " changed the state";
        EXPECT_EQ(plugin.parameterValues(), values) << what << " changed the parameters";
    }
}

TEST_P(PluginInHost, AutomationFromOneThreadWhileAudioAndMidiRunOnAnother)
{
    auto& p = *plugin.instance;
    p.prepareToPlay(48000.0, 128);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0}, changedBlocks{0}, automated{0};

    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 128), expected(2, 128);
            juce::MidiBuffer midi;
            for (int b = 0; !stop.load(); ++b)
            {
                fillSignal(buffer, b);
                expected.makeCopyOf(buffer);
                midi.clear();
                addHostMidi(midi, b, 128);
                p.processBlock(buffer, midi);
                if (!sameAudio(buffer, expected))
                    ++changedBlocks;
                ++blocks;
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    std::thread automation(
        [&]
        {
            std::mt19937 random(3);
            const auto params = plugin.parameters();
            while (!stop.load())
            {
                const int i = (int)(random() % numOwnParameters);
                params[i]->setValue((float)(random() % 1001) / 1000.0f);
                ++automated;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });

    const auto end = juce::Time::getMillisecondCounter() + 1500;
    while (juce::Time::getMillisecondCounter() < end)
        pumpMessages(20);
    stop = true;
    audio.join();
    automation.join();

    EXPECT_GT(blocks.load(), 100);
    EXPECT_GT(automated.load(), 1000);
    EXPECT_EQ(changedBlocks.load(), 0) << "audio changed in " << changedBlocks.load() << " blocks";

    // Still answering: one more automated value arrives and reads back.
    std::thread last([&] { param(10).setValue(0.5f); });
    last.join();
    juce::MidiBuffer midi;
    EXPECT_TRUE(passesThrough(p, 128, 7, midi));
    settle(plugin);
    EXPECT_NEAR(param(10).getValue(), 0.5f, 0.5f / 127.0f);
    EXPECT_TRUE(is(Format::lv2) || param(10).getCurrentValueAsText() == "R-65")
        << param(10).getCurrentValueAsText();
    p.releaseResources();
}

TEST_P(PluginInHost, AudioPassesUnchangedAtEveryBlockSizeAndSampleRate)
{
    auto& p = *plugin.instance;
    for (const double rate : {44100.0, 48000.0, 96000.0})
        for (const int size : {1, 7, 64, 512, 4096})
        {
            p.setRateAndBufferSizeDetails(rate, size);
            p.prepareToPlay(rate, size);
            for (int b = 0; b < 4; ++b)
            {
                juce::MidiBuffer midi;
                addHostMidi(midi, b, size);
                EXPECT_TRUE(passesThrough(p, size, b, midi))
                    << rate << " Hz, " << size << " samples, block " << b;
                // A smaller block than prepared for, as hosts send at the end of a loop.
                if (size > 1)
                {
                    EXPECT_TRUE(passesThrough(p, size / 2, b, midi)) << rate << " Hz, half of " << size;
                }
            }
            p.releaseResources();
        }
}

TEST_P(PluginInHost, AudioPassesUnchangedWhenProcessedWithoutPrepare)
{
    auto bare = loadPlugin(GetParam());
    ASSERT_NE(bare.instance, nullptr) << bare.error;
    juce::MidiBuffer midi;
    addHostMidi(midi, 0, 256);
    if (is(Format::vst2))
    {
        // A careless host calls processReplacing on a plug-in it never resumed.
        struct FindEffect : juce::ExtensionsVisitor
        {
            void visitVSTClient(const VSTClient& client) override { effect = client.getAEffectPtr(); }
            void* effect = nullptr;
        } finder;
        bare.instance->getExtensions(finder);
        auto* effect = static_cast<vst2::AEffect*>(finder.effect);
        ASSERT_NE(effect, nullptr);
        std::vector<float> inL(256), inR(256), outL(256, 9.0f), outR(256, 9.0f);
        for (int i = 0; i < 256; ++i)
        {
            inL[(size_t)i] = 0.01f * (float)i;
            inR[(size_t)i] = -0.02f * (float)i;
        }
        float* ins[] = {inL.data(), inR.data()};
        float* outs[] = {outL.data(), outR.data()};
        effect->processReplacing(effect, ins, outs, 256);
        EXPECT_EQ(outL, inL);
        EXPECT_EQ(outR, inR);
    }
    else
    {
        // The VST3 and LV2 hosts never run a plug-in they have not activated: the block stays as it
        // was, and the plug-in is not touched.
        EXPECT_TRUE(passesThrough(*bare.instance, 256, 3, midi));
    }
    // Prepared afterwards, it runs as usual.
    bare.instance->prepareToPlay(44100.0, 256);
    EXPECT_TRUE(passesThrough(*bare.instance, 256, 4, midi));
    bare.instance->releaseResources();
}

TEST_P(PluginInHost, AudioPassesUnchangedWhileBypassed)
{
    auto& p = *plugin.instance;
    p.prepareToPlay(44100.0, 256);
    for (int b = 0; b < 8; ++b)
    {
        juce::MidiBuffer midi;
        addHostMidi(midi, b, 256);
        EXPECT_TRUE(passesThrough(p, 256, b, midi, true)) << "bypassed block " << b;
    }
    // And back in line after the bypass.
    juce::MidiBuffer midi;
    EXPECT_TRUE(passesThrough(p, 256, 9, midi));
    p.releaseResources();
}

TEST_P(PluginInHost, EditorOpensAtTheSizeForTheScreen)
{
    auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr) << "no display: run under xvfb-run";
    const auto expected =
        editorSizeForScreenArea(display->userArea.getWidth(), display->userArea.getHeight());
    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin.instance->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible(true);
    pumpMessages(200);
    EXPECT_EQ(editor->getWidth(), expected.x) << "screen " << display->userArea.toString();
    EXPECT_EQ(editor->getHeight(), expected.y);
    closeEditor(editor, GetParam());
    pumpMessages(20);
}

TEST_P(PluginInHost, EditorOpensAndClosesAHundredTimes)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    juce::Point<int> firstSize;
    for (int round = 0; round < 100; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(plugin.instance->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr) << "round " << round;
        editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible(true);
        pumpMessages(round % 10 == 0 ? 50 : 20);
        if (round == 0)
            firstSize = {editor->getWidth(), editor->getHeight()};
        EXPECT_EQ(juce::Point<int>(editor->getWidth(), editor->getHeight()), firstSize) << "round " << round;
        closeEditor(editor, GetParam());
        keepXErrorsHarmless();
        EXPECT_EQ(plugin.instance->getActiveEditor(), nullptr);
    }
    pumpMessages(50);
    EXPECT_GT(firstSize.x, 0);
    std::cout << "[ figures  ] 100 editor cycles in "
              << juce::roundToInt(juce::Time::getMillisecondCounterHiRes() - start) << " ms" << std::endl;
}

// A host that opens and closes the editor as fast as it can: no wait between open and close, and at
// most a short turn of the message loop between cycles, so whatever the editor posted or started on
// opening arrives after it has gone.
TEST_P(PluginInHost, EditorOpensAndClosesTwoHundredTimesWithNoWait)
{
    for (int round = 0; round < 200; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(plugin.instance->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr) << "round " << round;
        editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible(true);
        editor.reset(); // no turn of the message loop since it opened: nothing of it can be pending
        ASSERT_EQ(plugin.instance->getActiveEditor(), nullptr) << "round " << round;
        if (round % 2 == 1)
            pumpMessages(round % 20 == 1 ? 5 : 1);
    }
    keepXErrorsHarmless();
    pumpMessages(200);
    // Still a working plug-in: a parameter set now is read back, and the editor opens at its size.
    param(10).setValue(1.0f);
    settle(plugin);
    EXPECT_EQ(param(10).getValue(), 1.0f);
    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin.instance->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    EXPECT_GT(editor->getWidth(), 0);
    closeEditor(editor, GetParam());
    pumpMessages(20);
}

TEST_P(PluginInHost, EditorResizeByTheHostStopsAtItsLimitsAndTakesTheSixSizes)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin.instance->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible(true);
    pumpMessages(100);

    auto resizeTo = [&](int w, int h)
    {
        editor->setSize(w, h);
        pumpMessages(100);
        return juce::Point<int>(editor->getWidth(), editor->getHeight());
    };
    if (is(Format::vst2))
        GTEST_SKIP() << "VST 2 has no call by which a host resizes a plug-in's editor";
    if (is(Format::lv2))
        GTEST_SKIP()
            << "an LV2 host learns no size limits from a plug-in's window; it only tells it the new size";
    EXPECT_EQ(resizeTo(500, 300), juce::Point<int>(730, 408)) << "below the minimum";
    EXPECT_EQ(resizeTo(3000, 2000), juce::Point<int>(1928, 1030)) << "above the maximum";
    for (const auto& s : editorSizes)
        EXPECT_EQ(resizeTo(s.width, s.height), juce::Point<int>(s.width, s.height));
    closeEditor(editor, GetParam());
    pumpMessages(20);
}

// Shared by the two device checks: a short session of everything a host does at once.
static void runASession(HostedPlugin& plugin, Format format)
{
    auto& p = *plugin.instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor(p.createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible(true);
    p.prepareToPlay(48000.0, 256);
    const auto params = plugin.parameters();
    int changed = 0;
    for (int b = 0; b < 200; ++b)
    {
        params[b % numOwnParameters]->setValue((float)(b % 10) / 9.0f);
        juce::AudioBuffer<float> buffer(2, 256), expected(2, 256);
        fillSignal(buffer, b);
        expected.makeCopyOf(buffer);
        juce::MidiBuffer midi;
        addHostMidi(midi, b + 1, 256);
        p.processBlock(buffer, midi);
        changed += sameAudio(buffer, expected) ? 0 : 1;
        if (b % 10 == 0)
            pumpMessages(10);
    }
    EXPECT_EQ(changed, 0);
    params[10]->setValue(0.5f);
    pumpMessages(300);
    EXPECT_NEAR(params[10]->getValue(), 0.5f, 0.5f / 127.0f);
    closeEditor(editor, format);
    p.releaseResources();
    pumpMessages(20);
}

TEST_P(PluginInHost, StableWithNoMidiDeviceAtAll)
{
    runASession(plugin, GetParam());
    EXPECT_FALSE(pluginChunkIn(GetParam(), plugin.state()).isEmpty());
}

TEST_P(PluginInHost, StableWithTheSimulatorChosenAsTheDevice)
{
    plugin.instance.reset();
    choosePluginMidiDevices("Evolver Simulator", "Evolver Simulator");
    plugin = loadPlugin(GetParam());
    ASSERT_NE(plugin.instance, nullptr) << plugin.error;
    runASession(plugin, GetParam());
    EXPECT_FALSE(pluginChunkIn(GetParam(), plugin.state()).isEmpty());
    plugin.instance.reset();
    choosePluginMidiDevices({}, {});
}

INSTANTIATE_TEST_SUITE_P(Formats, PluginInHost, ::testing::Values(Format::vst2, Format::vst3, Format::lv2),
                         formatLabel);
