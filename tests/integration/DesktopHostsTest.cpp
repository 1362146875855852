// The full-screen show on the desktops that users run: openbox with a tint2 panel and an always-on-top
// window, and several monitors on a real X server (Xorg's dummy driver), with the show's own program and a
// second X client that tries to take what the show holds.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "integration/OtherClient.h"
#include "integration/ShowHarness.h"
#include "support/DummyXorgDisplay.h"
#include "support/Polling.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"
#include "support/XvfbDisplay.h"

using namespace websaver;
using namespace std::chrono_literals;
using support::ChildProcess;
using support::OtherClient;

namespace {

constexpr unsigned long PageRed = 0xCC0000;
constexpr unsigned long PageGreen = 0x00CC00;
constexpr unsigned long PageBlue = 0x0000CC;
constexpr unsigned long Black = 0x000000;
constexpr unsigned long DesktopGreen = 0x00CC00;

std::string RunOn(const std::string& display, const std::string& command) {
    return support::RunCommand("DISPLAY=" + display + " " + command + " 2>/dev/null").output;
}

// An openbox session on its own Xvfb, with a tint2 panel and an always-on-top window.
class WindowManagerHosts : public ::testing::Test, protected ShowHarness {
protected:
    void SetUp() override {
        ASSERT_TRUE(ServerStarted()) << "the web server did not start";
        if (support::RunCommand("command -v openbox && command -v tint2 && command -v wmctrl").exitCode != 0)
            GTEST_SKIP() << "openbox, tint2 and wmctrl are needed";
        const auto environment = EnvironmentOn(Display());
        m_windowManager = std::make_unique<ChildProcess>(std::vector<std::string> { "openbox" }, environment);
        const std::string managed = "DISPLAY=" + Display() + " wmctrl -m >/dev/null 2>&1";
        ASSERT_TRUE(support::WaitUntil([&] { return support::RunCommand(managed).exitCode == 0; }, 10s))
            << "openbox did not start";
        m_panel = std::make_unique<ChildProcess>(std::vector<std::string> { "tint2" }, environment);
        m_onTop = std::make_unique<ChildProcess>(
            std::vector<std::string> { "xmessage", "-name", "ontop", "-title", "Always on top", "always on top" },
            environment);
        ASSERT_NE(WaitForWindowOn(Display(), "Always on top", 10s), "");
        RunOn(Display(), "wmctrl -r 'Always on top' -b add,above");
    }

    const std::string& Display() const { return m_xvfb.Name(); }

    support::XvfbDisplay m_xvfb;
    std::unique_ptr<ChildProcess> m_windowManager;
    std::unique_ptr<ChildProcess> m_panel;
    std::unique_ptr<ChildProcess> m_onTop;
};

} // namespace

// A window that opens during the show, and an always-on-top one brought forward, neither comes above the
// show nor takes its input: a key still ends it, and no other client can grab the keyboard or the pointer.
TEST_F(WindowManagerHosts, TheShowStaysAboveEveryWindowAndHoldsTheInput) {
    Settings("WebInterval=30\r\nKeyboardPress=1\r\nMouseMove=0\r\nMousePress=0\r\n", { Page("/a") });
    StartShowOn(Display());
    ASSERT_TRUE(WaitForRequests(1, 20s));
    OtherClient other(Display());
    ASSERT_TRUE(other.Connected());
    EXPECT_EQ(other.WaitForPixel(512, 384, PageRed, 10s), PageRed) << "the page does not show";
    EXPECT_EQ(other.GrabKeyboard(), AlreadyGrabbed);
    EXPECT_EQ(other.GrabPointer(), AlreadyGrabbed);

    ChildProcess later({ "xmessage", "-title", "Opened later", "opened during the show" }, EnvironmentOn(Display()));
    ASSERT_NE(WaitForWindowOn(Display(), "Opened later", 10s), "");
    RunOn(Display(), "wmctrl -a 'Always on top'");
    std::this_thread::sleep_for(1s);
    for (auto [x, y] : { std::pair { 512, 384 }, std::pair { 100, 100 }, std::pair { 1000, 760 } })
        EXPECT_EQ(other.WaitForPixel(x, y, PageRed, 2s), PageRed)
            << "something came above the show at " << x << "," << y;
    XDoToolOn(Display(), "key a");
    EXPECT_TRUE(ShowEndsWithin(10s)) << "a key did not end the show";
}

// The closing message waits for OK: it comes up above the always-on-top window, with the focus.
TEST_F(WindowManagerHosts, TheClosingMessageComesUpAboveEveryWindowWithTheFocus) {
    Settings("WebInterval=30\r\nKeyboardPress=1\r\nnagText=Thank you for watching\r\n", { Page("/a") });
    StartShowOn(Display());
    ASSERT_TRUE(WaitForRequests(1, 20s));
    std::this_thread::sleep_for(1s);
    XDoToolOn(Display(), "key a");
    const std::string box = WaitForWindowOn(Display(), "Information", 10s);
    ASSERT_NE(box, "") << "no closing message";
    std::this_thread::sleep_for(500ms);
    std::string stacking = RunOn(Display(), "xprop -root -notype _NET_CLIENT_LIST_STACKING");
    const std::string active = RunOn(Display(), "xdotool getactivewindow");
    EXPECT_EQ(std::stoul(active), std::stoul(box)) << "the closing message has no focus";
    const size_t lastComma = stacking.rfind(", ");
    ASSERT_NE(lastComma, std::string::npos) << stacking;
    EXPECT_EQ(std::stoul(stacking.substr(lastComma + 2), nullptr, 16), std::stoul(box))
        << "the closing message is not the topmost window: " << stacking;
    XDoToolOn(Display(), "key Return");
    EXPECT_TRUE(ShowEndsWithin(10s));
}

// Every monitor is black but the one of the show, also one plugged in during the show.
TEST(SeveralMonitors, EveryMonitorIsCoveredAlsoOneAddedDuringTheShow) {
    support::DummyXorgDisplay xorg(3072, 768);
    if (!xorg.Available())
        GTEST_SKIP() << "Xorg with the dummy driver runs as root only";
    ASSERT_TRUE(xorg.SetMonitor(0, 1024, 768, 0, 0));
    ASSERT_TRUE(xorg.SetMonitor(1, 1024, 768, 1024, 0));
    RunOn(xorg.Name(), "xsetroot -solid '#00cc00'");
    ShowHarness show;
    ASSERT_TRUE(show.ServerStarted());
    show.Settings("WebInterval=30\r\n", { show.Page("/a") });
    OtherClient other(xorg.Name());
    ASSERT_TRUE(other.Connected());
    ASSERT_EQ(other.PixelAt(1536, 384), DesktopGreen);
    show.StartShowOn(xorg.Name());
    ASSERT_TRUE(show.WaitForRequests(1, 20s));
    EXPECT_EQ(other.WaitForPixel(512, 384, PageRed, 10s), PageRed);
    EXPECT_EQ(other.WaitForPixel(1536, 384, Black, 5s), Black);

    ASSERT_TRUE(xorg.SetMonitor(2, 1024, 768, 2048, 0));
    EXPECT_EQ(other.WaitForPixel(2560, 384, Black, 5s), Black) << "the monitor added is not covered";
    EXPECT_EQ(other.WaitForPixel(512, 384, PageRed, 5s), PageRed);

    // Monitors that go away and come back leave the show running and covering them.
    for (const char* change :
         { "--output DUMMY1 --off", "--output DUMMY0 --off", "--output DUMMY0 --mode 1024x768 --pos 0x0 --primary",
           "--output DUMMY1 --mode 1024x768 --pos 1024x0" }) {
        RunOn(xorg.Name(), std::string("xrandr ") + change);
        std::this_thread::sleep_for(1500ms);
        EXPECT_TRUE(show.ShowRunning()) << change;
    }
    EXPECT_EQ(other.WaitForPixel(512, 384, PageRed, 5s), PageRed);
    EXPECT_EQ(other.WaitForPixel(1536, 384, Black, 5s), Black);
}

namespace {

// A sink of the sound server's own for one test, which nothing else plays into, and what it plays.
class TestSink {
public:
    TestSink() {
        m_module =
            support::RunCommand("pactl load-module module-null-sink sink_name=" + Name() + " 2>/dev/null").output;
    }
    ~TestSink() {
        if (!m_module.empty())
            support::RunCommand("pactl unload-module " + m_module);
    }
    bool Made() const { return !m_module.empty(); }
    std::string Name() const { return "websaver_test_" + std::to_string(getpid()); }

    // What the sink plays over the seconds, as 16-bit samples of one channel at Rate.
    std::vector<int16_t> Record(int seconds) const {
        support::TempFolder folder;
        support::RunCommand("timeout " + std::to_string(seconds) + " parec -d " + Name() +
                            ".monitor --raw --format=s16le --channels=1 --rate=" + std::to_string(Rate) + " > '" +
                            folder.Path() + "sound'");
        const std::string bytes = support::ReadBytes(folder / "sound");
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    static constexpr int Rate = 16000;

private:
    std::string m_module;
};

// The amplitude of one pitch in the samples (Goertzel's filter).
double AmplitudeOf(const std::vector<int16_t>& samples, double hertz) {
    const double coefficient = 2 * std::cos(2 * M_PI * hertz / TestSink::Rate);
    double before = 0;
    double last = 0;
    for (const int16_t sample : samples) {
        const double next = sample + coefficient * last - before;
        before = last;
        last = next;
    }
    const double power = before * before + last * last - coefficient * before * last;
    return samples.empty() ? 0 : 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(samples.size());
}

} // namespace

// A page's own sound comes from the primary monitor only, on either engine. The page plays two tones (Web Audio
// and an audio element) whose pitches tell its monitor's width: those of the primary monitor are heard, those of
// the other never, though its page plays them.
TEST(SeveralMonitors, APagesSoundComesFromThePrimaryMonitorOnly) {
    const auto server = support::RunCommand("pactl info 2>/dev/null | sed -n 's/^Server String: //p'").output;
    if (server.empty())
        GTEST_SKIP() << "no sound server (scripts/test starts one)";
    support::DummyXorgDisplay xorg(1824, 768);
    if (!xorg.Available())
        GTEST_SKIP() << "Xorg with the dummy driver runs as root only";
    ASSERT_TRUE(xorg.SetMonitor(0, 1024, 768, 0, 0));
    ASSERT_TRUE(xorg.SetMonitor(1, 800, 600, 1024, 0));
    const TestSink sink;
    ASSERT_TRUE(sink.Made());
    for (const char* engine : { "chromium", "qtwebengine" }) {
        SCOPED_TRACE(engine);
        ShowHarness show;
        ASSERT_TRUE(show.ServerStarted());
        show.Settings("WebInterval=60\r\n", { show.Page("/tones") },
                      std::string("Screens=mirror\r\nEngine=") + engine + "\r\n");
        show.StartShowOn(xorg.Name(),
                         { { "PULSE_SERVER", server.substr(0, server.find('\n')) }, { "PULSE_SINK", sink.Name() } });
        const auto played = [&](const std::string& width) {
            return show.WaitForPath("/tones-playing?width=" + width + "&context=running&element=true", 30s);
        };
        ASSERT_TRUE(played("1024") && played("800"))
            << "the page did not play on both monitors: " << testing::PrintToString(show.RequestedPaths());
        const auto samples = sink.Record(2);
        const double primary = std::min(AmplitudeOf(samples, 512), AmplitudeOf(samples, 662));
        EXPECT_GT(primary, 500) << "the primary monitor's page is not heard";
        EXPECT_LT(AmplitudeOf(samples, 400), primary / 100) << "the other monitor's Web Audio is heard";
        EXPECT_LT(AmplitudeOf(samples, 550), primary / 100) << "the other monitor's audio element is heard";
        show.StopShow();
    }
}

namespace {

constexpr const char* LockUser = "websaver-lock-test";
// Unlike any page of the test's web server.
constexpr unsigned long DesktopMagenta = 0xCC00CC;
constexpr const char* LockPassword = "Lock-Test-Pw1";
// The middles of the two monitors that a locked show starts on.
const std::vector<std::pair<int, int>> TwoMiddles { { 512, 384 }, { 1536, 384 } };

// A locked show as a user made for the test, with a password of its own, on two monitors of a real X
// server; a second client is the attacker.
// The lock that the show holds itself where no locker is installed (Locker=0), on both engines of the Linux show:
// the system's Chromium, whose pages run in its own processes with no connection to the display, and
// QtWebEngine in a browser process of the show's. The locker process, the default, has tests of its own below.
class LockedShow : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (!m_xorg.Available())
            GTEST_SKIP() << "Xorg with the dummy driver runs as root only";
        ASSERT_TRUE(m_show.ServerStarted());
        support::RunCommand(std::string("userdel -r ") + LockUser + " >/dev/null 2>&1");
        ASSERT_EQ(support::RunCommand(std::string("useradd --create-home ") + LockUser + " && echo '" + LockUser + ":" +
                                      LockPassword + "' | chpasswd")
                      .exitCode,
                  0);
        RunOn(Display(), std::string("xhost +SI:localuser:") + LockUser);
        ASSERT_TRUE(m_xorg.SetMonitor(0, 1024, 768, 0, 0));
        ASSERT_TRUE(m_xorg.SetMonitor(1, 1024, 768, 1024, 0));
        RunOn(Display(), "xsetroot -solid '#cc00cc'");
        m_show.RequirePassword();
        m_show.Settings("WebRandom=0\r\nWebInterval=30\r\nKeyboardPress=1\r\nMouseMove=0\r\nMousePress=0\r\n" +
                            m_setLines,
                        { m_show.Page("/a"), m_show.Page("/b"), m_show.Page("/c") },
                        m_ownLines + "Engine=" + Engine() + "\r\n" + (UnderTheLocker() ? "" : "Locker=0\r\n"));
        ASSERT_TRUE(m_other.Connected());
        if (m_keyboardHeldAtStart) {
            ASSERT_EQ(m_other.HoldKeyboard(), GrabSuccess);
        }
        m_show.StartShowAs(LockUser, Display(), m_withLogind ? StartLogind() : std::map<std::string, std::string> {});
        ASSERT_TRUE(m_show.WaitForRequests(1, 30s));
        ASSERT_TRUE(m_other.Connected());
        ASSERT_EQ(m_other.WaitForPixel(512, 384, PageRed, 10s), PageRed) << "the page does not show";
    }
    void TearDown() override {
        if (!m_xorg.Available())
            return;
        m_show.StopShow();
        support::RunCommand(std::string("pkill -KILL -u ") + LockUser + "; sleep 0.5; userdel -r " + LockUser +
                            " >/dev/null 2>&1");
    }

    const std::string& Display() const { return m_xorg.Name(); }
    // "locker": the locker process holds the lock, with the show on Chromium as its saver child.
    bool UnderTheLocker() const { return GetParam() == "locker"; }
    std::string Engine() const { return UnderTheLocker() ? "chromium" : GetParam(); }

    // The shell words that list the process id of the process that holds the pages: Chromium's browser process,
    // or the show's own page browser (their children have a type on their command lines).
    std::string PagesProcess() const {
        return std::string("pgrep -a -u ") + LockUser + " -f -- " +
               (Engine() == "chromium" ? "--remote-debugging-pipe" : "--page-browser") +
               " | grep -v -- ' --type=' | cut -d' ' -f1";
    }
    int SignalPagesProcess(const std::string& signal) const {
        return support::RunCommand("ids=$(" + PagesProcess() + ") && [ -n \"$ids\" ] && kill -" + signal + " $ids")
            .exitCode;
    }

    // The lock as an attacker finds it: the show runs, no other client gets the keyboard or the pointer,
    // and no pixel of the desktop shows at the middle of any monitor.
    void ExpectLocked(const std::vector<std::pair<int, int>>& middles) {
        EXPECT_TRUE(m_show.ShowRunning()) << "the lock ended";
        EXPECT_EQ(m_other.GrabKeyboard(), AlreadyGrabbed);
        EXPECT_EQ(m_other.GrabPointer(), AlreadyGrabbed);
        for (auto [x, y] : middles)
            EXPECT_NE(m_other.PixelAt(x, y), DesktopMagenta) << "the desktop shows at " << x << "," << y;
    }

    // The lock's windows as any client of the server finds them: inside the overlay window, which any client
    // may ask for.
    std::vector<unsigned long> LockWindows() {
        std::vector<unsigned long> found;
        for (const unsigned long top : m_other.ChildrenOf(m_other.OverlayWindow())) {
            found.push_back(top);
            for (const unsigned long child : m_other.ChildrenOf(top))
                found.push_back(child);
        }
        return found;
    }
    unsigned long LockWindowNamed(const std::string& name) {
        for (const unsigned long window : LockWindows())
            if (m_other.NameOf(window) == name)
                return window;
        return 0;
    }
    // The prompt, brought up by a key: its window, or 0 when it did not show.
    unsigned long OpenLockerPrompt() {
        m_show.XDoToolOn(Display(), "key a");
        unsigned long prompt = 0;
        support::WaitUntil(
            [&] {
                prompt = LockWindowNamed("Password");
                return prompt != 0 && m_other.Viewable(prompt);
            },
            10s);
        return prompt != 0 && m_other.Viewable(prompt) ? prompt : 0;
    }
    // The prompt, brought up by a key; its window's id.
    std::string OpenPrompt() {
        if (UnderTheLocker()) {
            const unsigned long prompt = OpenLockerPrompt();
            return prompt != 0 ? std::to_string(prompt) : "";
        }
        m_show.XDoToolOn(Display(), "key a");
        return ShowHarness::WaitForWindowOn(Display(), "Password", 10s);
    }

    void TypePassword(const std::string& password) {
        ASSERT_FALSE(OpenPrompt().empty()) << "no password prompt";
        m_show.XDoToolOn(Display(), "type --delay 20 '" + password + "'");
        m_show.XDoToolOn(Display(), "key Return");
    }

    void EndWithThePassword() {
        TypePassword("not-the-password");
        std::this_thread::sleep_for(5s);
        ExpectLocked(TwoMiddles);
        TypePassword(LockPassword);
        EXPECT_TRUE(m_show.ShowEndsWithin(15s)) << "the right password did not end the show";
    }

    // Whether one of the pages shows at x, 384 (the middle of a monitor) within the limit.
    bool WaitForAPageAt(int x, std::chrono::milliseconds limit) {
        return support::WaitUntil(
            [&] {
                const unsigned long pixel = m_other.PixelAt(x, 384);
                return pixel == PageRed || pixel == PageGreen || pixel == PageBlue;
            },
            limit);
    }

    // The share of samples of the middle of the primary monitor, over the time given, that show the desktop.
    double DesktopShare(std::chrono::milliseconds duration) {
        int samples = 0;
        int desktop = 0;
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end) {
            ++samples;
            desktop += m_other.PixelAt(512, 384) == DesktopMagenta ? 1 : 0;
            std::this_thread::sleep_for(4ms);
        }
        return static_cast<double>(desktop) / samples;
    }

    support::DummyXorgDisplay m_xorg { 3072, 768 };
    ShowHarness m_show;
    OtherClient m_other { m_xorg.Name() };
    // logind as far as the show asks it, on a bus of the test's own as the lock's user: the environment that
    // leads the show to it.
    std::map<std::string, std::string> StartLogind() {
        support::RunCommand("chown '" + std::string(LockUser) + ":' '" + m_logindFolder.Path() + "'");
        const std::string user = std::string("--reuid=") + LockUser;
        const std::string group = std::string("--regid=") + LockUser;
        const std::string bus = "unix:path=" + (m_logindFolder / "system_bus");
        m_bus = std::make_unique<ChildProcess>(
            std::vector<std::string> { "setpriv", user, group, "--init-groups", "dbus-daemon", "--session",
                                       "--address=" + bus, "--nofork", "--nopidfile" });
        EXPECT_TRUE(support::WaitUntil([&] { return std::filesystem::exists(m_logindFolder / "system_bus"); }, 5s));
        support::RunCommand("cp '" WEBSAVER_FAKE_LOGIND "' '" + m_logindFolder.Path() + "' && chown '" + LockUser +
                            ":' '" + m_logindFolder / "FakeLogind" + "'");
        m_logind = std::make_unique<ChildProcess>(
            std::vector<std::string> { "setpriv", user, group, "--init-groups", "sh", "-c",
                                       "exec '" + m_logindFolder / "FakeLogind" + "' >'" +
                                           m_logindFolder / "logind.log" + "'" },
            std::map<std::string, std::string> { { "DBUS_SYSTEM_BUS_ADDRESS", bus } });
        EXPECT_TRUE(support::WaitUntil([&] { return LogindLog().find("ready") != std::string::npos; }, 5s));
        return { { "DBUS_SYSTEM_BUS_ADDRESS", bus } };
    }
    std::string LogindLog() const { return support::ReadBytes(m_logindFolder / "logind.log"); }

    support::TempFolder m_logindFolder;
    std::unique_ptr<ChildProcess> m_bus;
    std::unique_ptr<ChildProcess> m_logind;
    bool m_withLogind { false };
    // More of the maker's settings, and the saver's own options.
    std::string m_setLines;
    std::string m_ownLines;
    bool m_keyboardHeldAtStart { false };
};

// Another program holds the keyboard as the lock starts.
class LockedShowAfterAGrab : public LockedShow {
protected:
    LockedShowAfterAGrab() { m_keyboardHeldAtStart = true; }
};

// The lock with a page of its own on each monitor, all from one browser process.
class LockedSeparateShow : public LockedShow {
protected:
    LockedSeparateShow() { m_ownLines = "Screens=separate\r\n"; }
};

// The lock held by the locker process: its windows in the composite overlay window, its grabs on the root
// window, the show and the password's check as its children, with a saver of its own on each monitor.
class LockedByTheLocker : public LockedShow {
protected:
    LockedByTheLocker() {
        m_ownLines = "Screens=separate\r\n";
        m_withLogind = true;
    }

    // The process ids of the locker's children whose command lines hold the word.
    std::vector<std::string> ChildProcesses(const std::string& word) const {
        std::vector<std::string> ids;
        std::istringstream lines(
            support::RunCommand(std::string("pgrep -u ") + LockUser + " -f -- '" + word + "'").output);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                ids.push_back(line);
        return ids;
    }
};

// The locker with a closing message in the saver's settings.
class LockedByTheLockerWithAMessage : public LockedByTheLocker {
protected:
    LockedByTheLockerWithAMessage() { m_setLines = "nagText=Thank you$$for watching\r\n"; }
};

const auto Engines = ::testing::Values("chromium", "qtwebengine");
std::string EngineName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

} // namespace

// Whatever ends the process that shows the pages, and whatever happens to the monitors, the screens stay
// covered, the input stays held, and only the user's password ends the show.
TEST_P(LockedShow, NoCrashAndNoMonitorChangeOpensTheLock) {
    ExpectLocked(TwoMiddles);
    for (const char* signal : { "SEGV", "KILL" }) {
        SCOPED_TRACE(signal);
        m_show.ForgetRequests();
        ASSERT_EQ(SignalPagesProcess(signal), 0);
        std::this_thread::sleep_for(1s);
        ExpectLocked(TwoMiddles);
        EXPECT_TRUE(m_show.WaitForRequests(1, 20s)) << "no page after the browser process ended";
    }
    struct Change {
        const char* what;
        std::string xrandr;
        std::vector<std::pair<int, int>> middles;
    };
    const Change changes[] = {
        { "the second output off", "--output DUMMY1 --off", { { 512, 384 } } },
        { "the second output on", "--output DUMMY1 --mode 1024x768 --pos 1024x0", TwoMiddles },
        { "the primary output off", "--output DUMMY0 --off", { { 1536, 384 } } },
        // xrandr moved the second output to the left edge as the first went; it goes back to its place.
        { "the primary output on", "--output DUMMY0 --mode 1024x768 --pos 0x0 --primary --output DUMMY1 --pos 1024x0",
          TwoMiddles },
        { "a monitor set by hand, the framebuffer resized",
          "--setmonitor HALF 512/100x768/100+0+0 none && DISPLAY=" + Display() + " xrandr --fb 3072x768", TwoMiddles },
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        RunOn(Display(), "xrandr " + change.xrandr);
        std::this_thread::sleep_for(1500ms);
        ExpectLocked(change.middles);
    }
    ASSERT_TRUE(m_xorg.SetMonitor(2, 1024, 768, 2048, 0));
    std::this_thread::sleep_for(1500ms);
    ExpectLocked({ { 512, 384 }, { 1536, 384 }, { 2560, 384 } });

    TypePassword("not-the-password");
    std::this_thread::sleep_for(5s);
    ExpectLocked(TwoMiddles);
    TypePassword(LockPassword);
    EXPECT_TRUE(m_show.ShowEndsWithin(15s)) << "the right password did not end the show";
}

// Another client that unmaps, moves, resizes, lowers or reparents a window of the lock, or puts a window of
// its own above it, finds the lock back in place, above the desktop and holding the input, at once: the lock
// answers the server's report of the change, not a timer, and no input is needed to wake it.
TEST_P(LockedShow, AnotherClientCannotUncoverTheLock) {
    // The show's form, its cover and the black backdrop beneath them are the windows on the screen.
    const std::vector<unsigned long> windows = m_other.ViewableTopLevelWindows();
    ASSERT_EQ(windows.size(), 3u);
    const unsigned long hidden = m_other.CreateWindow(0, 0, 100, 100, DesktopMagenta, false, false);
    for (const unsigned long id : windows) {
        const std::pair<const char*, std::function<void()>> attacks[] = {
            { "unmapped", [&] { m_other.Unmap(id); } },
            { "moved", [&] { m_other.Move(id, 300, 200); } },
            { "resized", [&] { m_other.Resize(id, 200, 100); } },
            { "lowered", [&] { m_other.Lower(id); } },
            { "reparented into an unmapped window", [&] { m_other.Reparent(id, hidden); } },
        };
        for (const auto& [what, attack] : attacks) {
            SCOPED_TRACE(std::string(what) + " " + std::to_string(id));
            attack();
            std::this_thread::sleep_for(300ms);
            EXPECT_TRUE(m_other.Viewable(id));
            ExpectLocked(TwoMiddles);
        }
    }
    // Windows that come up above the lock: an override-redirect one (as menus and notifications are) and a
    // plain one, which no window manager stacks here.
    for (const bool overrideRedirect : { true, false }) {
        SCOPED_TRACE(overrideRedirect ? "override-redirect" : "plain");
        const unsigned long above = m_other.CreateWindow(0, 0, 3072, 768, DesktopMagenta, overrideRedirect, true);
        std::this_thread::sleep_for(200ms);
        ExpectLocked(TwoMiddles);
        EXPECT_LT(DesktopShare(1s), 0.01);
        m_other.Destroy(above);
    }
    EXPECT_EQ(m_other.ViewableTopLevelWindows().size(), 3u);
    TypePassword(LockPassword);
    EXPECT_TRUE(m_show.ShowEndsWithin(15s));
}

// A window of the lock destroyed with the window that another client reparented it into, or destroyed
// outright, is made anew: the screen stays covered meanwhile, the input comes back to the lock, the pages go on
// and the password still ends the show.
TEST_P(LockedShow, AWindowOfTheLockThatIsDestroyedIsMadeAnew) {
    for (const char* how : { "its new parent destroyed", "destroyed itself" }) {
        SCOPED_TRACE(how);
        const std::vector<unsigned long> windows = m_other.ViewableTopLevelWindows();
        ASSERT_EQ(windows.size(), 3u);
        for (const unsigned long id : windows) {
            if (std::string(how) == "destroyed itself") {
                m_other.Destroy(id);
            } else {
                const unsigned long parent = m_other.CreateWindow(0, 0, 100, 100, DesktopMagenta, false, false);
                m_other.Reparent(id, parent);
                m_other.Destroy(parent);
            }
            EXPECT_LT(DesktopShare(1s), 0.01);
            ExpectLocked(TwoMiddles);
            EXPECT_EQ(m_other.ViewableTopLevelWindows().size(), 3u);
        }
    }
    EXPECT_TRUE(WaitForAPageAt(512, 30s)) << "no page after the windows were made anew";
    TypePassword(LockPassword);
    EXPECT_TRUE(m_show.ShowEndsWithin(15s)) << "the right password did not end the show";
}

// A client that unmaps, moves or resizes the windows of the lock again and again sees the desktop hardly ever.
TEST_P(LockedShow, RepeatedAttacksShowTheDesktopHardlyEver) {
    const std::vector<unsigned long> windows = m_other.ViewableTopLevelWindows();
    ASSERT_EQ(windows.size(), 3u);
    for (const char* what : { "unmapped", "moved", "resized" }) {
        SCOPED_TRACE(what);
        std::atomic<bool> attacking { true };
        std::thread attacker([&] {
            OtherClient client(Display());
            while (attacking) {
                for (const unsigned long id : windows) {
                    if (std::string(what) == "unmapped")
                        client.Unmap(id);
                    else if (std::string(what) == "moved")
                        client.Move(id, 300, 200);
                    else
                        client.Resize(id, 100, 100);
                }
                std::this_thread::sleep_for(50ms);
            }
        });
        const double share = DesktopShare(5s);
        attacking = false;
        attacker.join();
        EXPECT_LE(share, 0.01);
    }
    std::this_thread::sleep_for(300ms);
    ExpectLocked(TwoMiddles);
    TypePassword(LockPassword);
    EXPECT_TRUE(m_show.ShowEndsWithin(15s));
}

// The prompt lies inside the lock's own window: the keyboard and the pointer stay with the lock while it is
// up, while a password is checked and after Escape, and a prompt that another client unmaps comes back.
TEST_P(LockedShow, TheInputStaysWithTheLockThroughThePasswordPrompt) {
    const std::string prompt = OpenPrompt();
    ASSERT_FALSE(prompt.empty()) << "no password prompt";
    EXPECT_EQ(m_other.ViewableTopLevelWindows().size(), 3u) << "the prompt is a window of its own";
    ExpectLocked({ { 1536, 384 } });
    m_other.Unmap(std::stoul(prompt));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(m_other.Viewable(std::stoul(prompt))) << "the prompt did not come back";

    m_show.XDoToolOn(Display(), "key Escape");
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(100ms);
        ExpectLocked(TwoMiddles);
    }
    // The system's check answers a wrong password only after a delay, during which the input stays held.
    ASSERT_FALSE(OpenPrompt().empty());
    m_show.XDoToolOn(Display(), "type --delay 20 not-the-password");
    m_show.XDoToolOn(Display(), "key Return");
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(200ms);
        ExpectLocked({ { 1536, 384 } });
    }
    std::this_thread::sleep_for(3s);
    TypePassword(LockPassword);
    EXPECT_TRUE(m_show.ShowEndsWithin(15s)) << "the right password did not end the show";
}

// A keyboard that another program holds as the lock starts is taken as soon as that program lets go.
TEST_P(LockedShowAfterAGrab, TheLockTakesTheKeyboardOnceItIsLetGo) {
    EXPECT_NE(m_other.PixelAt(512, 384), DesktopMagenta) << "the screen is not covered";
    m_other.ReleaseKeyboard();
    std::this_thread::sleep_for(300ms);
    ExpectLocked(TwoMiddles);
    TypePassword(LockPassword);
    EXPECT_TRUE(m_show.ShowEndsWithin(15s));
}

// Monitors are what any client may declare: a tiny one, one beyond the screen and a huge one neither uncover
// the desktop, nor hide the prompt, nor grow the lock's memory.
TEST_P(LockedShow, DeclaredMonitorsNeitherUncoverNorGrowTheLock) {
    const char* monitors[] = { "tiny 100/10x100/10+0+0", "far 1024/10x768/10+3000+3000", "huge 32767/10x32767/10+0+0" };
    for (const char* monitor : monitors) {
        SCOPED_TRACE(monitor);
        RunOn(Display(), std::string("xrandr --setmonitor ") + monitor + " DUMMY0");
        std::this_thread::sleep_for(1500ms);
        ExpectLocked(TwoMiddles);
        const std::string lockMemory = "ps -u " + std::string(LockUser) +
                                       " -o rss=,args= | grep -v -- --page-browser | grep Show.scr | "
                                       "awk '{ total += $1 } END { print total }'";
        EXPECT_LT(std::stol("0" + support::RunCommand(lockMemory).output), 1024L * 1024L) << "kB";
        const std::string prompt = OpenPrompt();
        EXPECT_FALSE(prompt.empty()) << "no password prompt";
        if (!prompt.empty()) {
            const auto place = m_other.WindowRectangleOf(std::stoul(prompt));
            EXPECT_TRUE(place.left >= 0 && place.top >= 0 && place.left + place.width <= m_other.ScreenWidth() &&
                        place.top + place.height <= m_other.ScreenHeight())
                << "the prompt lies beyond the screen: " << place.width << "x" << place.height << "+" << place.left
                << "+" << place.top;
        }
        m_show.XDoToolOn(Display(), "key Escape");
        RunOn(Display(),
              std::string("xrandr --delmonitor ") + std::string(monitor).substr(0, std::string(monitor).find(' ')));
        std::this_thread::sleep_for(1s);
    }
    EndWithThePassword();
}

// A browser process that stops answering (stopped, or hanging) is replaced, as one that crashed is.
TEST_P(LockedShow, AStoppedBrowserProcessIsReplaced) {
    m_show.ForgetRequests();
    ASSERT_EQ(SignalPagesProcess("STOP"), 0);
    EXPECT_TRUE(m_show.WaitForRequests(1, 40s)) << "no page after the browser process stopped";
    EXPECT_TRUE(WaitForAPageAt(512, 15s)) << "no page came back";
    ExpectLocked(TwoMiddles);
    SignalPagesProcess("CONT");
    TypePassword(LockPassword);
    EXPECT_TRUE(m_show.ShowEndsWithin(15s));
}

// With a window manager running, the prompt shows on the screen, inside the lock, where the user types.
TEST_P(LockedShow, ThePromptShowsUnderAWindowManager) {
    if (support::RunCommand("command -v openbox").exitCode != 0)
        GTEST_SKIP() << "openbox is needed";
    ChildProcess windowManager({ "openbox" }, m_show.EnvironmentOn(Display()));
    std::this_thread::sleep_for(1s);
    ASSERT_EQ(m_other.PixelAt(512, 384), PageRed);
    const std::string prompt = OpenPrompt();
    ASSERT_FALSE(prompt.empty()) << "no password prompt";
    const auto place = m_other.WindowRectangleOf(std::stoul(prompt));
    EXPECT_TRUE(support::WaitUntil(
        [&] {
            const unsigned long middle = m_other.PixelAt(place.left + place.width / 2, place.top + place.height / 2);
            return middle != PageRed && middle != DesktopMagenta && middle != Black;
        },
        1s))
        << "the prompt does not show";
    ExpectLocked({ { 1536, 384 } });
    m_show.XDoToolOn(Display(), "type --delay 20 '" + std::string(LockPassword) + "'");
    m_show.XDoToolOn(Display(), "key Return");
    EXPECT_TRUE(m_show.ShowEndsWithin(15s)) << "the right password did not end the show";
}

// Each monitor has its page, and the lock holds as it does with one page: the pages' process ends and comes
// back for all monitors at once, a monitor added gets a page of its own, and only the password ends the show.
TEST_P(LockedSeparateShow, EachMonitorShowsItsOwnPageBehindTheLock) {
    EXPECT_EQ(m_other.WaitForPixel(1536, 384, PageGreen, 10s), PageGreen) << "the second monitor has no page";
    ExpectLocked(TwoMiddles);
    const std::string browserProcesses = PagesProcess() + " | wc -l | tr -d '\\n'";
    EXPECT_EQ(support::RunCommand(browserProcesses).output, "1") << "one browser process for both monitors";

    m_show.ForgetRequests();
    ASSERT_EQ(SignalPagesProcess("KILL"), 0);
    std::this_thread::sleep_for(1s);
    ExpectLocked(TwoMiddles);
    EXPECT_TRUE(m_show.WaitForRequests(2, 20s)) << "the monitors' pages did not come back";
    for (const int x : { 512, 1536 }) {
        EXPECT_TRUE(WaitForAPageAt(x, 15s)) << "no page at " << x;
    }

    ASSERT_TRUE(m_xorg.SetMonitor(2, 1024, 768, 2048, 0));
    EXPECT_TRUE(support::WaitUntil(
        [&] {
            const unsigned long added = m_other.PixelAt(2560, 384);
            return (added == PageRed || added == PageGreen || added == PageBlue) &&
                   added != m_other.PixelAt(512, 384) && added != m_other.PixelAt(1536, 384);
        },
        15s))
        << "the monitor added has no page of its own";
    ExpectLocked({ { 512, 384 }, { 1536, 384 }, { 2560, 384 } });

    TypePassword(LockPassword);
    EXPECT_TRUE(m_show.ShowEndsWithin(15s)) << "the right password did not end the show";
}

INSTANTIATE_TEST_SUITE_P(Engines, LockedShow, Engines, EngineName);
INSTANTIATE_TEST_SUITE_P(Locker, LockedByTheLocker, ::testing::Values("locker"), EngineName);
INSTANTIATE_TEST_SUITE_P(Locker, LockedByTheLockerWithAMessage, ::testing::Values("locker"), EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, LockedShowAfterAGrab, ::testing::Values("chromium", "qtwebengine", "locker"),
                         EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, LockedSeparateShow, Engines, EngineName);

// The attacks that open a lock whose grabs hang on a window of its own, or that draw over it: none gets the
// input, and the desktop hardly ever shows.
TEST_P(LockedByTheLocker, NoOtherClientGetsTheInputOrComesAboveTheLock) {
    const std::vector<unsigned long> windows = LockWindows();
    ASSERT_GE(windows.size(), 2u) << "the lock's windows are not in the overlay window";
    for (const unsigned long window : windows)
        EXPECT_FALSE(m_other.UnmapAndGrab(window)) << "another client took the input after unmapping " << window;
    std::this_thread::sleep_for(500ms);
    ExpectLocked(TwoMiddles);

    // An override-redirect window raised in a tight loop, and a window made inside each of the lock's and
    // raised every 20 ms; with anew, such windows are made anew every 20 ms too.
    const auto attack = [&](bool anew) {
        std::atomic<bool> attacking { true };
        std::atomic<bool> made { false };
        std::thread attacker([&] {
            OtherClient raiser(Display());
            const unsigned long above = raiser.CreateWindow(0, 0, 3072, 768, DesktopMagenta, true, true);
            std::vector<unsigned long> inside;
            for (const unsigned long window : windows)
                inside.push_back(raiser.CreateChildWindow(window, 0, 0, 3072, 768, DesktopMagenta));
            made = true;
            for (auto next = std::chrono::steady_clock::now(); attacking;) {
                raiser.Raise(above);
                if (std::chrono::steady_clock::now() < next)
                    continue;
                next += 20ms;
                for (const unsigned long window : inside)
                    raiser.Raise(window);
                if (anew) {
                    for (const unsigned long window : windows)
                        raiser.CreateChildWindow(window, 0, 0, 3072, 768, DesktopMagenta);
                }
            }
        });
        // The loop's share, after the moment in which the lock first heard of the windows.
        support::WaitUntil([&] { return made.load(); }, 5s);
        std::this_thread::sleep_for(300ms);
        const double share = DesktopShare(3s);
        attacking = false;
        attacker.join();
        return share;
    };
    EXPECT_LE(attack(false), 0.01) << "the attacker's windows showed over the lock";
    ExpectLocked(TwoMiddles);
    // Each window made anew shows until the locker has heard of it and destroyed it: a moment each time, which
    // the closing note of the lock's work measures; the lock holds throughout.
    const double anew = attack(true);
    std::fprintf(stderr, "windows made anew inside the lock every 20 ms showed in %.1f %% of the samples\n",
                 anew * 100);
    EXPECT_LT(anew, 0.5) << "windows made inside the lock stayed";
    std::this_thread::sleep_for(500ms);
    ExpectLocked(TwoMiddles);
    TypePassword(LockPassword);
    EXPECT_TRUE(m_show.ShowEndsWithin(15s)) << "the right password did not end the show";
}

// Whatever ends or stops a saver or the password's check, the screen stays covered and the input held, the
// child is started anew, and the password still ends the lock.
TEST_P(LockedByTheLocker, NoFaultOfAChildOpensTheLock) {
    EXPECT_TRUE(WaitForAPageAt(1536, 30s)) << "the second monitor shows no page";
    struct Fault {
        const char* child;
        const char* signal;
    };
    for (const Fault fault :
         { Fault { "--websaver-authenticate", "SEGV" }, Fault { "--websaver-authenticate", "KILL" },
           Fault { "--websaver-authenticate", "STOP" }, Fault { "--websaver-saver-of-lock", "SEGV" },
           Fault { "--websaver-saver-of-lock", "KILL" }, Fault { "--websaver-saver-of-lock", "STOP" } }) {
        SCOPED_TRACE(std::string(fault.child) + " " + fault.signal);
        const std::vector<std::string> before = ChildProcesses(fault.child);
        ASSERT_FALSE(before.empty()) << "no such child";
        support::RunCommand(std::string("kill -") + fault.signal + " " + before.front());
        std::this_thread::sleep_for(500ms);
        ExpectLocked(TwoMiddles);
        EXPECT_TRUE(support::WaitUntil(
            [&] {
                const std::vector<std::string> after = ChildProcesses(fault.child);
                return after.size() == before.size() && std::ranges::find(after, before.front()) == after.end();
            },
            15s))
            << "the child was not started anew";
        ExpectLocked(TwoMiddles);
    }
    EXPECT_TRUE(WaitForAPageAt(512, 30s)) << "the saver shows no page after its restart";
    EndWithThePassword();
}

// The prompt as a person at the keyboard reads it, and a password typed in the characters of the user's own
// layout, with Shift, AltGr and a dead key (German here: ü, Ü, € on AltGr+E, and é as ´ then E).
TEST_P(LockedByTheLocker, ThePromptSaysWhatItAsksAndTakesThePasswordInTheUsersLayout) {
    const std::string password = "Lock-\xC3\xBC-\xC3\x9C-\xE2\x82\xAC-\xC3\xA9-1";
    ASSERT_EQ(support::RunCommand(std::string("echo '") + LockUser + ":" + password + "' | chpasswd").exitCode, 0);
    ASSERT_EQ(support::RunCommand("DISPLAY=" + Display() + " setxkbmap de").exitCode, 0);
    const unsigned long hidden = LockWindowNamed("Password");
    EXPECT_TRUE(hidden != 0 && !m_other.Viewable(hidden)) << "the prompt shows before a key asked for it";
    const unsigned long prompt = OpenLockerPrompt();
    ASSERT_NE(prompt, 0u);
    const int firstHeight = m_other.WindowHeight(prompt);
    m_show.XDoToolOn(Display(), "type --delay 20 not-the-password");
    m_show.XDoToolOn(Display(), "key Return");
    EXPECT_TRUE(support::WaitUntil([&] { return !m_other.Viewable(prompt); }, 10s)) << "the prompt stayed";
    ASSERT_NE(OpenLockerPrompt(), 0u);
    EXPECT_GT(m_other.WindowHeight(prompt), firstHeight) << "the prompt does not say the password was wrong";
    ExpectLocked(TwoMiddles);
    m_show.XDoToolOn(Display(), "type --delay 20 'Lock-\xC3\xBC-\xC3\x9C-'");
    m_show.XDoToolOn(Display(), "key ISO_Level3_Shift+e");
    m_show.XDoToolOn(Display(), "type --delay 20 -- '-'");
    m_show.XDoToolOn(Display(), "key dead_acute e");
    m_show.XDoToolOn(Display(), "type --delay 20 -- '-1'");
    m_show.XDoToolOn(Display(), "key Return");
    EXPECT_TRUE(m_show.ShowEndsWithin(15s)) << "the password in the user's layout did not end the show";
}

// X holds nothing for a locker that lost its display: the show asks the session's locker to lock, and ends with
// a failure, so that the idle tool's line and websaver-idle do the same.
TEST_P(LockedByTheLocker, ALockerThatLosesItsDisplayHasTheSessionLocked) {
    EXPECT_EQ(LogindLog().find("Lock\n"), std::string::npos) << "the session was locked before the lock ended";
    const unsigned long cover = LockWindows().front();
    support::RunCommand("DISPLAY=" + Display() + " xkill -id " + std::to_string(cover) + " >/dev/null 2>&1");
    EXPECT_FALSE(support::WaitUntil([&] { return !m_show.ShowRunning(); }, 5s) && m_show.ShowEndsWithin(1s))
        << "a locker without its display ended as if the password had been typed";
    EXPECT_TRUE(support::WaitUntil([&] { return LogindLog().find("Lock\n") != std::string::npos; }, 5s))
        << "the session's locker was not asked to lock";
}

// Once the password has ended the lock, the saver's closing message comes up, and the show ends with its OK.
TEST_P(LockedByTheLockerWithAMessage, TheClosingMessageComesAfterThePassword) {
    TypePassword(LockPassword);
    EXPECT_FALSE(ShowHarness::WaitForWindowOn(Display(), "Information", 15s).empty()) << "no closing message";
    EXPECT_TRUE(m_show.ShowRunning()) << "the show ended before the message was dismissed";
    m_show.XDoToolOn(Display(), "key Return");
    EXPECT_TRUE(m_show.ShowEndsWithin(10s)) << "the message's OK did not end the show";
}
