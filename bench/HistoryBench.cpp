// Undo through the controller state, with the simulator as the instrument on an instant cable: the
// message thread's time for one undo of a knob turn and of a whole replacement (goals: 100 µs and
// 1 ms), and of a replacement as a user meets it, through the processor with a window attached: the
// host told that the values were replaced and the window refreshed from the record (goal: 5 ms, one
// frame at 200 Hz; compare it with the bare undo of a replacement in the same run); and the
// bytes each puts on the cable (goal: never more than the shorter of nine bytes per changed parameter
// and one 226-byte edit-buffer dump).
#include "plugin/ZentakAudioProcessor.h"
#include "synthlink/SystemMidiDevices.h"
#include "synthlink/simulator/EvolverSimulator.h"
#include "ui/main/MainComp.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

using namespace zentak;

namespace
{
struct HistoryLink
{
    std::shared_ptr<SystemMidiDevices> devices = std::make_shared<SystemMidiDevices>(false);
    // The host's side: a value from the screen reaches the edit record through the processor.
    std::unique_ptr<ZentakAudioProcessor> processor;
    MidiCntrState* state = nullptr;

    HistoryLink()
    {
        processor = std::make_unique<ZentakAudioProcessor>(MidiCntrStateOptions{
            juce::File::getSpecialLocation(juce::File::tempDirectory), {}, devices, false});
        state = &processor->state();
        state->selectInputPort(1);
        state->selectOutputPort(1);
        settle();
    }
    void settle()
    {
        state->ports().waitUntilSent();
        devices->simulator().waitUntilIdle();
        state->deliverPendingWakes();
        state->deliverHostEvents();
    }
};

/** Argument 0: one knob turn; 1: a program loaded over the sound; 2: the same with a window attached,
    timed up to the host's telling and the window's refresh. Each iteration times one undo; the redo
    that follows it is not timed. */
void HistoryUndoThroughTheState(benchmark::State& s)
{
    const bool replacement = s.range(0) != 0, withWindow = s.range(0) == 2;
    HistoryLink link;
    auto& state = *link.state;
    std::unique_ptr<MainComp> window;
    if (withWindow)
    {
        window = std::make_unique<MainComp>(&state);
        window->setSize(MainComp::designWidth, MainComp::designHeight);
        window->closeAbout();
    }
    if (replacement)
        state.storeProgram(false, 0, 0, state.programBank(1)->getSlot(9), "Paste");
    else
    {
        state.beginHostGesture(24);
        state.notifyHostValue(24, state.editByte(24) == 90 ? 91 : 90);
        state.endHostGesture(24);
    }
    link.settle();
    const int cheaper = replacement ? 226 : 9;
    std::int64_t wire = 0, undos = 0, overBudget = 0;
    for (auto _ : s)
    {
        const auto before = link.devices->simulator().bytesOnWire();
        const auto start = std::chrono::steady_clock::now();
        const bool undone = state.undoEdit();
        if (window != nullptr)
        {
            state.deliverPendingWakes(); // the host hears that the values were replaced
            window->handleUpdateNowIfNeeded();
        }
        const auto took = std::chrono::steady_clock::now() - start;
        s.SetIterationTime(std::chrono::duration<double>(took).count());
        link.settle();
        const auto sent = link.devices->simulator().bytesOnWire() - before;
        wire += sent;
        overBudget += sent > cheaper ? 1 : 0;
        undos += undone ? 1 : 0;
        state.redoEdit();
        link.settle();
    }
    s.counters["wireBytesPerUndo"] = undos > 0 ? (double)wire / (double)undos : 0.0;
    s.counters["undosOverTheShorterForm"] = (double)overBudget;
    if (undos != (std::int64_t)s.iterations())
        s.SkipWithError(("an undo was refused after " + std::to_string(undos)).c_str());
}
} // namespace

BENCHMARK(HistoryUndoThroughTheState)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);
