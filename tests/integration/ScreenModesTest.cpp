// What the show puts on each of several monitors of a real X server (Xorg's dummy driver): a page of its own on
// each, the same page on each, or one page across them all, with monitors added, removed and moved as the
// show runs.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "integration/OtherClient.h"
#include "integration/ShowHarness.h"
#include "support/DummyXorgDisplay.h"
#include "support/Polling.h"
#include "support/RunCommand.h"

using namespace websaver;
using namespace std::chrono_literals;
using support::OtherClient;

namespace {

constexpr unsigned long Red = 0xCC0000;
constexpr unsigned long Green = 0x00CC00;
constexpr unsigned long Blue = 0x0000CC;
// Unlike any page of the test's web server.
constexpr unsigned long DesktopMagenta = 0xCC00CC;

class ScreenModes : public ::testing::Test, protected ShowHarness {
protected:
    void SetUp() override {
        if (!m_xorg.Available())
            GTEST_SKIP() << "Xorg with the dummy driver runs as root only";
        ASSERT_TRUE(ServerStarted());
        ASSERT_TRUE(m_xorg.SetMonitor(0, 1024, 768, 0, 0));
        ASSERT_TRUE(m_xorg.SetMonitor(1, 1024, 768, 1024, 0));
        RunOn("xsetroot -solid '#cc00cc'");
        ASSERT_TRUE(m_other.Connected());
    }

    void StartShow(const std::string& mode, const std::vector<std::string>& paths, int interval = 30) {
        std::vector<std::string> pages;
        for (const std::string& path : paths)
            pages.push_back(Page(path));
        Settings("WebRandom=0\r\nWebInterval=" + std::to_string(interval) + "\r\n", pages, "Screens=" + mode + "\r\n");
        StartShowOn(m_xorg.Name());
        ASSERT_TRUE(WaitForRequests(1, 20s));
    }

    void RunOn(const std::string& command) {
        support::RunCommand("DISPLAY=" + m_xorg.Name() + " " + command + " 2>/dev/null");
    }

    // A monitor plugged in, unplugged or moved, as xrandr does it; the show goes on.
    void ChangeMonitors(const std::string& xrandr) {
        RunOn("xrandr " + xrandr);
        std::this_thread::sleep_for(1500ms);
        EXPECT_TRUE(ShowRunning()) << xrandr;
    }

    unsigned long ColourAt(int x, unsigned long colour) { return m_other.WaitForPixel(x, 384, colour, 15s); }

    // The colour of a page at the middle of a monitor: any but black and the desktop's.
    unsigned long PageColourAt(int x) {
        unsigned long pixel = 0;
        support::WaitUntil(
            [&] {
                pixel = m_other.PixelAt(x, 384);
                return pixel == Red || pixel == Green || pixel == Blue;
            },
            15s);
        return pixel;
    }

    void EndWithAKey() {
        XDoToolOn(m_xorg.Name(), "key a");
        EXPECT_TRUE(ShowEndsWithin(15s)) << "a key did not end the show";
    }

    support::DummyXorgDisplay m_xorg { 3072, 768 };
    OtherClient m_other { m_xorg.Name() };
};

} // namespace

TEST_F(ScreenModes, SeparateShowsADifferentPageOnEachMonitor) {
    StartShow("separate", { "/a", "/b", "/c" });
    EXPECT_EQ(ColourAt(512, Red), Red);
    EXPECT_EQ(ColourAt(1536, Green), Green);

    ASSERT_TRUE(m_xorg.SetMonitor(2, 1024, 768, 2048, 0));
    EXPECT_EQ(ColourAt(2560, Blue), Blue) << "the monitor added has no page of its own";
    EXPECT_EQ(m_other.PixelAt(512, 384), Red);
    EXPECT_EQ(m_other.PixelAt(1536, 384), Green);

    ChangeMonitors("--output DUMMY1 --off");
    EXPECT_EQ(ColourAt(512, Red), Red);
    const unsigned long right = PageColourAt(2560);
    EXPECT_TRUE(right == Green || right == Blue) << std::hex << right;

    ChangeMonitors("--output DUMMY2 --pos 1024x0");
    EXPECT_EQ(ColourAt(1536, right), right) << "the page did not follow its monitor";
    EXPECT_EQ(m_other.PixelAt(512, 384), Red);
    EndWithAKey();
}

TEST_F(ScreenModes, MirrorShowsTheSamePageOnEachMonitorChangingTogether) {
    StartShow("mirror", { "/a", "/b" }, 3);
    EXPECT_EQ(ColourAt(512, Red), Red);
    EXPECT_EQ(ColourAt(1536, Red), Red);
    EXPECT_EQ(ColourAt(512, Green), Green);
    EXPECT_EQ(ColourAt(1536, Green), Green);

    ASSERT_TRUE(m_xorg.SetMonitor(2, 1024, 768, 2048, 0));
    EXPECT_TRUE(support::WaitUntil(
        [&] {
            const unsigned long left = m_other.PixelAt(512, 384);
            return (left == Red || left == Green) && m_other.PixelAt(2560, 384) == left &&
                   m_other.PixelAt(1536, 384) == left;
        },
        15s))
        << "the monitor added does not show the page of the others";

    ChangeMonitors("--output DUMMY1 --off");
    ChangeMonitors("--output DUMMY2 --pos 1024x0");
    EXPECT_TRUE(support::WaitUntil(
        [&] {
            const unsigned long left = m_other.PixelAt(512, 384);
            return (left == Red || left == Green) && m_other.PixelAt(1536, 384) == left;
        },
        15s))
        << "the moved monitor does not show the page of the other";
    EndWithAKey();
}

// One page across all monitors: its left half on the left monitor, its right half on the right one, and the
// page as wide as the monitors reach, however they are placed.
TEST_F(ScreenModes, SpanShowsOnePageAcrossAllMonitors) {
    StartShow("span", { "/halves" });
    EXPECT_EQ(ColourAt(512, Red), Red);
    EXPECT_EQ(ColourAt(1536, Blue), Blue);
    EXPECT_EQ(RequestedPaths().size(), 1u) << "one browser for all monitors";

    ChangeMonitors("--output DUMMY1 --pos 2048x0");
    EXPECT_EQ(ColourAt(2560, Blue), Blue);
    EXPECT_EQ(ColourAt(512, Red), Red);

    ASSERT_TRUE(m_xorg.SetMonitor(2, 1024, 768, 1024, 0));
    EXPECT_EQ(ColourAt(1300, Red), Red);
    EXPECT_EQ(ColourAt(1800, Blue), Blue);

    ChangeMonitors("--output DUMMY1 --off");
    EXPECT_EQ(ColourAt(512, Red), Red);
    EXPECT_EQ(ColourAt(1536, Blue), Blue);
    EXPECT_NE(m_other.PixelAt(2560, 384), Red) << "the page reaches past the monitors";
    EndWithAKey();
}

TEST_F(ScreenModes, PrimaryKeepsThePageOnThePrimaryMonitorAndTheOthersBlack) {
    StartShow("primary", { "/a" });
    EXPECT_EQ(ColourAt(512, Red), Red);
    EXPECT_EQ(ColourAt(1536, 0), 0u);
    EXPECT_NE(m_other.PixelAt(1536, 384), DesktopMagenta);
    EndWithAKey();
}
