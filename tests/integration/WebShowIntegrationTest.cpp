// The show as its users get it: the real program under Xvfb, pages from a web server on 127.0.0.1
// whose request log is the evidence, and input from xdotool.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <span>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "core/app/SaverStartup.h"
#include "integration/OtherClient.h"
#include "integration/ShowHarness.h"
#include "platform/InstanceLock.h"
#include "platform/LocalTime.h"
#include "support/ChildProcess.h"
#include "support/Mp3Fixtures.h"
#include "support/Polling.h"
#include "support/RunCommand.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/XvfbTestSuite.h"
#include "util/TextReplace.h"

using namespace websaver;
using namespace std::chrono_literals;
using support::ChildProcess;

namespace {

constexpr unsigned long PageRed = 0xCC0000;
constexpr unsigned long PageGreen = 0x00CC00;
constexpr unsigned long PageBlue = 0x0000CC;
constexpr unsigned long Black = 0x000000;

using Paths = std::vector<std::string>;

std::string ColourList(const std::vector<unsigned long>& colours) {
    std::ostringstream text;
    text << std::hex;
    for (unsigned long colour : colours)
        text << " #" << colour;
    return text.str();
}

// A port of 127.0.0.1 on which nobody listens: connections to it are refused.
int ClosedPort() {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(listener);
    return ntohs(address.sin_port);
}

// Every core spins while it lives, as on a machine that builds and tests beside the show.
class BusyCores {
public:
    BusyCores() {
        for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
            m_spinners.emplace_back([this] {
                volatile unsigned long spin = 0;
                while (m_busy)
                    spin = spin + 1;
            });
    }
    ~BusyCores() {
        m_busy = false;
        for (std::thread& spinner : m_spinners)
            spinner.join();
    }

private:
    std::atomic<bool> m_busy { true };
    std::vector<std::thread> m_spinners;
};

class WebShowIntegrationTest : public support::XvfbTestSuite, protected ShowHarness {
protected:
    // Waits until the centre of the screen has the colour; the last colour seen.
    unsigned long WaitForPixelAtCentre(unsigned long colour, std::chrono::milliseconds limit) const {
        support::OtherClient other(DisplayName());
        return other.Connected() ? other.WaitForPixel(other.ScreenWidth() / 2, other.ScreenHeight() / 2, colour, limit)
                                 : 0xFFFFFFFF;
    }

    // How many pixels of each colour the status bar's first 400 columns have.
    std::map<unsigned long, int> StatusBarColours() const {
        std::map<unsigned long, int> colours;
        Display* display = XOpenDisplay(DisplayName().c_str());
        if (!display)
            return colours;
        const int height = DisplayHeight(display, DefaultScreen(display));
        if (XImage* bar = XGetImage(display, DefaultRootWindow(display), 0, height - 19, 400, 19, AllPlanes, ZPixmap)) {
            for (int y = 0; y < 19; ++y)
                for (int x = 0; x < 400; ++x)
                    ++colours[XGetPixel(bar, x, y) & 0xFFFFFF];
            XDestroyImage(bar);
        }
        XCloseDisplay(display);
        return colours;
    }

    // The colours that the middle of the screen shows over the time given, sampled every few milliseconds while
    // every core is busy.
    std::vector<unsigned long> ColoursAtCentreOnABusyMachine(std::chrono::milliseconds duration) const {
        BusyCores busy;
        support::OtherClient other(DisplayName());
        return other.ColoursOver(other.ScreenWidth() / 2, other.ScreenHeight() / 2, duration);
    }

    // Error pages with bodies of their own between good pages, over many changes: nothing but the good pages'
    // colours reaches the screen, also right after a failed page. Busy: every core spins, and every answer comes
    // 0.2 s late.
    enum class Load { Quiet, Busy };
    void OnlyGoodPagesShowAmongErrorPages(const std::string& ownLines, Load load) {
        const bool busy = load == Load::Busy;
        Settings(std::string("WebInterval=1\r\nWebMaxInterval=") + (busy ? "3" : "2") + "\r\nWebRandom=0\r\n",
                 { Page("/slow/a"), Page("/error/500"), Page("/slow/b"), Page("/error/404"), Page("/c") }, ownLines);
        if (busy)
            support::WriteBytes(m_root / "requests.log.delay", "0.2");
        StartShow();
        ASSERT_EQ(WaitForPixelAtCentre(PageRed, 20s), PageRed) << "the first page did not show";
        support::OtherClient other(DisplayName());
        const auto colours = busy ? ColoursAtCentreOnABusyMachine(14s)
                                  : other.ColoursOver(other.ScreenWidth() / 2, other.ScreenHeight() / 2, 12s);
        EXPECT_EQ(colours, (std::vector<unsigned long> { PageRed, PageGreen, PageBlue })) << ColourList(colours);
        XDoTool("key a");
        EXPECT_TRUE(ShowEndsWithin(10s));
    }

    // Pages whose scripts never end, as they load or as they are left: the show moves on on time, and an
    // ordinary page comes on the screen after each.
    void PagesThatHangAreLeftOnTime(const std::string& ownLines) {
        constexpr unsigned long Red = 0xCC0000;   // page /a
        constexpr unsigned long Green = 0x00CC00; // page /b
        struct Case {
            const char* page;
            // What must come on screen next: a page that hangs while it loads never shows, so the one after it
            // must; one that hangs as it is left has shown, and any ordinary page after it will do.
            std::vector<unsigned long> next;
        };
        const Case cases[] = { { "/hang", { Green } }, { "/alerts", { Green } }, { "/unload", { Red, Green } } };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.page);
            ForgetRequests();
            Settings("WebRandom=0\r\nWebInterval=1\r\nWebMaxInterval=2\r\n", { Page("/a"), Page(c.page), Page("/b") },
                     ownLines);
            StartShow();
            ASSERT_TRUE(WaitForRequests(2, 30s));
            EXPECT_EQ(Requests()[1].path, c.page);
            if (c.page == std::string("/unload")) {
                EXPECT_EQ(WaitForPixelAtCentre(0xFFFFFF, 5s), 0xFFFFFFu) << "the page to be left did not show";
            }
            const auto hung = std::chrono::steady_clock::now();
            unsigned long shown = 0;
            // Well beyond the page's load time of two seconds and the renderer's replacement: the sanitizers' build
            // runs the engine several times slower.
            while (std::find(c.next.begin(), c.next.end(), shown) == c.next.end() &&
                   std::chrono::steady_clock::now() - hung < 15s)
                shown = WaitForPixelAtCentre(c.next.back(), 200ms);
            EXPECT_NE(std::find(c.next.begin(), c.next.end(), shown), c.next.end())
                << "no ordinary page came after it; the screen shows " << std::hex << shown;
            EXPECT_TRUE(WaitForRequests(5, 15s)) << "the show did not go on";
            m_show->Kill();
        }
    }

    // With the diagnostics switch, each page that could not be had is named with the reason, and the engine's
    // own reports stay off.
    void EachPageThatDidNotLoadIsNamed(const std::string& ownLines) {
        const std::vector<std::string> failing { "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/refused",
                                                 "http://no-such-host.invalid/", Page("/missing") };
        Settings("WebRandom=0\r\nWebInterval=1\r\nWebMaxInterval=3\r\nKeyboardPress=1\r\n", failing, ownLines);
        auto environment = Environment();
        environment["WEBSAVER_DEBUG"] = "1";
        const std::string errors = ErrorsOfAShow(environment, 6s);
        for (const std::string& page : failing)
            EXPECT_NE(errors.find("websaver: the page " + page + " did not load: "), std::string::npos) << page << "\n"
                                                                                                        << errors;
        EXPECT_NE(errors.find("did not load: HTTP status 404"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("GL Type"), std::string::npos) << "the engine's set-up is reported at the first level";
    }

    // A page three screens tall, Scroll=fit over six seconds: each of its screens passes the middle of the screen.
    void ATallPageScrollsToItsBottom(const std::string& ownLines) {
        Settings("WebInterval=30\r\n", { Page("/tall") }, ownLines);
        support::WriteBytes(m_root / "Show.002", support::ReadBytes(m_root / "Show.002") + "[websaver page " +
                                                     Page("/tall") + "]\r\nScroll=fit\r\nTime=6\r\n");
        StartShow();
        ASSERT_EQ(WaitForPixelAtCentre(PageRed, 20s), PageRed) << "the top of the page did not show";
        support::OtherClient other(DisplayName());
        const auto colours = other.ColoursOver(other.ScreenWidth() / 2, other.ScreenHeight() / 2, 5s);
        EXPECT_EQ(colours, (std::vector<unsigned long> { PageRed, PageGreen, PageBlue })) << ColourList(colours);
        XDoTool("key a");
        EXPECT_TRUE(ShowEndsWithin(10s));
    }

    // A list of pages kept at one address: taken, changed, refused when too large, and kept for a show while it does
    // not come.
    void AListKeptAtOneAddressReachesTheShow(const std::string& ownLines) {
        const std::string list = m_root / "requests.log.list";
        support::WriteBytes(list, "# the office screens\n" + Page("/b") + " Time=2\nfile:///etc/passwd\n");
        const auto saverWithList = [&](const std::string& mode) {
            Settings("WebInterval=2\r\nWebRandom=0\r\n", { Page("/a") });
            support::WriteBytes(m_root / "Show.002", support::ReadBytes(m_root / "Show.002") + "[websaver]\r\n" +
                                                         ownLines + "PagesFrom=" + Page("/list") +
                                                         "\r\nPagesRefresh=10s\r\nPagesMode=" + mode + "\r\n");
        };
        saverWithList("replace");
        std::map<std::string, std::string> environment = Environment();
        environment["WEBSAVER_DEBUG"] = "1";
        m_show = std::make_unique<ChildProcess>(
            std::vector<std::string> { "sh", "-c", "exec \"$0\" /s 2>\"$1\"", m_root / "Show.scr", m_root / "errors" },
            environment);
        EXPECT_EQ(WaitForPixelAtCentre(PageGreen, 20s), PageGreen) << "the list's page did not show";

        support::WriteBytes(list, Page("/c") + "\n");
        EXPECT_EQ(WaitForPixelAtCentre(PageBlue, 25s), PageBlue) << "the changed list was not taken";

        support::WriteBytes(list, "BIG\n");
        ForgetRequests();
        ASSERT_TRUE(support::WaitUntil(
            [&] {
                const Paths paths = RequestedPaths();
                return std::find(paths.begin(), paths.end(), "/list") != paths.end();
            },
            15s));
        support::OtherClient other(DisplayName());
        const auto colours = other.ColoursOver(other.ScreenWidth() / 2, other.ScreenHeight() / 2, 5s);
        EXPECT_EQ(colours, std::vector<unsigned long> { PageBlue })
            << "the list too large was taken:" << ColourList(colours);
        XDoTool("key a");
        ASSERT_TRUE(ShowEndsWithin(10s));
        const std::string errors = support::ReadBytes(m_root / "errors");
        EXPECT_NE(errors.find("leaves out file:///etc/passwd: only http and https pages are taken"), std::string::npos)
            << errors;
        EXPECT_NE(errors.find("larger than 1048576 bytes"), std::string::npos) << errors;

        support::WriteBytes(list, "HANG\n");
        saverWithList("append");
        ForgetRequests();
        StartShow();
        EXPECT_TRUE(support::WaitUntil(
            [&] {
                const Paths paths = RequestedPaths();
                return std::find(paths.begin(), paths.end(), "/c") != paths.end();
            },
            20s))
            << "the kept copy was not used while the list did not come";
        const Paths paths = RequestedPaths();
        ASSERT_FALSE(paths.empty());
        EXPECT_EQ(paths.front() == "/list" ? paths.at(1) : paths.front(), "/a") << "the saver's own page comes first";
        XDoTool("key a");
        EXPECT_TRUE(ShowEndsWithin(10s));
    }

    // Waits until the show's page /a is on the screen, where the show takes input.
    bool PageAShows() const { return WaitForPixelAtCentre(PageRed, 20s) == PageRed; }

    void SetUp() override { ASSERT_TRUE(ServerStarted()) << "the web server did not start"; }
    std::map<std::string, std::string> Environment() const { return EnvironmentOn(DisplayName()); }
    void StartShow() { StartShowOn(DisplayName()); }
    int XDoTool(const std::string& arguments) const { return XDoToolOn(DisplayName(), arguments); }
    // What a show run in the environment writes on standard error, shown a while after its first page and
    // then ended by a key.
    std::string ErrorsOfAShow(const std::map<std::string, std::string>& environment,
                              std::chrono::milliseconds showing) {
        m_show = std::make_unique<ChildProcess>(
            std::vector<std::string> { "sh", "-c", "exec \"$0\" /s 2>\"$1\"", m_root / "Show.scr", m_root / "errors" },
            environment);
        EXPECT_TRUE(WaitForRequests(1, 20s));
        std::this_thread::sleep_for(showing);
        XDoTool("key a");
        EXPECT_TRUE(ShowEndsWithin(10s));
        return support::ReadBytes(m_root / "errors");
    }
    std::string WaitForWindow(const std::string& name, std::chrono::milliseconds limit) const {
        return WaitForWindowOn(DisplayName(), name, limit);
    }
};

// The lock that the show holds itself, where no locker is installed: the tests of its prompt, its windows and
// its end on SIGTERM. The locker's own tests are with the other desktop hosts.
constexpr const char* OwnLock = "Locker=0\r\n";

int Luminance(unsigned long colour) {
    return static_cast<int>((((colour >> 16) & 0xFF) * 299 + ((colour >> 8) & 0xFF) * 587 + (colour & 0xFF) * 114) /
                            1000);
}

// The lines of text that a person can read above the prompt's field: bands of at least four rows with pixels
// that stand out from the panel's own colour (the field's border is a thinner one). Text of the panel's colour
// on it counts for nothing.
int ReadableLinesAboveTheField(support::OtherClient& other, unsigned long prompt) {
    const auto area = other.WindowRectangleOf(prompt);
    const std::vector<unsigned long> pixels = other.PixelsOf(area);
    if (pixels.empty() || area.height < 8 || area.width < 16)
        return -1;
    // Within the panel's frame.
    const auto row = [&](int y) {
        return std::span(pixels).subspan(static_cast<size_t>(y * area.width + 4), static_cast<size_t>(area.width - 8));
    };
    const unsigned long panel = row(6)[static_cast<size_t>(area.width / 2)];
    int lines = 0;
    int rowsOfText = 0;
    for (int y = 6; y < area.height; ++y) {
        const auto white = std::ranges::count(row(y), 0xFFFFFFul);
        if (white > area.width / 2 - 4)
            break;
        const auto standingOut = std::ranges::count_if(
            row(y), [&](unsigned long pixel) { return std::abs(Luminance(pixel) - Luminance(panel)) > 96; });
        rowsOfText = standingOut >= 2 ? rowsOfText + 1 : 0;
        lines += rowsOfText == 4;
    }
    return lines;
}

} // namespace

TEST_F(WebShowIntegrationTest, PagesComeInOrderOnTheSettingsTiming) {
    Settings("WebRandom=0\r\nWebInterval=1\r\nWebMaxInterval=5\r\n", { Page("/a"), Page("/b"), Page("/c") });
    StartShow();
    ASSERT_TRUE(WaitForRequests(4, 20s));
    std::vector<Request> requests = Requests();
    EXPECT_EQ((Paths { requests[0].path, requests[1].path, requests[2].path, requests[3].path }),
              (Paths { "/a", "/b", "/c", "/a" }));
    for (size_t i = 1; i < 4; ++i) {
        const double gap = requests[i].time - requests[i - 1].time;
        EXPECT_GE(gap, 1.0) << i;
        EXPECT_LT(gap, 2.5) << i;
    }
    EXPECT_TRUE(m_show->Running());
}

// A list entry that the maker's product wrote in the Western code page reaches the browser as the address that
// it spells: "café" asked for in UTF-8, never with a replacement character.
TEST_F(WebShowIntegrationTest, AnAddressInTheWesternCodePageIsAskedForAsItSpells) {
    Settings("WebInterval=30\r\n", { Page("/caf\xe9") });
    StartShow();
    ASSERT_TRUE(WaitForRequests(1, 20s));
    EXPECT_EQ(Requests().front().path, "/caf%C3%A9");
}

TEST_F(WebShowIntegrationTest, ShuffleNeverShowsThePageAgainAtOnce) {
    Settings("WebRandom=1\r\nWebInterval=0\r\n", { Page("/a"), Page("/b"), Page("/c") });
    StartShow();
    ASSERT_TRUE(WaitForRequests(8, 20s));
    Paths paths = RequestedPaths();
    for (size_t i = 1; i < paths.size(); ++i)
        EXPECT_NE(paths[i], paths[i - 1]);
}

TEST_F(WebShowIntegrationTest, APageThatNeverCompletesIsReplacedOnTime) {
    Settings("WebRandom=0\r\nWebInterval=1\r\nWebMaxInterval=2\r\n", { Page("/a"), Page("/never"), Page("/b") });
    StartShow();
    ASSERT_TRUE(WaitForRequests(3, 20s));
    std::vector<Request> requests = Requests();
    EXPECT_EQ(requests[1].path, "/never");
    EXPECT_EQ(requests[2].path, "/b");
    // The server sees each request a few milliseconds after the show asks for it; the first page is there so
    // that the browser's start, which makes the first request late, lies before the time measured.
    const double waited = requests[2].time - requests[1].time;
    EXPECT_GE(waited, 1.9);
    EXPECT_LT(waited, 3.5);
}

TEST_F(WebShowIntegrationTest, ImagesScriptsAndMediaLoadOnlyWhenAllowed) {
    Settings("WebInterval=30\r\n", { Page("/media") });
    StartShow();
    for (const char* path : { "/image.png", "/script.js" }) {
        EXPECT_TRUE(support::WaitUntil(
            [&] {
                const Paths asked = RequestedPaths();
                return std::find(asked.begin(), asked.end(), path) != asked.end();
            },
            20s))
            << path;
    }
    m_show->Kill();

    ForgetRequests();
    Settings("WebInterval=30\r\nWebImage=0\r\nWebScript=0\r\nWebVideo=0\r\nWebSound=0\r\nWebActiveX=0\r\n",
             { Page("/media") });
    StartShow();
    ASSERT_TRUE(WaitForRequests(1, 20s));
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(RequestedPaths(), (Paths { "/media" }));
}

TEST_F(WebShowIntegrationTest, OfflineAsksTheNetworkForNothing) {
    Settings("WebOffline=1\r\nWebInterval=0\r\nWebMaxInterval=0\r\n", { Page("/a"), Page("/b") });
    StartShow();
    std::this_thread::sleep_for(5s);
    EXPECT_TRUE(m_show->Running());
    EXPECT_TRUE(Requests().empty());
}

TEST_F(WebShowIntegrationTest, HostilePagesNeitherBlockTheShowNorEscapeIt) {
    Settings("WebRandom=0\r\nWebInterval=2\r\nWebMaxInterval=3\r\n", { Page("/hostile"), Page("/auth"), Page("/b") });
    StartShow();
    ASSERT_TRUE(WaitForRequests(1, 20s));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitForRequests(3, 15s));
    for (const std::string& path : RequestedPaths()) {
        EXPECT_EQ(path.find("/popup-"), std::string::npos) << path;
        EXPECT_NE(path, "/located");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_TRUE(m_show->Running());
    // No window of a page's own: only the show's.
    auto windows =
        support::RunCommand("DISPLAY=" + DisplayName() + " xdotool search --onlyvisible --name . 2>/dev/null | wc -l");
    EXPECT_LE(std::stoi(windows.output), 2);
    // Nothing was downloaded anywhere under the home folder.
    for (auto& entry : std::filesystem::recursive_directory_iterator(m_root / "home"))
        EXPECT_NE(entry.path().filename(), "file.bin");
}

// A window-close request is input like a key: it ends a show without a password, and not a locked one.
TEST_F(WebShowIntegrationTest, AWindowCloseRequestEndsOnlyAShowWithoutAPassword) {
    for (const bool locked : { false, true }) {
        SCOPED_TRACE(locked ? "locked" : "not locked");
        if (locked)
            RequirePassword();
        Settings("WebInterval=30\r\nKeyboardPress=1\r\n", { Page("/a") }, OwnLock);
        ForgetRequests();
        StartShow();
        ASSERT_TRUE(WaitForRequests(1, 20s));
        ASSERT_TRUE(PageAShows()) << "the page did not show";
        const std::string window = WaitForWindow("WebFullscreenForm", 5s);
        ASSERT_FALSE(window.empty());
        support::OtherClient(DisplayName()).SendCloseRequest(std::stoul(window));
        if (locked) {
            std::this_thread::sleep_for(2s);
            EXPECT_TRUE(m_show->Running()) << "a close request ended a locked show";
            m_show->Kill();
        } else {
            EXPECT_TRUE(ShowEndsWithin(5s));
        }
    }
}

// The lock as a person at the keyboard meets it: a key asks for the password, a wrong one leaves the show
// up, the dialog does not come back by itself, and when a key brings it back it says that the password was
// wrong (a line more than the first time).
TEST_F(WebShowIntegrationTest, AWrongPasswordLeavesTheLockUp) {
    RequirePassword();
    Settings("WebInterval=30\r\nKeyboardPress=1\r\nMouseMove=0\r\n", { Page("/a") }, OwnLock);
    StartShow();
    ASSERT_TRUE(WaitForRequests(1, 20s));
    ASSERT_TRUE(PageAShows()) << "the page did not show";
    const auto passwordDialog = [&] { return WaitForWindow("Password", 0s); };
    // Right after the lock shows, no other client can take the keyboard or the pointer.
    support::OtherClient other(DisplayName());
    ASSERT_TRUE(other.Connected());
    EXPECT_EQ(other.GrabKeyboard(), AlreadyGrabbed);
    EXPECT_EQ(other.GrabPointer(), AlreadyGrabbed);
    XDoTool("key a");
    const std::string first = WaitForWindow("Password", 5s);
    ASSERT_FALSE(first.empty()) << "no password dialog";
    const int firstHeight = other.WindowHeight(std::stoul(first));
    // The dialog is found once it is mapped; on a busy machine its first paint may follow a moment later.
    const auto linesBecome = [&](const std::string& prompt, int lines) {
        return support::WaitUntil([&] { return ReadableLinesAboveTheField(other, std::stoul(prompt)) == lines; }, 3s);
    };
    EXPECT_TRUE(linesBecome(first, 1)) << "\"Enter your password to end the screensaver:\" cannot be read";
    XDoTool("type --delay 20 wrong-password");
    XDoTool("key Return");
    EXPECT_TRUE(support::WaitUntil([&] { return passwordDialog().empty(); }, 10s)) << "the dialog stayed";
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(passwordDialog().empty()) << "the dialog came back by itself";
    EXPECT_TRUE(m_show->Running()) << "a wrong password ended the lock";

    // The system's check answers a wrong password only after a delay (pam_faildelay), and input meanwhile is
    // not taken as a new request.
    std::this_thread::sleep_for(3s);
    XDoTool("key a");
    const std::string again = WaitForWindow("Password", 5s);
    ASSERT_FALSE(again.empty()) << "no password dialog the second time";
    EXPECT_GT(other.WindowHeight(std::stoul(again)), firstHeight) << "the dialog does not say the password was wrong";
    EXPECT_TRUE(linesBecome(again, 2)) << "\"The password was wrong.\" cannot be read";
}

// A page's file and colour choosers never come up over the show, so nobody at the keyboard can hand a page
// a file of the user's; and the show still ends cleanly.
TEST_F(WebShowIntegrationTest, APagesChoosersNeverShow) {
    RequirePassword();
    Settings("WebInterval=30\r\nKeyboardPress=0\r\nMousePress=0\r\nMouseMove=0\r\n", { Page("/choosers") }, OwnLock);
    StartShow();
    ASSERT_TRUE(WaitForRequests(1, 20s));
    std::this_thread::sleep_for(2s);
    const auto visibleWindows = [&] {
        return std::stoi(support::RunCommand("DISPLAY=" + DisplayName() +
                                             " xdotool search --onlyvisible --name . 2>/dev/null | wc -l")
                             .output);
    };
    const int before = visibleWindows();
    for (const char* place : { "250 350", "770 350" }) {
        XDoTool(std::string("mousemove ") + place + " click 1");
        std::this_thread::sleep_for(1500ms);
        EXPECT_EQ(visibleWindows(), before) << "a chooser came up after a click at " << place;
        XDoTool("key space");
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(visibleWindows(), before) << "a chooser came up after a key at " << place;
    }
    EXPECT_TRUE(m_show->Running());
    ::kill(m_show->Pid(), SIGTERM);
    EXPECT_EQ(m_show->Wait(10s), 0);
}

// A page that hangs its renderer (an endless loop, endless dialogs, a loop as it is left) is left on time:
// the ordinary pages after it still come on screen.
TEST_F(WebShowIntegrationTest, APageThatHangsItsRendererIsLeftOnTime) {
    PagesThatHangAreLeftOnTime("");
}

// A sound output that never returns (OpenAL without a sound server) does not keep the screen: the show
// ends within moments of SIGTERM.
TEST_F(WebShowIntegrationTest, MusicOnAStuckSoundOutputDoesNotHoldTheEnd) {
    ASSERT_TRUE(support::MakeToneMp3(m_root / "tone.mp3", 20.0, 440)) << "lame is needed";
    support::WriteBytes(m_root / "Show.002", "[Set]\r\nWebShowStatus=0\r\nPlayMusic=1\r\nWebInterval=30\r\n[Web]\r\n" +
                                                 Page("/a") + "=1\r\n[Music]\r\n" + m_root / "tone.mp3" + "=1\r\n");
    auto environment = Environment();
    environment["WEBSAVER_AUDIO_OUTPUT"] = "openal";
    environment["PULSE_SERVER"] = "unix:/nonexistent";
    m_show = std::make_unique<ChildProcess>(std::vector<std::string> { m_root / "Show.scr", "/s" }, environment);
    ASSERT_TRUE(WaitForRequests(1, 20s));
    std::this_thread::sleep_for(2s);
    const auto asked = std::chrono::steady_clock::now();
    ::kill(m_show->Pid(), SIGTERM);
    EXPECT_EQ(m_show->Wait(10s), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);
}

// A pipe where the saver expects a file (its settings, a shortcut of a folder, a track) would make the
// program wait for ever before any window shows: the show starts all the same.
TEST_F(WebShowIntegrationTest, APipeInPlaceOfAFileDoesNotHoldTheShow) {
    ASSERT_EQ(::mkfifo((m_root / "Show.002").c_str(), 0600), 0);
    StartShow();
    EXPECT_FALSE(WaitForWindow("WebFullscreenForm", 10s).empty()) << "a pipe as the settings file held the show";
    m_show->Kill();
    std::filesystem::remove(m_root / "Show.002");

    std::filesystem::create_directories(m_root / "links");
    ASSERT_EQ(::mkfifo((m_root / "links/a.url").c_str(), 0600), 0);
    support::WriteBytes(m_root / "links/b.url", "[InternetShortcut]\r\nURL=" + Page("/b") + "\r\n");
    ASSERT_EQ(::mkfifo((m_root / "track.mp3").c_str(), 0600), 0);
    support::WriteBytes(m_root / "Show.002", "[Set]\r\nWebShowStatus=0\r\nPlayMusic=1\r\nWebInterval=30\r\n[Web]\r\n" +
                                                 m_root / "links/=1\r\n[Music]\r\n" + m_root / "track.mp3=1\r\n");
    StartShow();
    EXPECT_TRUE(WaitForRequests(1, 20s)) << "a pipe as a shortcut or a track held the show";
    EXPECT_EQ(RequestedPaths(), (Paths { "/b" }));
}

// The status bar under the page shows its texts in the desktop's colours, readable on the black show.
// A renderer that answers, also with the page's scripts switched off, is left alone: the page stays.
TEST_F(WebShowIntegrationTest, AQuietPageStaysAsLongAsItShould) {
    for (const char* scripts : { "WebScript=1\r\n", "WebScript=0\r\n" }) {
        SCOPED_TRACE(scripts);
        ForgetRequests();
        Settings(std::string(scripts) + "WebRandom=0\r\nWebInterval=30\r\n", { Page("/a"), Page("/b") });
        StartShow();
        ASSERT_TRUE(WaitForRequests(1, 20s));
        std::this_thread::sleep_for(8s);
        EXPECT_EQ(RequestedPaths(), (Paths { "/a" }));
        m_show->Kill();
    }
}

TEST_F(WebShowIntegrationTest, TheStatusBarIsReadable) {
    support::WriteBytes(m_root / "Show.002", "[Set]\r\nWebShowStatus=1\r\nPlayMusic=0\r\nWebInterval=30\r\n[Web]\r\n" +
                                                 Page("/a") + "=1\r\n");
    StartShow();
    ASSERT_TRUE(WaitForRequests(1, 20s));
    std::this_thread::sleep_for(2s);
    const auto colours = StatusBarColours();
    const auto background = std::max_element(colours.begin(), colours.end(),
                                             [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_NE(background->first, 0x000000u) << "the status bar is black";
    // Its text differs from its background: the page's title is written on it.
    EXPECT_GE(colours.size(), 2u);
}

// With the mouse's exits off, the pointer reaches the page on either engine: the link under it is named in the
// status bar, where the page's title of one letter was (many times the text of the title, not of its address),
// and a click follows it.
TEST_F(WebShowIntegrationTest, APointerThatDoesNotEndTheShowReachesThePage) {
    const auto ink = [this] {
        const auto colours = StatusBarColours();
        const auto background = std::max_element(colours.begin(), colours.end(),
                                                 [](const auto& a, const auto& b) { return a.second < b.second; });
        return 400 * 19 - background->second;
    };
    for (const char* engine : { "chromium", "qtwebengine" }) {
        SCOPED_TRACE(engine);
        ForgetRequests();
        support::WriteBytes(m_root / "Show.002", "[Set]\r\nWebShowStatus=1\r\nPlayMusic=0\r\nWebInterval=30\r\n"
                                                 "MouseMove=0\r\nMousePress=0\r\nKeyboardPress=1\r\n[Web]\r\n" +
                                                     Page("/link") + "=1\r\n[websaver]\r\nEngine=" + engine + "\r\n");
        StartShow();
        ASSERT_EQ(WaitForPixelAtCentre(PageRed, 20s), PageRed) << "the page did not show";
        std::this_thread::sleep_for(500ms);
        const int titleInk = ink();
        EXPECT_GT(titleInk, 0) << "the page's title is not in the status bar";
        XDoTool("mousemove 300 300");
        XDoTool("mousemove 320 310");
        EXPECT_TRUE(support::WaitUntil([&] { return ink() > 10 * titleInk; }, 5s))
            << "the link under the pointer is not in the status bar: " << ink() << " pixels of text, " << titleInk
            << " with the title";
        XDoTool("click 1");
        EXPECT_TRUE(WaitForPath("/clicked-through-the-show", 10s)) << "the click did not reach the page";
        XDoTool("key a");
        EXPECT_TRUE(ShowEndsWithin(10s));
    }
}

// With the keyboard's exit off, the keys reach the page on either engine: what is typed lands in its text field.
TEST_F(WebShowIntegrationTest, KeysThatDoNotEndTheShowReachThePage) {
    for (const char* engine : { "chromium", "qtwebengine" }) {
        SCOPED_TRACE(engine);
        ForgetRequests();
        Settings("WebInterval=30\r\nKeyboardPress=0\r\nMouseMove=0\r\nMousePress=0\r\n", { Page("/typing") },
                 std::string("Engine=") + engine + "\r\n");
        StartShow();
        ASSERT_EQ(WaitForPixelAtCentre(PageRed, 20s), PageRed) << "the page did not show";
        std::this_thread::sleep_for(500ms);
        XDoTool("type --delay 50 'Ab 1'");
        EXPECT_TRUE(WaitForPath("/typed?Ab%201", 10s))
            << "the keys did not reach the page: " << testing::PrintToString(RequestedPaths());
        EXPECT_TRUE(ShowRunning()) << "a key ended the show";
        m_show->Kill();
    }
}

// Nobody sees a page's dialogs during a show, so nobody said yes to them: each is answered as cancelled.
TEST_F(WebShowIntegrationTest, APagesDialogsAreAnsweredAsCancelled) {
    Settings("WebInterval=30\r\n", { Page("/answers") });
    StartShow();
    ASSERT_TRUE(WaitForRequests(3, 20s));
    EXPECT_EQ(RequestedPaths(), (Paths { "/answers", "/confirm-false", "/prompt-null" }));
}

namespace {

// Moves that end a show that ends on moves, however MouseTimer's resets fall: three bursts of eight, in one run of
// xdotool (a slow start of many programs on a loaded machine would spread them), about a second apart, so that
// a reset every two seconds cuts one of them at most, and moves that a busy toolkit merges leave enough.
std::string MoveBursts() {
    std::string moves;
    for (int burst = 0; burst < 3; ++burst) {
        for (int step = 1; step <= 8; ++step) {
            const std::string at = std::to_string(step * 10 + burst * 100);
            moves += "mousemove " + at + " " + at + " sleep 0.03 ";
        }
        moves += "sleep 0.7 ";
    }
    return moves;
}

} // namespace

TEST_F(WebShowIntegrationTest, TheConfiguredInputEndsTheShow) {
    struct Case {
        const char* description;
        const char* settings;
        std::vector<std::string> inputs;
        bool ends;
    };
    const Case cases[] = {
        { "a key with keyboard press on", "KeyboardPress=1\r\nMousePress=0\r\n", { "key a" }, true },
        { "a key with everything off",
          "KeyboardPress=0\r\nMousePress=0\r\nMouseMove=0\r\n",
          { "key a", "click 1" },
          false },
        { "a click with mouse press on", "KeyboardPress=0\r\nMousePress=1\r\n", { "click 1" }, true },
        { "moves with mouse move on", "KeyboardPress=0\r\nMousePress=0\r\nMouseMove=1\r\n", { MoveBursts() }, true },
        { "only Esc: another key", "OnlyEscKeyExit=1\r\n", { "key a", "click 1" }, false },
        { "only Esc: Esc", "OnlyEscKeyExit=1\r\n", { "key Escape" }, true },
    };
    for (const Case& c : cases) {
        ForgetRequests();
        Settings(std::string(c.settings) + "WebInterval=30\r\n", { Page("/a") });
        StartShow();
        ASSERT_TRUE(WaitForRequests(1, 20s)) << c.description;
        ASSERT_TRUE(PageAShows()) << "the page did not show";
        for (const std::string& input : c.inputs)
            XDoTool(input);
        EXPECT_EQ(ShowEndsWithin(3s), c.ends) << c.description;
        m_show->Kill();
    }
}

TEST_F(WebShowIntegrationTest, TheClosingMessageComesAfterTheShowIsHiddenAndTheLockIsReleased) {
    Settings("nagText=Thanks$$for watching\r\nWebInterval=30\r\n", { Page("/a") });
    StartShow();
    ASSERT_TRUE(WaitForRequests(1, 20s));
    ASSERT_TRUE(PageAShows()) << "the page did not show";
    XDoTool("key a");
    EXPECT_FALSE(WaitForWindow("Information", 5s).empty()) << "no closing message";
    EXPECT_TRUE(WaitForWindow("WebFullscreenForm", 0s).empty());
    EXPECT_TRUE(m_show->Running());
    XDoTool("key Return");
    EXPECT_TRUE(ShowEndsWithin(5s));

    const support::ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", m_root.Path());
    InstanceLock lock(SaverInstanceLockName);
    EXPECT_EQ(lock.Result(), InstanceLock::Outcome::Acquired);
}

// A session that goes away ends the show at once: the closing message is for a user who ended the show, and
// one waiting for OK would hold the lock that every later start needs.
TEST_F(WebShowIntegrationTest, ATerminationRequestEndsTheShowWithoutItsClosingMessage) {
    Settings("nagText=Thanks$$for watching\r\nWebInterval=30\r\nKeyboardPress=1\r\n", { Page("/a") });
    StartShow();
    ASSERT_TRUE(WaitForRequests(1, 20s));
    ::kill(m_show->Pid(), SIGTERM);
    EXPECT_TRUE(ShowEndsWithin(5s)) << "a termination request did not end the show";
    EXPECT_TRUE(WaitForWindow("Information", 0s).empty());

    // A closing message already up goes away with it.
    ForgetRequests();
    StartShow();
    ASSERT_TRUE(WaitForRequests(1, 20s));
    ASSERT_TRUE(PageAShows()) << "the page did not show";
    XDoTool("key a");
    ASSERT_FALSE(WaitForWindow("Information", 5s).empty()) << "no closing message";
    ::kill(m_show->Pid(), SIGTERM);
    EXPECT_TRUE(ShowEndsWithin(5s)) << "the closing message held the show";
}

TEST_F(WebShowIntegrationTest, AKilledRendererDoesNotEndTheShow) {
    Settings("WebRandom=0\r\nWebInterval=30\r\n", { Page("/a"), Page("/b") });
    StartShow();
    ASSERT_TRUE(WaitForRequests(1, 20s));
    ASSERT_TRUE(PageAShows()) << "the page did not show";
    // The show runs in a process group of its own, with the browser's helpers; its renderers are the
    // children of the browser's zygote processes.
    const std::string group = std::to_string(m_show->Pid());
    ASSERT_EQ(support::RunCommand("killed=1; for zygote in $(pgrep -g " + group +
                                  " -f -- --type=zygote); do pkill -9 -P $zygote && killed=0; done; exit $killed")
                  .exitCode,
              0);
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(WaitForRequests(2, 10s));
    EXPECT_EQ(RequestedPaths()[1], "/b");
    EXPECT_TRUE(m_show->Running());
}

namespace {

// A window of the test's own, as a screensaver host would make one.
class HostWindow {
public:
    explicit HostWindow(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 40, 40, 320, 240, 0, 0, 0xFFFFFF);
        XMapWindow(m_display, m_window);
        XSync(m_display, False);
    }
    ~HostWindow() {
        if (m_window)
            XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    Window Id() const { return m_window; }
    unsigned long PixelAtCentre() {
        XImage* image = XGetImage(m_display, m_window, 160, 120, 1, 1, AllPlanes, ZPixmap);
        unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
        if (image)
            XDestroyImage(image);
        return pixel;
    }

private:
    Display* m_display;
    Window m_window { 0 };
};

} // namespace

// xscreensaver 6 names the window with two dashes. A closing message would wait for OK after the host has
// taken the screen back: a hack ends without one.
TEST_F(WebShowIntegrationTest, HackModeDrawsIntoTheHostsWindowAndEndsOnSigterm) {
    Settings("WebInterval=30\r\nnagText=Thank you for watching\r\n", { Page("/a") });
    HostWindow host(DisplayName());
    m_show = std::make_unique<ChildProcess>(std::vector<std::string> { m_root / "Show.scr", "--window-id",
                                                                       "0x" +
                                                                           [&] {
                                                                               char hex[16];
                                                                               std::snprintf(hex, sizeof hex, "%lx",
                                                                                             host.Id());
                                                                               return std::string(hex);
                                                                           }() },
                                            Environment());
    ASSERT_TRUE(WaitForRequests(1, 20s));
    EXPECT_TRUE(support::WaitUntil([&] { return host.PixelAtCentre() == 0xCC0000; }, 5s))
        << "the page's red does not show in the host's window";
    // The host watches the input in hack mode: a key does not end the show.
    XDoTool("key a");
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(m_show->Running());

    ::kill(m_show->Pid(), SIGTERM);
    EXPECT_EQ(m_show->Wait(5s), 0);
    // The browser's helpers follow the show within moments.
    const std::string helpers = "pgrep -g " + std::to_string(m_show->Pid()) + " >/dev/null";
    EXPECT_TRUE(support::WaitUntil([&] { return support::RunCommand(helpers).exitCode != 0; }, 5s))
        << "a helper process was left";
    const support::ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", m_root.Path());
    InstanceLock lock(SaverInstanceLockName);
    EXPECT_EQ(lock.Result(), InstanceLock::Outcome::Acquired);
}

TEST_F(WebShowIntegrationTest, HackModeWithWindowsThatAreNoWindows) {
    Settings("WebInterval=30\r\n", { Page("/a") });
    struct Case {
        std::vector<std::string> arguments;
        std::string environmentWindow;
        int exitCode;
    };
    const Case cases[] = {
        { { "-window-id", "abc" }, "", 2 },      { { "-window-id" }, "", 2 },   { { "-root" }, "0xZZ", 2 },
        { { "-window-id", "12345678" }, "", 0 }, { { "-root" }, "4000000", 0 },
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments { m_root / "Show.scr" };
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        auto environment = Environment();
        if (!c.environmentWindow.empty())
            environment["XSCREENSAVER_WINDOW"] = c.environmentWindow;
        ChildProcess hack(arguments, environment);
        EXPECT_EQ(hack.Wait(20s), c.exitCode) << c.arguments[0] << " " << c.environmentWindow;
    }
}

// xscreensaver runs one hack per monitor, and starts again at once a hack that ends: every hack shows.
TEST_F(WebShowIntegrationTest, TwoHacksShowSideBySide) {
    Settings("WebInterval=30\r\n", { Page("/a") });
    HostWindow left(DisplayName());
    HostWindow right(DisplayName());
    m_show = std::make_unique<ChildProcess>(
        std::vector<std::string> { m_root / "Show.scr", "--root", "--window-id", std::to_string(left.Id()) },
        Environment());
    ChildProcess second({ "sh", "-c",
                          "exec '" + m_root / "Show.scr" + "' --window-id " + std::to_string(right.Id()) + " 2>'" +
                              m_root / "second.log" + "'" },
                        Environment());
    ASSERT_TRUE(WaitForRequests(2, 30s));
    EXPECT_TRUE(m_show->Running());
    EXPECT_TRUE(second.Running());
    ::kill(second.Pid(), SIGTERM);
    EXPECT_EQ(second.Wait(5s), 0);
    // What a hack writes lands in the host's log: nothing of the toolkit's set-up.
    const std::string log = support::ReadBytes(m_root / "second.log");
    EXPECT_EQ(log.find("qt."), std::string::npos) << log;
    EXPECT_EQ(log.find("Init Parameters"), std::string::npos) << log;
}

// An idle tool runs the show with /s once the session has been idle; xautolock's shortest wait is a minute.
// It starts its locker with standard output and error closed, which the program must survive.
TEST_F(WebShowIntegrationTest, AnIdleToolStartsTheShowAndAKeyEndsIt) {
    Settings("WebInterval=30\r\nKeyboardPress=1\r\n", { Page("/a") });
    ChildProcess idleTool({ "xautolock", "-time", "1", "-locker", m_root / "Show.scr /s", "-detectsleep" },
                          Environment());
    ASSERT_TRUE(WaitForRequests(1, 100s)) << "the idle tool did not start the show";
    ASSERT_TRUE(PageAShows()) << "the page did not show";
    // The show's own command line begins with its path; the idle tool's and the shell's do not.
    const std::string showPattern = "pgrep -f -- '^" + m_root / "Show.scr /s" + "'";
    EXPECT_EQ(support::RunCommand(showPattern + " >/dev/null").exitCode, 0);
    XDoTool("key a");
    EXPECT_TRUE(support::WaitUntil([&] { return support::RunCommand(showPattern + " >/dev/null").exitCode != 0; }, 5s));
}

// A saver that keeps its login gives its next show the cookies of the last one, a session cookie too; with
// the option off the show starts signed out, whatever an earlier show kept.
TEST_F(WebShowIntegrationTest, AKeptLoginReachesTheNextShowOnlyWithTheOptionOn) {
    const auto cookieOfWho = [this] {
        for (const std::string& path : RequestedPaths()) {
            if (path.rfind("/who?cookie=", 0) == 0)
                return path.substr(12);
        }
        return std::string("no request");
    };
    const auto showOnce = [&](const std::string& setLines, const std::vector<std::string>& pages) {
        ForgetRequests();
        Settings(setLines, pages);
        StartShow();
        EXPECT_TRUE(WaitForRequests(pages.size(), 30s));
        // The show ends as a person ends it, so that the browser puts what it keeps on disk.
        XDoTool("key space");
        EXPECT_TRUE(ShowEndsWithin(15s));
        return cookieOfWho();
    };
    const std::string keep = "WebRandom=0\r\nWebInterval=1\r\n[websaver]\r\nKeepLogin=1\r\n";
    EXPECT_EQ(showOnce(keep, { Page("/login"), Page("/who") }), "session=signed-in");
    EXPECT_EQ(showOnce(keep, { Page("/who") }), "session=signed-in");
    EXPECT_EQ(showOnce("WebRandom=0\r\nWebInterval=1\r\n", { Page("/who") }), "none");
    const auto profiles = std::filesystem::path(m_root / "home/.local/share/websaver/profiles");
    ASSERT_TRUE(std::filesystem::is_directory(profiles));
    EXPECT_EQ(std::filesystem::status(*std::filesystem::directory_iterator(profiles)).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // What the engine writes for the saver stays in its profile, which logging out removes whole.
    std::vector<std::string> dataFolders;
    for (const auto& entry : std::filesystem::directory_iterator(m_root / "home/.local/share"))
        dataFolders.push_back(entry.path().filename().string());
    EXPECT_EQ(dataFolders, std::vector<std::string> { "websaver" });
}

// Signing in once in websaver-make's login window, which fits the screen and says how to finish, serves every
// later show of the saver.
TEST_F(WebShowIntegrationTest, ASignInInTheLoginWindowServesTheShows) {
    Settings("WebRandom=0\r\nWebInterval=1\r\n[websaver]\r\nKeepLogin=1\r\nEngine=qtwebengine\r\n", { Page("/who") });
    ForgetRequests();
    support::ChildProcess login({ WEBSAVER_MAKE_PROGRAM, "login", m_root / "Show.scr", Page("/login-with-mark") },
                                EnvironmentOn(DisplayName()), true);
    // The window says where it is, so that a sign-in that ends elsewhere can be told.
    EXPECT_EQ(login.ReadLine().find("Sign in"), 0u);
    EXPECT_EQ(login.ReadLine(), "The window shows " + Page("/login-with-mark"));
    // The user closes the window once the page is there, not as soon as it was asked for.
    ASSERT_TRUE(WaitForRequests(2, 30s));
    const std::string window = WaitForWindow("Sign in for the saver, then close this window - websaver", 15s);
    ASSERT_FALSE(window.empty());
    support::OtherClient other(DisplayName());
    EXPECT_LE(other.WindowHeight(std::stoul(window)), other.ScreenHeight()) << "the window is larger than the screen";
    other.SendCloseRequest(std::stoul(window));
    EXPECT_EQ(login.Wait(15s), 0);

    ForgetRequests();
    StartShow();
    ASSERT_TRUE(WaitForRequests(1, 30s));
    m_show->Kill();
    const std::vector<std::string> paths = RequestedPaths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/who?cookie=session=signed-in"), paths.end());
}

// The README's worked example as a new user follows it, before anything is installed: a saver copied from
// the build by websaver-make, with a music folder, shows its first page and plays the folder's track on
// the sound server.
TEST_F(WebShowIntegrationTest, TheReadmesExampleShowsWithMusicBeforeInstalling) {
    const auto server = support::RunCommand("pactl info 2>/dev/null | sed -n 's/^Server String: //p'").output;
    if (server.empty())
        GTEST_SKIP() << "no sound server (scripts/test starts one)";
    std::filesystem::create_directories(m_root / "Music/calm");
    std::filesystem::create_directories(m_root / "savers");
    ASSERT_TRUE(support::MakeToneMp3(m_root / "Music/calm/tone.mp3", 20.0, 440)) << "lame is needed";
    const auto made =
        support::RunCommand("cd '" + m_root.Path() + "' && '" WEBSAVER_MAKE_PROGRAM "' new savers/Dashboards --page " +
                            Page("/a") + " --page " + Page("/b") + " --music Music/calm --interval 60 --max-load 30");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    ASSERT_FALSE(std::filesystem::is_symlink(m_root / "savers/Dashboards"));

    auto environment = Environment();
    environment.erase("WEBSAVER_AUDIO_OUTPUT");
    environment["PULSE_SERVER"] = server.substr(0, server.find('\n'));
    const auto sinkInputs = [&] {
        return support::RunCommand("pactl list short sink-inputs 2>/dev/null | wc -l").output;
    };
    const std::string before = sinkInputs();
    m_show =
        std::make_unique<ChildProcess>(std::vector<std::string> { m_root / "savers/Dashboards", "/s" }, environment);
    ASSERT_TRUE(WaitForRequests(1, 30s)) << "the saver shows no page";
    EXPECT_TRUE(support::WaitUntil([&] { return sinkInputs() != before; }, 5s)) << "no music reaches the sound server";
    XDoTool("key a");
    EXPECT_TRUE(ShowEndsWithin(10s));
}

// The bundled demo as scripts/run shows it: each of its pages reaches the screen, the two of its shortcuts
// ("data:" addresses) as well as its two files. Its pages change every second here; a corner of each page has
// the page's own background.
TEST_F(WebShowIntegrationTest, EachPageOfTheDemoReachesTheScreen) {
    const std::filesystem::path demo = WEBSAVER_SOURCE_DIR "/examples/demo";
    std::filesystem::copy(demo / "welcome.html", m_root / "welcome.html");
    std::filesystem::copy(demo / "clock.html", m_root / "clock.html");
    std::filesystem::copy(demo / "links", m_root / "links");
    const std::string settings = support::ReadBytes(demo / "Demo.002");
    support::WriteBytes(m_root / "Show.002", ReplaceEvery(ReplaceEvery(settings, "WebInterval=5", "WebInterval=1"),
                                                          "PlayMusic=1", "PlayMusic=0"));
    // Its folder of shortcuts is named relative to the current folder, as scripts/run starts it.
    m_show = std::make_unique<ChildProcess>(
        std::vector<std::string> { "sh", "-c", "cd \"$0\" && exec ./Show.scr /s", m_root.Path() }, Environment());
    support::OtherClient other(DisplayName());
    ASSERT_TRUE(other.Connected());
    const std::vector<unsigned long> pages { 0x0B1D33, 0x102A12, 0x331A2E, 0x2E2A14 };
    std::vector<unsigned long> seen;
    support::WaitUntil(
        [&] {
            const unsigned long pixel = other.PixelAt(4, 4);
            if (std::find(seen.begin(), seen.end(), pixel) == seen.end())
                seen.push_back(pixel);
            return std::ranges::all_of(pages, [&](unsigned long page) { return std::ranges::count(seen, page) > 0; });
        },
        40s, 20ms);
    for (const unsigned long page : pages)
        EXPECT_NE(std::ranges::count(seen, page), 0)
            << std::hex << "the page of background #" << page << " never showed";
}

// Without a sound server the music cannot play: the show goes on without it, and the sound libraries'
// complaints stay off standard error unless the diagnostics ask for them.
// Without the diagnostics switch the web engine's own log stays off standard error, also for a page whose
// secure connection fails (https to a server that speaks plain http) and on two page changes.
TEST_F(WebShowIntegrationTest, TheWebEngineKeepsQuietUnlessAsked) {
    Settings("WebInterval=1\r\nWebRandom=0\r\nKeyboardPress=1\r\n",
             { Page("/a"), "https://127.0.0.1:" + m_port + "/b" });
    std::istringstream errors(ErrorsOfAShow(Environment(), 3s));
    for (std::string line; std::getline(errors, line);) {
        if (line.rfind("websaver: running as root", 0) != 0)
            ADD_FAILURE() << "the show wrote: " << line;
    }
}

TEST_F(WebShowIntegrationTest, WithoutASoundServerTheMusicKeepsQuiet) {
    std::filesystem::create_directories(m_root / "Music");
    ASSERT_TRUE(support::MakeToneMp3(m_root / "Music/tone.mp3", 5.0, 440)) << "lame is needed";
    support::WriteBytes(m_root / "Show.002", "[Set]\r\nWebShowStatus=0\r\nPlayMusic=1\r\nWebInterval=30\r\n"
                                             "KeyboardPress=1\r\n[Web]\r\n" +
                                                 Page("/a") + "=1\r\n[Music]\r\n" + m_root / "Music/tone.mp3" +
                                                 "=1\r\n");
    auto environment = Environment();
    environment.erase("WEBSAVER_AUDIO_OUTPUT");
    environment["PULSE_SERVER"] = "unix:/nonexistent";
    std::istringstream errors(ErrorsOfAShow(environment, 1s));
    for (std::string line; std::getline(errors, line);) {
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const char* library : { "alsa", "jack", "openal", "pulse", "portaudio" })
            EXPECT_EQ(lower.find(library), std::string::npos) << line;
    }
}

// With the diagnostics switch, each page that does not load says which and why, in a line of its own, and
// the engine's own reports of its set-up wait for the switch's second level.
TEST_F(WebShowIntegrationTest, DiagnosticsNameEachPageThatDidNotLoad) {
    EachPageThatDidNotLoadIsNamed("");
}

// The middle of the screen, sampled every few milliseconds, shows only the pages' own colours from the first
// page on: no empty background while the next page loads, nothing of a page that fails or is redirected.
TEST_F(WebShowIntegrationTest, PagesChangeWithoutAFlashAndFailedPagesNeverShow) {
    const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    Settings("WebInterval=1\r\nWebMaxInterval=2\r\nWebRandom=0\r\n",
             { Page("/slow/a"), Page("/missing"), Page("/redirect/b"), refused, Page("/never"), Page("/slow/b") });
    StartShow();
    ASSERT_EQ(WaitForPixelAtCentre(PageRed, 20s), PageRed) << "the first page did not show";
    support::OtherClient other(DisplayName());
    const auto colours = other.ColoursOver(other.ScreenWidth() / 2, other.ScreenHeight() / 2, 9s);
    EXPECT_EQ(colours, (std::vector<unsigned long> { PageRed, PageGreen })) << ColourList(colours);
    const Paths paths = RequestedPaths();
    for (const char* asked : { "/missing", "/redirect/b", "/never", "/slow/b" })
        EXPECT_NE(std::find(paths.begin(), paths.end(), asked), paths.end()) << asked << " was not asked for";
    XDoTool("key a");
    EXPECT_TRUE(ShowEndsWithin(10s));
}

// Error pages with bodies of their own between good pages: over many changes, neither the error pages'
// colours nor any other colour but the good pages' ever shows, also right after a failed page.
TEST_F(WebShowIntegrationTest, ErrorPagesNeverShowAndTheChangeAfterThemIsClean) {
    OnlyGoodPagesShowAmongErrorPages("", Load::Quiet);
}

// With both cores busy, the page change still shows nothing between two pages.
TEST_F(WebShowIntegrationTest, PagesChangeCleanlyOnABusyMachine) {
    Settings("WebInterval=1\r\nWebRandom=0\r\n", { Page("/a"), Page("/b"), Page("/c"), Page("/slow/a") });
    StartShow();
    ASSERT_EQ(WaitForPixelAtCentre(PageRed, 20s), PageRed) << "the first page did not show";
    const auto colours = ColoursAtCentreOnABusyMachine(10s);
    EXPECT_EQ(colours, (std::vector<unsigned long> { PageRed, PageGreen, PageBlue })) << ColourList(colours);
    XDoTool("key a");
    EXPECT_TRUE(ShowEndsWithin(10s));
}

// The saver that showed an error page between two good ones under load: pages with options of their own (a
// zoom, hidden elements), a page that answers HTTP 500 with a yellow body, and one outside its hours, every
// answer 0.2 s late, every core busy. Nothing but the good pages' colours ever reaches the screen.
TEST_F(WebShowIntegrationTest, AnErrorPageNeverShowsOnABusyMachineWithASlowServer) {
    Settings("WebInterval=2\r\nWebMaxInterval=3\r\nWebRandom=0\r\n",
             { Page("/a"), Page("/b"), Page("/error/500"), Page("/c") });
    const int hour = LocalHourNow();
    support::WriteBytes(m_root / "Show.002", support::ReadBytes(m_root / "Show.002") + "[websaver page " + Page("/a") +
                                                 "]\r\nTime=4\r\nZoom=150\r\n[websaver page " + Page("/b") +
                                                 "]\r\nTime=1\r\nHide=#ad\r\n[websaver page " + Page("/c") +
                                                 "]\r\nHours=" + std::to_string((hour + 1) % 24) + "-" +
                                                 std::to_string((hour + 2) % 24) + "\r\n");
    support::WriteBytes(m_root / "requests.log.delay", "0.2");
    StartShow();
    ASSERT_EQ(WaitForPixelAtCentre(PageRed, 20s), PageRed) << "the first page did not show";
    const auto colours = ColoursAtCentreOnABusyMachine(16s);
    EXPECT_EQ(colours, (std::vector<unsigned long> { PageRed, PageGreen })) << ColourList(colours);
    XDoTool("key a");
    EXPECT_TRUE(ShowEndsWithin(10s));
}

// A page of its own saver, three screens tall and scrolled over its time, changes to itself on a busy machine
// whose server answers late: nothing but the page's colours ever shows, no white between.
TEST_F(WebShowIntegrationTest, ATallPageChangesToItselfWithoutAFlashOnABusyMachine) {
    Settings("WebInterval=30\r\n", { Page("/tall") });
    support::WriteBytes(m_root / "Show.002", support::ReadBytes(m_root / "Show.002") + "[websaver page " +
                                                 Page("/tall") + "]\r\nScroll=fit\r\nTime=5\r\n");
    support::WriteBytes(m_root / "requests.log.delay", "0.2");
    StartShow();
    ASSERT_EQ(WaitForPixelAtCentre(PageRed, 20s), PageRed) << "the top of the page did not show";
    const auto colours = ColoursAtCentreOnABusyMachine(12s);
    for (const unsigned long colour : colours)
        EXPECT_TRUE(colour == PageRed || colour == PageGreen || colour == PageBlue) << ColourList(colours);
    EXPECT_GE(Requests().size(), 2u) << "the page did not change to itself";
    XDoTool("key a");
    EXPECT_TRUE(ShowEndsWithin(10s));
}

// A saver of one page loads it again at every display time, and it comes back as cleanly as another page
// would: the screen never shows anything but the page.
TEST_F(WebShowIntegrationTest, TheSamePageAgainChangesWithoutAFlash) {
    Settings("WebInterval=1\r\nWebRandom=0\r\n", { Page("/slow/a") });
    StartShow();
    ASSERT_EQ(WaitForPixelAtCentre(PageRed, 20s), PageRed) << "the page did not show";
    ForgetRequests();
    support::OtherClient other(DisplayName());
    const auto colours = other.ColoursOver(other.ScreenWidth() / 2, other.ScreenHeight() / 2, 6s);
    EXPECT_EQ(colours, std::vector<unsigned long> { PageRed }) << ColourList(colours);
    EXPECT_GE(Requests().size(), 3u) << "the page was not asked for again";
    XDoTool("key a");
    EXPECT_TRUE(ShowEndsWithin(10s));
}

// With no page to be had, the screen stays black, never white, and the show keeps trying; a page that can
// be had later shows.
TEST_F(WebShowIntegrationTest, WhenNoPageLoadsTheScreenStaysBlack) {
    Settings("WebInterval=1\r\n", { Page("/missing"), "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/" });
    StartShow();
    ASSERT_TRUE(WaitForRequests(1, 20s));
    support::OtherClient other(DisplayName());
    const auto colours = other.ColoursOver(other.ScreenWidth() / 2, other.ScreenHeight() / 2, 4s);
    EXPECT_EQ(colours, std::vector<unsigned long> { Black }) << ColourList(colours);
    const size_t asked = Requests().size();
    EXPECT_TRUE(WaitForRequests(asked + 1, 5s)) << "the show gave up";
    XDoTool("key a");
    EXPECT_TRUE(ShowEndsWithin(10s));
}

// Turned off in the saver's own section, each page shows as it loads, as the show was made to.
TEST_F(WebShowIntegrationTest, WithoutTheSeamlessChangeEachPageShowsAsItLoads) {
    Settings("WebInterval=1\r\nWebRandom=0\r\n", { Page("/slow/a"), Page("/slow/b") });
    support::WriteBytes(m_root / "Show.002", support::ReadBytes(m_root / "Show.002") + "[websaver]\r\nSeamless=0\r\n");
    StartShow();
    ASSERT_EQ(WaitForPixelAtCentre(PageRed, 20s), PageRed) << "the first page did not show";
    support::OtherClient other(DisplayName());
    const auto colours = other.ColoursOver(other.ScreenWidth() / 2, other.ScreenHeight() / 2, 6s);
    EXPECT_GT(colours.size(), 2u) << "no page's empty background showed while it loaded:" << ColourList(colours);
    XDoTool("key a");
    EXPECT_TRUE(ShowEndsWithin(10s));
}

// A network that goes down leaves the last page that loaded on the screen; the show takes the pages up again
// by itself when it comes back.
TEST_F(WebShowIntegrationTest, TheLastGoodPageStaysWhileTheServerIsGoneAndTheShowResumes) {
    Settings("WebInterval=1\r\nWebRandom=0\r\n", { Page("/a"), Page("/b") });
    StartShow();
    ASSERT_EQ(WaitForPixelAtCentre(PageRed, 20s), PageRed) << "the first page did not show";
    StopServer();
    support::OtherClient other(DisplayName());
    const auto colours = other.ColoursOver(other.ScreenWidth() / 2, other.ScreenHeight() / 2, 5s);
    EXPECT_TRUE(colours == std::vector<unsigned long> { PageRed } ||
                colours == std::vector<unsigned long> { PageGreen } ||
                colours == (std::vector<unsigned long> { PageRed, PageGreen }))
        << ColourList(colours);
    const unsigned long kept = other.PixelAt(other.ScreenWidth() / 2, other.ScreenHeight() / 2);
    StartServer();
    ForgetRequests();
    ASSERT_TRUE(WaitForRequests(1, 15s)) << "the show did not take the pages up again";
    EXPECT_EQ(WaitForPixelAtCentre(kept == PageRed ? PageGreen : PageRed, 10s), kept == PageRed ? PageGreen : PageRed);
    XDoTool("key a");
    EXPECT_TRUE(ShowEndsWithin(10s));
}

// A show that asks for the password has its pages in a browser process of its own, which changes them as
// seamlessly.
TEST_F(WebShowIntegrationTest, ALockedShowChangesPagesWithoutAFlashToo) {
    RequirePassword();
    Settings("WebInterval=1\r\nWebRandom=0\r\n", { Page("/slow/a"), Page("/missing"), Page("/slow/b") }, OwnLock);
    StartShow();
    ASSERT_EQ(WaitForPixelAtCentre(PageRed, 30s), PageRed) << "the first page did not show";
    support::OtherClient other(DisplayName());
    const auto colours = other.ColoursOver(other.ScreenWidth() / 2, other.ScreenHeight() / 2, 10s);
    EXPECT_EQ(colours, (std::vector<unsigned long> { PageRed, PageGreen })) << ColourList(colours);
    m_show->Kill();
}

// A page's own zoom is the one the page sees, and its hidden elements stay in the page but never show.
TEST_F(WebShowIntegrationTest, APageHasItsOwnZoomAndHiddenElements) {
    Settings("WebInterval=30\r\n", { Page("/measure") });
    support::WriteBytes(m_root / "Show.002", support::ReadBytes(m_root / "Show.002") + "[websaver page " +
                                                 Page("/measure") + "]\r\nZoom=200\r\nHide=#ad\r\n");
    StartShow();
    ASSERT_EQ(WaitForPixelAtCentre(PageRed, 20s), PageRed) << "the hidden element shows, or the page does not";
    ASSERT_TRUE(WaitForRequests(2, 10s));
    EXPECT_EQ(RequestedPaths()[1], "/measured?width=512&ratio=2&ad=1");
    XDoTool("key a");
    EXPECT_TRUE(ShowEndsWithin(10s));
}

// A page three screens tall that scrolls to fit its time shows its top, its middle and its bottom in that
// order, the bottom within the five seconds after it came (its time is six).
TEST_F(WebShowIntegrationTest, ATallPageScrollsToItsBottomWithinItsTime) {
    ATallPageScrollsToItsBottom("");
}

// A page that stays is loaded again every reload time, out of sight: the screen shows nothing but the page
// between, and a reload that fails (every other one here) leaves the page as it was.
TEST_F(WebShowIntegrationTest, APageThatStaysIsReloadedWithoutAFlashOnABusyMachine) {
    Settings("WebInterval=30\r\n", { Page("/flaky") });
    support::WriteBytes(m_root / "Show.002", support::ReadBytes(m_root / "Show.002") + "[websaver page " +
                                                 Page("/flaky") + "]\r\nTime=0\r\nReload=5\r\n");
    StartShow();
    ASSERT_EQ(WaitForPixelAtCentre(PageRed, 20s), PageRed) << "the page did not show";
    // On a busy machine, as reloads flashed white on one.
    const auto colours = ColoursAtCentreOnABusyMachine(16s);
    EXPECT_EQ(colours, std::vector<unsigned long> { PageRed }) << ColourList(colours);
    const std::vector<Request> requests = Requests();
    ASSERT_GE(requests.size(), 4u) << "the page was not loaded again every 5 seconds";
    for (size_t i = 1; i < requests.size(); ++i) {
        EXPECT_GT(requests[i].time - requests[i - 1].time, 4.5) << i;
        EXPECT_LT(requests[i].time - requests[i - 1].time, 6.5) << i;
    }
    XDoTool("key a");
    EXPECT_TRUE(ShowEndsWithin(10s));
}

// A list kept at one address: the show takes it once fetched and anew after each refresh, refuses what is no
// list (a local file, a list too large) and keeps the last good copy, from which the next show starts at once
// even when the list does not come; appended, it follows the saver's own pages.
TEST_F(WebShowIntegrationTest, AListOfPagesKeptAtOneAddressReachesTheShow) {
    AListKeptAtOneAddressReachesTheShow("");
}

// The show on the system's Chromium, which the saver chooses: pages run in today's engine, in a process of
// their own with no connection to the display, and the show draws their frames.
class ChromiumShowTest : public WebShowIntegrationTest {
protected:
    void SetUp() override {
        WebShowIntegrationTest::SetUp();
        if (support::RunCommand("command -v chromium").exitCode != 0)
            GTEST_SKIP() << "no chromium (scripts/test installs it)";
    }
    static std::string Chromium() { return "Engine=chromium\r\n"; }
};

// A page of the tests' own tells the engine that shows it: the system's Chromium, of its version, and no word
// of its running headless.
TEST_F(ChromiumShowTest, PagesComeFromTheSystemsChromium) {
    Settings("WebInterval=30\r\n", { Page("/agent") }, Chromium());
    StartShow();
    EXPECT_EQ(WaitForPixelAtCentre(PageRed, 20s), PageRed) << "the page did not reach the screen";
    std::string seen;
    ASSERT_TRUE(support::WaitUntil(
        [&] {
            for (const std::string& path : RequestedPaths())
                if (path.rfind("/agent-seen?", 0) == 0)
                    seen = path;
            return !seen.empty();
        },
        20s));
    const std::string version = support::RunCommand("chromium --version | grep -o '[0-9]*' | head -1").output;
    ASSERT_FALSE(version.empty());
    EXPECT_NE(seen.find("Chrome%2F" + version.substr(0, version.find('\n')) + "."), std::string::npos) << seen;
    EXPECT_EQ(seen.find("Headless"), std::string::npos) << seen;
    XDoTool("key a");
    EXPECT_TRUE(ShowEndsWithin(10s));
}

// Error pages with bodies between good pages, every core busy and every answer late: only the good pages'
// colours ever reach the screen, also right after a failed page.
TEST_F(ChromiumShowTest, OnlyLoadedPagesReachTheScreenOnABusyMachine) {
    OnlyGoodPagesShowAmongErrorPages(Chromium(), Load::Busy);
}

// A page of its own saver changes to itself, and a page reloads, with nothing between.
TEST_F(ChromiumShowTest, APageAndItselfChangeWithoutAFlashOnABusyMachine) {
    Settings("WebInterval=1\r\nWebRandom=0\r\n", { Page("/slow/a") }, Chromium());
    StartShow();
    ASSERT_EQ(WaitForPixelAtCentre(PageRed, 20s), PageRed) << "the page did not show";
    ForgetRequests();
    const auto colours = ColoursAtCentreOnABusyMachine(6s);
    EXPECT_EQ(colours, std::vector<unsigned long> { PageRed }) << ColourList(colours);
    EXPECT_GE(Requests().size(), 2u) << "the page was not asked for again";
    XDoTool("key a");
    EXPECT_TRUE(ShowEndsWithin(10s));
}

// A page's zoom lays it out at the screen's size divided by the zoom, at full resolution; its hidden elements
// never show; a tall page scrolls over its time.
TEST_F(ChromiumShowTest, APageHasItsOwnZoomHiddenElementsAndScroll) {
    Settings("WebInterval=30\r\nWebRandom=0\r\n", { Page("/measure"), Page("/tall") }, Chromium());
    support::WriteBytes(m_root / "Show.002", support::ReadBytes(m_root / "Show.002") + "[websaver page " +
                                                 Page("/measure") + "]\r\nZoom=200\r\nHide=#ad\r\nTime=3\r\n" +
                                                 "[websaver page " + Page("/tall") + "]\r\nScroll=fit\r\nTime=5\r\n");
    StartShow();
    ASSERT_EQ(WaitForPixelAtCentre(PageRed, 20s), PageRed) << "the hidden element shows, or the page does not";
    ASSERT_TRUE(WaitForRequests(2, 10s));
    EXPECT_EQ(RequestedPaths()[1], "/measured?width=512&ratio=2&ad=1");
    support::OtherClient other(DisplayName());
    ASSERT_TRUE(support::WaitUntil([&] { return RequestedPaths().back() == "/tall"; }, 10s));
    const auto colours = other.ColoursOver(other.ScreenWidth() / 2, other.ScreenHeight() / 2, 5s);
    EXPECT_EQ(colours, (std::vector<unsigned long> { PageRed, PageGreen, PageBlue })) << ColourList(colours);
    XDoTool("key a");
    EXPECT_TRUE(ShowEndsWithin(10s));
}

// Images, scripts and media load only where the settings allow, as on the other engines; pages' new windows
// and dialogs never come.
TEST_F(ChromiumShowTest, TheRequestRulesHold) {
    Settings("WebInterval=30\r\nWebImage=0\r\nWebScript=0\r\nWebVideo=0\r\nWebSound=0\r\nWebActiveX=0\r\n",
             { Page("/media") }, Chromium());
    StartShow();
    ASSERT_TRUE(WaitForRequests(1, 20s));
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(RequestedPaths(), (Paths { "/media" }));
    StopShow();

    ForgetRequests();
    Settings("WebRandom=0\r\nWebInterval=2\r\nWebMaxInterval=3\r\n", { Page("/hostile"), Page("/b") }, Chromium());
    StartShow();
    ASSERT_TRUE(WaitForRequests(2, 20s));
    EXPECT_EQ(WaitForPixelAtCentre(PageGreen, 15s), PageGreen) << "the page after the hostile one did not come";
    for (const std::string& path : RequestedPaths()) {
        EXPECT_EQ(path.find("/popup-"), std::string::npos) << path;
        EXPECT_NE(path, "/located");
    }
    XDoTool("key a");
    EXPECT_TRUE(ShowEndsWithin(10s));
}

// Without a Chromium to be found, or with one that ends at once or never answers, the saver's choice falls back
// to QtWebEngine, and says why when asked. The show's window and its first tick do not wait for Chromium's start.
TEST_F(ChromiumShowTest, WithoutChromiumTheShowRunsOnQtWebEngine) {
    struct Case {
        const char* program;
        const char* said;
    };
    const Case cases[] = {
        { nullptr, "no Chromium was found" },
        { "#!/bin/sh\nexit 1\n", "did not start: it ended at once" },
        { "#!/bin/sh\nexec /bin/sleep 60\n", "did not start: it did not answer within 10 seconds" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        Settings("WebInterval=30\r\n", { Page("/a") }, Chromium());
        auto environment = Environment();
        environment["PATH"] = m_root / "empty";
        environment["WEBSAVER_CHROMIUM"] = m_root / "chromium";
        environment["WEBSAVER_DEBUG"] = "1";
        std::filesystem::remove(m_root / "chromium");
        if (c.program) {
            support::WriteBytes(m_root / "chromium", c.program);
            std::filesystem::permissions(m_root / "chromium", std::filesystem::perms::owner_all);
        }
        m_show = std::make_unique<ChildProcess>(std::vector<std::string> { "/bin/sh", "-c", "exec \"$0\" /s 2>\"$1\"",
                                                                           m_root / "Show.scr", m_root / "errors" },
                                                environment);
        EXPECT_EQ(WaitForPixelAtCentre(PageRed, 30s), PageRed) << "the page did not show on QtWebEngine";
        EXPECT_NE(support::ReadBytes(m_root / "errors").find(c.said), std::string::npos)
            << support::ReadBytes(m_root / "errors");
        XDoTool("key a");
        EXPECT_TRUE(ShowEndsWithin(10s));
        m_show.reset();
    }
}

// The browser process killed, or stopped so that it answers nothing: a new one is started, and the pages come
// back.
TEST_F(ChromiumShowTest, ABrowserProcessThatDiesOrHangsIsReplaced) {
    Settings("WebInterval=1\r\nWebRandom=0\r\n", { Page("/a"), Page("/b") }, Chromium());
    StartShow();
    ASSERT_EQ(WaitForPixelAtCentre(PageRed, 20s), PageRed) << "the page did not show";
    for (const char* signal : { "KILL", "STOP" }) {
        SCOPED_TRACE(signal);
        const std::string browser =
            support::RunCommand("pgrep -P " + std::to_string(m_show->Pid()) + " | head -1").output;
        ASSERT_FALSE(browser.empty()) << "no browser process";
        ASSERT_EQ(support::RunCommand("kill -" + std::string(signal) + " " + browser).exitCode, 0);
        ForgetRequests();
        std::this_thread::sleep_for(1s);
        // Asked for while the browser is away, the pages wait for the new one; then they come in turn.
        EXPECT_TRUE(WaitForRequests(3, 40s)) << "the pages did not come back";
        EXPECT_EQ(WaitForPixelAtCentre(PageGreen, 10s), PageGreen);
        EXPECT_EQ(WaitForPixelAtCentre(PageRed, 10s), PageRed);
        EXPECT_TRUE(m_show->Running());
    }
    XDoTool("key a");
    EXPECT_TRUE(ShowEndsWithin(10s));
}

// A saver that keeps its login keeps Chromium's cookies, session cookies included, from one show to the next;
// without the option, every show starts afresh.
TEST_F(ChromiumShowTest, AKeptLoginReachesTheNextShow) {
    const auto showOnce = [&](const std::string& ownLines, const std::vector<std::string>& pages) {
        ForgetRequests();
        Settings("WebRandom=0\r\nWebInterval=1\r\n", pages, Chromium() + ownLines);
        StartShow();
        EXPECT_TRUE(WaitForRequests(pages.size(), 30s));
        XDoTool("key space");
        EXPECT_TRUE(ShowEndsWithin(15s));
        for (const std::string& path : RequestedPaths())
            if (path.rfind("/who?cookie=", 0) == 0)
                return path.substr(12);
        return std::string("no request");
    };
    EXPECT_EQ(showOnce("KeepLogin=1\r\n", { Page("/login"), Page("/who") }), "session=signed-in");
    EXPECT_EQ(showOnce("KeepLogin=1\r\n", { Page("/who") }), "session=signed-in");
    EXPECT_EQ(showOnce("", { Page("/who") }), "none");
}

// websaver-make login opens the system's Chromium on the profile of the saver's Chromium shows: a session
// cookie that the sign-in set reaches the next show, and a show does not run while the window is open.
TEST_F(ChromiumShowTest, ASignInInChromiumServesTheShows) {
    Settings("WebRandom=0\r\nWebInterval=1\r\n", { Page("/who") }, Chromium() + "KeepLogin=1\r\n");
    ForgetRequests();
    support::ChildProcess login({ WEBSAVER_MAKE_PROGRAM, "login", m_root / "Show.scr", Page("/login-with-mark") },
                                EnvironmentOn(DisplayName()), true);
    EXPECT_EQ(login.ReadLine().find("Sign in"), 0u);
    ASSERT_TRUE(WaitForRequests(2, 30s)) << "the sign-in page did not come";
    const std::string window = WaitForWindow("Signed in", 15s);
    ASSERT_FALSE(window.empty()) << "no window of Chromium's";
    // A show started meanwhile would share the profile: it ends at once.
    support::ChildProcess early({ m_root / "Show.scr", "/s" }, Environment());
    EXPECT_EQ(early.Wait(10s), 0);
    support::OtherClient other(DisplayName());
    other.SendCloseRequest(std::stoul(window));
    EXPECT_EQ(login.Wait(15s), 0);

    ForgetRequests();
    StartShow();
    ASSERT_TRUE(WaitForRequests(1, 30s));
    StopShow();
    const std::vector<std::string> paths = RequestedPaths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/who?cookie=session=signed-in"), paths.end()) << paths.front();
}

// A renderer stuck in a page's script is left with its target, and the next pages come.
TEST_F(ChromiumShowTest, APageThatHangsItsRendererIsLeftOnTime) {
    PagesThatHangAreLeftOnTime(Chromium());
}

TEST_F(ChromiumShowTest, DiagnosticsNameEachPageThatDidNotLoad) {
    EachPageThatDidNotLoadIsNamed(Chromium());
}

TEST_F(ChromiumShowTest, ATallPageScrollsToItsBottomWithinItsTime) {
    ATallPageScrollsToItsBottom(Chromium());
}

TEST_F(ChromiumShowTest, AListOfPagesKeptAtOneAddressReachesTheShow) {
    AListKeptAtOneAddressReachesTheShow(Chromium());
}

// A locked show draws Chromium's frames in the lock's own window: no window of another process is in it.
TEST_F(ChromiumShowTest, ALockedShowDrawsTheFramesItself) {
    RequirePassword();
    Settings("WebInterval=30\r\nKeyboardPress=1\r\n", { Page("/a") }, Chromium() + OwnLock);
    StartShow();
    ASSERT_EQ(WaitForPixelAtCentre(PageRed, 20s), PageRed) << "the page did not show";
    const auto windows = support::RunCommand(
        "DISPLAY=" + DisplayName() + " xdotool search --onlyvisible --name . getwindowpid %@ 2>/dev/null | sort -u");
    EXPECT_EQ(windows.output, std::to_string(m_show->Pid()) + "\n") << "windows of other processes in the lock";
    XDoTool("key a");
    EXPECT_FALSE(WaitForWindow("Password", 5s).empty()) << "no password prompt";
    EXPECT_TRUE(m_show->Running());
}
