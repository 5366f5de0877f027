// Fuzzes every reader of outside bytes: single program and program bank files, wave shape bank and
// single-shape files, one cycle of a WAV or AIFF, the settings and port settings formats, and the host's
// bank and program chunks.
#include "FuzzSupport.h"
#include "library/LibraryFiles.h"
#include "library/WaveFiles.h"
#include "plugin/ZentakAudioProcessor.h"
#include "sounddata/WaveShapes.h"
#include "synthlink/SettingsFiles.h"

#include <cstdint>
#include <cstring>

using namespace zentak;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::countExecution("file");
    fuzz::initialiseFramework();
    static ZentakAudioProcessor& processor = *new ZentakAudioProcessor(fuzz::options()); // lives until exit

    const juce::MemoryBlock block(data, size);
    libraryfiles::readSingleProgram(block, "Fuzz.syx");
    libraryfiles::readProgramBank(block);
    wavefiles::readWaveBank(block);
    wavefiles::readWaveShape(block);
    waveshapes::readCycle(block);
    if (size > 8) // a range chosen from the first bytes, the file behind them
        waveshapes::readCycle(juce::MemoryBlock(data + 8, size - 8), (juce::int64)(data[0] | data[1] << 8),
                              (juce::int64)(data[2] | data[3] << 8 | data[4] << 16));

    juce::String in, out;
    bool hasOutput = false;
    settingsfiles::parsePortNames(block, in, out, hasOutput);
    settingsfiles::parseFields(juce::String::createStringFromData(data, (int)size));

    // The chunk readers see the bytes behind each header, as a host would hand them over.
    for (const char* header : {"EvolverPluginBank", "EvolverPluginSettings"})
    {
        juce::MemoryBlock chunk(header, std::strlen(header));
        chunk.append(data, size);
        processor.setStateInformation(chunk.getData(), (int)chunk.getSize());
        processor.setCurrentProgramStateInformation(chunk.getData(), (int)chunk.getSize());
    }
    processor.setStateInformation(data, (int)size);
    processor.state().takePendingCodes();
    return 0;
}
