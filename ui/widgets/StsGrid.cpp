/*
 * Implements a scrolling list of program slots. Each row is a bank and slot pair held in the
 * parallel arrays rowBanks and rowSlots, which fill builds from all 128 slots of one bank or from
 * the slots of banks 0 to 2 whose categoryByte matches. firstRow and scrollValue decide which rows
 * paint shows, and a scroll bar at the right edge drags them. Presses select a row and report it
 * through eventCode and a change message. When onDrop is set, Shift and Command clicks mark
 * several rows, and a drag hands their places and the target row to onDrop.
 */
#include "StsGrid.h"

#include "SkinImage.h"

#include <algorithm>

namespace zentak
{
namespace
{
// The slot byte compared with fill's argument in mode 1.
constexpr int categoryByte = 117;
}

StsGrid::StsGrid(MidiCntrState* state)
    : controller(state), backgroundImage(skinImage("gridBackground")), gripImage(skinImage("gridGrip"))
{
}

// Resets selection and scrolling. rowCount and the rows themselves are kept.
void StsGrid::setColumnWidths(const juce::Array<int>& widths)
{
    selectedRow = -1;
    firstRow = 0;
    scrollValue = 0;
    columnCount = widths.size();
    columnWidths = widths;
}

void StsGrid::setUpProgramList()
{
    // Four widths are stored, the last two zero, and columnCount is then set to 2. paint reads
    // widths for three columns.
    setColumnWidths({50, 140, 0, 0});
    setDefaultColours();
    columnCount = 2;
    rowCount = 128;
    rowHeight = 26;
    fontSize = 15.0f;
    scrollBarWidth = 32;
}

void StsGrid::setDefaultColours()
{
    // A colour of 0 means no fill: paint skips row and scroll-bar fills while rowColour is 0.
    rowColour = 0;
    selectedRowColour = 0x22038fbe;
    slotTextColour = 0xff00bbbb;
    nameTextColour = 0xff80ffff;
    selectedSlotTextColour = 0xff00cccc;
    selectedNameTextColour = 0xff80ffff;
}

// Clears selection, marks and scrolling first, so marks from the previous list never refer to rows
// of the new one. Any other mode, or a null controller, leaves the list empty.
void StsGrid::fill(int mode, int argument)
{
    selectedRow = -1;
    marked.clear();
    anchorRow = -1;
    firstRow = 0;
    scrollValue = 0;
    lastScrollValue = 0;
    fillMode = mode;
    fillArgument = argument;
    rowSlots.clearQuick();
    rowBanks.clearQuick();
    if (mode == 0)
    {
        for (int slot = 0; slot < 128; ++slot)
        {
            rowSlots.add(slot);
            rowBanks.add(argument);
        }
    }
    else if (mode == 1 && controller != nullptr)
    {
        // Rows come bank by bank, then slot by slot. A bank the controller does not return is
        // skipped.
        for (int bank = 0; bank < 3; ++bank)
            if (auto* b = controller->programBank(bank))
                for (int slot = 0; slot < 128; ++slot)
                    if (b->slotByte(slot, categoryByte) == argument)
                    {
                        rowSlots.add(slot);
                        rowBanks.add(bank);
                    }
    }
    rowCount = rowSlots.size();
    repaint();
}

// Bank letter, then slot + 1 in three digits: bank 0 slot 0 gives A:001, slot 9 gives A:010, slot
// 99 gives A:100.
juce::String StsGrid::rowLabel(int bank, int slot)
{
    const juce::String letter = juce::String::charToString((juce::juce_wchar)('A' + bank));
    const juce::String gap = slot < 9 ? ":00" : (slot < 99 ? ":0" : ":");
    return letter + gap + juce::String(slot + 1);
}

// Empty for a row outside the list, for no controller, or for a missing bank.
juce::String StsGrid::rowName(int row) const
{
    if (controller == nullptr || row < 0 || row >= rowSlots.size())
        return {};
    if (auto* bank = controller->programBank(rowBanks[row]))
        return bank->slotName(rowSlots[row]);
    return {};
}

void StsGrid::setScrollValue(int v)
{
    // The scroll value always stays within 0 .. rows that do not fit, so that a list that fits
    // entirely never scrolls and a step past either end is not remembered.
    v = juce::jlimit(0, scrollLimit(), v);
    scrollValue = v;
    // Stored even when equal to the last, so scrollValue always holds the clamped value. Only a
    // change moves firstRow and repaints.
    if (v == lastScrollValue)
        return;
    lastScrollValue = v;
    setFirstRow(v);
    repaint();
}

// A negative row is ignored, so dragging above the top at row 0 does nothing. Otherwise the first
// row stays where a full page still fits: 128 rows with 10 visible allow 0 to 118, and 5 rows with
// 10 visible give 0.
void StsGrid::setFirstRow(int r)
{
    if (r < 0)
        return;
    firstRow = juce::jmax(0, juce::jmin(r, rowCount - 1, rowCount - visibleRows()));
}

// An out-of-range row clears the selection. A row off screen is centred: row 50 with 10 visible
// scrolls to 45.
void StsGrid::selectRow(int row, bool scrollIntoView)
{
    if (row < 0 || row >= rowCount)
    {
        selectedRow = -1;
        repaint();
        return;
    }
    selectedRow = row;
    selectedSlot = rowSlots[row];
    selectedBank = rowBanks[row];
    const int shown = visibleRows();
    if (scrollIntoView && (row < firstRow || row >= firstRow + shown))
        setScrollValue(row - shown / 2);
    repaint();
}

int StsGrid::findRow(int bank, int slot) const
{
    for (int row = 0; row < rowSlots.size(); ++row)
        if (rowSlots[row] == slot && rowBanks[row] == bank)
            return row;
    return -1;
}

// y is relative to the grid. Above the top, below the height or past the last row gives -1.
int StsGrid::rowAt(int y) const
{
    const int row = y / juce::jmax(1, rowHeight) + firstRow;
    return y >= 0 && y < height && row < rowCount ? row : -1;
}

// Marked places come back in list order, not the order they were marked. Without marks the result
// is the selected row alone, or nothing.
std::vector<libraryhistory::Place> StsGrid::selection() const
{
    if (!marked.empty())
    {
        std::vector<libraryhistory::Place> inOrder;
        for (int row = 0; row < rowCount; ++row)
            if (isMarked(row))
                inOrder.push_back({rowBanks[row], rowSlots[row]});
        return inOrder;
    }
    if (selectedRow >= 0 && selectedRow < rowCount)
        return {{rowBanks[selectedRow], rowSlots[selectedRow]}};
    return {};
}

bool StsGrid::isMarked(int row) const
{
    if (row < 0 || row >= rowCount)
        return false;
    const libraryhistory::Place p{rowBanks[row], rowSlots[row]};
    return std::find(marked.begin(), marked.end(), p) != marked.end();
}

// Returns false, leaving the press to select normally, unless drops are handled and Shift or
// Command is held. The first mark also takes in the current selection, so Command-clicking a
// second row marks both.
bool StsGrid::markWith(const juce::ModifierKeys& mods, int row)
{
    if (!onDrop || row < 0 || (!mods.isShiftDown() && !mods.isCommandDown()))
        return false;
    if (marked.empty() && selectedRow >= 0)
        marked.push_back({rowBanks[selectedRow], rowSlots[selectedRow]});
    if (mods.isShiftDown())
    {
        // Shift marks the range from the anchor, else from the selection, else the row alone:
        // anchor 3 and Shift-click on 7 marks 3 to 7. Earlier marks are replaced unless Command is
        // also held, and the anchor stays.
        const int from = anchorRow >= 0 ? anchorRow : (selectedRow >= 0 ? selectedRow : row);
        if (!mods.isCommandDown())
            marked.clear();
        for (int r = juce::jmin(from, row); r <= juce::jmax(from, row); ++r)
            if (!isMarked(r))
                marked.push_back({rowBanks[r], rowSlots[r]});
    }
    else
    {
        // Command alone toggles one row and makes it the new anchor.
        const libraryhistory::Place p{rowBanks[row], rowSlots[row]};
        const auto found = std::find(marked.begin(), marked.end(), p);
        if (found != marked.end())
            marked.erase(found);
        else
            marked.push_back(p);
        anchorRow = row;
    }
    // The clicked row becomes the selection without a change message.
    selectedRow = row;
    selectedSlot = rowSlots[row];
    selectedBank = rowBanks[row];
    repaint();
    return true;
}

void StsGrid::mouseDown(const juce::MouseEvent& e)
{
    listPressed = false;
    scrollBarPressed = false;
    dragging = false;
    collapseOnUp = false;
    dropTarget = -1;
    if (isShowing())
        grabKeyboardFocus();

    // The comparisons are strict, so a press exactly on a border falls back to column 0: widths 50
    // and 140 with x 50 give 0.
    clickedColumn = 0;
    for (int i = 0, left = 0; i < columnWidths.size(); ++i)
    {
        const int right = left + columnWidths[i];
        if (left < e.x && e.x < right)
        {
            clickedColumn = i;
            break;
        }
        left = right;
    }

    const int S = scrollBarWidth;
    // An x exactly at width - S belongs to neither the list nor the scroll bar.
    if (0 < e.x && e.x < width - S)
    {
        listPressed = true;
        const int R = juce::jmax(1, rowHeight);
        const int row = e.y / R + firstRow;
        if (rowCount > 0)
        {
            // A press below the last row selects the last row, and a context click never marks.
            const int pressed = juce::jlimit(0, rowCount - 1, row);
            if (!e.mods.isPopupMenu() && markWith(e.mods, pressed))
                return; // marking: nothing is chosen
            // A press on one of several marked rows keeps them for a drag; letting go without one
            // leaves the row alone marked.
            if (isMarked(pressed) && marked.size() > 1)
                collapseOnUp = true;
            else
                marked.clear();
            anchorRow = pressed;
            selectedRow = pressed;
            selectedSlot = rowSlots[selectedRow];
            selectedBank = rowBanks[selectedRow];
            // A context click sends rowSelected first, then rowPressedRight, so the listener has
            // the new selection before the menu request.
            eventCode = rowSelected;
            sendChangeMessage();
            if (e.mods.isPopupMenu())
            {
                eventCode = rowPressedRight;
                sendChangeMessage();
            }
        }
        else
            selectedRow = -1;
        repaint();
    }
    else if (e.x > width - S)
        scrollBarPressed = true;
}

void StsGrid::mouseDrag(const juce::MouseEvent& e)
{
    if (scrollBarPressed)
    {
        // The grip travels the height of the visible rows less its own, and scrollFactor turns
        // grip pixels into scroll steps. With 260 pixels of rows, a 40-pixel grip and a scroll
        // limit of 118, travel is 220, and a pointer at y 150 gives p 110 and scroll value 59.
        const int V = visibleRows();
        const float travel = (float)(rowHeight * V - gripHeight);
        scrollFactor = travel > 0.0f ? (float)scrollLimit() / travel : 0.0f;
        float p = (float)juce::jmax(0, e.y - gripHeight);
        if (p > travel)
            p = (float)(int)(travel + 1.0f);
        setScrollValue((int)(p * scrollFactor));
    }
    else if (listPressed)
    {
        // Dragging beyond the bottom or top edge scrolls one row per drag event.
        if (e.y > height)
            setFirstRow(firstRow + 1);
        if (e.y < 0)
            setFirstRow(firstRow - 1);
        // A drag starts after 5 pixels, only when drops are handled. The places are taken once, at
        // its start.
        if (onDrop && !e.mods.isPopupMenu() && !dragging && e.getDistanceFromDragStart() > 5)
        {
            dragged = selection();
            dragging = !dragged.empty();
        }
        if (dragging)
        {
            // A real drag keeps the marks after the release.
            collapseOnUp = false;
            if (onDragOver)
                onDragOver(e.getPosition());
            // Over the scroll bar or outside the list there is no target.
            dropTarget = e.x > 0 && e.x < width - scrollBarWidth ? rowAt(e.y) : -1;
        }
        repaint();
    }
}

void StsGrid::mouseUp(const juce::MouseEvent& e)
{
    if (dragging)
    {
        dragging = false;
        const int row = dropTarget;
        dropTarget = -1;
        repaint();
        if (row >= 0 && onDrop)
        {
            // onDrop is given a copy of the dragged places, not the member itself. Alt held at the
            // release is passed on.
            const auto what = dragged;
            onDrop(what, {rowBanks[row], rowSlots[row]}, e.mods.isAltDown());
        }
        return;
    }
    // A plain press on one of several marked rows, released without a drag, unmarks them all and
    // leaves the pressed row selected.
    if (collapseOnUp)
    {
        collapseOnUp = false;
        marked.clear();
        repaint();
    }
}

void StsGrid::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Events with y above the grid are ignored. Up scrolls toward the first row, one row per
    // event. A zero delta re-applies the current value, clamping it to the present limit.
    if (e.y < 0)
        return;
    if (wheel.deltaY > 0.0f)
        setScrollValue(scrollValue - 1);
    else if (wheel.deltaY < 0.0f)
        setScrollValue(scrollValue + 1);
    else
        setScrollValue(scrollValue);
}

// Drawn at a quarter of full opacity, stretched over the list but not over the scroll bar or the
// 15 pixels beside it.
void StsGrid::paintBackground(juce::Graphics& g)
{
    g.setOpacity(0.25f);
    g.drawImage(backgroundImage, 0, 0, width - scrollBarWidth - 15, height, 0, 0, backgroundImage.getWidth(),
                backgroundImage.getHeight());
}

void StsGrid::paint(juce::Graphics& g)
{
    const int w = width, h = height, S = scrollBarWidth, R = rowHeight, V = visibleRows();
    paintBackground(g);

    const juce::Font plain("Arial", fontSize, juce::Font::plain), bold("Arial", fontSize, juce::Font::bold);
    auto column = [this](int i) { return i < columnWidths.size() ? columnWidths[i] : 0; };
    const int c0 = column(0), c1 = column(1), c2 = column(2);
    // L spans the three columns plus 4: the width of row separators and plain row fills.
    const int L = c0 + c1 + c2 + 4;
    for (int i = 0; i < juce::jmin(rowCount, V); ++i)
    {
        const int row = firstRow + i, y = i * R;
        if (row >= rowCount)
            break;
        const auto label = rowLabel(rowBanks[row], rowSlots[row]);
        const auto name = rowName(row);
        // Text sits on a baseline fontSize + 4 below the row's top, with labels at x 7 and names 6
        // past the first column.
        const int baseline = y + (int)(fontSize + 4.0f);
        g.setColour(juce::Colour(0xff555555));
        g.fillRect(0, y, L, 1);
        const bool selected = row == selectedRow || isMarked(row);
        if (!selected)
        {
            if (rowColour != 0)
            {
                g.setColour(juce::Colour(rowColour));
                g.fillRect(0, y, L, R - 1);
            }
            g.setFont(plain);
        }
        else
        {
            if (selectedRowColour != 0)
            {
                g.setColour(juce::Colour(selectedRowColour));
                // The selection fill is 23 pixels wider than L and 4 taller than a plain row fill,
                // reaching into the next row's top.
                g.fillRect(0, y, c0 + c1 + c2 + 27, R + 3);
            }
            g.setFont(bold);
        }
        g.setColour(juce::Colour(selected ? selectedSlotTextColour : slotTextColour));
        g.drawSingleLineText(label, 7, baseline);
        g.setColour(juce::Colour(selected ? selectedNameTextColour : nameTextColour));
        g.drawSingleLineText(name, c0 + 6, baseline);
        g.setFont(plain);
        if (row == dropTarget)
        {
            g.setColour(juce::Colour(0xffe0c040)); // where the dragged programs would land
            g.drawRect(1, y, L + 22, R, 2);
        }
    }

    // Scroll bar. A list that fits has no scrolling, hence scroll factor 0 and no grip.
    const int T = w - S + 2, H = R * V;
    // Recomputed on every paint from the whole height less the grip, so the factor a scroll-bar
    // drag sets from the rows' height holds only until the next paint.
    scrollFactor = h > gripHeight ? (float)scrollLimit() / (float)(h - gripHeight) : 0.0f;
    if (rowColour != 0)
    {
        g.setColour(juce::Colour(rowColour));
        g.fillRect(T, 0, S - 2, H);
    }
    // Track and grip are drawn only when the rows do not all fit: 10 visible rows of 26 make H
    // 260, while 128 rows need 3328.
    if (H < R * rowCount)
    {
        const auto track = juce::Rectangle<float>((float)T, 0.0f, (float)(S - 2), (float)H);
        g.setColour(juce::Colour(0xff1f2224));
        g.fillRoundedRectangle(track, 2.0f);
        g.setColour(juce::Colour(0x55808040));
        g.drawRoundedRectangle(track, 2.0f, 1.0f);
        const int gripY = scrollFactor > 0.0f ? (int)((float)scrollValue / scrollFactor) : 0;
        g.setOpacity(0.9f);
        // The grip image comes from a 25 by 43 source, stretched to the bar's width and gripHeight
        // + 2.
        g.drawImage(gripImage, T + S / 18, gripY, S - 2, gripHeight + 2, 0, 0, 25, 43);
    }

    // A second quarter-opaque pass lies over the rows just drawn.
    paintBackground(g);
}

// Hit-testing and painting read this cached size, so they follow the last layout.
void StsGrid::resized()
{
    width = getWidth();
    height = getHeight();
}
} // namespace zentak
