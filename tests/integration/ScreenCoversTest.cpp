// The show's windows of the other screens, on Qt's offscreen platform set up with two screens side by side.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include "qt/show/ScreenCovers.h"

using namespace websaver;

// A window of the show on each screen besides the form's: black, frameless and on top, and the screen's
// browser, where it has one, fills it.
TEST(ScreenCovers, AScreensWindowIsBlackOnTopAndItsBrowserFillsIt) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2) << "the test's platform configuration gives two screens";
    for (QScreen* screen : screens) {
        std::unique_ptr<QWidget> window = NewScreenWindow(ShowWindowFlags(false));
        window->setGeometry(screen->geometry());
        window->show();
        EXPECT_EQ(window->screen(), screen);
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        const QImage drawn = window->grab().toImage();
        EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(Qt::black));

        auto* browser = new QWidget(window.get());
        browser->show();
        ASSERT_NE(window->layout(), nullptr);
        window->layout()->addWidget(browser);
        window->layout()->activate();
        EXPECT_EQ(browser->geometry(), QRect(QPoint(0, 0), screen->geometry().size()));
    }
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" WEBSAVER_TWO_SCREENS);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
