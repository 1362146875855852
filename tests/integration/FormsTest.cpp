// The configuration dialog and the preview: the widgets checked against the dialog's control table
// offscreen, and the real program under Xvfb for /c and /p.
#include <gtest/gtest.h>

#include <string_view>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <X11/Xlib.h>
#include <chrono>
#include <filesystem>
#include <thread>

#include "qt/forms/WebConfigFormP.h"
#include "support/ChildProcess.h"
#include "support/ExpectedDialogControls.h"
#include "support/Polling.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"
#include "support/XDoTool.h"
#include "support/XvfbTestSuite.h"

using namespace websaver;
using namespace std::chrono_literals;

namespace {

using support::ExpectedControl;
using support::ExpectedDialogControls;
using support::ExpectedKind;

// The names must equal what metaObject()->className() reports, so a subclass with its own
// meta-object fails the comparison. A kind the switch does not handle gives the empty string,
// which matches no class.
const char* QtClassOf(ExpectedKind kind) {
    switch (kind) {
    case ExpectedKind::Picture:
    case ExpectedKind::Label:
        return "QLabel";
    case ExpectedKind::Tabs:
        return "QTabWidget";
    case ExpectedKind::Group:
        return "QGroupBox";
    case ExpectedKind::Radio:
        return "QRadioButton";
    case ExpectedKind::Check:
        return "QCheckBox";
    case ExpectedKind::Spin:
        return "QSpinBox";
    case ExpectedKind::Memo:
        return "QPlainTextEdit";
    case ExpectedKind::Button:
        return "QPushButton";
    }
    return "";
}

} // namespace

TEST(ConfigurationForm, ControlsFollowTheDialogsTable) {
    TSaverSetting settings;
    ApplySettingDefaults(settings, "/");
    TDistributeConfigForm form(settings, std::nullopt,
                               [](const TSaverSetting&) { return std::optional<std::string>(); });
    EXPECT_EQ(form.size(), QSize(442, 342));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    for (const ExpectedControl& expected : ExpectedDialogControls) {
        QWidget* control = form.Control(expected.name);
        ASSERT_NE(control, nullptr) << expected.name;
        EXPECT_STREQ(control->metaObject()->className(), QtClassOf(expected.kind)) << expected.name;
        QWidget* parent = control->parentWidget();
        // Unnamed widgets between a control and its container are passed over, so the table gives
        // the nearest named ancestor. Running out of ancestors leaves null, which ends the test at
        // the next check.
        while (parent && parent->objectName().isEmpty())
            parent = parent->parentWidget();
        ASSERT_NE(parent, nullptr) << expected.name;
        // An empty parent in the table stands for the form itself.
        EXPECT_EQ(parent->objectName().toStdString(), *expected.parent ? expected.parent : "DistributeConfigForm")
            << expected.name;
        // The maker's address keeps a space after "- Powered by", whatever the width of the font in use.
        if (std::string_view(expected.name) == "_TextWebsite") {
            // Only a lower bound: with 200 in the table, an x of 203 passes here and would fail an
            // exact comparison.
            EXPECT_GE(control->x(), expected.left) << expected.name;
        } else {
            EXPECT_EQ(control->pos(), QPoint(expected.left, expected.top)) << expected.name;
        }
        // A width of zero or less in the table leaves the size unchecked.
        if (expected.width > 0) {
            EXPECT_EQ(control->size(), QSize(expected.width, expected.height)) << expected.name;
        }
        // An empty caption in the table means no check. A control that is neither label, button
        // nor group leaves the caption empty, so giving it one in the table fails.
        if (*expected.caption) {
            QString caption;
            if (auto* label = qobject_cast<QLabel*>(control))
                caption = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(control))
                caption = button->text();
            else if (auto* group = qobject_cast<QGroupBox*>(control))
                caption = group->title();
            EXPECT_EQ(caption.toStdString(), expected.caption) << expected.name;
        }
        // Push buttons come through here too; one that is not checkable reports false, so its
        // table entry must be false.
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
    // Showing the form settles style and font, on which the size hints compared below depend.
    form.show();
    for (const ExpectedControl& expected : ExpectedDialogControls) {
        QWidget* control = form.Control(expected.name);
        ASSERT_NE(control, nullptr) << expected.name;
        // A label without text, such as one that holds a picture, is left out: its size hint says
        // nothing about a caption.
        const bool captioned = qobject_cast<QAbstractButton*>(control) ||
                               (qobject_cast<QLabel*>(control) && !static_cast<QLabel*>(control)->text().isEmpty());
        // A push button's hint also counts the style's margins, so a caption can show whole in a
        // button narrower than its hint.
        if (captioned && expected.kind != ExpectedKind::Button) {
            EXPECT_LE(control->sizeHint().width(), control->width())
                << expected.name << " needs " << control->sizeHint().width() << " pixels";
        }
    }
    const QRect powered = form.Control("_Textpalundo")->geometry();
    const QRect maker = form.Control("_TextWebsite")->geometry();
    // QRect::right() is the last column inside the rectangle, not the one after it. With right()
    // at 99 and the address starting at 102 the difference is 3, which leaves columns 100 and 101
    // blank.
    EXPECT_GE(maker.left() - powered.right(), 3) << "\"- Powered by\" runs into the maker's address";
}

// The interval's spin box shows its two arrows, which a flat border alone would leave undrawn.
TEST(ConfigurationForm, TheSpinBoxShowsItsArrows) {
    TSaverSetting settings;
    ApplySettingDefaults(settings, "/");
    TDistributeConfigForm form(settings, std::nullopt,
                               [](const TSaverSetting&) { return std::optional<std::string>(); });
    form.show();
    QWidget* spin = form.Control("WebIntervalSpin");
    ASSERT_NE(spin, nullptr);
    const QImage picture = spin->grab().toImage();
    // Counts the dark pixels in a strip 13 columns wide at the right edge, without the last
    // column. In a picture 60 wide that is columns 46 to 58; the row given as bottom is not
    // counted either.
    const auto darkPixels = [&](int top, int bottom) {
        int dark = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = picture.width() - 14; x < picture.width() - 1; ++x)
                dark += qGray(picture.pixel(x, y)) < 96 ? 1 : 0;
        }
        return dark;
    };
    // The first and last rows are left out, so that a dark border is not taken for an arrow. At a
    // height of 21 the up arrow is sought in rows 1 to 9 and the down arrow in rows 10 to 19.
    EXPECT_GE(darkPixels(1, picture.height() / 2), 3) << "no up arrow";
    EXPECT_GE(darkPixels(picture.height() / 2, picture.height() - 1), 3) << "no down arrow";
}

// Text of the settings file in the Western code page, as the maker's product writes it, shows as written;
// UTF-8 text too.
TEST(ConfigurationForm, SettingsTextInTheWesternCodePageShowsAsWritten) {
    // In the first name E9 is é and 93 and 94 are the curly quotes of Windows-1252. E9 followed by
    // a space is not valid UTF-8, which tells the two encodings apart. A hex escape runs on
    // through any hex digit, so the character after each one matters when editing these names.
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

// Starts the program through a link called Ocean.scr in a folder of its own; the dialog's test
// puts Ocean.002 beside that link and expects its name in the window title.
class ProgramFormsTest : public support::XvfbTestSuite {
protected:
    void SetUp() override { std::filesystem::create_symlink(WEBSAVER_PROGRAM, m_root / "Ocean.scr"); }

    std::unique_ptr<support::ChildProcess> Start(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), m_root / "Ocean.scr");
        // main sets the offscreen platform for this process, so xcb is named here to have the
        // program open real windows on the Xvfb display. HOME and the runtime folder point into
        // the temporary folder, away from the user's own.
        return std::make_unique<support::ChildProcess>(
            arguments, std::map<std::string, std::string> { { "DISPLAY", DisplayName() },
                                                            { "QT_QPA_PLATFORM", "xcb" },
                                                            { "XDG_RUNTIME_DIR", m_root.Path() },
                                                            { "HOME", m_root.Path() } });
    }
    std::string XDoTool(const std::string& arguments) const { return support::XDoTool(DisplayName(), arguments); }
    // Looks for the name among the files mapped into the process, so it must be asked while the
    // process still runs.
    static bool MapsWebEngine(pid_t pid) {
        return support::ReadBytes("/proc/" + std::to_string(pid) + "/maps").find("WebEngine") != std::string::npos;
    }

    support::TempFolder m_root;
};

} // namespace

TEST_F(ProgramFormsTest, EnterInTheDialogSavesAllKeys) {
    // Only two keys stand in [Set], so the count after saving shows that the others were written
    // out as well.
    support::WriteBytes(m_root / "Ocean.002",
                        "[Set]\r\nScrName=Ocean\r\nWebInterval=20000\r\n[Web]\r\nhttp://x/=1\r\n");
    auto dialog = Start({ "/c" });
    ASSERT_TRUE(support::WaitUntil(
        [&] { return !XDoTool("search --onlyvisible --name '^Web Saver Setting - Ocean$'").empty(); }, 10s))
        << "the dialog did not come up";
    EXPECT_FALSE(MapsWebEngine(dialog->Pid()));
    XDoTool("key Escape"); // Esc does not close the dialog
    // Leaves time for a wrong reaction to Esc; asked at once, the process could still be running
    // while it was closing.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(dialog->Running());
    XDoTool("key Return");
    // The file is read only after the process has ended, so the save is complete by then.
    EXPECT_EQ(dialog->Wait(5s), 0);

    const std::string saved = support::ReadBytes(m_root / "Ocean.002");
    size_t keys = 0;
    std::string section;
    // Splits at CR LF and carries the section along. For "[Set]\r\nA=1\r\n" the breaks are found
    // at 5 and 10, and start moves to 7 and then 12, the size, which ends the loop. Without a
    // final line break, substr stops at the end of the text.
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
    // The file held 20000 and the test never edits the interval, so the value is brought down
    // between reading and saving.
    EXPECT_NE(saved.find("WebInterval=10000\r\n"), std::string::npos);
    EXPECT_NE(saved.find("[Web]\r\nhttp://x/=1\r\n"), std::string::npos);
}

TEST_F(ProgramFormsTest, ThePreviewFillsItsHostsWindowAndEndsWithIt) {
    Display* display = XOpenDisplay(DisplayName().c_str());
    ASSERT_NE(display, nullptr);
    Window host = XCreateSimpleWindow(display, DefaultRootWindow(display), 50, 50, 152, 112, 0, 0, 0xFFFFFF);
    XMapWindow(display, host);
    // Xlib buffers requests; the window must exist on the server before its number goes to another
    // process.
    XSync(display, False);

    auto preview = Start({ "/p", std::to_string(host) });
    Window child = 0;
    // The result of the wait is not used: child stays 0 when the time runs out, and the assertion
    // below reports it.
    support::WaitUntil(
        [&] {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(display, host, &root, &parent, &children, &count) && count > 0)
                child = children[0];
            // The list belongs to the caller and is null when the host has no children.
            if (children)
                XFree(children);
            return child != 0;
        },
        10s);
    ASSERT_NE(child, 0u) << "no window inside the host";
    EXPECT_FALSE(MapsWebEngine(preview->Pid()));
    // The window may appear before it has its final size, so the geometry is read a little later.
    std::this_thread::sleep_for(300ms);
    Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(display, child, &root, &x, &y, &width, &height, &border, &depth);
    // A child window has no frame: its client area starts at the host's corner and is 10 pixels larger.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // 152 + 10 = 162 and 112 + 10 = 122; the server clips what reaches beyond the host.
    EXPECT_EQ(width, 162u);
    EXPECT_EQ(height, 122u);

    // Destroying the host destroys the preview's window inside it. The sync sends the request
    // before the wait, which would otherwise block with it still in the buffer.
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
    // Must come before the QApplication, which picks its platform when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
