#include <gtest/gtest.h>

#include <string>

#include "core/show/ScreenLayout.h"

using namespace websaver;

namespace {

std::string Text(const std::vector<WindowRectangle>& areas) {
    std::string text;
    for (const WindowRectangle& area : areas)
        text += std::to_string(area.width) + "x" + std::to_string(area.height) + "+" + std::to_string(area.left) + "+" +
                std::to_string(area.top) + " ";
    return text;
}

const WindowRectangle Primary { 0, 0, 1920, 1080 };
const WindowRectangle LeftOfIt { -1280, 56, 1280, 1024 };
const WindowRectangle Clone { 0, 0, 1920, 1080 };
const WindowRectangle PartOfPrimary { 0, 0, 960, 1080 };

} // namespace

// A monitor that shows a part of another's picture gets nothing of its own; the order stays the system's.
TEST(ScreenLayout, OnlyMonitorsWithAPictureOfTheirOwnCount) {
    EXPECT_EQ(Text(MonitorsOfTheirOwn({ Primary, Clone, LeftOfIt, PartOfPrimary, { 5000, 0, 0, 768 } })),
              Text({ Primary, LeftOfIt }));
    // A larger monitor after a smaller one within it still has a picture of its own beyond the smaller one.
    EXPECT_EQ(Text(MonitorsOfTheirOwn({ PartOfPrimary, Primary })), Text({ PartOfPrimary, Primary }));
    EXPECT_EQ(Text(MonitorsOfTheirOwn({})), "");
    EXPECT_TRUE(SameMonitors({ Primary, LeftOfIt }, { Clone, LeftOfIt }));
    EXPECT_FALSE(SameMonitors({ Primary, LeftOfIt }, { LeftOfIt, Primary })) << "the primary monitor changed";
    EXPECT_FALSE(SameMonitors({ Primary }, { Primary, LeftOfIt }));
}

// Monitors come from the display server, where any program may declare one: none reaches beyond the screen.
TEST(ScreenLayout, MonitorsAreCutToTheScreen) {
    const WindowRectangle screen { 0, 0, 3072, 768 };
    struct Case {
        const char* what;
        std::vector<WindowRectangle> monitors;
        std::vector<WindowRectangle> within;
    };
    const Case cases[] = {
        { "within", { { 0, 0, 1024, 768 }, { 1024, 0, 1024, 768 } }, { { 0, 0, 1024, 768 }, { 1024, 0, 1024, 768 } } },
        { "a tiny one stays as it is", { { 0, 0, 100, 100 } }, { { 0, 0, 100, 100 } } },
        { "a huge one", { { 0, 0, 32767, 32767 } }, { screen } },
        { "partly beyond", { { 2048, 0, 2048, 2048 } }, { { 2048, 0, 1024, 768 } } },
        { "wholly beyond, beside one within",
          { { 3000, 3000, 1024, 768 }, { 0, 0, 1024, 768 } },
          { { 0, 0, 1024, 768 } } },
        { "only ones beyond", { { 3000, 3000, 1024, 768 }, { -5000, 0, 100, 100 } }, { screen } },
        { "none", {}, { screen } },
        { "at the largest coordinates", { { 2147483000, 0, 2147483000, 10 } }, { screen } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(MonitorsWithin(c.monitors, screen)), Text(c.within)) << c.what;
}

TEST(ScreenLayout, PageAreasFollowTheMode) {
    const std::vector<WindowRectangle> monitors { Primary, LeftOfIt };
    struct Case {
        ScreenMode mode;
        std::vector<WindowRectangle> areas;
    };
    const Case cases[] = {
        { ScreenMode::Primary, { Primary } },
        { ScreenMode::Separate, { Primary, LeftOfIt } },
        { ScreenMode::Mirror, { Primary, LeftOfIt } },
        // Across both, from the left edge of the left monitor to the right of the primary, top to bottom.
        { ScreenMode::Span, { { -1280, 0, 3200, 1080 } } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(PageAreas(c.mode, monitors)), Text(c.areas)) << ScreenModeName(c.mode);
    EXPECT_TRUE(PageAreas(ScreenMode::Span, {}).empty());
    EXPECT_EQ(Text({ BoundsOf({ LeftOfIt, { 0, 1080, 800, 600 } }) }), Text({ { -1280, 56, 2080, 1624 } }));
}
