// The wave page: its pictures, the pen and harmonics editors, the operations, the files and the
// transfers, and its own undo and redo. Message thread only.
#include "WavePage.h"

#include "library/WaveFiles.h"
#include "synthlink/SettingsFiles.h"
#include "ui/main/FileSeam.h"
#include "ui/widgets/PanelLook.h"
#include "ui/widgets/WavePicture.h"

namespace zentak
{
namespace
{
const juce::Colour boxColour = panellook::box, frameColour = panellook::frame, accent = panellook::accent,
                   textColour = panellook::text, problemColour = panellook::problem, editorColour(0xff05050f),
                   gridColour(0xff2a2a4a);
constexpr int margin = 16, rowH = 24;
constexpr int thumbColumns = 4, thumbW = WavePicture::width, thumbH = WavePicture::height, thumbCellW = 74,
              thumbCellH = 44;
constexpr int editorW = 512, editorH = 256;
// 64 << 20 is 64 MiB for an audio file to import a cycle from, and 1 << 20 is 1 MiB for a wave
// shape file or bank; readFile passes the cap on so a larger file is refused before anything is
// parsed.
constexpr std::int64_t maxAudioFileBytes = 64 << 20, maxWaveFileBytes = 1 << 20;

// The buttons, in the order they are laid out.
const char* const buttonTexts[] = {"Normalise",   "Invert",     "Reverse",    "Shift Phase", "Smooth",
                                   "Copy",        "Mix 50 %",   "Undo",       "Redo",        "Import Cycle…",
                                   "Export WAV…", "Load Bank…", "Save Bank…", "Save Shape…", "Send",
                                   "Send All",    "Receive",    "Receive All"};

// Turns a shape into its 256 stored bytes, so two shapes can be compared with == on the arrays and
// a Change can keep before and after as plain values for undo.
std::array<std::uint8_t, 256> bytesOf(const waveshapes::Shape& s)
{
    std::array<std::uint8_t, 256> b{};
    waveshapes::toBytes(s, b.data());
    return b;
}

bool readFile(const juce::File& f, juce::MemoryBlock& data, std::int64_t limit)
{
    return settingsfiles::readWholeFile(f, data, limit);
}
} // namespace

// The page owns its look and sets it on itself, so the destructor must clear it before the look is
// destroyed. The OK button only broadcasts a change message and leaves closing the page to the
// listener.
WavePage::WavePage(MidiCntrState& state) : controller(state), look(panellook::make())
{
    setLookAndFeel(look.get());
    setInterceptsMouseClicks(true, true);
    addAndMakeVisible(ok);
    ok.onClick = [this] { sendChangeMessage(); };

    // Buttons are made in buttonTexts order and found again by their exact text, so each onClick
    // and layout name must match a text here, ellipsis included, which is why those are built with
    // fromUTF8.
    for (const auto* text : buttonTexts)
    {
        auto b = std::make_unique<juce::TextButton>(juce::String::fromUTF8(text));
        addAndMakeVisible(*b);
        buttons.push_back(std::move(b));
    }
    using waveshapes::Shape;
    button("Normalise").onClick = [this] { apply(waveshapes::normalise(shape(chosen)), "Normalise"); };
    button("Invert").onClick = [this] { apply(waveshapes::invert(shape(chosen)), "Invert"); };
    button("Reverse").onClick = [this] { apply(waveshapes::reverse(shape(chosen)), "Reverse"); };
    button("Shift Phase").onClick = [this]
    { apply(waveshapes::shiftPhase(shape(chosen), waveshapes::length / 8), "Shift Phase"); };
    button("Smooth").onClick = [this] { apply(waveshapes::smooth(shape(chosen), 1.0), "Smooth"); };
    // Source ids are shape index plus one, since a combo box id of 0 means no selection; with
    // nothing selected the index becomes -1, which shape() clamps to shape 0. Copy stores the
    // source's bytes into the chosen shape as one undoable step.
    button("Copy").onClick = [this] { apply(shape(source.getSelectedId() - 1), "Copy"); };
    button("Mix 50 %").onClick = [this]
    { apply(waveshapes::mix(shape(chosen), shape(source.getSelectedId() - 1), 0.5), "Mix"); };
    button("Undo").onClick = [this] { undo(); };
    button("Redo").onClick = [this] { redo(); };
    button(juce::String::fromUTF8("Import Cycle…")).onClick = [this] { importCycle(); };
    button(juce::String::fromUTF8("Export WAV…")).onClick = [this] { exportCycle(); };
    button(juce::String::fromUTF8("Load Bank…")).onClick = [this] { loadBank(); };
    button(juce::String::fromUTF8("Save Bank…")).onClick = [this] { saveBank(); };
    button(juce::String::fromUTF8("Save Shape…")).onClick = [this] { saveShape(); };
    button("Send").onClick = [this] { startTransfer(false, false); };
    button("Send All").onClick = [this] { startTransfer(false, true); };
    button("Receive").onClick = [this] { startTransfer(true, false); };
    button("Receive All").onClick = [this] { startTransfer(true, true); };

    // Every shape may be a source: the 96 fixed ones and the user's.
    for (int n = 0; n < records::numWaveShapes; ++n)
        source.addItem(n < records::firstUserShape ? "Shape " + wavefiles::shapeName(n)
                                                   : wavefiles::shapeName(n),
                       n + 1);
    // The first shape is selected without notification, so building the page triggers no onChange.
    source.setSelectedId(1, juce::dontSendNotification);
    addAndMakeVisible(source);

    status.setColour(juce::Label::textColourId, textColour);
    status.setFont(juce::Font(13.0f));
    addAndMakeVisible(status);
    say("Draw on the shape with the mouse, or drag the harmonic bars below it.");
    // Sets Undo and Redo from the two history stacks, which are still empty here.
    updateButtons();
}

WavePage::~WavePage()
{
    // Removes the page as listener of the progress box's cancel button before the box and the page
    // are destroyed.
    closeProgress();
    setLookAndFeel(nullptr);
}

// Linear search by button text. A text with no match asserts in debug builds and returns the OK
// button, so the caller still gets a valid button to act on.
juce::TextButton& WavePage::button(const juce::String& text)
{
    for (auto& b : buttons)
        if (b->getButtonText() == text)
            return *b;
    jassertfalse;
    return ok;
}

void WavePage::layout(int width, int height)
{
    // The box is centred in the page, and jmax keeps its top-left corner at 0 or more when the
    // page is smaller than the box.
    box = {juce::jmax(0, (width - boxWidth) / 2), juce::jmax(0, (height - boxHeight) / 2), boxWidth,
           boxHeight};
    const int x = box.getX() + margin, y = box.getY();
    ok.setBounds(box.getRight() - margin - 80, y + 10, 80, rowH);

    // Left: the 32 pictures in four columns, then the harmonics.
    thumbsBox = {x, y + 48, thumbColumns * thumbCellW, 8 * thumbCellH};
    harmonicsBox = {};
    // Middle: the editor; right: the operations.
    const int ex = thumbsBox.getRight() + 14;
    // The editor starts 14 px right of the thumbnails, which take 4 columns of 74 px and 8 rows of
    // 44 px, 296 by 352, one cell for each of the 32 user shapes.
    editorBox = {ex, y + 48, editorW, editorH};
    // The 26 px gap under the editor holds the harmonics caption that paint draws 20 px above this
    // box.
    harmonicsBox = {ex, editorBox.getBottom() + 26, editorW, 96};

    // The operations column takes whatever width is left between the editor and the box's right
    // margin.
    const int bx = editorBox.getRight() + 14, bw = box.getRight() - margin - bx;
    int by = y + 48;
    auto place = [&](const char* text, int h = rowH, int gapAfter = 4)
    {
        button(juce::String::fromUTF8(text)).setBounds(bx, by, bw, h);
        by += h + gapAfter;
    };
    for (const char* text : {"Normalise", "Invert", "Reverse", "Shift Phase", "Smooth"})
        place(text);
    by += 22; // room for the source's caption
    // The source list sits 22 px lower than the buttons above it, which leaves room for the "Copy
    // or mix from" caption that paint draws 18 px above it.
    source.setBounds(bx, by, bw, rowH);
    by += rowH + 4;
    place("Copy");
    place("Mix 50 %");
    by += 8;
    // Undo and Redo share one row with a 4 px gap: for bw 200 each is 98 wide and Redo starts at
    // bx + 102.
    button("Undo").setBounds(bx, by, (bw - 4) / 2, rowH);
    button("Redo").setBounds(bx + (bw + 4) / 2, by, (bw - 4) / 2, rowH);
    by += rowH + 8;
    for (const char* text : {"Import Cycle…", "Export WAV…", "Load Bank…", "Save Bank…", "Save Shape…"})
        place(text);

    // Bottom row: the transfers and the status line.
    const int ty = box.getBottom() - margin - rowH;
    // The four transfer buttons are 120 px wide at a 128 px pitch, starting under the editor.
    int tx = ex;
    for (const char* text : {"Send", "Send All", "Receive", "Receive All"})
    {
        button(text).setBounds(tx, ty, 120, rowH);
        tx += 128;
    }
    status.setBounds(x, ty - 30, editorBox.getRight() - x, 24);
    // A progress box covers the whole page, so it is resized with the page.
    if (progress != nullptr)
        progress->setBounds(getLocalBounds());
}

// n is a shape index; the picture's cell comes from its offset among the user shapes, with 4 per
// row. For n = firstUserShape + 5 the offset is 5, giving column 1 and row 1, at thumbsBox x + 74
// and y + 44.
juce::Rectangle<int> WavePage::thumbnailArea(int n) const
{
    const int user = n - records::firstUserShape;
    return {thumbsBox.getX() + (user % thumbColumns) * thumbCellW,
            thumbsBox.getY() + (user / thumbColumns) * thumbCellH, thumbW, thumbH};
}

// Reads a copy of shape n out of the controller's bank. The index is clamped to the bank's range,
// so -1 from an empty source selection still reads a valid shape.
waveshapes::Shape WavePage::shape(int n) const
{
    std::array<std::uint8_t, 256> b{};
    controller.waveBank().copyShape(juce::jlimit(0, records::numWaveShapes - 1, n), b.data());
    return waveshapes::fromBytes(b.data());
}

void WavePage::choose(int n)
{
    // Only a user shape can be chosen; clicks or calls for the fixed shapes leave the choice as it
    // is.
    if (n < records::firstUserShape || n >= records::numWaveShapes)
        return;
    chosen = n;
    repaint();
}

void WavePage::refresh()
{
    // Everything the page paints is read from the bank when painting, so a repaint is all a
    // refresh needs.
    repaint();
}

// Editing --------------------------------------------------------------------------------------------

void WavePage::store(int n, const waveshapes::Shape& s)
{
    const auto b = bytesOf(s);
    // Every edit on the page reaches the bank through this call to the controller, including each
    // move of a pen or harmonics drag.
    controller.setUserWaveShape(n, b.data());
}

void WavePage::pushStep(Step step)
{
    undoSteps.push_back(std::move(step));
    // History keeps at most 200 steps, dropping the oldest first.
    if (undoSteps.size() > 200)
        undoSteps.erase(undoSteps.begin());
    // A new edit empties the redo list, so redo only replays steps undone since the last edit.
    redoSteps.clear();
    updateButtons();
}

void WavePage::apply(const waveshapes::Shape& result, const juce::String& label)
{
    // Captures the shape's bytes before and after. An operation that changes nothing, such as
    // inverting a silent shape, returns before anything is recorded or stored.
    Change c{chosen, bytesOf(shape(chosen)), bytesOf(result)};
    if (c.before == c.after)
        return;                       // nothing changed: no step
    controller.recordLibraryChange(); // what changed the library before is a step of its own
    store(chosen, result);
    // After storing, the change is recorded under the shape name and the lower-cased label.
    controller.recordLibraryChange(wavefiles::shapeName(chosen) + " " + label.toLowerCase());
    pushStep({label, {c}});
    say(label + ": " + wavefiles::shapeName(chosen) + ".");
    repaint();
}

// Moves one step from one history list to the other and writes each of its changes back, after
// bytes when redoing and before bytes when undoing. A bank load's step has 32 changes. It does not
// go through pushStep, so redo is not cleared and the 200-step cap is not applied here.
void WavePage::stepHistory(bool forwards)
{
    auto& from = forwards ? redoSteps : undoSteps;
    if (from.empty())
        return;
    auto step = std::move(from.back());
    from.pop_back();
    controller.recordLibraryChange();
    for (const auto& c : step.changes)
        controller.setUserWaveShape(c.n, (forwards ? c.after : c.before).data());
    controller.recordLibraryChange((forwards ? "Redone on the wave page: " : "Undone on the wave page: ") +
                                   step.label);
    say((forwards ? "Redone: " : "Undone: ") + step.label + ".");
    (forwards ? undoSteps : redoSteps).push_back(std::move(step));
    updateButtons();
    repaint();
}

void WavePage::updateButtons()
{
    button("Undo").setEnabled(canUndo());
    button("Redo").setEnabled(canRedo());
}

void WavePage::mouseDown(const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    drag = Drag::none;
    // A thumbnail hit uses the same 2 px margin as the chosen picture's frame. It only chooses the
    // shape and starts no drag.
    for (int n = records::firstUserShape; n < records::numWaveShapes; ++n)
        if (thumbnailArea(n).expanded(2).contains(p))
        {
            choose(n);
            return;
        }
    if (editorBox.contains(p))
    {
        drag = Drag::pen;
        controller.recordLibraryChange(); // what changed the library before is a step of its own
        // The shape's bytes at the start of the stroke are kept so mouseUp can make one undo step
        // for the whole stroke. lastIndex -1 tells penAt that this is the stroke's first point.
        gestureBefore = bytesOf(shape(chosen));
        lastIndex = -1;
        penAt(p);
    }
    else if (harmonicsBox.contains(p))
    {
        drag = Drag::harmonics;
        controller.recordLibraryChange();
        gestureBefore = bytesOf(shape(chosen));
        gestureShape = shape(chosen);
        // The working and starting harmonics both come from one analysis of the shape as it was at
        // mouse down. Every later move rebuilds from this snapshot rather than from the last
        // stored result.
        gestureHarmonics = gestureStartHarmonics = waveshapes::harmonicsOf(gestureShape);
        harmonicAt(p);
    }
}

void WavePage::mouseDrag(const juce::MouseEvent& e)
{
    // A drag continues only the gesture that mouseDown started; a drag from a thumbnail or from
    // outside both boxes does nothing.
    if (drag == Drag::pen)
        penAt(e.getPosition());
    else if (drag == Drag::harmonics)
        harmonicAt(e.getPosition());
}

void WavePage::mouseUp(const juce::MouseEvent&)
{
    if (drag == Drag::none)
        return;
    const auto label = drag == Drag::pen ? juce::String("Draw") : juce::String("Harmonics");
    drag = Drag::none;
    // Compares the bytes stored now with those from mouse down. A stroke or bar drag that ends
    // where it began leaves no step and no recorded change.
    Change c{chosen, gestureBefore, bytesOf(shape(chosen))};
    if (c.before != c.after)
    {
        controller.recordLibraryChange(
            wavefiles::shapeName(chosen) + " " +
            (label == "Draw" ? juce::String("drawn") : juce::String("harmonics changed")));
        pushStep({label, {c}});
        say(label + ": " + wavefiles::shapeName(chosen) + ".");
    }
}

void WavePage::penAt(juce::Point<int> p)
{
    // Maps x to a sample index in proportion to the editor's width, clamped to the shape's length.
    const int index = juce::jlimit(0, waveshapes::length - 1,
                                   (p.x - editorBox.getX()) * waveshapes::length / editorBox.getWidth());
    const double y = juce::jlimit(0.0, 1.0, (p.y - editorBox.getY()) / (double)(editorBox.getHeight() - 1));
    // y 0 at the top gives +32767, the middle gives 0 and the bottom gives -32767. Dividing by
    // height - 1 makes the last pixel row reach exactly 1.0.
    const int value = juce::jlimit(-32768, 32767, (int)std::lround((0.5 - y) * 2.0 * 32767.0));
    auto s = shape(chosen);
    // A fast stroke skips samples: the line between the last point and this one fills them.
    const int from = lastIndex < 0 ? index : lastIndex;
    const int steps = std::abs(index - from);
    // From the last index to this one, values are filled in linearly. For example, last index 10
    // at 1000 and now index 14 at 5000 writes 1000, 2000, 3000, 4000 and 5000 into samples 10 to
    // 14. The first point of a stroke has steps 0 and writes its own value once.
    for (int k = 0; k <= steps; ++k)
    {
        const int at = from + (index > from ? k : -k);
        const double t = steps == 0 ? 1.0 : (double)k / steps;
        const int v = lastIndex < 0 ? value : (int)std::lround(lastValue + t * (value - lastValue));
        s[(size_t)at] = (std::int16_t)v;
    }
    lastIndex = index;
    lastValue = value;
    store(chosen, s);
    // Only the editor and the chosen thumbnail can have changed, so only they are repainted.
    repaint(editorBox.expanded(2));
    repaint(thumbnailArea(chosen).expanded(2));
}

void WavePage::harmonicAt(juce::Point<int> p)
{
    // The bar is the x offset scaled by harmonicBars over the box width. An out-of-range bar, or
    // an analysis with fewer harmonics than bars, is ignored.
    const int bar = (p.x - harmonicsBox.getX()) * harmonicBars / harmonicsBox.getWidth();
    if (bar < 0 || bar >= harmonicBars || gestureHarmonics.size() < (size_t)harmonicBars)
        return;
    const double amplitude =
        juce::jlimit(0.0, 1.0, (harmonicsBox.getBottom() - p.y) / (double)harmonicsBox.getHeight());
    // A click at the bar's own level changes nothing; the offset and the other harmonics stay.
    const int shownLevel =
        (int)std::lround(gestureStartHarmonics[(size_t)bar].amplitude * harmonicsBox.getHeight());
    // When the new level rounds to the same pixel as the bar's starting level, the exact starting
    // amplitude is kept. With height 96, a start of 0.503 shows at pixel 48, and a click reading
    // 0.5 also gives 48, so 0.503 stays.
    gestureHarmonics[(size_t)bar].amplitude =
        (int)std::lround(amplitude * harmonicsBox.getHeight()) == shownLevel
            ? gestureStartHarmonics[(size_t)bar].amplitude
            : amplitude;
    // The shape is rebuilt from the gesture's starting shape, with the starting and the working
    // harmonics, and stored at every move.
    store(chosen, waveshapes::withHarmonics(gestureShape, gestureStartHarmonics, gestureHarmonics));
    repaint();
}

// Files ----------------------------------------------------------------------------------------------

void WavePage::importCycle()
{
    juce::Component::SafePointer<WavePage> self(this);
    files::choose({false, "Import One Cycle", "*.wav;*.aif;*.aiff;", controller.settingsFolder()},
                  [self](const juce::File& f)
                  {
                      // The SafePointer is checked because the chooser can answer after the page
                      // is gone. An empty File means the chooser was cancelled.
                      if (self == nullptr || f == juce::File())
                          return;
                      // The data is held in a shared_ptr so it lives as long as the worker thread
                      // that reads it.
                      auto data = std::make_shared<juce::MemoryBlock>();
                      if (!readFile(f, *data, maxAudioFileBytes))
                      {
                          self->say("Not imported: \"" + f.getFileName() + "\" could not be read.", true);
                          return;
                      }
                      // A long file takes a second or more to analyse: off the message thread, and the
                      // result comes back to the page only if it is still open.
                      self->say("Reading one cycle from \"" + f.getFileName() + "\"...");
                      const auto name = f.getFileName();
                      const bool started = juce::Thread::launch(
                          [self, data, name]
                          {
                              // On the worker thread self is only copied on to the message-thread
                              // callback and never dereferenced; only the callback uses the page,
                              // after checking it still exists.
                              juce::String why;
                              const auto cycle = waveshapes::readCycle(*data, 0, 0, &why);
                              juce::MessageManager::callAsync(
                                  [self, cycle, why, name]
                                  {
                                      if (self == nullptr)
                                          return;
                                      if (!cycle)
                                          self->say("Not imported: \"" + name + "\": " + why + ".", true);
                                      else
                                          self->apply(*cycle, "Import " + name);
                                  });
                          });
                      // When no thread could be launched, nothing was analysed and the user is
                      // told at once.
                      if (!started)
                          self->say("Not imported: \"" + name + "\" could not be read now.", true);
                  });
}

void WavePage::saveTo(const files::Request& request, const juce::MemoryBlock& bytes,
                      const juce::String& savedText, const juce::String& failedWord)
{
    juce::Component::SafePointer<WavePage> self(this);
    files::choose(
        request,
        [self, bytes, savedText, failedWord](const juce::File& f)
        {
            if (self == nullptr || f == juce::File())
                return;
            // Empty bytes are reported as a failure without writing. The failure message shows the
            // full path, while the success message shows only the file name.
            if (bytes.getSize() > 0 && settingsfiles::replaceFile(f, bytes.getData(), bytes.getSize()))
                self->say(savedText + " \"" + f.getFileName() + "\".");
            else
                self->say(failedWord + ": \"" + f.getFullPathName() + "\" could not be written.", true);
        });
}

void WavePage::exportCycle()
{
    const int n = chosen;
    // The shape number and its WAV bytes are taken when the button is clicked, so choosing another
    // shape while the dialog is open does not change what is exported.
    saveTo({true, "Export Wave Shape", "*.wav;",
            controller.settingsFolder().getChildFile(wavefiles::shapeName(n) + ".wav")},
           waveshapes::writeWav(shape(n)), wavefiles::shapeName(n) + " exported to", "Not exported");
}

void WavePage::loadBank()
{
    juce::Component::SafePointer<WavePage> self(this);
    files::choose(
        {false, "Load Evolver Wave Shape Bank", "*.ewb;*.syx;", controller.settingsFolder()},
        [self](const juce::File& f)
        {
            if (self == nullptr || f == juce::File())
                return;
            juce::MemoryBlock data;
            if (!readFile(f, data, maxWaveFileBytes))
            {
                self->say("Not loaded: \"" + f.getFileName() + "\" could not be read.", true);
                return;
            }
            // A single-shape file goes into the chosen shape; a bank replaces all 32.
            const auto single = wavefiles::readWaveShape(data);
            // A file read as one shape goes through apply into the chosen shape, with the usual
            // no-change check and one undo step.
            if (single.ok())
            {
                self->apply(waveshapes::fromBytes(static_cast<const std::uint8_t*>(single.shapes.getData())),
                            "Load " + f.getFileName());
                return;
            }
            Step step{"Load " + f.getFileName(), {}};
            // All 32 user shapes are snapshotted before the bank load, so one undo step can
            // restore the whole bank.
            for (int n = records::firstUserShape; n < records::numWaveShapes; ++n)
                step.changes.push_back({n, bytesOf(self->shape(n)), {}});
            const auto refusal = self->controller.loadWaveBankFile(data);
            // A non-empty refusal means the bank was not loaded, so the snapshot is dropped and no
            // step is pushed.
            if (refusal.isNotEmpty())
            {
                self->say(refusal + " Nothing was changed.", true);
                return;
            }
            // The after bytes are read back from the bank once the load has succeeded.
            for (auto& c : step.changes)
                c.after = bytesOf(self->shape(c.n));
            self->pushStep(std::move(step));
            self->say("Loaded 32 wave shapes from \"" + f.getFileName() + "\".");
            self->repaint();
        });
}

void WavePage::saveBank()
{
    // The bank file's bytes are taken at the click, before the dialog opens.
    saveTo({true, "Save Evolver Wave Shape Bank", "*.ewb;*.syx;",
            controller.settingsFolder().getChildFile("Wave Shapes.ewb")},
           controller.waveBankFile(), "The 32 wave shapes saved to", "Not saved");
}

void WavePage::saveShape()
{
    const int n = chosen;
    saveTo({true, "Save Evolver Wave Shape", "*.syx;",
            controller.settingsFolder().getChildFile(wavefiles::shapeName(n) + ".syx")},
           wavefiles::writeWaveShape(n, bytesOf(shape(n)).data()), wavefiles::shapeName(n) + " saved to",
           "Not saved");
}

// Transfers ------------------------------------------------------------------------------------------

void WavePage::startTransfer(bool receive, bool all)
{
    // Only one transfer runs at a time: while a progress box is shown, further transfer buttons do
    // nothing.
    if (progress != nullptr)
        return;
    // "All" covers the 32 user shapes starting at firstUserShape; otherwise only the chosen shape.
    const int first = all ? records::firstUserShape : chosen, count = all ? 32 : 1;
    const bool started = receive ? controller.receiveWaveShapes(first, count)
                                 : controller.sendWaveShapes(first, count, true); // read back, as a WRITE is
    // A controller that refuses to start leaves the page without a progress box and says why in
    // the status line.
    if (!started)
    {
        say("Not started: " + controller.instrumentWord() + " is still busy with the last transfer or write.",
            true);
        return;
    }
    transferTotal = count;
    transferFinished = false;
    progress = std::make_unique<ProgBar>(getWidth(), getHeight());
    const auto what = all ? juce::String("the 32 wave shapes") : wavefiles::shapeName(chosen);
    progress->setTitle(receive ? "Receiving " + what + " from " + controller.instrumentWord()
                               : "Sending " + what + " to " + controller.instrumentWord());
    progress->setBounds(getLocalBounds());
    addAndMakeVisible(*progress);
    // The page listens to the cancel button; changeListenerCallback cancels or closes according to
    // transferFinished.
    progress->cancelButton().addChangeListener(this);
}

void WavePage::handleWaveCode(int code)
{
    // Without an open box, or once the box shows a failed outcome, only a done code does anything,
    // by updating the status line.
    if (progress == nullptr || transferFinished)
    {
        if (codes::kind(code) == CS_WAVE_DONE)
            say(controller.lastWaveReport().status, !controller.lastWaveReport().succeeded());
        return;
    }
    if (codes::kind(code) == CS_WAVE_PROGRESS)
    {
        // In a progress code the low 8 bits count the shapes done, and bit 256 marks the read-back
        // pass.
        const bool readingBack = (code & 256) != 0;
        const int done = code & 255;
        // The bar moves in proportion to done over total: 16 of 32 shows half of the maximum. jmax
        // guards a zero total.
        progress->showProgress(done * progress->maximum / juce::jmax(1, transferTotal));
        progress->label().setText(juce::String(done) + " of " + juce::String(transferTotal),
                                  juce::dontSendNotification);
        // The title changes once, when the read-back pass reports its first count of 0.
        if (readingBack && done == 0)
            progress->setTitle("Reading back from " + controller.instrumentWord() + " to verify");
        return;
    }
    if (codes::kind(code) != CS_WAVE_DONE)
        return;
    const auto report = controller.lastWaveReport();
    say(report.status, !report.succeeded());
    refresh();
    // A successful transfer closes the box at once. A failed one keeps it open with the details
    // and turns Cancel into CLOSE.
    if (report.succeeded())
    {
        closeProgress();
        return;
    }
    // The box stays with the outcome until the user closes it.
    transferFinished = true;
    progress->setTitle(report.receive ? "The receive did not succeed" : "The send did not succeed");
    progress->setDetails(report.status, problemColour.getARGB());
    progress->cancelButton().setText("CLOSE");
}

void WavePage::changeListenerCallback(juce::ChangeBroadcaster* from)
{
    if (progress == nullptr || from != &progress->cancelButton())
        return;
    // Once the transfer has finished, the button only closes the box and nothing is cancelled.
    if (!transferFinished)
        controller.cancelWaveTransfer(); // stops after the shape in hand; the report says what was done
    const auto report = controller.lastWaveReport();
    say(report.status, !report.succeeded());
    // Closed after this callback returns: the button is the broadcaster that called it.
    juce::Component::SafePointer<WavePage> self(this);
    juce::MessageManager::callAsync(
        [self]
        {
            if (self != nullptr)
                self->closeProgress();
        });
}

void WavePage::closeProgress()
{
    if (progress == nullptr)
        return;
    // The listener is removed before the box is destroyed, and transferFinished is cleared so the
    // next transfer starts fresh. A call with no box open does nothing.
    progress->cancelButton().removeChangeListener(this);
    removeChildComponent(progress.get());
    progress.reset();
    transferFinished = false;
}

void WavePage::say(const juce::String& text, bool problem)
{
    // Problems show in the problem colour and everything else in the normal text colour; each
    // message replaces the last.
    status.setColour(juce::Label::textColourId, problem ? problemColour : textColour);
    status.setText(text, juce::dontSendNotification);
}

// Painting -------------------------------------------------------------------------------------------

void WavePage::paint(juce::Graphics& g)
{
    // Translucent black over the whole page dims what lies behind the box.
    g.fillAll(juce::Colour(0xa0000000));
    g.setColour(boxColour);
    g.fillRect(box);
    g.setColour(frameColour);
    g.drawRect(box, 1);

    const int x = box.getX() + margin, y = box.getY();
    g.setColour(textColour);
    g.setFont(juce::Font(20.0f, juce::Font::bold));
    g.drawText("WAVE SHAPES", x, y + 8, 300, 28, juce::Justification::centredLeft);
    g.setFont(juce::Font(13.0f));
    g.setColour(textColour.withAlpha(0.7f));
    g.drawText("The 32 user shapes (U-1 to U-32) that oscillators 3 and 4 can play.", x + 170, y + 10, 520,
               24, juce::Justification::centredLeft);

    // The pictures, the chosen one framed.
    const auto& bank = controller.waveBank();
    g.setFont(juce::Font(11.0f));
    for (int n = records::firstUserShape; n < records::numWaveShapes; ++n)
    {
        const auto r = thumbnailArea(n);
        g.drawImageAt(WavePicture::make(bank, n), r.getX(), r.getY());
        // The chosen shape is framed with the same 2 px margin that mouseDown uses to hit a
        // thumbnail.
        g.setColour(n == chosen ? accent : textColour.withAlpha(0.6f));
        if (n == chosen)
            g.drawRect(r.expanded(2), 2);
        g.drawText(wavefiles::shapeName(n), r.getX(), r.getBottom() + 1, r.getWidth(), 12,
                   juce::Justification::centred);
    }

    // The editor: a grid, the zero line, the samples as steps joined by a line.
    g.setColour(editorColour);
    g.fillRect(editorBox);
    g.setColour(gridColour);
    // The grid divides the editor into 8 columns and 4 rows.
    for (int k = 1; k < 8; ++k)
        g.drawVerticalLine(editorBox.getX() + k * editorBox.getWidth() / 8, (float)editorBox.getY(),
                           (float)editorBox.getBottom());
    for (int k = 1; k < 4; ++k)
        g.drawHorizontalLine(editorBox.getY() + k * editorBox.getHeight() / 4, (float)editorBox.getX(),
                             (float)editorBox.getRight());
    g.setColour(frameColour);
    g.drawRect(editorBox, 1);
    const auto s = shape(chosen);
    juce::Path line;
    const float sampleW = (float)editorBox.getWidth() / waveshapes::length;
    for (int k = 0; k < waveshapes::length; ++k)
    {
        const float px = editorBox.getX() + (k + 0.5f) * sampleW;
        // Each sample is drawn at the centre of its slot. Dividing by 65534 puts +32767 at the top
        // edge and -32767 at the bottom, the inverse of penAt's mapping.
        const float py = editorBox.getY() + (0.5f - s[(size_t)k] / 65534.0f) * (editorBox.getHeight() - 1);
        if (k == 0)
            line.startNewSubPath(px, py);
        else
            line.lineTo(px, py);
    }
    g.setColour(accent);
    g.strokePath(line, juce::PathStrokeType(2.0f));
    g.setColour(textColour);
    g.setFont(juce::Font(13.0f, juce::Font::bold));
    g.drawText(wavefiles::shapeName(chosen), editorBox.getX() + 6, editorBox.getY() + 4, 60, 18,
               juce::Justification::centredLeft);

    // The harmonics as bars, 1 to 32.
    g.setFont(juce::Font(12.0f));
    g.setColour(textColour.withAlpha(0.8f));
    g.drawText("Harmonics 1-32 (drag a bar to set its level)", harmonicsBox.getX(), harmonicsBox.getY() - 20,
               harmonicsBox.getWidth(), 18, juce::Justification::centredLeft);
    g.setColour(editorColour);
    g.fillRect(harmonicsBox);
    // During a harmonics drag the bars show the working harmonics rather than a new analysis of
    // the stored shape.
    const auto harmonics = drag == Drag::harmonics ? gestureHarmonics : waveshapes::harmonicsOf(s);
    const float barW = (float)harmonicsBox.getWidth() / harmonicBars;
    g.setColour(accent.withAlpha(0.85f));
    for (int h = 0; h < harmonicBars && h < (int)harmonics.size(); ++h)
    {
        // Levels are clamped to 0 to 1 for drawing, and each bar is inset 1 px on both sides.
        const float level = (float)juce::jlimit(0.0, 1.0, harmonics[(size_t)h].amplitude);
        const float barH = level * harmonicsBox.getHeight();
        g.fillRect(harmonicsBox.getX() + h * barW + 1.0f, harmonicsBox.getBottom() - barH, barW - 2.0f, barH);
    }
    g.setColour(frameColour);
    g.drawRect(harmonicsBox, 1);

    g.setColour(textColour.withAlpha(0.8f));
    // The caption sits in the room that layout leaves above the source list.
    g.drawText("Copy or mix from", source.getX(), source.getY() - 18, source.getWidth(), 16,
               juce::Justification::centredLeft);
}
} // namespace zentak
