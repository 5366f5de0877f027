// The import's preview. Message thread only.
#include "ImportPreview.h"

#include "sounddata/ProgramCategories.h"
#include "ui/widgets/PanelLook.h"

namespace zentak
{
namespace
{
using libraryhistory::placeText;

// Shown in a filler row's text and painted note; tickAll never ticks a filler, so only a click on
// its own row does.
constexpr const char* fillerNote = "free slot (initial program), not ticked";

/** "A:003-A:007, A:010" for places in order. */
juce::String rangesText(const std::vector<libraryhistory::Place>& places)
{
    // Collapses runs of consecutive slots in one bank into "first-last" parts. For example, slots
    // 2, 3, 4 and 9 of bank A give two parts: a range over the first three and the fourth alone.
    // Unsorted input only yields more, shorter parts.
    juce::StringArray parts;
    for (size_t i = 0; i < places.size();)
    {
        size_t j = i;
        // A run grows while the next place is in the run's bank and its slot is exactly one past
        // the previous place's slot; any gap or bank change ends it.
        while (j + 1 < places.size() && places[j + 1].bank == places[i].bank &&
               places[j + 1].slot == places[j].slot + 1)
            ++j;
        parts.add(j == i ? placeText(places[i]) : placeText(places[i]) + "-" + placeText(places[j]));
        // Jumping past the run puts each place in exactly one part.
        i = j + 1;
    }
    return parts.joinIntoString(", ");
}
} // namespace

ImportPreview::ImportPreview(MidiCntrState& state, importplan::Found foundPrograms, const juce::String& what,
                             int bank)
    : controller(state), look(panellook::make()), found(std::move(foundPrograms)), title(what)
{
    // The look is owned by this component, and the destructor detaches it before the member is
    // destroyed.
    setLookAndFeel(look.get());
    list.setModel(this);
    list.setRowHeight(20);
    list.setColour(juce::ListBox::backgroundColourId, juce::Colour(0xff05050f));
    addAndMakeVisible(list);

    // Combo ids start at 1 because JUCE uses id 0 for no selection: bank b has id b+1. A bank
    // outside 0..3 is clamped, so 5 becomes D (id 4).
    for (int b = 0; b < 4; ++b)
        bankBox.addItem("Into bank " + juce::String::charToString((juce::juce_wchar)('A' + b)), b + 1);
    bankBox.setSelectedId(juce::jlimit(0, 3, bank) + 1, juce::dontSendNotification);
    // Id 1 means the first free slots; slot s has id s+2. placeNow subtracts 2, so id 1 gives -1
    // and "From slot 1" (id 2) gives slot 0.
    startBox.addItem("First free slots", 1);
    for (int s = 0; s < 128; ++s)
        startBox.addItem("From slot " + juce::String(s + 1), s + 2);
    startBox.setSelectedId(1, juce::dontSendNotification);
    // The selections above were made without notification, so these handlers fire only on the
    // user's changes; the first update runs once at the end of construction.
    bankBox.onChange = [this] { update(); };
    startBox.onChange = [this] { update(); };
    addAndMakeVisible(bankBox);
    addAndMakeVisible(startBox);

    all.onClick = [this] { tickAll(true); };
    none.onClick = [this] { tickAll(false); };
    duplicates.onClick = [this] { untickDuplicates(); };
    import.onClick = [this] { pressImport();
};
// onCancel is optional; without an owner's handler, Cancel does nothing.
cancel.onClick = [this]
{
    if (onCancel)
        onCancel();
};
for (auto* b : {&all, &none, &duplicates, &import, &cancel})
    addAndMakeVisible(*b);

summary.setColour(juce::Label::textColourId, panellook::text);
summary.setFont(juce::Font(13.0f));
summary.setJustificationType(juce::Justification::topLeft);
addAndMakeVisible(summary);

// Files left out and what the import said about whole files, each under its file's name; as many lines
// as there are, scrolled.
juce::StringArray lines;
// The heading for whole-file warnings appears only when there are warnings; adding an empty array
// adds no lines.
if (!found.notes.isEmpty())
    lines.add("Not imported: " + found.notes.joinIntoString("; ") + ".");
if (!found.warnings.isEmpty())
    lines.add("Warnings about whole files:");
lines.addArray(found.warnings);
notes.setMultiLine(true, true);
notes.setReadOnly(true);
notes.setCaretVisible(false);
notes.setScrollbarsShown(true);
notes.setFont(juce::Font(13.0f));
notes.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
notes.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
notes.setColour(juce::TextEditor::textColourId, panellook::text.withAlpha(0.75f));
notes.setText(lines.joinIntoString("\n"), false);
addAndMakeVisible(notes);
// Runs after every widget exists, so the summary, the Import button's state and the list match the
// initial ticks.
update();
} // namespace zentak

ImportPreview::~ImportPreview()
{
    // The list holds this object as its model, so it is detached before the object goes away.
    list.setModel(nullptr);
    setLookAndFeel(nullptr);
}

void ImportPreview::setTicked(int row, bool ticked)
{
    // Out-of-range rows are ignored rather than indexing past the candidates.
    if (row < 0 || row >= (int)found.candidates.size())
        return;
    found.candidates[(size_t)row].ticked = ticked;
    update();
}

void ImportPreview::tickAll(bool ticked)
{
    // Free slots of a packed bank or data image are no programs: only a click of their own ticks one.
    for (auto& c : found.candidates)
        c.ticked = ticked && !c.filler;
    update();
}

void ImportPreview::untickDuplicates()
{
    // Only unticks: candidates that are not duplicates keep whatever tick they had.
    for (auto& c : found.candidates)
        if (c.duplicateOf.isNotEmpty())
            c.ticked = false;
    update();
}

void ImportPreview::setTarget(int bank, int startSlot)
{
    // Uses the same id mapping as the constructor. A negative start selects the first free slots;
    // setTarget(1, 200) gives bank B and slot 127 (id 129). No notification is sent, so update is
    // called here.
    bankBox.setSelectedId(juce::jlimit(0, 3, bank) + 1, juce::dontSendNotification);
    startBox.setSelectedId(startSlot < 0 ? 1 : juce::jlimit(0, 127, startSlot) + 2,
                           juce::dontSendNotification);
    update();
}

importplan::Placement ImportPreview::placeNow() const
{
    // Reads the four banks as they are at each call. A start of -1 asks for the first free slots.
    return importplan::place({controller.programBank(0), controller.programBank(1), controller.programBank(2),
                              controller.programBank(3)},
                             found.candidates, bankBox.getSelectedId() - 1, startBox.getSelectedId() - 2);
}

void ImportPreview::update()
{
    // The plan is stored so pressImport can compare it with a fresh one, and so placement()
    // returns what the summary describes.
    plan = placeNow();
    int ticked = 0, same = 0;
    for (const auto& c : found.candidates)
    {
        ticked += c.ticked ? 1 : 0;
        same += c.ticked && c.duplicateOf.isNotEmpty() ? 1 : 0;
    }
    juce::String text;
    // The first matching case wins: no candidates at all, then nothing placed (nothing ticked, or
    // no room from the chosen start), then the full summary.
    if (found.candidates.empty())
        text = "No programs found.";
    else if (plan.puts.empty())
        text = ticked == 0 ? juce::String("Nothing ticked.")
                           : juce::String("No free slot in this bank: choose a start slot or another bank.");
    else
    {
        std::vector<libraryhistory::Place> places;
        for (const auto& p : plan.puts)
            places.push_back(p.first);
        // found.programs() excludes free-slot fillers, so "3 of 5" counts real programs only.
        text = juce::String((int)plan.puts.size()) + " of " + juce::String(found.programs()) +
               " programs go to " + rangesText(places) + ". ";
        if (plan.replaced.empty())
            text << "Nothing is replaced.";
        else
        {
            juce::StringArray names;
            // At most six replaced programs are named. With 8 replaced, the text gives the count
            // 8, six names and a trailing ellipsis.
            for (const auto& p : plan.replaced)
                if (names.size() < 6)
                    names.add(placeText(p) + " " + controller.programBank(p.bank)->slotName(p.slot).trim());
            text << "Replaced: " << juce::String((int)plan.replaced.size()) << " ("
                 << names.joinIntoString(", ") << (plan.replaced.size() > 6 ? ", …" : "") << ").";
        }
        // plan.left is the number of ticked candidates the placement could not fit.
        if (plan.left > 0)
            text << " " << plan.left << " ticked " << (plan.left == 1 ? "does" : "do")
                 << " not fit and will not be imported.";
        if (same > 0)
            text << " " << same << " ticked " << (same == 1 ? "is a duplicate" : "are duplicates")
                 << " of programs already in the banks.";
    }
    summary.setText(text, juce::dontSendNotification);
    import.setEnabled(!plan.puts.empty());
    // Ticks and duplicates change how rows are painted, so the list is redrawn on every update.
    list.repaint();
}

juce::String ImportPreview::rowText(int row) const
{
    if (row < 0 || row >= (int)found.candidates.size())
        return {};
    const auto& c = found.candidates[(size_t)row];
    // A plain-text mirror of a painted row, with "[x]" or "[ ]" for the tick. Category 0 shows as
    // "-".
    juce::String text = juce::String(c.ticked ? "[x] " : "[ ] ") + c.name + " | " +
                        (c.category > 0 ? juce::String(categories::name(c.category)) : juce::String("-")) +
                        " | " + c.source;
    if (c.filler)
        text << " | " << fillerNote;
    if (c.duplicateOf.isNotEmpty())
        text << " | same as " << c.duplicateOf;
    if (!c.warnings.isEmpty())
        text << " | " << c.warnings.joinIntoString("; ");
    return text;
}

void ImportPreview::pressImport()
{
    // Nothing to do when the shown plan places nothing or no owner listens.
    if (plan.puts.empty() || !onImport)
        return;
    // The banks may have changed while the preview was open (a write, an undo, a receive): the plan is
    // made again, and used only when it fills and replaces exactly the slots the preview showed.
    const auto now = placeNow();
    // sameSlots compares the fresh plan with the shown one. On a mismatch the preview is refreshed
    // and a notice explains it; the banks are left untouched.
    if (!importplan::sameSlots(plan, now))
    {
        update();
        controller.addNotice("Not imported: the banks changed while the import's preview was open, and the "
                             "import would now fill or replace other slots than it showed. The preview shows "
                             "what it would do now; nothing was changed.");
        return;
    }
    // Hands over the fresh plan, not the stored one, with a label such as "Import 1 Program" or
    // "Import 3 Programs".
    onImport(now,
             "Import " + juce::String((int)now.puts.size()) + " Program" + (now.puts.size() == 1 ? "" : "s"));
}

void ImportPreview::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= (int)found.candidates.size())
        return;
    const auto& c = found.candidates[(size_t)row];
    if (selected)
        g.fillAll(panellook::highlighted);
    // The tick box.
    const auto box = juce::Rectangle<float>(6.0f, (float)(height - 12) / 2.0f, 12.0f, 12.0f);
    g.setColour(panellook::frame);
    g.drawRect(box, 1.0f);
    if (c.ticked)
    {
        g.setColour(panellook::accent);
        // Reducing by 3 on each side leaves a 6x6 filled square inside the frame.
        g.fillRect(box.reduced(3.0f));
    }
    g.setFont(juce::Font(13.0f));
    g.setColour(c.ticked ? panellook::text : panellook::text.withAlpha(0.45f));
    // Column x positions plus the list's 14-pixel offset match the headings drawn in paint:
    // 26+14=40, 180+14=194, 294+14=308, 530+14=544.
    g.drawText(c.name, 26, 0, 150, height, juce::Justification::centredLeft);
    g.drawText(c.category > 0 ? juce::String(categories::name(c.category)) : juce::String("-"), 180, 0, 110,
               height, juce::Justification::centredLeft);
    g.drawText(c.source, 294, 0, 230, height, juce::Justification::centredLeft);
    juce::String note = c.filler ? juce::String(fillerNote) : juce::String();
    if (c.duplicateOf.isNotEmpty())
        note << (note.isEmpty() ? "" : "; ") << "same as " << c.duplicateOf;
    if (!c.warnings.isEmpty())
        note << (note.isEmpty() ? "" : "; ") << c.warnings.joinIntoString("; ");
    // The note is drawn in accent when it names a duplicate, and in the problem colour when it
    // holds only the filler note or warnings.
    g.setColour(c.duplicateOf.isNotEmpty() ? panellook::accent : panellook::problem);
    g.drawText(note, 530, 0, width - 534, height, juce::Justification::centredLeft);
}

void ImportPreview::listBoxItemClicked(int row, const juce::MouseEvent&)
{
    if (row >= 0 && row < (int)found.candidates.size())
        setTicked(row, !found.candidates[(size_t)row].ticked);
}

void ImportPreview::paint(juce::Graphics& g)
{
    g.fillAll(panellook::box);
    g.setColour(panellook::frame);
    g.drawRect(getLocalBounds(), 2);
    g.setColour(panellook::accent);
    g.setFont(juce::Font(17.0f, juce::Font::bold));
    // Candidates beyond the real programs are free-slot fillers. For example, 130 candidates with
    // 120 programs report "and 10 free slots".
    const auto count = found.programs(), free = (int)found.candidates.size() - count;
    g.drawText("Import Programs: " + title + juce::String::fromUTF8(" \u2014 ") + juce::String(count) +
                   (count == 1 ? " program" : " programs") + " found in " + juce::String(found.files) +
                   (found.files == 1 ? " file" : " files") +
                   (free > 0 ? " (and " + juce::String(free) + (free == 1 ? " free slot)" : " free slots)")
                             : juce::String()),
               14, 8, getWidth() - 28, 24, juce::Justification::centredLeft);
    g.setColour(panellook::text.withAlpha(0.7f));
    g.setFont(juce::Font(12.0f));
    const int y = 38;
    g.drawText("Name", 40, y, 150, 16, juce::Justification::centredLeft);
    g.drawText("Category", 194, y, 110, 16, juce::Justification::centredLeft);
    g.drawText("Found in", 308, y, 230, 16, juce::Justification::centredLeft);
    g.drawText("Duplicates and warnings", 544, y, 300, 16, juce::Justification::centredLeft);
}

void ImportPreview::resized()
{
    const int w = getWidth(), h = getHeight();
    // Notes and warnings take about six lines from the list when there are any (more scroll).
    const int extra = notes.isEmpty() ? 0 : 56;
    list.setBounds(14, 56, w - 28, h - 56 - 132 - extra);
    all.setBounds(14, h - 122 - extra, 90, 24);
    none.setBounds(110, h - 122 - extra, 90, 24);
    duplicates.setBounds(206, h - 122 - extra, 140, 24);
    bankBox.setBounds(w - 330, h - 122 - extra, 130, 24);
    startBox.setBounds(w - 194, h - 122 - extra, 180, 24);
    summary.setBounds(14, h - 94 - extra, w - 28, 36);
    // The notes are narrowed by 260 pixels, leaving the bottom right for Import and Cancel, which
    // stay pinned to the bottom whatever extra is.
    notes.setBounds(14, h - 56 - extra, w - 260, 50 + extra);
    import.setBounds(w - 230, h - 40, 100, 28);
    cancel.setBounds(w - 120, h - 40, 100, 28);
}
} // namespace zentak
