// WindowFixture: the whole editor window (MainComp) of a plug-in instance whose instrument is the
// simulator, for the tests that drive the window end to end: bar presses, menus chosen through the menu
// seam, and the instrument's messages since a point. Message thread.
#pragma once

#include "SimulatorRig.h"
#include "WidgetTestSupport.h"
#include "ui/main/MainComp.h"
#include "ui/main/MenuSeam.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zentak::test
{
struct WindowFixture : ::testing::Test, SimulatorRig
{
    std::unique_ptr<MainComp> window;

    void SetUp() override
    {
        openInstance();
        window = std::make_unique<MainComp>(&state());
        window->setSize(MainComp::designWidth, MainComp::designHeight);
        settle();
    }
    void TearDown() override
    {
        window.reset();
        pumpMessages(); // panels closed by the test are deleted while the framework still runs
        processor.reset();
    }

    /** Everything sent has arrived and been answered, and the window has handled every code. */
    void settle()
    {
        settleLink();
        window->handleUpdateNowIfNeeded();
    }

    /** The change message of a control or display, delivered now. */
    static void deliver(juce::ChangeBroadcaster& b) { b.dispatchPendingMessages(); }

    /** A click on one of the bar's buttons (its image buttons answer the press), handled to the end. */
    void pressBar(int id)
    {
        auto* b = window->appBar().button(id);
        ASSERT_NE(b, nullptr) << id;
        b->mouseDown(mouse(*b, 5, 5));
        b->mouseUp(mouse(*b, 5, 5));
        deliver(*b);
        settle();
    }

    /** A menu shower that keeps the items of the last menu shown (a disabled one with " (off)") and
        answers with the current value of answer. */
    static menus::Shower recordingShower(std::vector<juce::String>& shown, const int& answer)
    {
        return [&shown, &answer](juce::PopupMenu&& menu, juce::Component*, menus::Result r)
        {
            shown.clear();
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                if (it.getItem().itemID != 0)
                    shown.push_back(it.getItem().text + (it.getItem().isEnabled ? "" : " (off)"));
            r(answer);
        };
    }

    StsCont& knob(int p)
    {
        auto* c = window->editorPage().control(p);
        EXPECT_NE(c, nullptr) << p;
        return *c;
    }

    /** The instrument's messages of one kind since index from: F0 01 20 01 command ... */
    std::vector<std::vector<std::uint8_t>> sentSince(size_t from, std::uint8_t command) const
    {
        std::vector<std::vector<std::uint8_t>> out;
        const auto all = devices->simulator().received();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].size() > 4 && all[i][0] == 0xf0 && all[i][4] == command)
                out.push_back(all[i]);
        return out;
    }
};
} // namespace zentak::test
