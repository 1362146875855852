// The show's browser host and form against a WebBrowser control of the tests' own, which asks its site
// what the system's control asks and raises its events. Rendering needs the system's control on real
// Windows; what the host says to the control and does with its events is all here.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "core/show/BrowserOptions.h"
#include "core/show/ShowFakes.h"
#include "platform/win32/NativeWindow.h"
#include "support/WindowText.h"
#include "win32/FakeWebBrowserControl.h"
#include "win32/PumpMessages.h"
#include "win32/show/DocumentMode.h"
#include "win32/show/WebBrowserHost.h"
#include "win32/show/WebFullscreenFormP.h"

using namespace websaver;
using namespace websaver::testing_fakes;
using websaver::testing::PumpMessagesUntil;
using namespace std::chrono_literals;

namespace {

// Gives each test its own OLE session with the tests' control registered in it. The control writes
// what it is asked into log, which the tests then read.
class FakeControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // OLE comes first, as a control can be activated in place only on a thread that has
        // initialised it. A failed assertion here keeps the test's body from running.
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        m_registration.emplace(log);
        ASSERT_TRUE(m_registration->Registered());
    }
    void TearDown() override {
        // The reverse of SetUp: the registration goes while OLE is still up.
        m_registration.reset();
        ::OleUninitialize();
    }

    FakeWebBrowserRegistration& Registration() { return *m_registration; }

    FakeControlLog log;

private:
    // Optional, so that its life lies between OleInitialize and OleUninitialize; a plain member
    // would be made before the one and destroyed after the other.
    std::optional<FakeWebBrowserRegistration> m_registration;
};

// A show over the fake control, with the music and the guards of the core's tests.
class ShowOverFakeControl : public FakeControlTest {
protected:
    ShowOverFakeControl() {
        // Two pages, so that a change of page shows in the log as a second, different address.
        settings.WebList = { "http://127.0.0.1:9/first.html", "http://127.0.0.1:9/second.html" };
        settings.WebInterval = 1;
        settings.WebMaxInterval = 30;
        settings.WebShowStatus = true;
    }

    // The show's message loop, the form's filter first.
    static bool PumpUntil(TWebFullscreenForm& form, std::chrono::milliseconds limit,
                          const std::function<bool()>& done) {
        return PumpMessagesUntil(limit, done, [&form](const MSG& message) { return form.FilterMessage(message); });
    }

    static void PumpFor(TWebFullscreenForm& form, std::chrono::milliseconds duration) {
        // The condition never holds, so the loop runs for the whole duration.
        PumpUntil(form, duration, [] { return false; });
    }

    bool FirstPageAsked(TWebFullscreenForm& form) {
        // Waits for exactly one navigation, so a test that shows several forms has to clear the
        // log before each.
        return PumpUntil(form, 5s, [this] { return log.navigations.size() == 1; });
    }

    TSaverSetting settings;
    ShowState state;
    // Declared before the music and the guards, which are constructed with it: members are
    // initialised in the order of declaration.
    ShowLog showLog;
    FakeShowMusic music { showLog };
    FakeShowGuards guards { showLog };
};

// Takes the form's first direct child of class STATIC for the status bar. Another STATIC child
// ahead of it would be read instead.
std::string StatusBarText(const TWebFullscreenForm& form) {
    HWND statusBar = ::FindWindowExA(static_cast<HWND>(NativeWindow(form.Handle())), nullptr, "STATIC", nullptr);
    return support::WindowText(statusBar);
}

// One row of the table below: eight settings, then the two values that the control must read from
// the host under them.
struct BrowserOptionsCase {
    const char* name;
    // The rows are filled by position, so a field added or moved here has to move in each row too.
    bool images, sounds, videos, scripts, activeX, offline, hideScrollBar, flatBorder;
    uint32_t downloadWord;
    uint32_t hostFlags;
};

// The first two rows set every flag to opposite values. The third mixes them: images and scripts
// on, sounds, videos and controls off, scroll bars hidden, the border kept.
const BrowserOptionsCase BrowserOptionsCases[] = {
    { "everything allowed", true, true, true, true, true, false, false, false, 0x40000070, 0x0 },
    { "nothing allowed, offline, flat and without scroll bars", false, false, false, false, false, true, true, true,
      0xD0000780, 0xC },
    { "images only, no controls, no scroll bars", true, false, false, true, false, false, true, false, 0x40000610,
      0x8 },
};

} // namespace

// Runs each row through a new host: the settings are applied, a page is asked for, and what the
// control read at that moment is compared with the row.
TEST_F(FakeControlTest, TheControlReadsTheSettingsDownloadWordAndHostFlagsAtEachNavigation) {
    HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 320, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    for (const BrowserOptionsCase& c : BrowserOptionsCases) {
        SCOPED_TRACE(c.name);
        // Assigned in place, not replaced by another object, because the registration was made
        // with this one. Without it the navigations of earlier rows would add up.
        log = FakeControlLog {};
        TSaverSetting settings;
        settings.WebImage = c.images;
        settings.WebSound = c.sounds;
        settings.WebVideo = c.videos;
        settings.WebScript = c.scripts;
        settings.WebActiveX = c.activeX;
        settings.WebOffline = c.offline;
        settings.WebHideScrollBar = c.hideScrollBar;
        settings.WebFlatBorder = c.flatBorder;

        // Made anew for each row and gone at the end of the round, so the parent window outlives
        // every host.
        WebBrowserHost host(parent, {});
        EXPECT_EQ(log.activatedIn, host.Window()) << "the control is activated in place in the host's window";
        EXPECT_TRUE(log.silent) << "the control may never show a message box of its own";
        // Before Navigate, since the values compared below are those recorded at the navigation.
        ApplyBrowserOptions(settings, host);
        // The address goes in as single-byte text and must arrive as wide text: byte E9 becomes
        // U+00E9, as in code page 1252. The escape ends at the dot, which is no hexadecimal digit.
        host.Navigate("http://127.0.0.1:9/caf\xE9.html");

        // Fatal, because the lines below index the first entry.
        ASSERT_EQ(log.navigations.size(), 1u);
        EXPECT_EQ(log.navigations[0], L"http://127.0.0.1:9/caf\u00E9.html");
        EXPECT_EQ(log.downloadWordAtNavigation[0], c.downloadWord);
        EXPECT_EQ(log.hostFlagsAtNavigation[0], c.hostFlags);
        ASSERT_FALSE(log.downloadWordOnChange.empty()) << "the control was never told that the word changed";
        // The last report counts; earlier ones may come from options that were applied one after
        // another.
        EXPECT_EQ(log.downloadWordOnChange.back(), c.downloadWord);
        EXPECT_EQ(log.offline, c.offline);
    }
    ::DestroyWindow(parent);
}

TEST_F(FakeControlTest, TheHostLetsGoOfTheControlsEventsWhenItEnds) {
    HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 320, 200, nullptr, nullptr, nullptr, nullptr);
    // Outside the block, as the host's event handler refers to it until the host is gone.
    int statusChanges = 0;
    {
        BrowserEvents events;
        events.OnStatusTextChange = [&](const std::string&) { ++statusChanges; };
        WebBrowserHost host(parent, std::move(events));
        // The host must have connected to the control's events by the end of its constructor;
        // nothing is pumped in between.
        ASSERT_TRUE(Registration().Control()->HasSink());
        Registration().Control()->RaiseStatusTextChange(L"Done");
        EXPECT_EQ(statusChanges, 1);
    }
    // The block has destroyed the host, while the control can still be asked through the
    // registration.
    EXPECT_FALSE(Registration().Control()->HasSink());
    ::DestroyWindow(parent);
}

TEST_F(ShowOverFakeControl, PopUpWindowsAreRefusedWhenTheSettingSaysSo) {
    // The setting is changed before the form is made, and each value gets a form of its own.
    for (const bool stopPopups : { true, false }) {
        SCOPED_TRACE(stopPopups ? "WebStopPopup on" : "WebStopPopup off");
        settings.WebStopPopup = stopPopups;
        TWebFullscreenForm form(settings, state, music, guards);
        form.Show();
        ASSERT_NE(Registration().Control(), nullptr);
        // The control reports whether the pop-up was refused, which has to equal the setting.
        EXPECT_EQ(Registration().Control()->RaiseNewWindow2(), stopPopups);
    }
}

TEST_F(ShowOverFakeControl, TheStatusBarShowsTheControlsStatusAndTitleTexts) {
    TWebFullscreenForm form(settings, state, music, guards);
    form.Show();
    FakeWebBrowserControl* control = Registration().Control();
    ASSERT_NE(control, nullptr);
    control->RaiseStatusTextChange(L"Connecting to 127.0.0.1");
    EXPECT_EQ(StatusBarText(form), "Connecting to 127.0.0.1");
    // Both texts share one bar, and the later one replaces the earlier.
    control->RaiseTitleChange(L"First page");
    EXPECT_EQ(StatusBarText(form), "First page");
}

TEST_F(ShowOverFakeControl, ThePagesDisplayTimeStartsWhenItsDocumentCompletes) {
    TWebFullscreenForm form(settings, state, music, guards);
    form.Show();
    ASSERT_TRUE(FirstPageAsked(form));
    EXPECT_EQ(log.navigations[0], L"http://127.0.0.1:9/first.html");

    // Longer than the page's display time, but the page is still loading.
    PumpFor(form, 1500ms);
    // 1.5 seconds have passed against a display time of 1, so a count that began at the navigation
    // would have brought the second page by now.
    EXPECT_EQ(log.navigations.size(), 1u);

    Registration().Control()->RaiseDocumentComplete();
    const auto completed = std::chrono::steady_clock::now();
    ASSERT_TRUE(PumpUntil(form, 5s, [this] { return log.navigations.size() == 2; }));
    // The clock is read after the event was raised, so the measured time can fall a little short
    // of the full second; 900 ms leaves room for that and for the timer's grain.
    EXPECT_GE(std::chrono::steady_clock::now() - completed, 900ms);
    EXPECT_EQ(log.navigations[1], L"http://127.0.0.1:9/second.html");
}

// Seamless, a page that fails is never shown: the control's error page is refused, and the next page is asked
// for at once. A frame of a page that fails leaves the page alone, and shown as loaded nothing changes.
TEST_F(ShowOverFakeControl, APageThatFailsIsPassedOverWhenSeamless) {
    for (const PageChange change : { PageChange::Seamless, PageChange::AsLoaded }) {
        const bool seamless = change == PageChange::Seamless;
        SCOPED_TRACE(seamless ? "seamless" : "as loaded");
        // FirstPageAsked waits for a count of one, which the round before would already have
        // passed.
        log.navigations.clear();
        TWebFullscreenForm form(settings, state, music, guards, OwnShowOptions { change, nullptr, {} });
        form.Show();
        ASSERT_TRUE(FirstPageAsked(form));
        FakeWebBrowserControl* control = Registration().Control();
        EXPECT_FALSE(control->RaiseNavigateError(L"banner"));
        // Shorter than the display time of one second, so a second navigation within it would come
        // from the failure and not from the page's time running out.
        PumpFor(form, 300ms);
        EXPECT_EQ(log.navigations.size(), 1u);
        // The result tells whether the control's error page was refused.
        EXPECT_EQ(control->RaiseNavigateError(L""), seamless);
        PumpFor(form, 300ms);
        EXPECT_EQ(log.navigations.size(), seamless ? 2u : 1u);
    }
}

// Seamless, nothing shows before the first page has loaded: the control's window comes up with the page's own
// load, not a frame's nor a blank page's, and what the page says reaches the status bar from then on. As loaded,
// the page shows as it loads. Either way only the page's own load starts its display time.
TEST_F(ShowOverFakeControl, OnlyThePagesOwnLoadCountsAndSeamlessItShowsThen) {
    for (const PageChange change : { PageChange::Seamless, PageChange::AsLoaded }) {
        const bool seamless = change == PageChange::Seamless;
        SCOPED_TRACE(seamless ? "seamless" : "as loaded");
        log.navigations.clear();
        TWebFullscreenForm form(settings, state, music, guards, OwnShowOptions { change, nullptr, {} });
        form.Show();
        ASSERT_TRUE(FirstPageAsked(form));
        FakeWebBrowserControl* control = Registration().Control();
        const HWND host =
            ::FindWindowExA(static_cast<HWND>(NativeWindow(form.Handle())), nullptr, "websaver.BrowserHost", nullptr);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(::IsWindowVisible(host) != FALSE, !seamless);
        control->RaiseTitleChange(L"First page");
        EXPECT_EQ(StatusBarText(form), seamless ? "" : "First page");

        control->RaiseFrameDocumentComplete();
        control->RaiseDocumentComplete(L"about:blank");
        EXPECT_EQ(::IsWindowVisible(host) != FALSE, !seamless) << "shown on a frame's or a blank page's load";
        PumpFor(form, 1500ms);
        EXPECT_EQ(log.navigations.size(), 1u) << "the display time ran from a frame's or a blank page's load";

        control->RaiseDocumentComplete();
        EXPECT_TRUE(::IsWindowVisible(host));
        EXPECT_EQ(StatusBarText(form), "First page");
        EXPECT_TRUE(PumpUntil(form, 3s, [this] { return log.navigations.size() == 2; }));
    }
}

namespace {

// A top-level window of this process with the class and the title: the tests of other processes, which run
// beside this one in the same desktop, have boxes of their own.
HWND OwnWindow(const char* className, const char* title) {
    struct Search {
        const char* className;
        const char* title;
        HWND found;
    } search { className, title, nullptr };
    ::EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto& wanted = *reinterpret_cast<Search*>(parameter);
            DWORD process = 0;
            ::GetWindowThreadProcessId(window, &process);
            char name[64] {};
            char text[64] {};
            ::GetClassNameA(window, name, sizeof name);
            ::GetWindowTextA(window, text, sizeof text);
            if (process != ::GetCurrentProcessId() || std::strcmp(name, wanted.className) != 0 ||
                std::strcmp(text, wanted.title) != 0)
                return TRUE;
            wanted.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

TEST_F(ShowOverFakeControl, WithoutTheControlTheShowSaysSoAsksForNoPageAndStillEndsOnAKey) {
    Registration().FailCreation(true);
    settings.KeyboardPress = true;
    // Windows of the tests beside this one come and go under the pointer, which moves it for the form.
    settings.MouseMove = false;
    // The message box is modal: another thread reads it and presses OK.
    auto box = std::async(std::launch::async, [] {
        for (int attempt = 0; attempt < 500; ++attempt) {
            if (HWND window = OwnWindow("#32770", "Error")) {
                char text[256] {};
                ::GetDlgItemTextA(window, 0xFFFF, text, sizeof(text));
                ::PostMessageA(window, WM_COMMAND, IDOK, 0);
                return std::string(text);
            }
            ::Sleep(20);
        }
        return std::string("(no box)");
    });
    TWebFullscreenForm form(settings, state, music, guards);
    form.Show();
    EXPECT_EQ(box.get(), "Creating Web Explorer failed, Please use Windows 98/ME or Windows 2000/XP.");
    PumpFor(form, 500ms);
    EXPECT_TRUE(log.navigations.empty());

    // The form stays up, black and empty, and the configured input ends it as ever.
    EXPECT_TRUE(form.IsVisible());
    ::PostMessageA(static_cast<HWND>(NativeWindow(form.Handle())), WM_KEYDOWN, 'A', 1);
    EXPECT_TRUE(PumpUntil(form, 5s, [&form] { return form.Closed(); }));
}

namespace {

constexpr const char* EmulationKey =
    "Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";

// Empty when the value is missing or is not a DWORD.
std::optional<DWORD> EmulationValue(const std::string& name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (::RegGetValueA(HKEY_CURRENT_USER, EmulationKey, name.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

// Writes the value, or deletes it when none is given. The key is created if need be; deleting a
// value that is not there is no error here.
void SetEmulationValue(const std::string& name, std::optional<DWORD> value) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, EmulationKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (value)
        ::RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*value), sizeof(DWORD));
    else
        ::RegDeleteValueA(key, name.c_str());
    ::RegCloseKey(key);
}

} // namespace

// The control draws pages in IE11's document mode for the saver's file name; a mode that the user chose for
// it stays as it is.
TEST(DocumentMode, TheLatestModeIsAskedForUnlessTheUserChoseOne) {
    // A file name of the test's own, so that no real saver's entry is touched.
    const std::string saver = "Document Mode Test.scr";
    // Clears what an interrupted earlier run may have left, which would pass for the user's
    // choice.
    SetEmulationValue(saver, std::nullopt);
    EXPECT_TRUE(AskForTheLatestDocumentMode(saver));
    EXPECT_EQ(EmulationValue(saver), std::optional<DWORD>(11001));

    // Stands for the user's choice: a mode other than the one asked for, so that overwriting it
    // would show.
    SetEmulationValue(saver, 8000);
    EXPECT_FALSE(AskForTheLatestDocumentMode(saver));
    EXPECT_EQ(EmulationValue(saver), std::optional<DWORD>(8000));
    // Leaves no entry behind in the user's registry.
    SetEmulationValue(saver, std::nullopt);
}
