// SimulatorRig: a plug-in instance whose instrument is the simulator, reached through the real ports,
// for the tests that drive the whole link (the processor stands for the host's side). Message thread.
#pragma once

#include "TestSupport.h"
#include "plugin/ZentakAudioProcessor.h"
#include "synthlink/SystemMidiDevices.h"
#include "synthlink/simulator/EvolverSimulator.h"

#include <gtest/gtest.h>

#include <memory>

namespace zentak::test
{
struct SimulatorRig
{
    TempFolder temp;
    std::shared_ptr<SystemMidiDevices> devices = std::make_shared<SystemMidiDevices>(false);
    std::unique_ptr<ZentakAudioProcessor> processor;

    /** A new instance with its input and output on the simulator. */
    void openInstance()
    {
        processor =
            std::make_unique<ZentakAudioProcessor>(MidiCntrStateOptions{temp.folder, {}, devices, false});
        state().selectInputPort(1);
        state().selectOutputPort(1);
    }

    MidiCntrState& state() { return processor->state(); }
    EvolverSimulator& sim() { return devices->simulator(); }

    /** Everything sent has arrived and been answered, the state has woken its listeners and the host
        has been told. */
    void settleLink()
    {
        for (int i = 0; i < 3; ++i)
        {
            state().ports().waitUntilSent();
            sim().waitUntilIdle();
            state().deliverPendingWakes();
            state().deliverHostEvents();
        }
    }

    /** Once the link has settled, the instrument's edit buffer holds the edit record's 192 parameters. */
    void expectInstrumentAgrees(const char* when)
    {
        settleLink();
        const auto record = state().hostBank().getEdit();
        const auto played = sim().editBuffer();
        int differing = 0;
        for (int i = 0; i < 192; ++i)
            differing += played[(size_t)i] != (std::uint8_t)record[(size_t)i] ? 1 : 0;
        EXPECT_EQ(differing, 0) << when;
    }
};
} // namespace zentak::test
