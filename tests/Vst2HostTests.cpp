// Loads the built VST 2 plug-in the way a host does (dlopen, VSTPluginMain, the dispatcher) and checks
// what a host sees: properties, canDo answers, parameters, programs, chunks and audio pass-through.
#include <gtest/gtest.h>

#include <pluginterfaces/fst/fst.h>

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Answers only the host-version query, with 2400; every other request from the plug-in gets 0, so
// the plug-in receives no time info or other host data during these tests.
VstIntPtr hostCallback(AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    switch (opcode)
    {
    case audioMasterVersion:
        return 2400;
    default:
        return 0;
    }
}

// Loads the plug-in in host order: dlopen, look up VSTPluginMain, call it with the host callback,
// then send effOpen. If any step fails, effect stays null, and each test checks for that with
// ASSERT_NE before touching it.
struct LoadedPlugin
{
    void* library = nullptr;
    AEffect* effect = nullptr;

    LoadedPlugin()
    {
        // RTLD_NOW resolves every symbol at load, so an unresolved symbol fails here rather than
        // on a later call; RTLD_LOCAL keeps the plug-in's symbols out of the global namespace.
        library = dlopen(ZENTAK_VST2_PATH, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;
        using Entry = AEffect* (*)(audioMasterCallback);
        auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
        if (entry != nullptr)
            effect = entry(reinterpret_cast<audioMasterCallback>(&hostCallback));
        // effOpen is sent only when the entry point returned an effect; the destructor sends the
        // matching effClose under the same condition.
        if (effect != nullptr)
            call(effOpen);
    }

    ~LoadedPlugin()
    {
        if (effect != nullptr)
            call(effClose);
        // The library stays loaded: unloading a plug-in while its framework threads wind down is a
        // host's business, not this test's.
    }

    // Forwards the call to the plug-in's dispatcher. The precondition is a non-null effect, which
    // the tests assert before they call it.
    VstIntPtr call(int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    // The buffer is zeroed, so a plug-in that writes nothing yields an empty string. The result
    // ends at the first NUL the plug-in writes.
    std::string text(int opcode, int index = 0)
    {
        char buffer[512] = {};
        call(opcode, index, 0, buffer);
        return buffer;
    }

    // canDo answers 1 for yes, -1 for no and 0 for unknown. The const_cast is needed only because
    // the dispatcher takes a non-const void*.
    VstIntPtr canDo(const char* what) { return call(effCanDo, 0, 0, const_cast<char*>(what)); }
};

// A function-local static, loaded on first use and shared by every test. The selected program, the
// names and the parameters carry over from test to test, so each test sets the state it reads.
LoadedPlugin& plugin()
{
    static LoadedPlugin loaded;
    return loaded;
}

// Program names may come back padded with spaces; only trailing spaces are removed before
// comparing.
std::string trimRight(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}
} // namespace

TEST(Vst2Host, PropertiesAndFlags)
{
    auto& p = plugin();
    // When loading failed, dlerror() adds the loader's reason to the failure message.
    ASSERT_NE(p.effect, nullptr) << dlerror();
    AEffect& e = *p.effect;
    EXPECT_EQ(e.magic, kEffectMagic);
    EXPECT_EQ(e.numPrograms, 128);
    EXPECT_EQ(e.numParams, 192);
    EXPECT_EQ(e.numInputs, 2);
    EXPECT_EQ(e.numOutputs, 2);
    // CCONST packs the four characters into the 32-bit unique ID that hosts use to tell plug-ins
    // apart.
    EXPECT_EQ(e.uniqueID, (VstInt32)CCONST('K', 'v', 'r', 'b'));
    EXPECT_EQ(e.version, 202);
    EXPECT_EQ(e.initialDelay, 0);
    EXPECT_TRUE(e.flags & effFlagsHasEditor);
    EXPECT_TRUE(e.flags & effFlagsCanReplacing);
    EXPECT_TRUE(e.flags & effFlagsProgramChunks);
    EXPECT_TRUE(e.flags & effFlagsNoSoundInStop);
    EXPECT_FALSE(e.flags & effFlagsIsSynth);

    EXPECT_EQ(p.text(effGetEffectName), "Zentak Control");
    EXPECT_EQ(p.text(effGetProductString), "Zentak Control");
    EXPECT_EQ(p.text(effGetVendorString), "Marlovinex");
    // The vendor version must agree with the version field checked above, 202.
    EXPECT_EQ(p.call(effGetVendorVersion), 202);
    EXPECT_EQ(p.call(effGetPlugCategory), (VstIntPtr)kPlugCategEffect);
}

TEST(Vst2Host, CanDoAnswers)
{
    auto& p = plugin();
    ASSERT_NE(p.effect, nullptr);
    // Each string is checked separately, and << yes names the string that failed.
    for (const char* yes :
         {"receiveVstEvents", "receiveVstMidiEvent", "receiveVstMidiEvents", "sendVstEvents",
          "sendVstMidiEvent", "sendVstMidiEvents", "receiveVstTimeInfo", "conformsToWindowRules", "bypass"})
        EXPECT_EQ(p.canDo(yes), 1) << yes;
    // An explicit no (-1) differs from the 0 given to "offline" and to strings the plug-in does
    // not know.
    EXPECT_EQ(p.canDo("openCloseAnyThread"), -1);
    EXPECT_EQ(p.canDo("offline"), 0);
    EXPECT_EQ(p.canDo("noSuchThing"), 0);
}

TEST(Vst2Host, ParametersAndPrograms)
{
    auto& p = plugin();
    ASSERT_NE(p.effect, nullptr);
    AEffect& e = *p.effect;
    // Indices 0 and 191 are the first and last of the 192 parameters.
    EXPECT_EQ(p.text(effGetParamName, 0), "OCS1 Frequency");
    EXPECT_EQ(p.text(effGetParamName, 78), "Shape Seq");
    EXPECT_EQ(p.text(effGetParamName, 191), "Seq 4 Step 16");
    EXPECT_EQ(p.text(effGetParamDisplay, 30), "L<<>>R");
    EXPECT_EQ(p.text(effGetParamDisplay, 66), "120 BPM");

    // The expected value shows the parameter holds steps of 1/127: 0.5 × 127 = 63.5 comes back as
    // step 64, that is 64/127.
    e.setParameter(&e, 10, 0.5f);
    EXPECT_FLOAT_EQ(e.getParameter(&e, 10), 64.0f / 127.0f);
    EXPECT_EQ(p.text(effGetParamDisplay, 10), "R-65");

    char name[64] = {};
    // The indexed query reads slot 5's name without selecting it.
    p.call(effGetProgramNameIndexed, 5, 0, name);
    EXPECT_EQ(trimRight(name), "Untitled");
    // The program number travels in the value argument, not the index. effSetProgramName then
    // renames the current program, number 7.
    p.call(effSetProgram, 0, 7);
    EXPECT_EQ(p.call(effGetProgram), 7);
    char newName[] = "Host Seven";
    p.call(effSetProgramName, 0, 0, newName);
    EXPECT_EQ(trimRight(p.text(effGetProgramName)), "Host Seven");
}

TEST(Vst2Host, ChunksRoundTrip)
{
    auto& p = plugin();
    ASSERT_NE(p.effect, nullptr);
    // Selects and renames program 3 so that the bank chunk carries a known name to look for after
    // the restore.
    p.call(effSetProgram, 0, 3);
    char name[] = "Chunk Three";
    p.call(effSetProgramName, 0, 0, name);

    void* data = nullptr;
    // Index 0 asks for the whole bank and index 1 for the current program. The plug-in returns its
    // own pointer, so the bank is copied before any later call.
    const auto bankSize = p.call(effGetChunk, 0, 0, &data);
    ASSERT_GE(bankSize, 26651);
    ASSERT_NE(data, nullptr);
    // Compares the 27 header characters, without the terminating NUL.
    EXPECT_EQ(std::memcmp(data, "EvolverPluginBankVersion100", 27), 0);
    const std::vector<char> bank(static_cast<char*>(data), static_cast<char*>(data) + bankSize);

    void* programData = nullptr;
    const auto programSize = p.call(effGetChunk, 1, 0, &programData);
    ASSERT_EQ(programSize, 239);
    EXPECT_EQ(std::memcmp(programData, "EvolverPluginSettingsVersion100", 31), 0);

    char other[] = "Renamed";
    // The rename happens after the bank was taken, so reading "Chunk Three" back from slot 3
    // proves effSetChunk replaced the names.
    p.call(effSetProgramName, 0, 0, other);
    p.call(effSetChunk, 0, (VstIntPtr)bank.size(), const_cast<char*>(bank.data()));
    char back[64] = {};
    p.call(effGetProgramNameIndexed, 3, 0, back);
    EXPECT_EQ(trimRight(back), "Chunk Three");
}

// A host that reopens a project sets the chunk and then selects the current program again. The sound
// the project saved must survive that; choosing another program, or the same one again later, loads
// the slot as usual.
TEST(Vst2Host, RestoredSoundSurvivesTheHostReselectingItsProgram)
{
    auto& p = plugin();
    ASSERT_NE(p.effect, nullptr);
    // Four indices spread across the parameter range.
    const int indices[] = {0, 20, 77, 130};
    // Slot 6's values are recorded before slot 5 is edited, for the check at the end of the test.
    p.call(effSetProgram, 0, 6);
    std::vector<float> slotSix;
    for (int i : indices)
        slotSix.push_back(p.effect->getParameter(p.effect, i));

    p.call(effSetProgram, 0, 5);
    std::vector<float> saved;
    for (int i : indices)
    {
        p.effect->setParameter(p.effect, i, 0.25f);
        // What is recorded is the read-back value, not 0.25, since stored values are stepped.
        saved.push_back(p.effect->getParameter(p.effect, i));
    }
    void* data = nullptr;
    const auto size = p.call(effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 26651);
    const std::vector<char> bank(static_cast<char*>(data), static_cast<char*>(data) + size);

    // Setting 0.75 makes a failed restore visible.
    for (int i : indices)
        p.effect->setParameter(p.effect, i, 0.75f);
    p.call(effSetChunk, 0, (VstIntPtr)bank.size(), const_cast<char*>(bank.data()));
    p.call(effSetProgram, 0, 5); // the host re-selects the program it just restored
    EXPECT_EQ(p.call(effGetProgram), 5);
    for (size_t k = 0; k < saved.size(); ++k)
        EXPECT_FLOAT_EQ(p.effect->getParameter(p.effect, indices[k]), saved[k]) << "parameter " << indices[k];

    p.call(effSetProgram, 0, 6); // another program loads its slot
    for (size_t k = 0; k < slotSix.size(); ++k)
        EXPECT_FLOAT_EQ(p.effect->getParameter(p.effect, indices[k]), slotSix[k])
            << "parameter " << indices[k];
}

TEST(Vst2Host, AudioPassesThrough)
{
    auto& p = plugin();
    ASSERT_NE(p.effect, nullptr);
    AEffect& e = *p.effect;
    // The sample rate travels in the float argument and the block size in the value argument.
    // effMainsChanged with 1 starts processing, and with 0 at the end stops it.
    p.call(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    p.call(effSetBlockSize, 0, 256);
    p.call(effMainsChanged, 0, 1);

    // The outputs are pre-filled with 9.0, so an output left untouched fails. The two channels
    // ramp differently, so swapped channels show.
    std::vector<float> inL(256), inR(256), outL(256, 9.0f), outR(256, 9.0f);
    for (int i = 0; i < 256; ++i)
    {
        inL[(size_t)i] = 0.01f * (float)i;
        inR[(size_t)i] = -0.02f * (float)i;
    }
    float* ins[] = {inL.data(), inR.data()};
    float* outs[] = {outL.data(), outR.data()};
    e.processReplacing(&e, ins, outs, 256);
    // Exact float equality: pass-through must leave every sample bit-for-bit unchanged.
    EXPECT_EQ(outL, inL);
    EXPECT_EQ(outR, inR);
    p.call(effMainsChanged, 0, 0);
}

#ifdef ZENTAK_LV2_BUNDLE
#include <fstream>
#include <sstream>

namespace
{
std::string bundleFile(const char* name)
{
    // A missing file gives an empty string, which each test catches with ASSERT_FALSE(empty)
    // before searching.
    std::ifstream in(std::string(ZENTAK_LV2_BUNDLE) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST(Lv2Bundle, DescribesThe192ParametersByName)
{
    const std::string ttl = bundleFile("dsp.ttl");
    ASSERT_FALSE(ttl.empty());
    size_t count = 0;
    // After each hit the search resumes one character further on, so every occurrence is counted
    // once.
    for (size_t p = 0; (p = ttl.find("a lv2:Parameter", p)) != std::string::npos; ++p)
        ++count;
    EXPECT_EQ(count, 192u);
    // The labels are searched with their quotes and the "rdfs:label " prefix, so a name found
    // elsewhere in the file does not count.
    for (const char* name :
         {"\"OCS1 Frequency\"", "\"EXIN EnvFlwDstn\"", "\"Seq 1 Step 1\"", "\"Seq 4 Step 16\""})
        EXPECT_NE(ttl.find(std::string("rdfs:label ") + name), std::string::npos) << name;
}

// What an LV2 host shows of the maker: a name, and no links that would point back at the bundle's own
// file. No presets: the host programs are the project's own, with no names a bundle could list.
TEST(Lv2Bundle, NamesTheMakerWithoutEmptyLinksAndListsNoPresets)
{
    const std::string dsp = bundleFile("dsp.ttl"), manifest = bundleFile("manifest.ttl");
    ASSERT_FALSE(dsp.empty());
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(dsp.find("foaf:name \"Marlovinex\""), std::string::npos);
    EXPECT_EQ(dsp.find("<>"), std::string::npos) << "an empty link reads as the bundle's own file";
    EXPECT_EQ(manifest.find("pset:Preset"), std::string::npos);
    EXPECT_EQ(manifest.find("Untitled"), std::string::npos);
    EXPECT_NE(manifest.find("rdfs:seeAlso <dsp.ttl>"), std::string::npos) << "the plug-in is still listed";
}
#endif
