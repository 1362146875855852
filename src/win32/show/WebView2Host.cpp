#include "win32/show/WebView2Host.h"

#include <shlwapi.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/settings/MediaLists.h"
#include "core/show/BrowserEngineChoice.h"
#include "core/show/BrowserOptions.h"
#include "core/show/HiddenElements.h"
#include "core/show/PageScroll.h"
#include "core/show/RequestRules.h"
#include "platform/DynamicLibrary.h"
#include "platform/win32/WideText.h"
#include "win32/toolkit/MonitorScale.h"
#include "win32/toolkit/WindowClass.h"

namespace websaver {

namespace {

using namespace webview2;
using Milliseconds = std::chrono::milliseconds;

// The longest address the system's functions take, its end included.
constexpr DWORD MostAddressLength = 2084;

// A handler that the runtime calls back: one Invoke, carried out by a function of the show's.
template <typename Interface, typename... Arguments> class Callback final : public Interface {
public:
    Callback(const GUID& iid, std::function<HRESULT(Arguments...)> invoke) : m_iid(iid), m_invoke(std::move(invoke)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (!::IsEqualIID(id, IID_IUnknown) && !::IsEqualIID(id, m_iid))
            return E_NOINTERFACE;
        *object = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE Invoke(Arguments... arguments) override { return m_invoke(arguments...); }

private:
    GUID m_iid;
    std::function<HRESULT(Arguments...)> m_invoke;
    ULONG m_references { 1 };
};

template <typename Arguments> using EventCallback = Callback<EventHandler<Arguments>, WebView*, Arguments*>;

// Hands a new handler to the runtime's add function, which takes its own reference. The runtime may hold the
// handler past the host's end: what the handler does then is nothing. Events whose arguments the handler reads
// come with them; a handler is never called without.
template <typename Arguments, typename Add>
void Listen(Add add, const GUID& iid, const std::shared_ptr<bool>& hostAlive, std::function<void(Arguments&)> handle) {
    auto handler = ComPointer<EventCallback<Arguments>>::Adopt(new EventCallback<Arguments>(
        iid, [alive = hostAlive, handle = std::move(handle)](WebView*, Arguments* arguments) {
            if (*alive && arguments)
                handle(*arguments);
            return S_OK;
        }));
    EventToken token {};
    add(handler.Get(), &token);
}

// An event whose arguments say nothing.
template <typename Add>
void Listen(Add add, const GUID& iid, const std::shared_ptr<bool>& hostAlive, std::function<void()> handle) {
    auto handler = ComPointer<EventCallback<IUnknown>>::Adopt(
        new EventCallback<IUnknown>(iid, [alive = hostAlive, handle = std::move(handle)](WebView*, IUnknown*) {
            if (*alive)
                handle();
            return S_OK;
        }));
    EventToken token {};
    add(handler.Get(), &token);
}

// Runs the thread's messages until done says so or the time is up; false when the time ran out. Input, the
// system's commands (the screensaver's own among them) and the message leftAlone (above the input's) stay in the
// queue for the thread's own loop, which judges them by the show's rules once the wait is over. A quit message is
// left for that loop too.
bool PumpMessagesUntil(const std::function<bool()>& done, Milliseconds patience, UINT leftAlone) {
    std::vector<std::pair<UINT, UINT>> ranges;
    UINT from = 0;
    for (const auto& [first, last] :
         { std::pair<UINT, UINT> { WM_KEYFIRST, WM_KEYLAST }, std::pair<UINT, UINT> { WM_SYSCOMMAND, WM_SYSCOMMAND },
           std::pair<UINT, UINT> { WM_MOUSEFIRST, WM_MOUSELAST }, std::pair<UINT, UINT> { leftAlone, leftAlone } }) {
        if (first == 0)
            continue;
        if (first > from)
            ranges.emplace_back(from, first - 1);
        from = last + 1;
    }
    ranges.emplace_back(from, 0xFFFF);
    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(patience.count());
    while (!done()) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        MSG message;
        for (const auto& [first, last] : ranges) {
            while (!done() && ::PeekMessageW(&message, nullptr, first, last, PM_REMOVE)) {
                if (message.message == WM_QUIT) {
                    ::PostQuitMessage(static_cast<int>(message.wParam));
                    return false;
                }
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
        }
    }
    return true;
}

// What the runtime answered to a request that it completes later. The handler holds it by a shared pointer,
// so that an answer after the wait gave up (the patience ran out, the thread is quitting; the runtime answers
// a browser whose parent window went with E_ABORT, before that window is gone) writes here, never into a stack
// frame that is gone.
template <typename Product> struct Completion {
    HRESULT started { E_FAIL };
    bool answered { false };
    bool givenUp { false };
    HRESULT outcome { E_FAIL };
    ComPointer<Product> made;
};

// Starts the request with a completion handler and waits for its answer at most patience. What the runtime
// makes after the wait is over goes to lateAnswer and is not kept.
template <typename Handler, typename Product>
std::shared_ptr<Completion<Product>> AwaitCompletion(const GUID& iid, Milliseconds patience, UINT leftAlone,
                                                     const std::function<HRESULT(Handler*)>& start,
                                                     void (*lateAnswer)(Product&)) {
    auto completion = std::make_shared<Completion<Product>>();
    auto handler = ComPointer<Handler>::Adopt(
        new Callback<Handler, HRESULT, Product*>(iid, [completion, lateAnswer](HRESULT result, Product* made) {
            completion->answered = true;
            completion->outcome = result;
            if (SUCCEEDED(result) && made) {
                if (completion->givenUp)
                    lateAnswer(*made);
                else
                    completion->made = ComPointer<Product>::Share(made);
            }
            return S_OK;
        }));
    completion->started = start(handler.Get());
    if (SUCCEEDED(completion->started))
        PumpMessagesUntil([&completion] { return completion->answered; }, patience, leftAlone);
    completion->givenUp = true;
    return completion;
}

// The failures of the runtime's processes that take the page with them: the main frame's renderer, gone or not
// answering (a page that hangs is left, as the show leaves a hung renderer). A subframe's renderer, the GPU
// process or a utility process that fails leaves the page as it is. The browser process takes every browser.
constexpr int BrowserProcessExited = 0;
constexpr int RenderProcessExited = 1;
constexpr int RenderProcessUnresponsive = 2;

bool EndsThePage(int processFailedKind) {
    return processFailedKind == RenderProcessExited || processFailedKind == RenderProcessUnresponsive;
}

// A page loaded when the runtime says so and its server did not answer with an error status, whatever body came
// with that; a runtime too old to tell the status says success alone.
bool PageSucceeded(NavigationCompletedArgs& arguments) {
    BOOL success = FALSE;
    arguments.get_IsSuccess(&success);
    int status = 0;
    ComPointer<NavigationCompletedArgs2> withStatus;
    if (SUCCEEDED(arguments.QueryInterface(IID_NavigationCompletedArgs2, reinterpret_cast<void**>(withStatus.Out()))) &&
        withStatus)
        withStatus->get_HttpStatusCode(&status);
    return success != FALSE && status < 400;
}

std::string Hex(HRESULT result) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
    return text;
}

std::string NarrowText(const TaskText& text) {
    return text.Get() ? NarrowOf(text.Get()) : std::string();
}

RequestKind KindOf(int context) {
    switch (context) {
    case ContextDocument:
        return RequestKind::Document;
    case ContextImage:
        return RequestKind::Image;
    case ContextMedia:
        return RequestKind::Media;
    case ContextScript:
        return RequestKind::Script;
    default:
        return RequestKind::Other;
    }
}

constexpr const wchar_t* BlankPage = L"about:blank";
constexpr const char* PageWindowClass = "websaver.WebView2Page";
constexpr const char* CurtainWindowClass = "websaver.WebView2Curtain";
// The page has drawn once its second animation frame has come: the first frame after it was asked is on the
// screen by then. The first question asks for the frames, the later ones see whether they came.
constexpr const wchar_t* DrawnQuestion =
    L"(function () { if (!window.websaverDrawn) { window.websaverDrawn = 'asked';"
    L" requestAnimationFrame(function () { requestAnimationFrame(function () { window.websaverDrawn = 'drawn'; }); });"
    L" } return window.websaverDrawn === 'drawn'; })()";
// How often the curtain asks, and how long it lies at the most, in case the page never says.
constexpr int CurtainWatchMilliseconds = 25;
constexpr Milliseconds CurtainMostTime { 1500 };

HWND MakeChildWindow(const char* className, HWND parent) {
    RegisterWindowClass(className, ::DefWindowProcA, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)), true);
    return ::CreateWindowExA(0, className, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, parent,
                             nullptr, ::GetModuleHandleA(nullptr), nullptr);
}

void ToTheBottom(HWND window) {
    ::SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

} // namespace

std::wstring WebView2AddressOf(const std::string& entry) {
    const std::wstring wide = WideOf(entry);
    if (IsAddressEntry(entry))
        return wide;
    wchar_t address[MostAddressLength];
    DWORD length = MostAddressLength;
    if (SUCCEEDED(::UrlCreateFromPathW(wide.c_str(), address, &length, 0)))
        return address;
    return wide;
}

// Whether the runtime's processes have ended. The handler holds it, so that it outlives the runtime's object.
struct WebView2Runtime::ExitWatch {
    bool exited { false };
};

WebView2Runtime::WebView2Runtime(ComPointer<webview2::Environment> environment)
    : m_environment(std::move(environment)) {
    // An older runtime does not say when its processes end.
    const auto environment5 = m_environment.As<Environment5>(IID_Environment5);
    if (!environment5)
        return;
    auto watch = std::make_shared<ExitWatch>();
    auto handler = ComPointer<BrowserProcessExitedHandler>::Adopt(
        new Callback<BrowserProcessExitedHandler, webview2::Environment*, IUnknown*>(
            IID_BrowserProcessExitedHandler, [watch](webview2::Environment*, IUnknown*) {
                watch->exited = true;
                return S_OK;
            }));
    EventToken token {};
    if (SUCCEEDED(environment5->add_BrowserProcessExited(handler.Get(), &token)))
        m_exit = std::move(watch);
}

Made<std::unique_ptr<WebView2Runtime>> WebView2Runtime::Start(const std::string& runtimeFolder, bool fixedVersion,
                                                              const std::wstring& userDataFolder,
                                                              Milliseconds patience) {
    using Started = Made<std::unique_ptr<WebView2Runtime>>;
    const std::string libraryPath = EmbeddedBrowserLibrary(runtimeFolder);
    LibraryLoad load = SystemLibraryLoader().Load(libraryPath);
    if (!load.library)
        return Started::Failed(libraryPath + " cannot be loaded: " + load.error);
    const auto create = reinterpret_cast<CreateEnvironmentFunction>(load.library->Symbol(CreateEnvironmentExport));
    if (!create)
        return Started::Failed(libraryPath + " has no " + CreateEnvironmentExport);
    // The library stays for the rest of the process: the runtime's objects and a late answer live in it.
    load.library->Forget();
    // A runtime named by the environment variable is a fixed-version one, which its loader asks for as such.
    const int runtimeType = fixedVersion ? 1 : 0;
    // The browsers' background before their first frame: the colour set on a browser can still flash white,
    // this one does not.
    ::SetEnvironmentVariableW(L"WEBVIEW2_DEFAULT_BACKGROUND_COLOR", L"FF000000");
    const auto completion = AwaitCompletion<EnvironmentCompleted, webview2::Environment>(
        IID_EnvironmentCompleted, patience, 0,
        [&](EnvironmentCompleted* handler) {
            return create(true, runtimeType, userDataFolder.c_str(), nullptr, handler);
        },
        // An environment that comes too late is the runtime's own to free.
        [](webview2::Environment&) {});
    if (completion->made)
        return std::unique_ptr<WebView2Runtime>(new WebView2Runtime(completion->made));
    return Started::Failed(
        FAILED(completion->started) ? "the runtime refused to start (" + Hex(completion->started) + ")"
        : !completion->answered     ? "the runtime did not answer in time"
                                    : "the runtime made no environment (" + Hex(completion->outcome) + ")");
}

Made<ComPointer<Controller>> WebView2Runtime::NewController(HWND parent, Milliseconds patience, UINT leftAlone) {
    const auto completion = AwaitCompletion<ControllerCompleted, Controller>(
        IID_ControllerCompleted, patience, leftAlone,
        [&](ControllerCompleted* handler) { return m_environment->CreateCoreWebView2Controller(parent, handler); },
        // A browser that comes when nobody waits for it any more would stay open in its window.
        [](Controller& late) { late.Close(); });
    if (completion->made)
        return completion->made;
    return Made<ComPointer<Controller>>::Failed(
        FAILED(completion->started) ? "the runtime refused a browser (" + Hex(completion->started) + ")"
        : !completion->answered     ? "the runtime made no browser in time"
                                    : "the runtime made no browser (" + Hex(completion->outcome) + ")");
}

void WebView2Runtime::BrowserProcessGone() {
    if (!std::exchange(m_goneTold, true) && m_gone)
        m_gone();
}

bool WebView2Runtime::AwaitBrowserExit(Milliseconds patience) {
    if (!m_exit)
        return false;
    const std::shared_ptr<ExitWatch> watch = m_exit;
    return PumpMessagesUntil([&watch] { return watch->exited; }, patience, 0);
}

// One browser of the host: a controller, its page and what the page is allowed, reporting to the host what
// concerns the show.
class WebView2Host::PageView {
public:
    struct Reports {
        std::function<void(bool success)> completed;
        std::function<void()> rendererGone;
        std::function<void()> browserProcessGone;
        std::function<void(const std::string&)> title;
        std::function<void(const std::string&)> status;
        std::function<void(bool& cancel)> newWindow;
    };

    PageView(webview2::Environment& environment, ComPointer<Controller> controller, const uint32_t& downloadControl,
             Reports reports)
        : m_environment(environment), m_controller(std::move(controller)), m_downloadControl(downloadControl),
          m_reports(std::move(reports)) {
        m_controller->get_CoreWebView2(m_webView.Out());
        if (!m_webView) {
            m_controller->Close();
            throw std::runtime_error("The WebView2 controller has no browser");
        }
        // Each page has a window of its own, so that the show can lay one under another while it draws.
        HWND parent = nullptr;
        m_controller->get_ParentWindow(&parent);
        m_window = MakeChildWindow(PageWindowClass, parent);
        if (!m_window) {
            m_controller->Close();
            throw std::runtime_error("The WebView2 page's window cannot be created");
        }
        m_controller->put_ParentWindow(m_window);
        // Black, never white, where the page has not drawn.
        if (const auto withBackground = m_controller.As<Controller2>(IID_Controller2))
            withBackground->put_DefaultBackgroundColor({ 255, 0, 0, 0 });
        // The scale is the show's to give: the runtime would take that of the form's window, which lies over every
        // monitor and has one scale only.
        if (const auto scale = m_controller.As<Controller3>(IID_Controller3))
            scale->put_ShouldDetectMonitorScaleChanges(FALSE);
        TurnOffWhatThePageMustNotHave();
        ListenToThePage();
    }
    ~PageView() {
        *m_alive = false;
        m_webView.Reset();
        m_controller->Close();
        ::DestroyWindow(m_window);
    }
    PageView(const PageView&) = delete;
    PageView& operator=(const PageView&) = delete;

    void SetVisible(bool visible) {
        ::ShowWindow(m_window, visible ? SW_SHOWNA : SW_HIDE);
        m_controller->put_IsVisible(visible ? TRUE : FALSE);
    }
    HWND Window() const { return m_window; }
    // Answers whether the page has drawn since it was asked for, later; nothing once the view is gone.
    void AskWhetherDrawn(std::function<void(bool drawn)> answer) {
        auto handler = ComPointer<ScriptExecuted>::Adopt(new Callback<ScriptExecuted, HRESULT, LPCWSTR>(
            IID_ScriptExecuted, [alive = m_alive, answer = std::move(answer)](HRESULT result, LPCWSTR json) {
                if (*alive)
                    answer(SUCCEEDED(result) && json && std::wstring_view(json) == L"true");
                return S_OK;
            }));
        m_webView->ExecuteScript(DrawnQuestion, handler.Get());
    }
    // The page is drawn at the scale of the monitor it lies on, its zoom on top.
    void MoveTo(const RECT& area, UINT dpi) {
        if (const auto scale = m_controller.As<Controller3>(IID_Controller3))
            scale->put_RasterizationScale(static_cast<double>(dpi) / UnscaledDpi);
        ::SetWindowPos(m_window, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        m_controller->put_Bounds(RECT { 0, 0, area.right - area.left, area.bottom - area.top });
        m_controller->NotifyParentWindowPositionChanged();
    }
    void SetScriptsAllowed(bool allowed) {
        ComPointer<Settings> settings;
        if (SUCCEEDED(m_webView->get_Settings(settings.Out())) && settings)
            settings->put_IsScriptEnabled(allowed ? TRUE : FALSE);
    }
    // The runtime has no switch for scroll bars: a style at each new document hides them.
    void HideScrollBars() {
        m_webView->AddScriptToExecuteOnDocumentCreated(L"document.addEventListener('DOMContentLoaded', function () {"
                                                       L" document.documentElement.style.overflow = 'hidden'; });",
                                                       nullptr);
    }
    void SetMuted(bool muted) {
        if (const auto sound = m_webView.As<WebView8>(IID_WebView8))
            sound->put_IsMuted(muted ? TRUE : FALSE);
    }
    std::string Title() const {
        TaskText title;
        m_webView->get_DocumentTitle(title.Out());
        return NarrowText(title);
    }

    void SetLook(int32_t zoomPercent, const std::string& hiddenElements);
    void SetScroll(std::wstring script) { m_nextScrollScript = std::move(script); }
    // The page is on the screen now: it starts to move from its top.
    void StartScrolling() {
        if (!m_scrollScript.empty())
            m_webView->ExecuteScript(m_scrollScript.c_str(), nullptr);
    }
    // A page waits while the runtime has not answered for every script added or replaced before it, so that it
    // comes with its own look and none of another page's.
    void Navigate(const std::string& address) {
        m_expectsPage = true;
        ForgetTheNavigation();
        if (m_scriptsUnanswered > 0) {
            m_waitingAddress = address;
            return;
        }
        m_waitingAddress.clear();
        NavigateNow(address);
    }
    // The page out of sight is let go, so that it neither plays nor works on.
    void Blank() {
        m_expectsPage = false;
        m_waitingAddress.clear();
        ForgetTheNavigation();
        m_webView->Navigate(BlankPage);
    }

private:
    void TurnOffWhatThePageMustNotHave();
    void ListenToThePage();
    void FilterRequest(WebResourceRequestedArgs& request);
    void PageCompleted(NavigationCompletedArgs& arguments);
    void NewWindowRequested(NewWindowRequestedArgs& arguments);
    void StatusTextChanged();
    void NavigateNow(const std::string& address) {
        m_controller->put_ZoomFactor(m_nextZoom);
        m_scrollScript = m_nextScrollScript;
        m_awaitingStart = true;
        m_askedAddress = WebView2AddressOf(address);
        m_webView->Navigate(m_askedAddress.c_str());
    }
    void ForgetTheNavigation() {
        m_awaitingStart = false;
        m_navigation = 0;
        m_unresponsiveTold = false;
    }
    void NavigationStarted(NavigationStartingArgs& start);
    void ProcessFailed(ProcessFailedArgs& failure);
    void ForgetHidingScript();

    webview2::Environment& m_environment;
    ComPointer<Controller> m_controller;
    HWND m_window { nullptr };
    ComPointer<WebView> m_webView;
    const uint32_t& m_downloadControl;
    Reports m_reports;
    double m_nextZoom { 1.0 };
    std::wstring m_nextScrollScript;
    std::wstring m_scrollScript;
    bool m_expectsPage { false };
    // The navigation of the page asked for, by the id that the runtime gives it as it starts (0 before, and once
    // its result is in): the end of another (the blank page's, one cut short by the next, a second word of the
    // same) is nobody's page.
    bool m_awaitingStart { false };
    std::wstring m_askedAddress;
    UINT64 m_navigation { 0 };
    // A renderer that does not answer is told again every few seconds; it counts once for the page.
    bool m_unresponsiveTold { false };
    // False from the view's end on, for the handlers that the runtime may still hold.
    std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };
    // The script of the hidden elements that the runtime runs at each new document. The runtime takes a script
    // up only once it has answered with its id: until it has answered for every script, the page asked for
    // waits, and a script that a newer look replaced before its id came is taken away as the id comes.
    struct HidingScript {
        std::wstring id;
        bool replaced { false };
    };
    std::shared_ptr<HidingScript> m_hidingScript;
    int m_scriptsUnanswered { 0 };
    std::string m_waitingAddress;
};

void WebView2Host::PageView::TurnOffWhatThePageMustNotHave() {
    ComPointer<Settings> settings;
    if (FAILED(m_webView->get_Settings(settings.Out())) || !settings)
        return;
    settings->put_AreDefaultScriptDialogsEnabled(FALSE);
    settings->put_IsStatusBarEnabled(FALSE);
    settings->put_AreDevToolsEnabled(FALSE);
    settings->put_AreDefaultContextMenusEnabled(FALSE);
    settings->put_AreHostObjectsAllowed(FALSE);
    settings->put_IsZoomControlEnabled(FALSE);
    settings->put_IsBuiltInErrorPageEnabled(FALSE);
    settings->put_IsWebMessageEnabled(FALSE);
    // Later runtimes have more switches; an older one simply lacks what they turn off.
    if (const auto keys = settings.As<Settings3>(IID_Settings3))
        keys->put_AreBrowserAcceleratorKeysEnabled(FALSE);
    if (const auto forms = settings.As<Settings4>(IID_Settings4)) {
        forms->put_IsPasswordAutosaveEnabled(FALSE);
        forms->put_IsGeneralAutofillEnabled(FALSE);
    }
    if (const auto pinch = settings.As<Settings5>(IID_Settings5))
        pinch->put_IsPinchZoomEnabled(FALSE);
    if (const auto swipe = settings.As<Settings6>(IID_Settings6))
        swipe->put_IsSwipeNavigationEnabled(FALSE);
}

void WebView2Host::PageView::ListenToThePage() {
    WebView* view = m_webView.Get();
    Listen<NavigationStartingArgs>([view](auto* h, EventToken* t) { return view->add_NavigationStarting(h, t); },
                                   IID_NavigationStartingHandler, m_alive,
                                   [this](NavigationStartingArgs& start) { NavigationStarted(start); });
    Listen<NavigationCompletedArgs>([view](auto* h, EventToken* t) { return view->add_NavigationCompleted(h, t); },
                                    IID_NavigationCompletedHandler, m_alive,
                                    [this](NavigationCompletedArgs& arguments) { PageCompleted(arguments); });
    Listen<NewWindowRequestedArgs>([view](auto* h, EventToken* t) { return view->add_NewWindowRequested(h, t); },
                                   IID_NewWindowRequestedHandler, m_alive,
                                   [this](NewWindowRequestedArgs& arguments) { NewWindowRequested(arguments); });
    // A dialog that nobody accepts is cancelled: alert returns, confirm gives false, prompt gives nothing. A page
    // that asks before it is left is left all the same, so that the show goes on.
    Listen<ScriptDialogOpeningArgs>([view](auto* h, EventToken* t) { return view->add_ScriptDialogOpening(h, t); },
                                    IID_ScriptDialogOpeningHandler, m_alive,
                                    [](ScriptDialogOpeningArgs& dialog) {
                                        int kind = 0;
                                        if (SUCCEEDED(dialog.get_Kind(&kind)) && kind == DialogBeforeUnload)
                                            dialog.Accept();
                                    });
    Listen([view](auto* h, EventToken* t) { return view->add_DocumentTitleChanged(h, t); },
           IID_DocumentTitleChangedHandler, m_alive, std::function<void()>([this] { m_reports.title(Title()); }));
    Listen<ProcessFailedArgs>([view](auto* h, EventToken* t) { return view->add_ProcessFailed(h, t); },
                              IID_ProcessFailedHandler, m_alive,
                              [this](ProcessFailedArgs& failure) { ProcessFailed(failure); });
    Listen<PermissionRequestedArgs>([view](auto* h, EventToken* t) { return view->add_PermissionRequested(h, t); },
                                    IID_PermissionRequestedHandler, m_alive,
                                    [](PermissionRequestedArgs& request) { request.put_State(PermissionDeny); });
    Listen<WebResourceRequestedArgs>([view](auto* h, EventToken* t) { return view->add_WebResourceRequested(h, t); },
                                     IID_WebResourceRequestedHandler, m_alive,
                                     [this](WebResourceRequestedArgs& request) { FilterRequest(request); });
    // The first filter reaches the page and its frames of the same origin only; a later runtime's reaches
    // every frame and the page's workers too.
    if (const auto everySource = m_webView.As<WebView22>(IID_WebView22))
        everySource->AddWebResourceRequestedFilterWithRequestSourceKinds(L"*", ContextAll, RequestSourceKindsAll);
    else
        view->AddWebResourceRequestedFilter(L"*", ContextAll);
    if (const auto status = m_webView.As<WebView12>(IID_WebView12)) {
        WebView12* statusView = status.Get();
        Listen([statusView](auto* h, EventToken* t) { return statusView->add_StatusBarTextChanged(h, t); },
               IID_StatusBarTextChangedHandler, m_alive, std::function<void()>([this] { StatusTextChanged(); }));
    }
    if (const auto downloads = m_webView.As<WebView4>(IID_WebView4)) {
        WebView4* downloadView = downloads.Get();
        Listen<DownloadStartingArgs>(
            [downloadView](auto* h, EventToken* t) { return downloadView->add_DownloadStarting(h, t); },
            IID_DownloadStartingHandler, m_alive, [](DownloadStartingArgs& download) { download.put_Cancel(TRUE); });
    }
}

// What the show's rules refuse is answered with an empty refusal, as the Qt show's request interceptor blocks
// it.
void WebView2Host::PageView::FilterRequest(WebResourceRequestedArgs& request) {
    int context = ContextAll;
    request.get_ResourceContext(&context);
    std::string uri;
    ComPointer<WebResourceRequest> details;
    if (SUCCEEDED(request.get_Request(details.Out())) && details) {
        TaskText text;
        details->get_Uri(text.Out());
        uri = NarrowText(text);
    }
    if (!BlockedRequest(KindOf(context), m_downloadControl, SchemeOf(uri)))
        return;
    ComPointer<IUnknown> refusal;
    if (SUCCEEDED(m_environment.CreateWebResourceResponse(nullptr, 403, L"Blocked", L"", refusal.Out())) && refusal)
        request.put_Response(refusal.Get());
}

void WebView2Host::PageView::StatusTextChanged() {
    const auto status = m_webView.As<WebView12>(IID_WebView12);
    if (!status)
        return;
    TaskText text;
    status->get_StatusBarText(text.Out());
    m_reports.status(NarrowText(text));
}

// The first navigation to start after the page was asked for is the page's; the blank page that let the one
// before go may start after it was asked for.
void WebView2Host::PageView::NavigationStarted(NavigationStartingArgs& start) {
    if (!m_awaitingStart)
        return;
    TaskText uri;
    start.get_Uri(uri.Out());
    UINT64 id = 0;
    if (FAILED(start.get_NavigationId(&id)) || id == 0 ||
        (uri.Get() && std::wstring_view(uri.Get()) == BlankPage && m_askedAddress != BlankPage))
        return;
    m_awaitingStart = false;
    m_navigation = id;
}

void WebView2Host::PageView::PageCompleted(NavigationCompletedArgs& arguments) {
    UINT64 id = 0;
    arguments.get_NavigationId(&id);
    if (!m_expectsPage || m_navigation == 0 || id != m_navigation)
        return;
    m_navigation = 0;
    m_reports.completed(PageSucceeded(arguments));
}

void WebView2Host::PageView::ProcessFailed(ProcessFailedArgs& failure) {
    int kind = -1;
    failure.get_ProcessFailedKind(&kind);
    if (kind == BrowserProcessExited) {
        m_reports.browserProcessGone();
        return;
    }
    if (!EndsThePage(kind))
        return;
    if (kind == RenderProcessUnresponsive && std::exchange(m_unresponsiveTold, true))
        return;
    m_reports.rendererGone();
}

// A window that the show lets a page open comes up in the page's own view: the show is the only window.
void WebView2Host::PageView::NewWindowRequested(NewWindowRequestedArgs& arguments) {
    bool cancel = false;
    m_reports.newWindow(cancel);
    arguments.put_Handled(TRUE);
    if (cancel)
        return;
    TaskText uri;
    if (FAILED(arguments.get_Uri(uri.Out())) || !uri.Get())
        return;
    // The window's page is the page from now on: the navigation that it cuts short is nobody's.
    if (m_expectsPage) {
        ForgetTheNavigation();
        m_awaitingStart = true;
        m_askedAddress = uri.Get();
    }
    m_webView->Navigate(uri.Get());
}

void WebView2Host::PageView::SetLook(int32_t zoomPercent, const std::string& hiddenElements) {
    m_nextZoom = zoomPercent / 100.0;
    ForgetHidingScript();
    if (hiddenElements.empty())
        return;
    // The runtime runs the script as the document is made, before there is anything to hide.
    const std::wstring source = L"document.addEventListener('DOMContentLoaded', function () { " +
                                WideOf(HidingScriptSource(hiddenElements)) + L" });";
    auto script = std::make_shared<HidingScript>();
    m_hidingScript = script;
    ++m_scriptsUnanswered;
    auto added = ComPointer<ScriptAdded>::Adopt(new Callback<ScriptAdded, HRESULT, LPCWSTR>(
        IID_ScriptAdded, [this, alive = m_alive, script](HRESULT result, LPCWSTR id) {
            if (!*alive)
                return S_OK;
            --m_scriptsUnanswered;
            if (SUCCEEDED(result) && id) {
                if (script->replaced)
                    m_webView->RemoveScriptToExecuteOnDocumentCreated(id);
                else
                    script->id = id;
            }
            if (m_scriptsUnanswered == 0 && !m_waitingAddress.empty())
                NavigateNow(std::exchange(m_waitingAddress, std::string()));
            return S_OK;
        }));
    m_webView->AddScriptToExecuteOnDocumentCreated(source.c_str(), added.Get());
}

void WebView2Host::PageView::ForgetHidingScript() {
    if (!m_hidingScript)
        return;
    if (!m_hidingScript->id.empty())
        m_webView->RemoveScriptToExecuteOnDocumentCreated(m_hidingScript->id.c_str());
    m_hidingScript->replaced = true;
    m_hidingScript.reset();
}

WebView2Host::WebView2Host(WebView2Runtime& runtime, std::vector<ComPointer<Controller>> controllers,
                           BrowserEvents events)
    : m_runtime(runtime), m_events(std::move(events)) {
    for (size_t index = 0; index < controllers.size() && index < 2; ++index) {
        PageView::Reports reports;
        const int view = static_cast<int>(index);
        reports.completed = [this, view](bool success) {
            Do(success ? m_change.PageLoaded(view) : m_change.PageFailed(view));
        };
        reports.rendererGone = [this, view] { Do(m_change.RendererGone(view, false)); };
        reports.browserProcessGone = [this] {
            m_browserProcessGone = true;
            m_runtime.BrowserProcessGone();
        };
        reports.title = [this, view](const std::string& text) {
            if (m_change.Reports(view) && m_events.OnTitleChange)
                m_events.OnTitleChange(text);
        };
        reports.status = [this, view](const std::string& text) {
            if (m_change.Reports(view) && m_events.OnStatusTextChange)
                m_events.OnStatusTextChange(text);
        };
        reports.newWindow = [this](bool& cancel) {
            if (m_events.OnNewWindow2)
                m_events.OnNewWindow2(cancel);
        };
        m_views.push_back(std::make_unique<PageView>(runtime.Environment(), std::move(controllers[index]),
                                                     m_downloadControl, std::move(reports)));
        m_views.back()->SetVisible(index == 0);
    }
    if (m_views.empty())
        throw std::runtime_error("The WebView2 host has no controller");
    m_change = PageChangeMachine(static_cast<int>(m_views.size()));
    m_curtain = MakeChildWindow(CurtainWindowClass, ::GetParent(m_views.front()->Window()));
    m_curtainWatch.SetInterval(CurtainWatchMilliseconds);
    m_curtainWatch.OnTimer = [this] { WatchUnderTheCurtain(); };
}

WebView2Host::~WebView2Host() {
    m_curtainWatch.SetEnabled(false);
    m_views.clear();
    ::DestroyWindow(m_curtain);
}

Made<std::unique_ptr<WebView2Host>>
WebView2Host::Make(WebView2Runtime& runtime, std::vector<ComPointer<Controller>> controllers, BrowserEvents events) {
    try {
        return std::make_unique<WebView2Host>(runtime, std::move(controllers), std::move(events));
    } catch (const std::exception& failure) {
        return Made<std::unique_ptr<WebView2Host>>::Failed(failure.what());
    }
}

void WebView2Host::SetSeamlessPageChange(bool seamless) {
    m_change.SetSeamless(seamless);
    m_onScreen = m_change.Shown();
    for (size_t view = 0; view < m_views.size(); ++view)
        m_views[view]->SetVisible(static_cast<int>(view) == m_change.Shown());
}

// Under the curtain the view that comes lies below the one on the screen, or below a black window where none
// is, visible, so that the runtime draws it; it comes up once its page says it has drawn, or after a while.
void WebView2Host::RaiseCurtain(int view) {
    m_curtainOver = view;
    if (m_onScreen < 0) {
        ::SetWindowPos(m_curtain, nullptr, m_area.left, m_area.top, m_area.right - m_area.left,
                       m_area.bottom - m_area.top, SWP_NOZORDER | SWP_NOACTIVATE);
        ::ShowWindow(m_curtain, SW_SHOWNA);
        ToTheBottom(m_curtain);
    }
    ToTheBottom(m_views[static_cast<size_t>(view)]->Window());
    m_views[static_cast<size_t>(view)]->SetVisible(true);
    m_curtainSince = std::chrono::steady_clock::now();
    m_askingWhetherDrawn = false;
    m_scrollAfterTheCurtain = false;
    m_curtainWatch.SetEnabled(true);
}

// The view that leaves goes below the one that came before it is hidden, so that no moment shows neither.
void WebView2Host::DropCurtain(int view) {
    m_curtainWatch.SetEnabled(false);
    m_curtainOver = -1;
    m_onScreen = view;
    for (const auto& [leaving, blank] : m_leaving) {
        PageView& left = *m_views[static_cast<size_t>(leaving)];
        ToTheBottom(left.Window());
        left.SetVisible(false);
        if (blank)
            left.Blank();
    }
    m_leaving.clear();
    ::ShowWindow(m_curtain, SW_HIDE);
    if (std::exchange(m_scrollAfterTheCurtain, false))
        m_views[static_cast<size_t>(view)]->StartScrolling();
}

void WebView2Host::WatchUnderTheCurtain() {
    if (m_curtainOver < 0 || m_askingWhetherDrawn)
        return;
    if (std::chrono::steady_clock::now() - m_curtainSince >= CurtainMostTime) {
        Do(m_change.CurtainTimeUp());
        return;
    }
    m_askingWhetherDrawn = true;
    const int view = m_curtainOver;
    m_views[static_cast<size_t>(view)]->AskWhetherDrawn([this, view](bool drawn) {
        m_askingWhetherDrawn = false;
        if (drawn && view == m_curtainOver)
            Do(m_change.FrameDrawn(view));
    });
}

void WebView2Host::Do(const PageChangeSteps& steps) {
    for (const PageChangeStep& step : steps) {
        if (!m_browserProcessGone)
            Do(step);
    }
}

// What the machine says of the view that leaves, while the curtain lies over the one that comes, happens as the
// curtain goes.
void WebView2Host::Do(const PageChangeStep& step) {
    PageView& view = *m_views[static_cast<size_t>(step.view)];
    // A page moves once it is seen: under the curtain it waits.
    if (step.step == ViewStep::ReportComplete) {
        if (step.view == m_curtainOver)
            m_scrollAfterTheCurtain = true;
        else
            view.StartScrolling();
    }
    if (ReportToTheShow(step.step, m_events, [&view] { return view.Title(); }))
        return;
    switch (step.step) {
    case ViewStep::LoadOutOfSight:
        m_leaving.erase(step.view);
        view.SetVisible(false);
        view.Navigate(m_nextAddress);
        return;
    case ViewStep::LoadInPlace:
    case ViewStep::AskAgain:
        m_leaving.erase(step.view);
        view.Navigate(m_nextAddress);
        return;
    case ViewStep::Show:
        if (step.view != m_curtainOver) {
            view.SetVisible(true);
            m_onScreen = step.view;
        }
        return;
    case ViewStep::Hide:
        if (m_curtainOver >= 0 && step.view != m_curtainOver) {
            m_leaving[step.view] = false;
            return;
        }
        view.SetVisible(false);
        if (m_onScreen == step.view)
            m_onScreen = -1;
        return;
    case ViewStep::Blank:
        if (m_leaving.count(step.view))
            m_leaving[step.view] = true;
        else
            view.Blank();
        return;
    case ViewStep::RaiseCurtain:
        RaiseCurtain(step.view);
        return;
    case ViewStep::DropCurtain:
        DropCurtain(step.view);
        return;
    default:
        return;
    }
}

void WebView2Host::SetDownloadOptions(uint32_t downloadControl) {
    m_downloadControl = downloadControl;
    for (const auto& view : m_views)
        view->SetScriptsAllowed(!(downloadControl & DLCTL_NO_SCRIPTS));
}

void WebView2Host::SetUserInterfaceOptions(uint32_t hostFlags) {
    if ((hostFlags & DOCHOSTUIFLAG_SCROLL_NO) && !std::exchange(m_scrollBarsHidden, true)) {
        for (const auto& view : m_views)
            view->HideScrollBars();
    }
}

// Offline is carried by the download-control word, which the request filter honours.
void WebView2Host::SetOffline(bool) {}

void WebView2Host::SetPageLook(int32_t zoomPercent, const std::string& hiddenElements) {
    m_views[static_cast<size_t>(m_change.ViewForNextPage())]->SetLook(zoomPercent, hiddenElements);
}

void WebView2Host::SetPageScroll(int32_t pixelsPerSecond, int32_t overSeconds) {
    m_views[static_cast<size_t>(m_change.ViewForNextPage())]->SetScroll(
        WideOf(ScrollScriptSource(pixelsPerSecond, overSeconds)));
}

void WebView2Host::Navigate(const std::string& address) {
    m_nextAddress = address;
    Do(m_change.PageAsked());
}

void WebView2Host::SetPageSoundMuted(bool muted) {
    for (const auto& view : m_views)
        view->SetMuted(muted);
}

// The form moves before its browsers do (to the monitors that changed): the runtime, which places windows of its
// own (pop-up menus, the page's select lists) by the parent's position, hears of it. The view out of sight lies
// at the page's place too, so that its page is laid out for it.
void WebView2Host::MoveTo(const RECT& area, UINT dpi) {
    m_area = area;
    for (const auto& view : m_views)
        view->MoveTo(area, dpi);
    if (m_curtainOver >= 0)
        ::SetWindowPos(m_curtain, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace websaver
