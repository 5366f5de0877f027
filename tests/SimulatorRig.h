// SimulatorRig: a plug-in instance whose instrument is the simulator, reached through the real ports,
// for the tests that drive the whole link (the processor stands for the host's side). Message thread.
#pragma once

#include "TestSupport.h"
#include "plugin/ZentakAudioProcessor.h"
#include "synthlink/SystemMidiDevices.h"
#include "synthlink/simulator/EvolverSimulator.h"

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
};
} // namespace zentak::test
