// The configuration dialog and the preview: the widgets checked against the dialog's control table
// offscreen, and the real program under Xvfb for /c and /p.
#include <gtest/gtest.h>

#include <string_view>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <X11/Xlib.h>
#include <chrono>
#include <filesystem>
#include <thread>

#include "qt/forms/WebConfigFormP.h"
#include "support/ChildProcess.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"
#include "support/XvfbTestSuite.h"

using namespace websaver;
using namespace std::chrono_literals;

namespace {

struct ExpectedControl {
    const char* name;
    const char* qtClass;
    const char* parent;
    const char* caption;
    int left, top, width, height; // width 0: sized by its text
    bool checked;
};

const ExpectedControl DialogControls[] = {
    { "Image1", "QLabel", "DistributeConfigForm", "", 0, 0, 442, 342, false },
    { "AuthorLabel", "QLabel", "DistributeConfigForm", "", 272, 48, 144, 13, false },
    { "WebsiteLabel", "QLabel", "DistributeConfigForm", "", 140, 63, 276, 13, false },
    { "title_label", "QLabel", "DistributeConfigForm", "", 40, 36, 0, 0, false },
    { "CaptionLabel", "QLabel", "DistributeConfigForm", "Palundo Web Screensaver Properties", 44, 8, 0, 0, false },
    { "_Textpalundo", "QLabel", "DistributeConfigForm", "- Powered by", 33, 308, 0, 0, false },
    { "_TextWebsite", "QLabel", "DistributeConfigForm", "websaver.example.org", 98, 308, 0, 0, false },
    { "PageControl1", "QTabWidget", "DistributeConfigForm", "", 29, 95, 397, 201, false },
    { "Label21", "QLabel", "TabSheet1", "Page Display Interval (secs):", 177, 113, 0, 0, false },
    { "FlatGroupBox17", "QGroupBox", "TabSheet1", "", 268, 11, 107, 86, false },
    { "WebNormalizeRadio", "QRadioButton", "FlatGroupBox17", "Normalize", 17, 26, 73, 17, true },
    { "WebShuffleRadio", "QRadioButton", "FlatGroupBox17", "Shuffle", 17, 50, 57, 17, false },
    { "FlatGroupBox16", "QGroupBox", "TabSheet1", "", 14, 11, 241, 86, false },
    { "WebOfflineCheck", "QCheckBox", "FlatGroupBox16", "Force Offline", 16, 27, 133, 17, false },
    { "WebHideScrollBarCheck", "QCheckBox", "FlatGroupBox16", "Hide Scrollbar", 16, 54, 133, 17, true },
    { "WebFlatBorderCheck", "QCheckBox", "FlatGroupBox16", "Flat Border", 116, 26, 99, 17, true },
    { "WebStopPopupCheck", "QCheckBox", "FlatGroupBox16", "Stop Popup Window", 116, 53, 121, 17, true },
    { "WebIntervalSpin", "QSpinBox", "TabSheet1", "", 319, 111, 53, 20, false },
    { "WebStatusCheck", "QCheckBox", "TabSheet1", "Show Explorer Status Bar", 22, 111, 145, 17, true },
    { "PlayMusicCheck", "QCheckBox", "TabSheet1", "Play background music", 22, 131, 149, 17, true },
    { "FlatGroupBox6", "QGroupBox", "TabSheet4", "", 18, 11, 255, 96, false },
    { "MouseMoveCheck", "QCheckBox", "FlatGroupBox6", "Mouse Move Event", 20, 21, 181, 17, false },
    { "MousePressCheck", "QCheckBox", "FlatGroupBox6", "Mouse Button Press", 20, 45, 173, 17, false },
    { "KeyboardCheck", "QCheckBox", "FlatGroupBox6", "Keyboard Button Press", 20, 69, 173, 17, false },
    { "ShowCursorCheck", "QCheckBox", "TabSheet4", "Show mouse cursor && Ignore mouse events", 30, 115, 257, 17,
      false },
    { "EscKeyCheck", "QCheckBox", "TabSheet4", "Exit only when press ESC key ", 30, 136, 257, 17, false },
    { "Memo1", "QPlainTextEdit", "TabSheet2", "", 0, 0, 389, 173, false },
    { "_BtnOK", "QPushButton", "DistributeConfigForm", "&OK", 265, 305, 73, 25, false },
    { "Button1", "QPushButton", "DistributeConfigForm", "&Cancel", 349, 305, 73, 25, false },
};

} // namespace

TEST(ConfigurationForm, ControlsFollowTheDialogsTable) {
    TSaverSetting settings;
    ApplySettingDefaults(settings, "/");
    TDistributeConfigForm form(settings, std::nullopt,
                               [](const TSaverSetting&) { return std::optional<std::string>(); });
    EXPECT_EQ(form.size(), QSize(442, 342));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    for (const ExpectedControl& expected : DialogControls) {
        QWidget* control = form.Control(expected.name);
        ASSERT_NE(control, nullptr) << expected.name;
        EXPECT_STREQ(control->metaObject()->className(), expected.qtClass) << expected.name;
        QWidget* parent = control->parentWidget();
        while (parent && parent->objectName().isEmpty())
            parent = parent->parentWidget();
        ASSERT_NE(parent, nullptr) << expected.name;
        EXPECT_EQ(parent->objectName().toStdString(), expected.parent) << expected.name;
        // The maker's address keeps a space after "- Powered by", whatever the width of the font in use.
        if (std::string_view(expected.name) == "_TextWebsite") {
            EXPECT_GE(control->x(), expected.left) << expected.name;
        } else {
            EXPECT_EQ(control->pos(), QPoint(expected.left, expected.top)) << expected.name;
        }
        if (expected.width > 0) {
            EXPECT_EQ(control->size(), QSize(expected.width, expected.height)) << expected.name;
        }
        if (*expected.caption) {
            QString caption;
            if (auto* label = qobject_cast<QLabel*>(control))
                caption = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(control))
                caption = button->text();
            EXPECT_EQ(caption.toStdString(), expected.caption) << expected.name;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            EXPECT_EQ(button->isChecked(), expected.checked) << expected.name;
        }
    }
    auto* pages = static_cast<QTabWidget*>(form.Control("PageControl1"));
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), "Options");
    EXPECT_EQ(pages->tabText(1), "Exit Conditions");
    EXPECT_EQ(pages->tabText(2), "Readme");
}

// Every caption shows whole in the font in use, check boxes and radio buttons with their indicator; and
// "- Powered by" stands apart from the maker's address.
TEST(ConfigurationForm, EveryCaptionFitsItsControl) {
    TSaverSetting settings;
    ApplySettingDefaults(settings, "/");
    settings.Website = "http://www.example.org/";
    TDistributeConfigForm form(settings, std::nullopt,
                               [](const TSaverSetting&) { return std::optional<std::string>(); });
    form.show();
    for (const ExpectedControl& expected : DialogControls) {
        QWidget* control = form.Control(expected.name);
        ASSERT_NE(control, nullptr) << expected.name;
        const bool captioned = qobject_cast<QAbstractButton*>(control) ||
                               (qobject_cast<QLabel*>(control) && !static_cast<QLabel*>(control)->text().isEmpty());
        if (captioned && std::string_view(expected.qtClass) != "QPushButton") {
            EXPECT_LE(control->sizeHint().width(), control->width())
                << expected.name << " needs " << control->sizeHint().width() << " pixels";
        }
    }
    const QRect powered = form.Control("_Textpalundo")->geometry();
    const QRect maker = form.Control("_TextWebsite")->geometry();
    EXPECT_GE(maker.left() - powered.right(), 3) << "\"- Powered by\" runs into the maker's address";
}

// Text of the settings file in the Western code page, as the maker's product writes it, shows as written;
// UTF-8 text too.
TEST(ConfigurationForm, SettingsTextInTheWesternCodePageShowsAsWritten) {
    for (const auto& [name, shown] : { std::pair<std::string, QString> { "Caf\xE9 \x93Ocean\x94", "Café “Ocean”" },
                                       std::pair<std::string, QString> { "Café Ocean", "Café Ocean" } }) {
        TSaverSetting settings;
        ApplySettingDefaults(settings, "/");
        settings.ScrName = name;
        TDistributeConfigForm form(settings, std::nullopt,
                                   [](const TSaverSetting&) { return std::optional<std::string>(); });
        form.show();
        EXPECT_EQ(static_cast<QLabel*>(form.Control("title_label"))->text(), shown);
        EXPECT_TRUE(form.windowTitle().endsWith(" - " + shown)) << form.windowTitle().toStdString();
    }
}

namespace {

class ProgramFormsTest : public support::XvfbTestSuite {
protected:
    void SetUp() override { std::filesystem::create_symlink(WEBSAVER_PROGRAM, m_root / "Ocean.scr"); }

    std::unique_ptr<support::ChildProcess> Start(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), m_root / "Ocean.scr");
        return std::make_unique<support::ChildProcess>(
            arguments, std::map<std::string, std::string> { { "DISPLAY", DisplayName() },
                                                            { "QT_QPA_PLATFORM", "xcb" },
                                                            { "XDG_RUNTIME_DIR", m_root.Path() },
                                                            { "HOME", m_root.Path() } });
    }
    std::string XDoTool(const std::string& arguments) const {
        return support::RunCommand("DISPLAY=" + DisplayName() + " xdotool " + arguments + " 2>/dev/null").output;
    }
    static bool MapsWebEngine(pid_t pid) {
        return support::ReadBytes("/proc/" + std::to_string(pid) + "/maps").find("WebEngine") != std::string::npos;
    }

    support::TempFolder m_root;
};

} // namespace

TEST_F(ProgramFormsTest, EnterInTheDialogSavesAllKeys) {
    support::WriteBytes(m_root / "Ocean.002",
                        "[Set]\r\nScrName=Ocean\r\nWebInterval=20000\r\n[Web]\r\nhttp://x/=1\r\n");
    auto dialog = Start({ "/c" });
    std::string window;
    for (int i = 0; i < 100 && window.empty(); ++i) {
        std::this_thread::sleep_for(100ms);
        window = XDoTool("search --onlyvisible --name '^Web Saver Setting - Ocean$'");
    }
    ASSERT_FALSE(window.empty()) << "the dialog did not come up";
    EXPECT_FALSE(MapsWebEngine(dialog->Pid()));
    XDoTool("key Escape"); // Esc does not close the dialog
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(dialog->Running());
    XDoTool("key Return");
    EXPECT_EQ(dialog->Wait(5s), 0);

    const std::string saved = support::ReadBytes(m_root / "Ocean.002");
    size_t keys = 0;
    std::string section;
    for (size_t start = 0; start < saved.size();) {
        size_t end = saved.find("\r\n", start);
        std::string line = saved.substr(start, end - start);
        start = end == std::string::npos ? saved.size() : end + 2;
        if (!line.empty() && line[0] == '[')
            section = line;
        else if (section != "[Web]" && line.find('=') != std::string::npos)
            ++keys;
    }
    EXPECT_EQ(keys, 79u);
    EXPECT_NE(saved.find("WebInterval=10000\r\n"), std::string::npos);
    EXPECT_NE(saved.find("[Web]\r\nhttp://x/=1\r\n"), std::string::npos);
}

TEST_F(ProgramFormsTest, ThePreviewFillsItsHostsWindowAndEndsWithIt) {
    Display* display = XOpenDisplay(DisplayName().c_str());
    ASSERT_NE(display, nullptr);
    Window host = XCreateSimpleWindow(display, DefaultRootWindow(display), 50, 50, 152, 112, 0, 0, 0xFFFFFF);
    XMapWindow(display, host);
    XSync(display, False);

    auto preview = Start({ "/p", std::to_string(host) });
    Window child = 0;
    for (int i = 0; i < 100 && child == 0; ++i) {
        std::this_thread::sleep_for(100ms);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, host, &root, &parent, &children, &count) && count > 0)
            child = children[0];
        if (children)
            XFree(children);
    }
    ASSERT_NE(child, 0u) << "no window inside the host";
    EXPECT_FALSE(MapsWebEngine(preview->Pid()));
    std::this_thread::sleep_for(300ms);
    Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(display, child, &root, &x, &y, &width, &height, &border, &depth);
    // A child window has no frame: its client area starts at the host's corner and is 10 pixels larger.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(width, 162u);
    EXPECT_EQ(height, 122u);

    XDestroyWindow(display, host);
    XSync(display, False);
    EXPECT_EQ(preview->Wait(5s), 0);
    XCloseDisplay(display);
}

TEST_F(ProgramFormsTest, APreviewWindowThatIsNoWindowEndsQuietly) {
    auto preview = Start({ "/p", "12345678" });
    EXPECT_EQ(preview->Wait(5s), 0);
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
