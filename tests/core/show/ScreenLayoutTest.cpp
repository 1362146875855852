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
