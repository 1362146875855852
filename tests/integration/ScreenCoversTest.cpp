// The show's cover of the other screens, on Qt's offscreen platform set up with two screens side by side.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "qt/show/ScreenCovers.h"

using namespace websaver;

TEST(ScreenCovers, EveryScreenButTheShowsOwnIsCoveredBlack) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2) << "the test's platform configuration gives two screens";
    for (int shown = 0; shown < 2; ++shown) {
        const QScreen* other = screens[1 - shown];
        std::vector<std::unique_ptr<QWidget>> covers = CoverScreensBesides(screens[shown]);
        ASSERT_EQ(covers.size(), 1u);
        QWidget& cover = *covers.front();
        EXPECT_TRUE(cover.isVisible());
        EXPECT_EQ(cover.geometry(), other->geometry());
        EXPECT_EQ(cover.screen(), other);
        EXPECT_TRUE(cover.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(cover.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        const QImage drawn = cover.grab().toImage();
        EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(Qt::black));
    }
}

TEST(ScreenCovers, AShowWithoutAScreenOfItsOwnCoversThemAll) {
    EXPECT_EQ(CoverScreensBesides(nullptr).size(), 2u);
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" WEBSAVER_TWO_SCREENS);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
