// The controller state's wave job: user wave shapes sent to the instrument one message at a time,
// paced to the cable with the instrument's store gap after each, and read back to verify; or asked
// for one at a time and stored into the wave bank as they arrive; and its report. The job runs on its
// own thread; offerWaveAnswer on the MIDI-input thread; starting, cancelling and joining on the message
// thread.
#include "MidiCntrState.h"

#include "library/WaveFiles.h"
#include "sounddata/SoundRecords.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace zentak
{
namespace
{
constexpr int answerTimeoutMs = 1500;    // a 300-byte answer is 96 ms on the cable; the rest is slack
constexpr int handOverTimeoutMs = 10000; // a message waiting behind a full cable, in the worst case
constexpr int silentShapesBeforeGivingUp = 3;
constexpr int requestWave = 0x0B;

/** "U-3", or "U-1-U-32" for a run of shapes. */
juce::String shapeRange(int first, int count)
{
    return count == 1 ? wavefiles::shapeName(first)
                      : wavefiles::shapeName(first) + "-" + wavefiles::shapeName(first + count - 1);
}
} // namespace

class MidiCntrState::WaveJob
{
public:
    WaveJob(MidiCntrState& s, bool r, int f, int n, std::vector<std::array<std::uint8_t, 256>> sh, bool v,
            int gap)
        : state(s), receive(r), first(f), total(n), shapes(std::move(sh)), verify(v), gapMs(gap),
          generation(s.ports().outputGenerationNow()), device(s.instrumentWord())
    {
        thread = std::thread([this] { run(); });
    }

    ~WaveJob()
    {
        cancel();
        if (thread.joinable())
            thread.join();
    }

private:
    using Outcome = WaveReport::Outcome;

    void cancel()
    {
        {
            std::lock_guard<std::mutex> l(pauseLock);
            cancelled.store(true);
        }
        pauseWake.notify_all();
        {
            std::lock_guard<std::mutex> l(state.waveAnswerLock);
        }
        state.waveAnswerArrived.notify_all();
    }

    bool outputGone() const
    {
        return !state.ports().isOutputOpen() || state.ports().outputGenerationNow() != generation;
    }

    /** Queues one message and waits until the sender has handed it over (CANCEL does not cut this: what
        is reported as sent was sent). */
    bool sendWhole(const juce::MemoryBlock& m, Outcome& why)
    {
        MIDI_PORTS_Control::SendResult result;
        const auto id = state.ports().sendSysexTracked(m.getData(), m.getSize(), &result);
        why =
            result == MIDI_PORTS_Control::SendResult::queueFull ? Outcome::queueFull : Outcome::outputClosed;
        return id != 0 &&
               state.ports().waitUntilHandedOver(id, handOverTimeoutMs, [this] { return outputGone(); });
    }

    /** Sleeps ms; CANCEL cuts it short (false then). */
    bool pause(double ms)
    {
        std::unique_lock<std::mutex> l(pauseLock);
        pauseWake.wait_for(l, std::chrono::microseconds((long long)(ms * 1000.0)),
                           [this] { return cancelled.load(); });
        return !cancelled.load();
    }

    /** Asks for shape n and waits for its answer: the 256 bytes, or empty with what went wrong. An
        instrument still storing the last shape reads nothing meanwhile: a request left unanswered is
        asked once more before the shape counts as not answered. */
    juce::MemoryBlock ask(int n, juce::String& what)
    {
        auto shape = askOnce(n, what);
        if (what == "no answer" && !cancelled.load())
        {
            what.clear();
            shape = askOnce(n, what);
        }
        return shape;
    }

    juce::MemoryBlock askOnce(int n, juce::String& what)
    {
        {
            std::lock_guard<std::mutex> l(state.waveAnswerLock);
            state.waveAnswers.clear();
        }
        // The answer is matched to this request by the shape it names; one that comes after the job
        // stopped waiting for it is dropped, never stored.
        state.requests.expect(RequestBook::Owner::waveJob, RequestBook::Answer::wave, 0, n);
        state.sendRequest(requestWave, n, 0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(answerTimeoutMs);
        std::unique_lock<std::mutex> l(state.waveAnswerLock);
        for (;;)
        {
            while (!state.waveAnswers.empty())
            {
                const auto a = std::move(state.waveAnswers.front());
                state.waveAnswers.pop_front();
                // A damaged answer cannot be trusted to name its shape: it is this one's, found damaged.
                if (a.size() != (size_t)records::waveShapeMessage || a.back() != 0xF7)
                {
                    what = "damaged answer";
                    return {};
                }
                if (a[5] != n)
                    continue; // a late answer to an earlier request
                auto shape = records::unpackPayload(a.data() + 6, (size_t)records::wavePayload);
                if (shape.getSize() != (size_t)records::waveShapeSize)
                    what = "damaged answer";
                return shape;
            }
            if (cancelled.load())
                return {};
            if (state.waveAnswerArrived.wait_until(l, end) == std::cv_status::timeout &&
                state.waveAnswers.empty())
            {
                what = "no answer";
                state.requests.abandon(RequestBook::Owner::waveJob, RequestBook::Answer::wave, 0, n);
                return {};
            }
        }
    }

    void setReport(const std::function<void(WaveReport&)>& change)
    {
        std::lock_guard<std::mutex> l(state.waveReportLock);
        change(state.waveReport);
    }

    void progress(int count, bool readingBack)
    {
        setReport(
            [&](WaveReport& r)
            {
                (readingBack ? r.checked : r.done) = count;
                r.problems = problems;
            });
        state.postChange(CS_WAVE_PROGRESS + (readingBack ? 256 : 0) + count);
    }

    void run()
    {
        state.waveAnswersWanted.store(receive || verify);
        Outcome outcome = receive ? receiveAll() : sendAll();
        if (!receive && outcome == Outcome::sent && verify)
            outcome = verifyAll();
        state.requests.abandon(RequestBook::Owner::waveJob); // a late answer after CANCEL is dropped
        state.waveAnswersWanted.store(false);
        finish(outcome);
    }

    Outcome sendAll()
    {
        if (outputGone())
            return Outcome::noOutput;
        for (int i = 0; i < total; ++i)
        {
            if (cancelled.load())
                return Outcome::cancelled;
            Outcome why = Outcome::outputClosed;
            if (outputGone() ||
                !sendWhole(records::packWaveMessage(first + i, shapes[(size_t)i].data()), why))
                return why;
            done = i + 1;
            progress(done, false);
            // The instrument stores the shape once it has arrived: the gap counts from the last byte.
            if (!pause(state.ports().msUntilCableIdle() + gapMs) && i + 1 < total)
                return Outcome::cancelled;
        }
        return Outcome::sent;
    }

    /** Reads the sent shapes back: verified, or incomplete with each shape that differs. */
    Outcome verifyAll()
    {
        if (!state.ports().isInputOpen())
        {
            reason = "no MIDI input is open";
            return Outcome::notVerified;
        }
        state.postChange(CS_WAVE_PROGRESS + 256);
        int silentRun = 0;
        for (int i = 0; i < total; ++i)
        {
            if (cancelled.load() || outputGone())
                return cancelled.load() ? Outcome::cancelled : Outcome::outputClosed;
            juce::String what;
            const auto back = ask(first + i, what);
            if (cancelled.load())
                return Outcome::cancelled;
            silentRun = what == "no answer" ? silentRun + 1 : 0;
            if (silentRun >= silentShapesBeforeGivingUp)
            {
                reason = device + " does not answer";
                return Outcome::notVerified;
            }
            if (what.isEmpty() && std::memcmp(back.getData(), shapes[(size_t)i].data(), 256) != 0)
                what = "differs";
            if (what.isNotEmpty())
                problems.push_back({first + i, what});
            checked = i + 1;
            progress(checked, true);
        }
        return problems.empty() ? Outcome::verified : Outcome::incomplete;
    }

    Outcome receiveAll()
    {
        if (outputGone())
            return Outcome::noOutput;
        if (!state.ports().isInputOpen())
            return Outcome::noInput;
        int silentRun = 0;
        for (int i = 0; i < total; ++i)
        {
            if (cancelled.load())
                return Outcome::cancelled;
            if (outputGone())
                return Outcome::outputClosed;
            juce::String what;
            const auto shape = ask(first + i, what);
            if (cancelled.load())
                return Outcome::cancelled;
            silentRun = what == "no answer" ? silentRun + 1 : 0;
            if (what.isEmpty() &&
                state.waves->setUserShape(first + i, static_cast<const std::uint8_t*>(shape.getData())))
            {
                ++done;
                state.postChange(CS_WAVE_STORED + first + i);
            }
            else
                problems.push_back({first + i, what.isEmpty() ? juce::String("damaged answer") : what});
            checked = i + 1;
            progress(done, false);
            if (silentRun >= silentShapesBeforeGivingUp)
            {
                reason = device + " does not answer";
                return Outcome::incomplete;
            }
        }
        return problems.empty() ? Outcome::received : Outcome::incomplete;
    }

    juce::String problemList() const
    {
        juce::StringArray list;
        for (size_t i = 0; i < problems.size() && i < 8; ++i)
            list.add(wavefiles::shapeName(problems[i].shape) + " " + problems[i].what);
        if (problems.size() > 8)
            list.add("and " + juce::String((int)problems.size() - 8) + " more");
        return list.joinIntoString("; ");
    }

    juce::String statusText(Outcome outcome) const
    {
        const auto all = shapeRange(first, total);
        const auto count = juce::String(done) + " of " + juce::String(total) + " wave shapes";
        const auto rest = done < total ? shapeRange(first + done, total - done) : juce::String();
        switch (outcome)
        {
        case Outcome::sent:
            return "Wave shapes " + all + " sent to " + device + " (not read back).";
        case Outcome::verified:
            return "Wave shapes " + all + " sent to " + device + " and verified.";
        case Outcome::received:
            return "Wave shapes " + all + " received from " + device + ".";
        case Outcome::incomplete:
            if (receive)
                return "Received " + count + " from " + device + "; " + problemList() +
                       (reason.isNotEmpty() ? " (" + reason + ")" : juce::String()) +
                       ". The shapes not received are unchanged.";
            return "Wave shapes " + all + " sent, but " + juce::String((int)problems.size()) + " differ on " +
                   device + " (" + problemList() + ").";
        case Outcome::notVerified:
            return "Wave shapes " + all + " sent to " + device +
                   ", but they could not be read back: " + reason + ".";
        case Outcome::cancelled:
            if (receive)
                return "Wave receive cancelled after " + count + "; the shapes not received are unchanged.";
            if (done == total)
                return "Wave shapes " + all + " sent; reading them back was cancelled.";
            return "Wave send cancelled after " + count + ": " +
                   (done > 0 ? shapeRange(first, done) + " sent, " : juce::String()) + rest + " untouched.";
        case Outcome::outputClosed:
        case Outcome::queueFull:
            return "Wave transfer stopped: " +
                   juce::String(outcome == Outcome::queueFull ? "the send queue was full"
                                                              : "the MIDI output was closed") +
                   " after " + count + ".";
        case Outcome::noOutput:
            return "Nothing sent: no MIDI output is open.";
        case Outcome::noInput:
            return "Nothing received: no MIDI input is open.";
        case Outcome::none:
        case Outcome::running:
            break;
        }
        return {};
    }

    void finish(Outcome outcome)
    {
        const auto text = statusText(outcome);
        setReport(
            [&](WaveReport& r)
            {
                r.outcome = outcome;
                r.done = done;
                r.checked = checked;
                r.problems = problems;
                r.status = text;
            });
        if (receive && done > 0)
            state.noteLibraryChange("Received " + juce::String(done) + " wave shape" +
                                    (done == 1 ? "" : "s") + " from " + device);
        state.addNotice(text);
        state.postChange(CS_WAVE_DONE);
        state.waveJobRunning.store(false); // last, as for a program send
    }

    MidiCntrState& state;
    const bool receive;
    const int first, total;
    const std::vector<std::array<std::uint8_t, 256>> shapes; // what is sent (a receive: unused)
    const bool verify;
    const int gapMs;
    const std::uint32_t generation;
    const juce::String device;
    int done = 0, checked = 0; // job thread
    std::vector<WaveReport::Problem> problems;
    juce::String reason;
    std::atomic<bool> cancelled{false};
    std::mutex pauseLock;
    std::condition_variable pauseWake;
    std::thread thread;
};

void MidiCntrState::WaveJobDeleter::operator()(WaveJob* job) const
{
    delete job; // cancels a job still running and waits for its thread
}

bool MidiCntrState::sendWaveShapes(int first, int count, bool verify)
{
    return startWaveJob(false, first, count, verify);
}

bool MidiCntrState::receiveWaveShapes(int first, int count)
{
    return startWaveJob(true, first, count, false);
}

bool MidiCntrState::startWaveJob(bool receive, int first, int count, bool verify)
{
    if (first < records::firstUserShape || count < 1 || first + count > records::numWaveShapes)
        return false;
    if (waveJobRunning.load() || sending.load() || transferActive.load())
    {
        addNotice("Not started: " + instrumentWord() + " is still busy with the last transfer or write.");
        return false;
    }
    waveJob.reset(); // a finished job's thread
    std::vector<std::array<std::uint8_t, 256>> shapes((size_t)(receive ? 0 : count));
    for (int i = 0; i < (int)shapes.size(); ++i)
        waves->copyShape(first + i, shapes[(size_t)i].data());
    {
        std::lock_guard<std::mutex> l(waveReportLock);
        waveReport = {};
        waveReport.receive = receive;
        waveReport.outcome = WaveReport::Outcome::running;
        waveReport.first = first;
        waveReport.total = count;
    }
    waveJobRunning.store(true);
    waveJob.reset(new WaveJob(*this, receive, first, count, std::move(shapes), verify, transmitGapMs()));
    return true;
}

void MidiCntrState::cancelWaveTransfer()
{
    waveJob.reset();
}

WaveReport MidiCntrState::lastWaveReport() const
{
    std::lock_guard<std::mutex> l(waveReportLock);
    return waveReport;
}

bool MidiCntrState::setUserWaveShape(int n, const std::uint8_t* shape256)
{
    if (!waves->setUserShape(n, shape256))
        return false;
    postChange(CS_WAVE_STORED + n);
    return true;
}

juce::String MidiCntrState::loadWaveBankFile(const juce::MemoryBlock& file)
{
    const auto read = wavefiles::readWaveBank(file);
    if (!read.ok())
        return read.refusal;
    const auto* shapes = static_cast<const std::uint8_t*>(read.shapes.getData());
    recordLibraryChange();
    for (int user = 0; user < wavefiles::bankShapes; ++user)
        setUserWaveShape(records::firstUserShape + user, shapes + user * records::waveShapeSize);
    recordLibraryChange("User wave shapes loaded from a file");
    return {};
}

juce::MemoryBlock MidiCntrState::waveBankFile() const
{
    return wavefiles::writeWaveBank(waves->userShapes());
}

bool MidiCntrState::offerWaveAnswer(const juce::uint8* m, size_t size)
{
    if (size == (size_t)records::waveShapeMessage && m[size - 1] == 0xF7)
    {
        // A whole shape names its number: an answer the wave job gave up on (a CANCEL, a time-out) is
        // dropped; one nobody asked for is the instrument's own, stored by the caller.
        const auto claim = requests.claim(RequestBook::Answer::wave, 0, m[5]);
        if (claim.owner == RequestBook::Owner::waveJob && claim.abandoned)
            return true;
        if (claim.owner != RequestBook::Owner::waveJob)
            return false;
    }
    if (!waveAnswersWanted.load())
        return false;
    {
        std::lock_guard<std::mutex> l(waveAnswerLock);
        if (waveAnswers.size() < 16)
            waveAnswers.emplace_back(m, m + size);
    }
    waveAnswerArrived.notify_all();
    return true;
}
} // namespace zentak
