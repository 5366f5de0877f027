// The application bar at the window's widths: Design, Undo, Redo and Compare stay in reach as buttons
// where the bar has room for them and through its More menu where it has not, and nothing on the bar
// overlaps or leaves it.
#include "WindowFixture.h"

#include <algorithm>

using namespace zentak;
using namespace zentak::test;

namespace
{
struct BarWindow : WindowFixture
{
    /** Everything visible on the bar and the status beside it, in the bar's coordinates. */
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> barParts()
    {
        auto& bar = window->appBar();
        std::vector<std::pair<juce::String, juce::Rectangle<int>>> parts;
        for (auto* c : bar.getChildren())
            if (c->isVisible())
            {
                auto* b = dynamic_cast<StsBut*>(c);
                parts.emplace_back(b != nullptr ? b->getText() : juce::String("channel"), c->getBounds());
            }
        auto& status = bar.statusLabel();
        const auto statusArea = bar.getLocalArea(&status, status.getLocalBounds());
        if (status.isVisible() && statusArea.getY() < bar.getHeight())
            parts.emplace_back("status", statusArea);
        return parts;
    }

    /** Reaches the command as the user would: its button where it shows, else More and its item. Returns
        the items More showed (empty when the button was pressed). */
    std::vector<juce::String> reach(int id, std::vector<juce::String>& shown, int& answer)
    {
        auto& bar = window->appBar();
        auto* b = bar.button(id);
        auto* more = bar.button(AppBar::moreId);
        EXPECT_TRUE(b != nullptr && more != nullptr);
        if (b == nullptr || more == nullptr)
            return {};
        EXPECT_NE(b->isVisible(), more->isVisible()) << "one way, never both or neither";
        if (b->isVisible())
        {
            EXPECT_FALSE(b->getBounds().isEmpty());
            EXPECT_TRUE(bar.getLocalBounds().contains(b->getBounds())) << b->getBounds().toString();
            pressBar(id);
            return {};
        }
        EXPECT_FALSE(more->getBounds().isEmpty());
        EXPECT_TRUE(bar.getLocalBounds().contains(more->getBounds())) << more->getBounds().toString();
        shown.clear();
        answer = id;
        pressBar(AppBar::moreId);
        return shown;
    }
};
} // namespace

TEST_F(BarWindow, DesignUndoRedoAndCompareAreInReachAtEveryWidth)
{
    std::vector<juce::String> shown;
    int answer = 0;
    menus::ScopedShower shower(recordingShower(shown, answer));
    window->closeAbout();
    state().selectProgram(0, 3, true, true); // the stored program Compare shows
    settle();
    const int before = state().editByte(24), edited = before == 99 ? 98 : 99;

    const struct
    {
        int width;
        bool asButtons;
    } widths[] = {
        {ZentakAudioProcessor::minimumEditorWidth, false},
        {AppBar::historyButtonsWidth - 1, false},
        {AppBar::historyButtonsWidth, true},
        {ZentakAudioProcessor::maximumEditorWidth, true},
    };
    for (const auto& [w, asButtons] : widths)
    {
        SCOPED_TRACE(w);
        window->setSize(w, MainComp::heightForWidth(w));
        settle();
        EXPECT_EQ(window->appBar().getWidth(), w);
        EXPECT_EQ(window->appBar().button(AppBar::undoId)->isVisible(), asButtons);

        const auto parts = barParts();
        for (size_t i = 0; i < parts.size(); ++i)
        {
            EXPECT_TRUE(window->appBar().getLocalBounds().contains(parts[i].second))
                << parts[i].first << " " << parts[i].second.toString();
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i].second.intersects(parts[j].second))
                    << parts[i].first << " overlaps " << parts[j].first;
        }

        state().beginHostGesture(24);
        state().notifyHostValue(24, edited);
        state().endHostGesture(24);
        settle();

        auto items = reach(AppBar::undoId, shown, answer);
        EXPECT_EQ(state().editByte(24), before) << "Undo";
        if (!asButtons)
        {
            ASSERT_EQ(items.size(), 4u);
            EXPECT_EQ(items[0], juce::String("Design"));
            EXPECT_TRUE(items[1].startsWith("Undo AMP VCA Level")) << items[1];
            EXPECT_EQ(items[2], juce::String("Redo (off)"));
            EXPECT_EQ(items[3], juce::String("Compare"));
        }
        items = reach(AppBar::redoId, shown, answer);
        EXPECT_EQ(state().editByte(24), edited) << "Redo";
        if (!asButtons)
        {
            ASSERT_EQ(items.size(), 4u);
            EXPECT_TRUE(items[2].startsWith("Redo AMP VCA Level")) << items[2];
        }

        reach(AppBar::compareId, shown, answer);
        EXPECT_TRUE(state().isComparing());
        EXPECT_EQ(state().editByte(24), before) << "the stored sound";
        reach(AppBar::compareId, shown, answer);
        EXPECT_FALSE(state().isComparing());
        EXPECT_EQ(state().editByte(24), edited);

        reach(AppBar::designId, shown, answer);
        EXPECT_NE(window->soundDesignPanel(), nullptr) << "Design opens the panel";
        reach(AppBar::designId, shown, answer);
        EXPECT_EQ(window->soundDesignPanel(), nullptr) << "and closes it";
        pumpMessages();

        // Back to the start for the next width.
        state().beginHostGesture(24);
        state().notifyHostValue(24, before);
        state().endHostGesture(24);
        settle();
    }
}
