/*
 * Builds the top strip's buttons from one table. On each resize it places the four history buttons
 * relative to the right edge, and shows either them or More depending on whether the bar is at
 * least historyButtonsWidth wide. The status and notice labels are positioned here only while the
 * bar is still their parent; otherwise their window lays them out. The notice starts hidden,
 * appears through showNotice and hides again when it broadcasts a change, which the bar treats as
 * a click.
 */
#include "AppBar.h"

namespace zentak
{
namespace
{
// One button: its label, command id, StsBut style and bounds. For the rows placed from the right,
// x is the distance of the left edge from the bar's right edge.
struct ButtonRow
{
    const char* text;
    int id, style, x, y, w, h;
};
// Table order is the creation order that buttons() describes, so inserting a row shifts that
// order.
constexpr ButtonRow buttonRows[] = {
    {"BANK", 99, 6, 18, 2, 52, 18},
    {"FILE", 75, 6, 76, 2, 52, 18},
    {"EDIT", 73, 6, 129, 2, 52, 18},
    {"MIDI", 77, 6, 182, 2, 52, 18},
    {"GLOBAL", 771, 6, 235, 2, 52, 18},
    {"Host", 729, 6, 293, 2, 52, 18},
    {"Send", 701, 6, 351, 2, 52, 18},
    {"Recv", 71, 6, 404, 2, 52, 18},
    {"WRITE", 969, 6, 462, 2, 52, 18},
    {"SEQ", 808, 7, 555, 4, 38, 16},
    {"RST", 809, 7, 597, 4, 38, 16},
    {"WAVE", AppBar::wavesId, 7, 637, 4, 35, 16},
    // Placed from the right edge in resized(): x is the distance of the left edge from it.
    {"Design", AppBar::designId, 7, 206, 4, 52, 16},
    {"Undo", AppBar::undoId, 7, 150, 4, 44, 16},
    {"Redo", AppBar::redoId, 7, 102, 4, 44, 16},
    {"Compare", AppBar::compareId, 7, 54, 4, 50, 16},
    // In the gap between WRITE and SEQ, shown only while the four above have no room.
    {"More", AppBar::moreId, 7, 517, 4, 34, 16},
};
constexpr int noticeX = AppBar::statusX + 200;
constexpr int historyButtonsRoom = 210; // what Design, Undo, Redo and Compare take from the right end

bool fromRight(int id)
{
    return id == AppBar::undoId || id == AppBar::redoId || id == AppBar::compareId || id == AppBar::designId;
}
} // namespace

AppBar::AppBar(MidiCntrState& state) : controller(state)
{
    for (const auto& row : buttonRows)
    {
        auto b = std::make_unique<StsBut>(row.text, row.id, row.style);
        addAndMakeVisible(*b);
        // The right-placed rows get a meaningless position from their table x here; resized moves
        // them to their real place.
        b->setup(row.x, row.y, row.w, row.h, true);
        buttonList.push_back(std::move(b));
    }

    channel.setup("Chan: " + juce::String(controller.instrumentChannel.load()), "Arial", 12.0f,
                  juce::Justification::centred);
    channel.frameMode = 2;
    channel.setOpaque(true);
    channel.setBounds(674, 3, 56, 15); // ends at the right edge of the narrowest window
    addAndMakeVisible(channel);

    status.setup({}, "Arial", 13.0f, juce::Justification::centredLeft);
    status.frameMode = 1;
    status.backgroundColour = 0xff00002f;
    status.setOpaque(true);
    status.setBounds(statusX, 2, statusWidth, 15);
    addAndMakeVisible(status);

    notice.setup({}, "Arial", 13.0f, juce::Justification::centredLeft);
    notice.frameMode = 1;
    notice.backgroundColour = 0xff00002f;
    notice.textColour = 0xffe4ac59;
    notice.fontStyle = juce::Font::bold;
    notice.setOpaque(true);
    notice.maxLines = 4;
    notice.margin = 8;
    // Added hidden: nothing shows until showNotice.
    addChildComponent(notice);
    notice.addChangeListener(this);

    setSize(1024, 28);
}

AppBar::~AppBar()
{
    notice.removeChangeListener(this);
}

StsBut* AppBar::button(int commandId) const
{
    for (const auto& b : buttonList)
        if (b->getCommandId() == commandId)
            return b.get();
    return nullptr;
}

void AppBar::showNotice(const juce::String& text)
{
    notice.setText(text);
    notice.setHelpText(text);
    notice.setVisible(true);
    // Re-laying out is only needed while the bar owns the notice; otherwise its window places it.
    if (notice.getParentComponent() == this)
        resized();
}

void AppBar::clearNotice()
{
    notice.setText({});
    notice.setVisible(false);
}

juce::Rectangle<int> AppBar::noticeBeside(int width) const
{
    const juce::Font font(notice.typefaceName, notice.fontHeight, notice.fontStyle);
    // Room is what is left after the notice's start, a 24-pixel gap and, on a wide bar, the
    // history buttons. At width 1100 that is 1100 - 954 - 24 = 122; at 1200 it is only 1200 - 954
    // - 24 - 210 = 12. The text must fit with a margin on each side, or the caller gets an empty
    // rectangle.
    const int room = width - noticeX - 24 - (width >= historyButtonsWidth ? historyButtonsRoom : 0);
    if (room < font.getStringWidth(notice.getText()) + 2 * notice.margin)
        return {};
    return {noticeX, 2, room, 15};
}

void AppBar::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == &notice)
        clearNotice(); // read and dismissed with a click
}

void AppBar::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff00002f));
}

void AppBar::resized()
{
    const bool roomForHistory = getWidth() >= historyButtonsWidth;
    for (const auto& row : buttonRows)
        if (fromRight(row.id))
            if (auto* b = button(row.id))
            {
                // Example: on a 1200-wide bar Compare sits at 1200 - 54 = 1146 and, being 50 wide,
                // ends 4 pixels from the edge.
                b->setBounds(getWidth() - row.x, row.y, row.w, row.h);
                b->setVisible(roomForHistory);
            }
    if (auto* more = button(moreId))
        more->setVisible(!roomForHistory);
    // Alone (without a window placing them), the status and the notice sit in the bar.
    if (status.getParentComponent() == this)
        status.setBounds(statusX, 2, statusWidth, 15);
    if (notice.getParentComponent() == this)
        notice.setBounds(noticeX, 2, juce::jmax(0, getWidth() - noticeX - 8), 15);
}
} // namespace zentak
