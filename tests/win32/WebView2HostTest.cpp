// The show's browser over WebView2 against a runtime of the tests' own (FakeWebView2Runtime.dll in a runtime
// folder's layout), which records what the host asks of it and raises the events that a test asks for. The real
// runtime does not run under Wine: how pages look and behave in it is verified on real Windows only.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/show/BrowserOptions.h"
#include "core/show/ShowFakes.h"
#include "platform/win32/NativeWindow.h"
#include "platform/win32/WideFolders.h"
#include "support/TempFolder.h"
#include "support/WindowText.h"
#include "win32/FakeWebBrowserControl.h"
#include "win32/PumpMessages.h"
#include "win32/show/WebFullscreenFormP.h"
#include "win32/show/WebView2Host.h"

using namespace websaver;
using namespace websaver::testing_fakes;
using websaver::testing::PumpMessagesFor;
using websaver::testing::PumpMessagesUntil;
using namespace std::chrono_literals;

namespace {

// A runtime's folder with the tests' runtime as its library, and the runtime's own functions for the test.
class FakeRuntimeFolder {
public:
    explicit FakeRuntimeFolder(const std::string& library = WEBSAVER_FAKE_WEBVIEW2_RUNTIME) {
        static int made = 0;
        const std::string folder = Root() / ("runtime" + std::to_string(++made));
        std::filesystem::create_directories(folder + "\\EBWebView\\x64");
        m_library = EmbeddedBrowserLibrary(folder);
        std::filesystem::copy_file(library, m_library);
        m_folder = folder;
    }
    const std::string& Folder() const { return m_folder; }
    std::string UserDataFolder() const { return m_folder + "\\user data"; }
    std::wstring WideUserDataFolder() const {
        const std::string folder = UserDataFolder();
        return std::wstring(folder.begin(), folder.end());
    }

    // The record of the runtime as loaded by the show; empty while it is not.
    std::wstring Log() const {
        const auto log = Function<const wchar_t* (*)()>("FakeWebView2Log");
        return log ? log() : L"";
    }
    bool Logged(const std::wstring& line) const { return Count(line) > 0; }
    size_t Count(const std::wstring& line) const {
        const std::wstring log = L"\n" + Log();
        size_t count = 0;
        for (size_t at = log.find(L"\n" + line + L"\n"); at != std::wstring::npos;
             at = log.find(L"\n" + line + L"\n", at + 1))
            ++count;
        return count;
    }
    void Clear() const {
        if (const auto clear = Function<void (*)()>("FakeWebView2Clear"))
            clear();
    }
    void AnswerLate() const {
        if (const auto answer = Function<void (*)()>("FakeWebView2AnswerLate"))
            answer();
    }
    // "dark=N failed=N loading=N undrawn=N": what the screen showed that a seamless change must not show.
    std::wstring Seen() const {
        const auto seen = Function<const wchar_t* (*)()>("FakeWebView2Seen");
        return seen ? seen() : L"";
    }
    int Raise(const wchar_t* event, const wchar_t* text = L"") const {
        const auto raise = Function<int (*)(const wchar_t*, const wchar_t*)>("FakeWebView2Raise");
        return raise ? raise(event, text) : -1;
    }

private:
    template <typename Signature> Signature Function(const char* name) const {
        HMODULE module = ::GetModuleHandleA(m_library.c_str());
        return module ? reinterpret_cast<Signature>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
    }

    // Never removed while the test runs: the libraries stay loaded.
    static support::TempFolder& Root() {
        static auto* root = new support::TempFolder;
        return *root;
    }

    std::string m_folder;
    std::string m_library;
};

class ScopedMode {
public:
    explicit ScopedMode(const char* mode) { ::_putenv_s("WEBSAVER_FAKE_WEBVIEW2", mode); }
    ~ScopedMode() { ::_putenv_s("WEBSAVER_FAKE_WEBVIEW2", ""); }
};

class WebView2Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        m_control.emplace(controlLog);
        settings.WebList = { "http://127.0.0.1:9/first.html", "http://127.0.0.1:9/second.html" };
        settings.WebInterval = 1;
        settings.WebMaxInterval = 30;
        settings.WebShowStatus = true;
    }
    void TearDown() override {
        if (m_parent)
            ::DestroyWindow(m_parent);
        m_runtime.reset();
        m_control.reset();
        ::OleUninitialize();
    }

    // The runtime started on the folder, and browsers of it in a window of the test's, as the form makes them.
    std::vector<ComPointer<webview2::Controller>> StartBrowsers(const FakeRuntimeFolder& folder, size_t count = 1) {
        auto started = WebView2Runtime::Start(folder.Folder(), false, folder.WideUserDataFolder(), 5s);
        EXPECT_TRUE(started) << started.WhyNot();
        m_runtime = started.Take();
        if (!m_runtime)
            return {};
        m_parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        std::vector<ComPointer<webview2::Controller>> controllers;
        while (controllers.size() < count) {
            auto controller = m_runtime->NewController(m_parent, 5s);
            EXPECT_TRUE(controller) << controller.WhyNot();
            if (!controller)
                return {};
            controllers.push_back(controller.Take());
        }
        return controllers;
    }

    ShowEngine EngineIn(const FakeRuntimeFolder& runtime) const {
        return { { BrowserEngine::WebView2, WebViewRuntime { runtime.Folder(), "1.0", "test" }, "test" },
                 runtime.WideUserDataFolder() };
    }
    static bool PumpUntil(TWebFullscreenForm& form, std::chrono::milliseconds limit,
                          const std::function<bool()>& done) {
        return PumpMessagesUntil(limit, done, [&form](const MSG& message) { return form.FilterMessage(message); });
    }

    FakeControlLog controlLog;
    TSaverSetting settings;
    ShowState state;
    ShowLog showLog;
    FakeShowMusic music { showLog };
    FakeShowGuards guards { showLog };

    std::unique_ptr<WebView2Runtime> m_runtime;

private:
    HWND m_parent { nullptr };
    std::optional<FakeWebBrowserRegistration> m_control;
};

std::string StatusBarText(HWND form) {
    HWND bar = ::FindWindowExA(form, nullptr, "STATIC", nullptr);
    return bar ? support::WindowText(bar) : "";
}

} // namespace

// The runtime starts on the show's user data folder, and its browser comes with everything turned off that a
// page must not have; the settings reach it as switches and as the request filter's answers.
TEST_F(WebView2Test, TheBrowserHasWhatThePageMustNotHaveTurnedOffAndTheSettingsAsAsked) {
    FakeRuntimeFolder runtime;
    auto controllers = StartBrowsers(runtime);
    ASSERT_FALSE(controllers.empty());
    {
        WebView2Host host(*m_runtime, std::move(controllers), BrowserEvents {});
        const std::string userDataFolder = runtime.UserDataFolder();
        const std::wstring userData(userDataFolder.begin(), userDataFolder.end());
        EXPECT_TRUE(runtime.Logged(L"start ok 0 " + userData)) << "an installed runtime, on the show's folder";
        for (const wchar_t* off : { L"AreDefaultScriptDialogsEnabled", L"IsStatusBarEnabled", L"AreDevToolsEnabled",
                                    L"AreDefaultContextMenusEnabled", L"AreHostObjectsAllowed", L"IsZoomControlEnabled",
                                    L"IsBuiltInErrorPageEnabled", L"IsWebMessageEnabled",
                                    L"AreBrowserAcceleratorKeysEnabled", L"IsPasswordAutosaveEnabled",
                                    L"IsGeneralAutofillEnabled", L"IsPinchZoomEnabled", L"IsSwipeNavigationEnabled" })
            EXPECT_TRUE(runtime.Logged(std::wstring(L"setting ") + off + L"=0")) << off;
        EXPECT_TRUE(runtime.Logged(L"filter * 0 every source"))
            << "every request passes the show's filter, also those of frames of other origins";
        EXPECT_EQ(runtime.Raise(L"download"), 1) << "downloads are cancelled";
        EXPECT_EQ(runtime.Raise(L"permission"), 2) << "permissions are denied";

        struct Case {
            const char* what;
            uint32_t word;
            const wchar_t* request;
            int refused;
        };
        const Case cases[] = {
            { "images on", DLCTL_DLIMAGES, L"3 http://a/i.png", 0 },
            { "images off", 0, L"3 http://a/i.png", 1 },
            { "media off", DLCTL_DLIMAGES, L"4 http://a/v.mp4", 1 },
            { "video on", DLCTL_VIDEOS, L"4 http://a/v.mp4", 0 },
            { "scripts off", DLCTL_NO_SCRIPTS, L"6 http://a/s.js", 1 },
            { "scripts on", 0, L"6 http://a/s.js", 0 },
            { "offline, the network", DLCTL_OFFLINE, L"1 http://a/", 1 },
            { "offline, a file", DLCTL_FORCEOFFLINE, L"1 file:///C:/page.html", 0 },
            { "a socket of the page's own", DLCTL_DLIMAGES, L"11 wss://a/socket", 1 },
            { "another program's handler", DLCTL_DLIMAGES, L"1 ms-settings:display", 1 },
            { "the browser's internal pages", DLCTL_DLIMAGES, L"1 edge://settings", 1 },
        };
        for (const Case& c : cases) {
            host.SetDownloadOptions(c.word);
            EXPECT_EQ(runtime.Raise(L"request", c.request), c.refused) << c.what;
            EXPECT_TRUE(
                runtime.Logged(std::wstring(L"setting IsScriptEnabled=") + ((c.word & DLCTL_NO_SCRIPTS) ? L"0" : L"1")))
                << c.what;
        }

        host.SetPageLook(150, "#ad \"x\"");
        host.Navigate("C:\\pages\\one page.html");
        EXPECT_FALSE(runtime.Logged(L"navigate file:///C:/pages/one%20page.html"))
            << "the page is asked for before the runtime has taken up its look";
        EXPECT_TRUE(PumpMessagesUntil(5s, [&] { return runtime.Logged(L"navigate file:///C:/pages/one%20page.html"); }))
            << "a file as a file address";
        EXPECT_TRUE(runtime.Logged(L"zoom 150"));
        EXPECT_NE(runtime.Log().find(L"\"#ad \\\"x\\\"\""), std::wstring::npos) << "the selectors as a literal";
        host.SetPageLook(100, "");
        EXPECT_EQ(runtime.Count(L"remove script script-1") + runtime.Count(L"remove script script-2") +
                      runtime.Count(L"remove script script-3"),
                  1u)
            << runtime.Log();
        host.SetPageSoundMuted(true);
        EXPECT_TRUE(runtime.Logged(L"muted 1"));
        host.MoveTo(RECT { 10, 20, 110, 70 }, 144);
        EXPECT_TRUE(runtime.Logged(L"bounds 0,0 100x50")) << "the page fills a window of its own";
        EXPECT_TRUE(runtime.Logged(L"monitor scale detected 0")) << "the runtime would take the form's one scale";
        EXPECT_TRUE(runtime.Logged(L"scale 150")) << "the page at its monitor's scale, its zoom on top";
        EXPECT_TRUE(runtime.Logged(L"parent moved")) << "the runtime places its windows by the parent's position";
    }
    EXPECT_TRUE(runtime.Logged(L"close"));
}

// The show over WebView2: its pages, their display time from completion, the title in the status bar, pop-ups
// refused or shown in the show's own view, the page's dialogs unseen, a failed page passed over.
TEST_F(WebView2Test, TheShowRunsOnTheRuntimesBrowser) {
    FakeRuntimeFolder runtime;
    for (const bool stopPopups : { true, false }) {
        SCOPED_TRACE(stopPopups ? "WebStopPopup on" : "WebStopPopup off");
        settings.WebStopPopup = stopPopups;
        runtime.Clear();
        state = ShowState();
        TWebFullscreenForm form(settings, state, music, guards, OwnShowOptions { PageChange::Seamless, nullptr, {} },
                                EngineIn(runtime));
        form.Show();
        const HWND window = static_cast<HWND>(NativeWindow(form.Handle()));
        ASSERT_TRUE(PumpUntil(form, 5s, [&] { return runtime.Logged(L"navigate http://127.0.0.1:9/first.html"); }))
            << "the first page";
        EXPECT_TRUE(controlLog.navigations.empty()) << "the WebBrowser control is not used";

        // The page loads out of sight: what it says reaches the status bar once it is on the screen.
        runtime.Raise(L"title", L"First page");
        EXPECT_EQ(StatusBarText(window), "");
        EXPECT_EQ(runtime.Raise(L"dialog", L"1"), 0) << "a confirm is cancelled";
        EXPECT_EQ(runtime.Raise(L"dialog", L"3"), 1) << "a page that asks before it is left is left";
        EXPECT_EQ(runtime.Raise(L"newwindow", L"http://127.0.0.1:9/popup.html"), 1);
        EXPECT_EQ(runtime.Logged(L"navigate http://127.0.0.1:9/popup.html"), !stopPopups);

        // The display time runs from the page's completion.
        PumpUntil(form, 1500ms, [] { return false; });
        EXPECT_FALSE(runtime.Logged(L"navigate http://127.0.0.1:9/second.html")) << "still loading";
        runtime.Raise(L"complete");
        EXPECT_EQ(StatusBarText(window), "First page");
        runtime.Raise(L"status", L"http://127.0.0.1:9/link.html");
        EXPECT_EQ(StatusBarText(window), "http://127.0.0.1:9/link.html");
        EXPECT_TRUE(PumpUntil(form, 5s, [&] { return runtime.Logged(L"navigate http://127.0.0.1:9/second.html"); }));

        // A page that fails is passed over at once.
        runtime.Raise(L"failed");
        EXPECT_TRUE(PumpUntil(form, 2s, [&] { return runtime.Count(L"navigate http://127.0.0.1:9/first.html") == 2; }));
    }
}

// Whatever keeps the runtime from making its browser, the WebBrowser control shows the pages.
TEST_F(WebView2Test, TheControlStandsInForARuntimeThatFails) {
    struct Case {
        const char* what;
        const char* mode;
        bool withoutExport;
    };
    const Case cases[] = {
        { "an environment that fails", "fail", false },
        { "a runtime that refuses to start", "refuse", false },
        { "a runtime that never answers", "silent", false },
        { "a library without the runtime's entry", "ok", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedMode mode(c.mode);
        FakeRuntimeFolder runtime(c.withoutExport ? WEBSAVER_LIBRARY_WITHOUT_ENTRY : WEBSAVER_FAKE_WEBVIEW2_RUNTIME);
        controlLog.navigations.clear();
        TWebFullscreenForm form(settings, state, music, guards, OwnShowOptions {}, EngineIn(runtime));
        form.Show();
        EXPECT_TRUE(PumpUntil(form, 10s, [&] { return !controlLog.navigations.empty(); }))
            << "the control did not take over";
    }
}

// Looks that change quickly, each page asked for before the runtime has answered for the look before: every
// page comes with its own look only, and each script that was replaced is taken away, also one whose id came
// after its replacement.
TEST_F(WebView2Test, EachPageComesWithItsOwnLookOnly) {
    FakeRuntimeFolder runtime;
    auto controllers = StartBrowsers(runtime);
    ASSERT_FALSE(controllers.empty());
    {
        WebView2Host host(*m_runtime, std::move(controllers), BrowserEvents {});
        runtime.Clear();
        for (int page = 0; page < 10; ++page) {
            host.SetPageLook(100, "#ad" + std::to_string(page));
            host.Navigate("http://127.0.0.1:9/" + std::to_string(page));
        }
        PumpMessagesFor(300ms);
        const std::wstring log = runtime.Log();
        size_t added = 0;
        size_t removed = 0;
        for (size_t begin = 0; begin < log.size();) {
            const size_t end = std::min(log.find(L'\n', begin), log.size());
            const std::wstring line = log.substr(begin, end - begin);
            added += line.rfind(L"script ", 0) == 0 ? 1 : 0;
            removed += line.rfind(L"remove script ", 0) == 0 ? 1 : 0;
            begin = end + 1;
        }
        // The last look's script stays; the nine before it are taken away, each once.
        EXPECT_EQ(added, 10u) << log;
        EXPECT_EQ(removed, 9u) << log;
        // Only the last page is asked for: the ones before it were replaced while they waited for their look.
        EXPECT_TRUE(runtime.Logged(L"navigate http://127.0.0.1:9/9")) << log;
        EXPECT_FALSE(runtime.Logged(L"navigate http://127.0.0.1:9/0")) << log;
    }
}

// A page that scrolls starts to move once it is on the screen, not while it loads out of sight; a page without a
// scroll of its own stays still.
TEST_F(WebView2Test, APageScrollsOnlyOnceItIsOnTheScreen) {
    FakeRuntimeFolder runtime;
    auto controllers = StartBrowsers(runtime, 2);
    ASSERT_EQ(controllers.size(), 2u);
    {
        WebView2Host host(*m_runtime, std::move(controllers), BrowserEvents {});
        host.SetSeamlessPageChange(true);
        runtime.Clear();
        host.SetPageScroll(0, 20);
        host.Navigate("http://127.0.0.1:9/tall");
        PumpMessagesFor(100ms);
        EXPECT_FALSE(runtime.Logged(L"execute scroll hidden"));
        runtime.Raise(L"complete");
        EXPECT_TRUE(PumpMessagesUntil(2s, [&] { return runtime.Logged(L"execute scroll shown"); })) << runtime.Log();
        EXPECT_FALSE(runtime.Logged(L"execute scroll hidden")) << "the page moved under the curtain";
        runtime.Clear();
        host.SetPageScroll(0, 0);
        host.Navigate("http://127.0.0.1:9/short");
        PumpMessagesFor(100ms);
        runtime.Raise(L"complete");
        PumpMessagesFor(300ms);
        EXPECT_FALSE(runtime.Logged(L"execute scroll shown")) << runtime.Log();
    }
}

// The page's end comes from the failures that take the page with them, not from a GPU or utility process or a
// subframe's renderer that fails, and once for each page.
TEST_F(WebView2Test, OnlyTheFailuresThatTakeThePageEndIt) {
    FakeRuntimeFolder runtime;
    auto controllers = StartBrowsers(runtime);
    ASSERT_FALSE(controllers.empty());
    {
        int gone = 0;
        BrowserEvents events;
        events.OnRenderProcessGone = [&gone] { ++gone; };
        WebView2Host host(*m_runtime, std::move(controllers), events);
        const std::pair<const wchar_t*, bool> kinds[] = {
            { L"1", true },  { L"2", true },  { L"3", false }, { L"4", false },
            { L"5", false }, { L"6", false }, { L"7", false }, { L"9", false },
        };
        for (const auto& [kind, endsThePage] : kinds) {
            const int before = gone;
            runtime.Raise(L"gone", kind);
            EXPECT_EQ(gone - before, endsThePage ? 1 : 0) << "process failure kind " << kind;
        }
        // A renderer that does not answer is told again every few seconds: it ends the page once, and the next
        // page's once again.
        for (const char* page : { "http://127.0.0.1:9/a.html", "http://127.0.0.1:9/b.html" }) {
            const int before = gone;
            host.Navigate(page);
            PumpMessagesFor(100ms);
            for (int told = 0; told < 5; ++told)
                runtime.Raise(L"gone", L"2");
            EXPECT_EQ(gone - before, 1) << page;
        }
    }
}

// The runtime's browser process goes, and every browser with it: the show makes its browsers anew in a new
// environment, and its pages come back; a process that goes again and again within a minute is given up for the
// WebBrowser control.
TEST_F(WebView2Test, PagesComeBackAfterTheBrowserProcessWent) {
    FakeRuntimeFolder runtime;
    settings.WebInterval = 30;
    TWebFullscreenForm form(settings, state, music, guards, OwnShowOptions { PageChange::Seamless, nullptr, {} },
                            EngineIn(runtime));
    form.Show();
    ASSERT_TRUE(PumpUntil(form, 5s, [&] { return runtime.Logged(L"navigate http://127.0.0.1:9/first.html"); }));
    PumpUntil(form, 200ms, [] { return false; });
    runtime.Raise(L"complete");
    const auto pageAsked = [&runtime] {
        return runtime.Log().find(L"navigate http://127.0.0.1:9/") != std::wstring::npos;
    };
    for (int went = 1; went <= 3; ++went) {
        SCOPED_TRACE("the browser process went " + std::to_string(went) + " times");
        runtime.Clear();
        runtime.Raise(L"exit");
        ASSERT_TRUE(PumpUntil(form, 10s, pageAsked)) << runtime.Log();
        EXPECT_NE(runtime.Log().find(L"start ok"), std::wstring::npos) << "a new environment";
        EXPECT_EQ(runtime.Count(L"controller in 1"), 2u) << "two browsers for the seamless change";
        PumpUntil(form, 200ms, [] { return false; });
        runtime.Raise(L"complete");
        EXPECT_TRUE(runtime.Logged(L"visible 1")) << "the page came on the screen: " << runtime.Log();
        EXPECT_EQ(runtime.Log().find(L"navigate in a closed browser"), std::wstring::npos) << runtime.Log();
        EXPECT_EQ(runtime.Log().find(L"controller of a gone process"), std::wstring::npos) << runtime.Log();
        EXPECT_TRUE(controlLog.navigations.empty());
    }
    runtime.Clear();
    runtime.Raise(L"exit");
    EXPECT_TRUE(PumpUntil(form, 10s, [&] { return !controlLog.navigations.empty(); })) << "the control took over";
    EXPECT_EQ(runtime.Log().find(L"start ok"), std::wstring::npos) << runtime.Log();
}

// Each navigation is told apart by its id: the blank page that let a failed page go, a navigation cut short by
// the next page (as the load timeout asks for it), and a second word of one navigation are nobody's page; a page
// whose server answered with an error status failed, whatever its body, and never shows.
TEST_F(WebView2Test, OnlyTheNavigationAskedForIsThePage) {
    FakeRuntimeFolder runtime;
    auto controllers = StartBrowsers(runtime, 2);
    ASSERT_EQ(controllers.size(), 2u);
    std::vector<std::string> heard;
    BrowserEvents events;
    events.OnDocumentComplete = [&heard] { heard.push_back("complete"); };
    events.OnNavigateError = [&heard] { heard.push_back("failed"); };
    WebView2Host host(*m_runtime, std::move(controllers), events);
    host.SetSeamlessPageChange(true);
    struct Step {
        const char* page;
        // What the runtime says of it, after what it says by itself; nothing for a page that never completes.
        const wchar_t* event;
        const wchar_t* text;
        std::vector<std::string> heard;
    };
    const Step steps[] = {
        { "http://127.0.0.1:9/a.html", L"complete", L"", { "complete" } },
        { "http://127.0.0.1:9/b.html", L"failed", L"", { "failed" } },
        { "http://127.0.0.1:9/c.html", L"complete", L"", { "complete" } },
        { "http://127.0.0.1:9/d.html", nullptr, L"", {} },
        { "http://127.0.0.1:9/e.html", L"complete", L"", { "complete" } },
        { "http://127.0.0.1:9/f.html", L"complete", L"500", { "failed" } },
        { "http://127.0.0.1:9/g.html", L"twice", L"", { "failed" } },
        { "http://127.0.0.1:9/h.html", L"complete", L"404", { "failed" } },
        { "http://127.0.0.1:9/i.html", L"complete", L"", { "complete" } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.page);
        heard.clear();
        host.Navigate(step.page);
        PumpMessagesFor(200ms);
        if (step.event)
            runtime.Raise(step.event, step.text);
        PumpMessagesFor(200ms);
        EXPECT_EQ(heard, step.heard) << runtime.Log();
    }
    EXPECT_EQ(runtime.Seen(), L"dark=0 failed=0 loading=0 undrawn=0") << runtime.Log();
}

// A page that loaded out of sight comes on the screen only once it has drawn there, under the page that it
// replaces or under black where none was; one that never says that it has drawn comes after a while all the same.
TEST_F(WebView2Test, NoPageComesUpBeforeItHasDrawn) {
    FakeRuntimeFolder runtime;
    settings.WebInterval = 3;
    const std::pair<const char*, const wchar_t*> cases[] = {
        { "300", L"dark=0 failed=0 loading=0 undrawn=0" },
        { "never", L"dark=0 failed=0 loading=0 undrawn=2" },
    };
    for (const auto& [delay, seen] : cases) {
        SCOPED_TRACE(std::string("drawn after ") + delay);
        ::_putenv_s("WEBSAVER_FAKE_WEBVIEW2_DRAW_DELAY", delay);
        runtime.Clear();
        state = ShowState();
        TWebFullscreenForm form(settings, state, music, guards, OwnShowOptions { PageChange::Seamless, nullptr, {} },
                                EngineIn(runtime));
        form.Show();
        for (const wchar_t* page :
             { L"navigate http://127.0.0.1:9/first.html", L"navigate http://127.0.0.1:9/second.html" }) {
            ASSERT_TRUE(PumpUntil(form, 6s, [&] { return runtime.Logged(page); })) << runtime.Log();
            PumpUntil(form, 100ms, [] { return false; });
            runtime.Raise(L"complete");
        }
        PumpUntil(form, 2s, [] { return false; });
        EXPECT_EQ(runtime.Seen(), seen) << runtime.Log();
    }
    ::_putenv_s("WEBSAVER_FAKE_WEBVIEW2_DRAW_DELAY", "");
}

// Every browser is black, never white, before its page draws: the runtime's default colour for the process and
// the browser's own.
TEST_F(WebView2Test, EveryBrowserIsBlackBeforeItsPageDraws) {
    FakeRuntimeFolder runtime;
    auto controllers = StartBrowsers(runtime, 2);
    ASSERT_EQ(controllers.size(), 2u);
    WebView2Host host(*m_runtime, std::move(controllers), BrowserEvents {});
    EXPECT_TRUE(runtime.Logged(L"default background FF000000")) << runtime.Log();
    EXPECT_EQ(runtime.Count(L"background FF000000"), 2u) << runtime.Log();
}

// An answer that comes after the show gave up waiting for it reaches nothing that is gone: a late environment
// is let go, a late browser is closed; a runtime named by the environment variable starts as a fixed-version one.
TEST_F(WebView2Test, AnswersAfterTheWaitGaveUpAreLetGo) {
    {
        ScopedMode mode("late");
        FakeRuntimeFolder runtime;
        const auto started = WebView2Runtime::Start(runtime.Folder(), true, runtime.WideUserDataFolder(), 200ms);
        EXPECT_FALSE(started);
        EXPECT_EQ(started.WhyNot(), "the runtime did not answer in time");
        const std::string userDataFolder = runtime.UserDataFolder();
        EXPECT_TRUE(runtime.Logged(L"start late 1 " + std::wstring(userDataFolder.begin(), userDataFolder.end())))
            << "a fixed-version runtime is started as such";
        runtime.AnswerLate();
    }
    ScopedMode mode("late-browser");
    FakeRuntimeFolder runtime;
    auto started = WebView2Runtime::Start(runtime.Folder(), false, runtime.WideUserDataFolder(), 5s);
    ASSERT_TRUE(started) << started.WhyNot();
    const auto webView2 = started.Take();
    HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    const auto controller = webView2->NewController(parent, 200ms);
    EXPECT_FALSE(controller);
    EXPECT_EQ(controller.WhyNot(), "the runtime made no browser in time");
    runtime.Clear();
    runtime.AnswerLate();
    EXPECT_TRUE(runtime.Logged(L"close")) << "a browser that came late stays open";
    ::DestroyWindow(parent);
}

// The runtime's processes hold the user data folder until they have ended, a moment after the last browser
// closed: the show waits for that, so that no folder is left after any of 20 shows. A runtime too old to say
// so is not waited for, and has only the request filter of the page's own origin.
TEST_F(WebView2Test, TheUserDataFolderIsLetGoOnceTheRuntimesProcessesHaveEnded) {
    FakeRuntimeFolder runtime;
    int left = 0;
    for (int show = 0; show < 20; ++show) {
        const std::wstring folder = runtime.WideUserDataFolder() + L" " + std::to_wstring(show);
        auto made = WebView2Runtime::Start(runtime.Folder(), false, folder, 5s);
        ASSERT_TRUE(made) << made.WhyNot();
        auto started = made.Take();
        HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        {
            std::vector<ComPointer<webview2::Controller>> controllers;
            auto controller = started->NewController(parent, 5s);
            ASSERT_TRUE(controller) << controller.WhyNot();
            controllers.push_back(controller.Take());
            WebView2Host host(*started, std::move(controllers), BrowserEvents {});
            if (show == 0) {
                EXPECT_FALSE(RemoveFolderTree(folder)) << "the folder went while the browser process ran";
            }
        }
        EXPECT_TRUE(started->AwaitBrowserExit(5s));
        started.reset();
        left += RemoveFolderTree(folder) ? 0 : 1;
        ::DestroyWindow(parent);
    }
    EXPECT_EQ(left, 0) << "user data folders left";

    ScopedMode mode("old");
    FakeRuntimeFolder old;
    {
        auto controllers = StartBrowsers(old);
        ASSERT_FALSE(controllers.empty());
        WebView2Host host(*m_runtime, std::move(controllers), BrowserEvents {});
        EXPECT_TRUE(old.Logged(L"filter * 0"));
    }
    EXPECT_FALSE(m_runtime->AwaitBrowserExit(5s));
}

// While the runtime makes a browser, the show is not entered: a key pressed or a close asked for meanwhile ends
// the show once the browser is there, never inside the wait, and the key passes the exit rules.
TEST_F(WebView2Test, WhatComesDuringTheWaitForABrowserHappensAfterIt) {
    ScopedMode mode("slow-browser");
    FakeRuntimeFolder runtime;
    struct Case {
        const char* what;
        std::function<void(HWND form)> send;
    };
    const Case cases[] = {
        // Posted to the form's thread as the system queues a key there, so that no other window of the desktop
        // (another test's) can take it.
        { "a key", [](HWND form) { ::PostMessageA(form, WM_KEYDOWN, 'A', 0); } },
        { "a close from outside", [](HWND form) { ::PostMessageA(form, WM_CLOSE, 0, 0); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runtime.Clear();
        TSaverSetting these = settings;
        these.KeyboardPress = true;
        these.OnlyEscKeyExit = false;
        TWebFullscreenForm form(these, state, music, guards, OwnShowOptions {}, EngineIn(runtime));
        const HWND window = static_cast<HWND>(NativeWindow(form.Handle()));
        std::thread sender([&c, window] {
            std::this_thread::sleep_for(500ms);
            c.send(window);
        });
        form.Show();
        sender.join();
        EXPECT_FALSE(form.Closed()) << "the show ended inside the wait";
        EXPECT_TRUE(runtime.Logged(L"visible 1")) << "no browser after the wait";
        EXPECT_TRUE(PumpUntil(form, 3s, [&form] { return form.Closed(); })) << "the show did not end after it";
    }
}

// The program's quit, when it comes while the show waits for a browser, ends the wait and stays for the program's
// own loop; nothing stands in for the browser that the quitting program no longer needs, and no box shows.
TEST_F(WebView2Test, AQuitDuringTheWaitForABrowserMakesNoOther) {
    ScopedMode mode("slow-browser");
    FakeRuntimeFolder runtime;
    TWebFullscreenForm form(settings, state, music, guards, OwnShowOptions {}, EngineIn(runtime));
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        ::PostQuitMessage(0);
    });
    const auto started = std::chrono::steady_clock::now();
    form.Show();
    ::KillTimer(nullptr, timer);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1400ms) << "the wait went on after the quit";
    MSG quit;
    EXPECT_TRUE(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is for the program's loop";
    EXPECT_EQ(controlLog.activatedIn, nullptr) << "the WebBrowser control was made";
    EXPECT_TRUE(controlLog.navigations.empty());
    EXPECT_EQ(::FindWindowA("#32770", "Error"), nullptr) << "an error box showed";
}

// A browser that never comes is given up after the patience and the WebBrowser control shows the pages; the
// runtime's E_ABORT, as the form's window goes, reaches only the wait's own state.
TEST_F(WebView2Test, ABrowserThatNeverCameIsAbortedAsTheFormGoes) {
    ScopedMode mode("never-browser");
    FakeRuntimeFolder runtime;
    controlLog.navigations.clear();
    {
        TWebFullscreenForm form(settings, state, music, guards, OwnShowOptions {}, EngineIn(runtime));
        form.Show();
        EXPECT_TRUE(PumpUntil(form, 5s, [&] { return !controlLog.navigations.empty(); }))
            << "the control did not take over";
        EXPECT_FALSE(runtime.Logged(L"browser aborted"));
    }
    EXPECT_TRUE(runtime.Logged(L"browser aborted"));
}

// Seamless: the next page loads in the screen's hidden browser and comes up once it has loaded, before the other
// goes, which is let go; a page that fails never shows. Without, each page shows in the one browser as it loads.
TEST_F(WebView2Test, PagesChangeOutOfSightWhenSeamless) {
    FakeRuntimeFolder runtime;
    const auto pagesAskedFor = [&runtime] {
        const std::wstring log = runtime.Log();
        size_t count = 0;
        for (size_t at = log.find(L"navigate http"); at != std::wstring::npos; at = log.find(L"navigate http", at + 1))
            ++count;
        return count;
    };
    for (const bool seamless : { true, false }) {
        SCOPED_TRACE(seamless ? "seamless" : "as loaded");
        runtime.Clear();
        state = ShowState();
        TWebFullscreenForm form(settings, state, music, guards,
                                OwnShowOptions { seamless ? PageChange::Seamless : PageChange::AsLoaded, nullptr, {} },
                                EngineIn(runtime));
        form.Show();
        EXPECT_EQ(runtime.Count(L"controller in 1"), seamless ? 2u : 1u);
        ASSERT_TRUE(PumpUntil(form, 5s, [&] { return pagesAskedFor() == 1; }));
        size_t asked = 1;
        for (const wchar_t* outcome : { L"complete", L"failed", L"complete", L"complete", L"failed", L"complete" }) {
            runtime.Raise(outcome);
            ASSERT_TRUE(PumpUntil(form, 5s, [&] { return pagesAskedFor() > asked; })) << runtime.Log();
            asked = pagesAskedFor();
        }
        if (seamless) {
            EXPECT_EQ(runtime.Seen(), L"dark=0 failed=0 loading=0 undrawn=0") << runtime.Log();
            EXPECT_GE(runtime.Count(L"visible 1"), 3u) << "the pages did not change browsers";
            EXPECT_TRUE(runtime.Logged(L"navigate about:blank")) << "the page out of sight was not let go";
        } else {
            EXPECT_FALSE(runtime.Logged(L"visible 0"));
        }
    }
}

namespace {

// A window of another thread in front of the show, holding the focus and lying under the pointer, as the page's
// windows of the runtime's processes do.
class ForeignWindow {
public:
    ForeignWindow() {
        m_thread = std::thread([this] {
            m_threadId = ::GetCurrentThreadId();
            WNDCLASSA windowClass {};
            windowClass.lpfnWndProc = ::DefWindowProcA;
            windowClass.hInstance = ::GetModuleHandleA(nullptr);
            windowClass.lpszClassName = "websaver.test.ForeignPage";
            ::RegisterClassA(&windowClass);
            m_window = ::CreateWindowExA(WS_EX_TOPMOST, "websaver.test.ForeignPage", "page", WS_POPUP | WS_VISIBLE, 0,
                                         0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), nullptr,
                                         nullptr, windowClass.hInstance, nullptr);
            ::SetForegroundWindow(m_window);
            ::SetFocus(m_window);
            m_ready = true;
            MSG message;
            while (!m_stop && ::GetMessageA(&message, nullptr, 0, 0) > 0)
                ::DispatchMessageA(&message);
            ::DestroyWindow(m_window);
        });
        while (!m_ready)
            std::this_thread::sleep_for(10ms);
    }
    ~ForeignWindow() {
        m_stop = true;
        ::PostThreadMessageA(m_threadId, WM_NULL, 0, 0);
        m_thread.join();
    }
    HWND Window() const { return m_window; }

private:
    std::thread m_thread;
    std::atomic<bool> m_ready { false };
    std::atomic<bool> m_stop { false };
    std::atomic<DWORD> m_threadId { 0 };
    HWND m_window { nullptr };
};

void SendKey(WORD key) {
    INPUT input[2] {};
    input[0].type = INPUT_KEYBOARD;
    input[0].ki.wVk = key;
    input[1] = input[0];
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, input, sizeof(INPUT));
}

void SendMouse(DWORD flags, LONG dx = 0, LONG dy = 0) {
    INPUT input {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.dx = dx;
    input.mi.dy = dy;
    ::SendInput(1, &input, sizeof(INPUT));
}

} // namespace

// The exit rules hold while a window of the runtime's has the input: every key, a click and moves beyond the
// tolerance end the show as over the show's own windows, and Esc alone where the settings say so.
TEST_F(WebView2Test, TheExitRulesHoldWhileThePagesWindowHasTheInput) {
    FakeRuntimeFolder runtime;
    struct Case {
        const char* what;
        std::function<void(TSaverSetting&)> set;
        std::function<void()> input;
        bool ends;
    };
    const auto keysEnd = [](TSaverSetting& s) {
        s.KeyboardPress = true;
        s.MouseMove = false;
        s.MousePress = false;
    };
    const Case cases[] = {
        { "a key", keysEnd, [] { SendKey('A'); }, true },
        { "a key with keys off",
          [](TSaverSetting& s) {
              s.KeyboardPress = false;
              s.MouseMove = false;
              s.MousePress = false;
          },
          [] { SendKey('A'); }, false },
        { "Esc only, another key", [](TSaverSetting& s) { s.OnlyEscKeyExit = true; }, [] { SendKey('A'); }, false },
        { "Esc only, Esc", [](TSaverSetting& s) { s.OnlyEscKeyExit = true; }, [] { SendKey(VK_ESCAPE); }, true },
        { "a click",
          [](TSaverSetting& s) {
              s.KeyboardPress = false;
              s.MousePress = true;
          },
          [] {
              SendMouse(MOUSEEVENTF_LEFTDOWN);
              SendMouse(MOUSEEVENTF_LEFTUP);
          },
          true },
        { "moves beyond the tolerance",
          [](TSaverSetting& s) {
              s.KeyboardPress = false;
              s.MouseMove = true;
          },
          [] {
              for (int i = 0; i < 8; ++i)
                  SendMouse(MOUSEEVENTF_MOVE, 5, 5);
          },
          true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSaverSetting these = settings;
        these.ShowCursor = false;
        these.OnlyEscKeyExit = false;
        c.set(these);
        TWebFullscreenForm form(these, state, music, guards, OwnShowOptions {}, EngineIn(runtime));
        form.Show();
        ASSERT_TRUE(PumpUntil(form, 5s, [&] { return runtime.Logged(L"visible 1"); }));
        ForeignWindow page;
        PumpUntil(form, 300ms, [] { return false; });
        c.input();
        EXPECT_EQ(PumpUntil(form, 2s, [&form] { return form.Closed(); }), c.ends);
    }
}
