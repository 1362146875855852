// A WebView2 runtime of the tests' own, as EmbeddedBrowserWebView.dll: it makes an environment, controllers and
// browsers that record what the show asks of them and raise the events that a test asks for. It is as strict as
// the real one where the show can go wrong: its objects answer QueryInterface for their own interfaces only,
// every answer comes later through the thread's messages, a browser whose parent window goes before it came is
// answered with E_ABORT before that window is gone, and the runtime's processes hold the user data folder until
// they have ended, a moment after the last browser was closed (WEBSAVER_FAKE_WEBVIEW2_EXIT_DELAY milliseconds). It
// looks at the screen as the show's windows change: a browser is seen where it is visible and no window of the
// show covers it, and a browser draws its page only while it is visible, a moment after the page loaded
// (WEBSAVER_FAKE_WEBVIEW2_DRAW_DELAY milliseconds, or "never"), as the runtime draws no browser that is hidden.
// How it answers the show's start comes from WEBSAVER_FAKE_WEBVIEW2: "ok" (the default), "fail" (the environment
// reports a failure), "silent" (it never answers), "refuse" (the call itself fails), "late" (the environment
// comes only when FakeWebView2AnswerLate says so), "late-browser" (browsers come only then), "slow-browser"
// (each browser comes after 1.5 s), "never-browser" (browsers never come) or "old" (a runtime without the
// request filter for every frame nor the end of its processes).
#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "win32/show/WebView2Api.h"

using namespace websaver::webview2;

namespace {

std::wstring& Log() {
    static std::wstring log;
    return log;
}

// Each line also goes to the file that WEBSAVER_FAKE_WEBVIEW2_LOG names, for a test or benchmark that runs the
// saver program, after the time in seconds of the system's performance counter (under Wine, the clock of Wine's
// timestamped traces).
void Record(const std::wstring& line) {
    Log() += line + L"\n";
    if (const char* path = std::getenv("WEBSAVER_FAKE_WEBVIEW2_LOG")) {
        LARGE_INTEGER now {};
        LARGE_INTEGER frequency {};
        ::QueryPerformanceCounter(&now);
        ::QueryPerformanceFrequency(&frequency);
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0,
                                               nullptr, nullptr);
        std::string utf8(static_cast<size_t>(size), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), utf8.data(), size, nullptr,
                              nullptr);
        if (FILE* file = std::fopen(path, "a")) {
            std::fprintf(file, "%.3f %s\n", static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart),
                         utf8.c_str());
            std::fclose(file);
        }
    }
}

std::wstring Flag(BOOL value) {
    return value ? L"1" : L"0";
}

LPWSTR TaskText(const std::wstring& text) {
    auto* copy = static_cast<LPWSTR>(::CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    ::lstrcpyW(copy, text.c_str());
    return copy;
}

std::vector<std::function<void()>>& Pending() {
    static std::vector<std::function<void()>> pending;
    return pending;
}
std::map<UINT_PTR, std::function<void()>>& Timed() {
    static std::map<UINT_PTR, std::function<void()>> timed;
    return timed;
}

// The runtime's own window, whose messages carry its answers.
HWND Answers() {
    static HWND answers = [] {
        WNDCLASSA windowClass {};
        windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM w, LPARAM l) -> LRESULT {
            if (message == WM_TIMER) {
                ::KillTimer(window, w);
                auto work = std::move(Timed()[w]);
                Timed().erase(w);
                if (work)
                    work();
                return 0;
            }
            if (message != WM_APP)
                return ::DefWindowProcA(window, message, w, l);
            auto due = std::move(Pending());
            Pending().clear();
            for (auto& item : due)
                item();
            return 0;
        };
        // Each copy of the runtime that a test loads has a window class of its own.
        ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             reinterpret_cast<LPCSTR>(&Pending), &windowClass.hInstance);
        windowClass.lpszClassName = "FakeWebView2Runtime.Answers";
        ::RegisterClassA(&windowClass);
        return ::CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 windowClass.hInstance, nullptr);
    }();
    return answers;
}

// Runs the function from the thread's message loop, as the runtime answers: a message to a window of the
// runtime's own, which comes as soon as the loop runs (a timer would wait for the system's timer tick).
void Later(std::function<void()> work) {
    Pending().push_back(std::move(work));
    ::PostMessageA(Answers(), WM_APP, 0, 0);
}

// Runs the function from the thread's message loop after the time given.
void After(UINT milliseconds, std::function<void()> work) {
    static UINT_PTR next = 100;
    const UINT_PTR id = ++next;
    Timed()[id] = std::move(work);
    ::SetTimer(Answers(), id, milliseconds, nullptr);
}

std::wstring Mode() {
    const char* mode = std::getenv("WEBSAVER_FAKE_WEBVIEW2");
    std::string text = mode ? mode : "ok";
    return std::wstring(text.begin(), text.end());
}

// An object that answers for IUnknown and the interfaces named, and for no other.
template <typename Interface> class Unknown : public Interface {
public:
    explicit Unknown(std::vector<GUID> interfaces = {}) : m_interfaces(std::move(interfaces)) {}
    virtual ~Unknown() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        bool known = ::IsEqualIID(id, IID_IUnknown);
        for (const GUID& each : m_interfaces)
            known = known || ::IsEqualIID(id, each);
        if (!known)
            return E_NOINTERFACE;
        *object = static_cast<Interface*>(this);
        this->AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::vector<GUID> m_interfaces;
    ULONG m_references { 1 };
};

#define NOT_USED(name, ...)                                                                                            \
    HRESULT STDMETHODCALLTYPE name(__VA_ARGS__) override {                                                             \
        return E_NOTIMPL;                                                                                              \
    }
#define SETTING(name)                                                                                                  \
    HRESULT STDMETHODCALLTYPE get_##name(BOOL* value) override {                                                       \
        *value = TRUE;                                                                                                 \
        return S_OK;                                                                                                   \
    }                                                                                                                  \
    HRESULT STDMETHODCALLTYPE put_##name(BOOL value) override {                                                        \
        Record(L"setting " #name L"=" + Flag(value));                                                                  \
        return S_OK;                                                                                                   \
    }

class FakeSettings final : public Unknown<Settings6> {
public:
    FakeSettings()
        : Unknown({ IID_Settings, IID_Settings2, IID_Settings3, IID_Settings4, IID_Settings5, IID_Settings6 }) {}
    SETTING(IsScriptEnabled)
    SETTING(IsWebMessageEnabled)
    SETTING(AreDefaultScriptDialogsEnabled)
    SETTING(IsStatusBarEnabled)
    SETTING(AreDevToolsEnabled)
    SETTING(AreDefaultContextMenusEnabled)
    SETTING(AreHostObjectsAllowed)
    SETTING(IsZoomControlEnabled)
    SETTING(IsBuiltInErrorPageEnabled)
    NOT_USED(get_UserAgent, LPWSTR*)
    NOT_USED(put_UserAgent, LPCWSTR)
    SETTING(AreBrowserAcceleratorKeysEnabled)
    SETTING(IsPasswordAutosaveEnabled)
    SETTING(IsGeneralAutofillEnabled)
    SETTING(IsPinchZoomEnabled)
    SETTING(IsSwipeNavigationEnabled)
};

// The arguments of the events that the runtime raises, or a test.
class FakeNavigationStarting final : public Unknown<NavigationStartingArgs> {
public:
    FakeNavigationStarting(std::wstring uri, UINT64 id) : m_uri(std::move(uri)), m_id(id) {}
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
        *uri = TaskText(m_uri);
        return S_OK;
    }
    NOT_USED(get_IsUserInitiated, BOOL*)
    NOT_USED(get_IsRedirected, BOOL*)
    NOT_USED(get_RequestHeaders, IUnknown**)
    NOT_USED(get_Cancel, BOOL*)
    NOT_USED(put_Cancel, BOOL)
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override {
        *id = m_id;
        return S_OK;
    }

private:
    std::wstring m_uri;
    UINT64 m_id;
};

// A runtime before 1.0.1245.22 tells no HTTP status.
class FakeNavigationCompleted final : public Unknown<NavigationCompletedArgs2> {
public:
    FakeNavigationCompleted(BOOL success, int error, UINT64 id, int status)
        : Unknown(Mode() == L"old" ? std::vector<GUID> {} : std::vector<GUID> { IID_NavigationCompletedArgs2 }),
          m_success(success), m_error(error), m_id(id), m_status(status) {}
    HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) override {
        *value = m_success;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_WebErrorStatus(int* status) override {
        *status = m_error;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override {
        *id = m_id;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HttpStatusCode(int* status) override {
        *status = m_status;
        return S_OK;
    }

private:
    BOOL m_success;
    int m_error;
    UINT64 m_id;
    int m_status;
};

class FakeNewWindow final : public Unknown<NewWindowRequestedArgs> {
public:
    explicit FakeNewWindow(std::wstring uri) : m_uri(std::move(uri)) {}
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
        *uri = TaskText(m_uri);
        return S_OK;
    }
    NOT_USED(put_NewWindow, WebView*)
    NOT_USED(get_NewWindow, WebView**)
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override {
        handled = value;
        return S_OK;
    }
    NOT_USED(get_Handled, BOOL*)
    BOOL handled { FALSE };

private:
    std::wstring m_uri;
};

class FakeDialog final : public Unknown<ScriptDialogOpeningArgs> {
public:
    explicit FakeDialog(int kind) : m_kind(kind) {}
    NOT_USED(get_Uri, LPWSTR*)
    HRESULT STDMETHODCALLTYPE get_Kind(int* kind) override {
        *kind = m_kind;
        return S_OK;
    }
    NOT_USED(get_Message, LPWSTR*)
    HRESULT STDMETHODCALLTYPE Accept() override {
        accepted = true;
        return S_OK;
    }
    bool accepted { false };

private:
    int m_kind;
};

class FakeRequest final : public Unknown<WebResourceRequest> {
public:
    explicit FakeRequest(std::wstring uri) : m_uri(std::move(uri)) {}
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
        *uri = TaskText(m_uri);
        return S_OK;
    }

private:
    std::wstring m_uri;
};

class FakeResourceRequested final : public Unknown<WebResourceRequestedArgs> {
public:
    FakeResourceRequested(int context, std::wstring uri) : m_context(context), m_uri(std::move(uri)) {}
    HRESULT STDMETHODCALLTYPE get_Request(WebResourceRequest** request) override {
        *request = new FakeRequest(m_uri);
        return S_OK;
    }
    NOT_USED(get_Response, IUnknown**)
    HRESULT STDMETHODCALLTYPE put_Response(IUnknown*) override {
        answered = true;
        return S_OK;
    }
    NOT_USED(GetDeferral, IUnknown**)
    HRESULT STDMETHODCALLTYPE get_ResourceContext(int* context) override {
        *context = m_context;
        return S_OK;
    }
    bool answered { false };

private:
    int m_context;
    std::wstring m_uri;
};

class FakeDownload final : public Unknown<DownloadStartingArgs> {
public:
    NOT_USED(get_DownloadOperation, IUnknown**)
    NOT_USED(get_Cancel, BOOL*)
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override {
        cancelled = value;
        return S_OK;
    }
    BOOL cancelled { FALSE };
};

class FakePermission final : public Unknown<PermissionRequestedArgs> {
public:
    NOT_USED(get_Uri, LPWSTR*)
    NOT_USED(get_PermissionKind, int*)
    NOT_USED(get_IsUserInitiated, BOOL*)
    NOT_USED(get_State, int*)
    HRESULT STDMETHODCALLTYPE put_State(int value) override {
        state = value;
        return S_OK;
    }
    int state { 0 };
};

class FakeProcessFailed final : public Unknown<ProcessFailedArgs> {
public:
    explicit FakeProcessFailed(int kind) : m_kind(kind) {}
    HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(int* kind) override {
        *kind = m_kind;
        return S_OK;
    }

private:
    int m_kind;
};

template <typename Arguments> void Raise(IUnknown* handler, WebView* sender, Arguments* arguments) {
    if (handler)
        static_cast<EventHandler<Arguments>*>(handler)->Invoke(sender, arguments);
}

class FakeWebView;
FakeWebView* LastWebView = nullptr;
// What the screen shows, looked at again now.
void LookAtTheScreenNow();
// The browser whose page was asked for last, other than the blank page that lets a page go: the events that a
// test raises concern its page.
FakeWebView* LastNavigated = nullptr;

// What was seen on the screen, for the seamless page change: moments at which no browser of a window that
// had shown a page showed one, pages shown that had failed, pages shown before they had loaded, and pages shown
// before their browser had drawn them.
struct Sightings {
    int dark { 0 };
    int failedShown { 0 };
    int loadingShown { 0 };
    int undrawnShown { 0 };
};
Sightings& Seen() {
    static Sightings seen;
    return seen;
}
enum class Outcome { None, Loading, Loaded, Failed };

#define EVENT(name)                                                                                                    \
    HRESULT STDMETHODCALLTYPE add_##name(IUnknown* handler, EventToken* token) override {                              \
        handler->AddRef();                                                                                             \
        m_##name = handler;                                                                                            \
        token->value = 1;                                                                                              \
        return S_OK;                                                                                                   \
    }                                                                                                                  \
    HRESULT STDMETHODCALLTYPE remove_##name(EventToken) override {                                                     \
        return S_OK;                                                                                                   \
    }                                                                                                                  \
    IUnknown* m_##name { nullptr };
#define NOT_USED_EVENT(name)                                                                                           \
    NOT_USED(add_##name, IUnknown*, EventToken*)                                                                       \
    NOT_USED(remove_##name, EventToken)

class FakeWebView final : public Unknown<WebView22> {
public:
    FakeWebView() : Unknown(Interfaces()) { LastWebView = this; }
    ~FakeWebView() override {
        if (LastWebView == this)
            LastWebView = nullptr;
        if (LastNavigated == this)
            LastNavigated = nullptr;
    }
    static std::vector<GUID> Interfaces() {
        std::vector<GUID> interfaces { IID_WebView,  IID_WebView2,  IID_WebView3,  IID_WebView4,
                                       IID_WebView5, IID_WebView6,  IID_WebView7,  IID_WebView8,
                                       IID_WebView9, IID_WebView10, IID_WebView11, IID_WebView12 };
        if (Mode() != L"old")
            interfaces.push_back(IID_WebView22);
        return interfaces;
    }
    Outcome outcome { Outcome::None };
    // Whether the page is seen, as the screen was last looked at.
    bool onScreen { false };
    // The browser process went: the runtime closed the browser, which takes no more calls.
    bool closed { false };
    // Whether the browser has drawn its page: only a browser that is visible draws, a moment after its page
    // loaded (WEBSAVER_FAKE_WEBVIEW2_DRAW_DELAY milliseconds, or "never"), whether or not another window covers it.
    bool drawn { false };
    bool drawing { false };

    HRESULT STDMETHODCALLTYPE get_Settings(Settings** settings) override {
        *settings = new FakeSettings;
        return S_OK;
    }
    NOT_USED(get_Source, LPWSTR*)
    // As the runtime does: each navigation has an id of its own and starts later; one that is still loading is
    // cut short (OPERATION_CANCELED); the blank page completes by itself.
    HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
        if (closed) {
            Record(std::wstring(L"navigate in a closed browser ") + uri);
            return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
        }
        Record(std::wstring(L"navigate ") + uri);
        if (outcome == Outcome::Loading)
            CompleteLater(FALSE, WebErrorOperationCanceled, m_navigation, 0);
        static UINT64 navigations = 0;
        m_navigation = ++navigations;
        drawn = false;
        m_uri = uri;
        m_started = false;
        AddRef();
        Later([this, id = m_navigation] {
            if (id == m_navigation)
                StartNow();
            Release();
        });
        if (std::wstring(uri) != L"about:blank") {
            LastNavigated = this;
            outcome = Outcome::Loading;
        } else {
            outcome = Outcome::None;
            CompleteLater(TRUE, 0, m_navigation, 200);
        }
        return S_OK;
    }
    NOT_USED(NavigateToString, LPCWSTR)
    EVENT(NavigationStarting)
    NOT_USED_EVENT(ContentLoading)
    NOT_USED_EVENT(SourceChanged)
    NOT_USED_EVENT(HistoryChanged)
    EVENT(NavigationCompleted)
    NOT_USED_EVENT(FrameNavigationStarting)
    NOT_USED_EVENT(FrameNavigationCompleted)
    EVENT(ScriptDialogOpening)
    EVENT(PermissionRequested)
    EVENT(ProcessFailed)
    // The runtime answers with the script's id later, as the real one does.
    HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(LPCWSTR script, IUnknown* handler) override {
        Record(std::wstring(L"script ") + script);
        static int added = 0;
        const std::wstring id = L"script-" + std::to_wstring(++added);
        if (handler) {
            handler->AddRef();
            Later([handler, id] {
                static_cast<ScriptAdded*>(handler)->Invoke(S_OK, id.c_str());
                handler->Release();
            });
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) override {
        Record(std::wstring(L"remove script ") + id);
        return S_OK;
    }
    // What the page runs now is named by what it does, and whether its page was seen then. A script that waits for
    // the page's animation frames learns whether the page has drawn.
    HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, IUnknown* handler) override {
        const bool scrolls = std::wstring(script).find(L"scrollTo") != std::wstring::npos;
        if (!scrolls && std::wstring(script).find(L"requestAnimationFrame") != std::wstring::npos) {
            if (handler) {
                handler->AddRef();
                Later([handler, answer = drawn] {
                    static_cast<ScriptExecuted*>(handler)->Invoke(S_OK, answer ? L"true" : L"false");
                    handler->Release();
                });
            }
            return S_OK;
        }
        LookAtTheScreenNow();
        Record(std::wstring(L"execute ") + (scrolls ? L"scroll" : L"script") + (onScreen ? L" shown" : L" hidden"));
        return S_OK;
    }
    NOT_USED(CapturePreview, int, IStream*, IUnknown*)
    NOT_USED(Reload)
    NOT_USED(PostWebMessageAsJson, LPCWSTR)
    NOT_USED(PostWebMessageAsString, LPCWSTR)
    NOT_USED_EVENT(WebMessageReceived)
    NOT_USED(CallDevToolsProtocolMethod, LPCWSTR, LPCWSTR, IUnknown*)
    NOT_USED(get_BrowserProcessId, UINT32*)
    NOT_USED(get_CanGoBack, BOOL*)
    NOT_USED(get_CanGoForward, BOOL*)
    NOT_USED(GoBack)
    NOT_USED(GoForward)
    NOT_USED(GetDevToolsProtocolEventReceiver, LPCWSTR, IUnknown**)
    NOT_USED(Stop)
    EVENT(NewWindowRequested)
    EVENT(DocumentTitleChanged)
    // The page's navigation ends: the start comes first where it has not come yet.
    void Complete(BOOL success, int error, int status) {
        StartNow();
        auto* arguments = new FakeNavigationCompleted(success, error, m_navigation, status);
        Raise<NavigationCompletedArgs>(m_NavigationCompleted, this, arguments);
        arguments->Release();
    }
    HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) override {
        *title = TaskText(m_title);
        return S_OK;
    }
    NOT_USED(AddHostObjectToScript, LPCWSTR, VARIANT*)
    NOT_USED(RemoveHostObjectFromScript, LPCWSTR)
    NOT_USED(OpenDevToolsWindow)
    NOT_USED_EVENT(ContainsFullScreenElementChanged)
    NOT_USED(get_ContainsFullScreenElement, BOOL*)
    EVENT(WebResourceRequested)
    HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, int context) override {
        Record(std::wstring(L"filter ") + uri + L" " + std::to_wstring(context));
        return S_OK;
    }
    NOT_USED(RemoveWebResourceRequestedFilter, LPCWSTR, int)
    NOT_USED_EVENT(WindowCloseRequested)
    NOT_USED_EVENT(WebResourceResponseReceived)
    NOT_USED(NavigateWithWebResourceRequest, IUnknown*)
    NOT_USED_EVENT(DOMContentLoaded)
    NOT_USED(get_CookieManager, IUnknown**)
    NOT_USED(get_Environment, Environment**)
    NOT_USED(TrySuspend, IUnknown*)
    NOT_USED(Resume)
    NOT_USED(get_IsSuspended, BOOL*)
    NOT_USED(SetVirtualHostNameToFolderMapping, LPCWSTR, LPCWSTR, int)
    NOT_USED(ClearVirtualHostNameToFolderMapping, LPCWSTR)
    NOT_USED_EVENT(FrameCreated)
    EVENT(DownloadStarting)
    NOT_USED_EVENT(ClientCertificateRequested)
    NOT_USED(OpenTaskManagerWindow)
    NOT_USED(PrintToPdf, LPCWSTR, IUnknown*, IUnknown*)
    NOT_USED_EVENT(IsMutedChanged)
    NOT_USED(get_IsMuted, BOOL*)
    HRESULT STDMETHODCALLTYPE put_IsMuted(BOOL value) override {
        Record(L"muted " + Flag(value));
        return S_OK;
    }
    NOT_USED_EVENT(IsDocumentPlayingAudioChanged)
    NOT_USED(get_IsDocumentPlayingAudio, BOOL*)
    NOT_USED_EVENT(IsDefaultDownloadDialogOpenChanged)
    NOT_USED(get_IsDefaultDownloadDialogOpen, BOOL*)
    NOT_USED(OpenDefaultDownloadDialog)
    NOT_USED(CloseDefaultDownloadDialog)
    NOT_USED(get_DefaultDownloadDialogCornerAlignment, int*)
    NOT_USED(put_DefaultDownloadDialogCornerAlignment, int)
    NOT_USED(get_DefaultDownloadDialogMargin, POINT*)
    NOT_USED(put_DefaultDownloadDialogMargin, POINT)
    NOT_USED_EVENT(BasicAuthenticationRequested)
    NOT_USED(CallDevToolsProtocolMethodForSession, LPCWSTR, LPCWSTR, LPCWSTR, IUnknown*)
    NOT_USED_EVENT(ContextMenuRequested)
    EVENT(StatusBarTextChanged)
    HRESULT STDMETHODCALLTYPE get_StatusBarText(LPWSTR* text) override {
        *text = TaskText(m_status);
        return S_OK;
    }
    std::wstring m_status;
    NOT_USED(get_Profile, IUnknown**)
    NOT_USED_EVENT(ServerCertificateErrorDetected)
    NOT_USED(ClearServerCertificateErrorActions, IUnknown*)
    NOT_USED_EVENT(FaviconChanged)
    NOT_USED(get_FaviconUri, LPWSTR*)
    NOT_USED(GetFavicon, int, IUnknown*)
    NOT_USED(Print, IUnknown*, IUnknown*)
    NOT_USED(ShowPrintUI, int)
    NOT_USED(PrintToPdfStream, IUnknown*, IUnknown*)
    NOT_USED(PostSharedBufferToScript, IUnknown*, int, LPCWSTR)
    NOT_USED_EVENT(LaunchingExternalUriScheme)
    NOT_USED(get_MemoryUsageTargetLevel, int*)
    NOT_USED(put_MemoryUsageTargetLevel, int)
    NOT_USED(get_FrameId, UINT32*)
    NOT_USED(ExecuteScriptWithResult, LPCWSTR, IUnknown*)
    HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(LPCWSTR uri, int context,
                                                                                  unsigned kinds) override {
        Record(std::wstring(L"filter ") + uri + L" " + std::to_wstring(context) +
               (kinds == RequestSourceKindsAll ? L" every source" : L" some sources"));
        return S_OK;
    }
    NOT_USED(RemoveWebResourceRequestedFilterWithRequestSourceKinds, LPCWSTR, int, unsigned)

    std::wstring m_title;

private:
    void StartNow() {
        if (std::exchange(m_started, true))
            return;
        auto* arguments = new FakeNavigationStarting(m_uri, m_navigation);
        Raise<NavigationStartingArgs>(m_NavigationStarting, this, arguments);
        arguments->Release();
    }
    void CompleteLater(BOOL success, int error, UINT64 id, int status) {
        AddRef();
        Later([this, success, error, id, status] {
            auto* arguments = new FakeNavigationCompleted(success, error, id, status);
            Raise<NavigationCompletedArgs>(m_NavigationCompleted, this, arguments);
            arguments->Release();
            Release();
        });
    }

    UINT64 m_navigation { 0 };
    std::wstring m_uri;
    bool m_started { true };
};

class FakeController;
std::vector<FakeController*>& Controllers() {
    static std::vector<FakeController*> controllers;
    return controllers;
}
void BrowserClosed();

class FakeController final : public Unknown<Controller3> {
public:
    explicit FakeController(HWND parent)
        : Unknown(Mode() == L"old" ? std::vector<GUID> { IID_Controller }
                                   : std::vector<GUID> { IID_Controller, IID_Controller2, IID_Controller3 }),
          m_parent(parent), m_webView(new FakeWebView) {
        Controllers().push_back(this);
        // The show's windows that move, show or hide change what the screen shows.
        static HHOOK watch = ::SetWindowsHookExA(
            WH_CALLWNDPROCRET,
            [](int code, WPARAM w, LPARAM l) -> LRESULT {
                if (code == HC_ACTION && reinterpret_cast<const CWPRETSTRUCT*>(l)->message == WM_WINDOWPOSCHANGED)
                    LookAtTheScreen();
                return ::CallNextHookEx(nullptr, code, w, l);
            },
            nullptr, ::GetCurrentThreadId());
        (void)watch;
    }
    ~FakeController() override {
        Forget();
        m_webView->Release();
    }

    NOT_USED(get_IsVisible, BOOL*)
    HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL value) override {
        Record(L"visible " + Flag(value));
        m_visible = value != FALSE;
        LookAtTheScreen();
        return S_OK;
    }
    NOT_USED(get_Bounds, RECT*)
    HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override {
        Record(L"bounds " + std::to_wstring(bounds.left) + L"," + std::to_wstring(bounds.top) + L" " +
               std::to_wstring(bounds.right - bounds.left) + L"x" + std::to_wstring(bounds.bottom - bounds.top));
        return S_OK;
    }
    NOT_USED(get_ZoomFactor, double*)
    HRESULT STDMETHODCALLTYPE put_ZoomFactor(double factor) override {
        Record(L"zoom " + std::to_wstring(static_cast<int>(factor * 100 + 0.5)));
        return S_OK;
    }
    NOT_USED_EVENT(ZoomFactorChanged)
    NOT_USED(SetBoundsAndZoomFactor, RECT, double)
    NOT_USED(MoveFocus, int)
    NOT_USED_EVENT(MoveFocusRequested)
    NOT_USED_EVENT(GotFocus)
    NOT_USED_EVENT(LostFocus)
    NOT_USED_EVENT(AcceleratorKeyPressed)
    HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override {
        *parent = m_parent;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) override {
        m_parent = parent;
        LookAtTheScreen();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
        Record(L"parent moved");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override {
        Record(L"close");
        if (Forget())
            BrowserClosed();
        LookAtTheScreen();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_CoreWebView2(WebView** webView) override {
        m_webView->AddRef();
        *webView = m_webView;
        return S_OK;
    }
    NOT_USED(get_DefaultBackgroundColor, Color*)
    HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(Color color) override {
        wchar_t text[16];
        std::swprintf(text, 16, L"%02X%02X%02X%02X", color.A, color.R, color.G, color.B);
        Record(std::wstring(L"background ") + text);
        return S_OK;
    }

    NOT_USED(get_RasterizationScale, double*)
    HRESULT STDMETHODCALLTYPE put_RasterizationScale(double scale) override {
        Record(L"scale " + std::to_wstring(static_cast<int>(scale * 100 + 0.5)));
        return S_OK;
    }
    NOT_USED(get_ShouldDetectMonitorScaleChanges, BOOL*)
    HRESULT STDMETHODCALLTYPE put_ShouldDetectMonitorScaleChanges(BOOL detect) override {
        Record(L"monitor scale detected " + Flag(detect));
        return S_OK;
    }
    NOT_USED_EVENT(RasterizationScaleChanged)
    NOT_USED(get_BoundsMode, int*)
    NOT_USED(put_BoundsMode, int)

    // The browser process went with this browser: the runtime closes it and tells its page so.
    void BrowserProcessGone() {
        Forget();
        m_webView->closed = true;
        auto* arguments = new FakeProcessFailed(0);
        Raise<ProcessFailedArgs>(m_webView->m_ProcessFailed, m_webView, arguments);
        arguments->Release();
    }

    // What the screen shows now, after any change of the browsers or of the show's windows: which browser each
    // screen shows, what came on the screen that must not have, and the moments at which a screen that had
    // shown a page showed none.
    static void LookAtTheScreen() {
        std::map<HWND, bool> screensShowing;
        for (FakeController* each : Controllers()) {
            each->DrawWhenVisible();
            const bool seen = each->OnTheScreen();
            if (seen && !each->m_seen) {
                if (each->m_webView->outcome == Outcome::Failed)
                    ++Seen().failedShown;
                if (each->m_webView->outcome == Outcome::Loading)
                    ++Seen().loadingShown;
                if (each->m_webView->outcome == Outcome::Loaded && !each->m_webView->drawn)
                    ++Seen().undrawnShown;
            }
            each->m_seen = seen;
            each->m_webView->onScreen = seen;
            each->m_shownPage = each->m_shownPage || (seen && each->m_webView->outcome == Outcome::Loaded);
            screensShowing[each->Screen()] = screensShowing[each->Screen()] || seen;
        }
        for (const auto& [screen, showing] : screensShowing) {
            const bool shownBefore = std::any_of(Controllers().begin(), Controllers().end(), [screen](auto* each) {
                return each->Screen() == screen && each->m_shownPage;
            });
            bool& dark = DarkScreens()[screen];
            if (shownBefore && !showing && !dark)
                ++Seen().dark;
            dark = shownBefore && !showing;
        }
    }

private:
    static std::map<HWND, bool>& DarkScreens() {
        static std::map<HWND, bool> dark;
        return dark;
    }
    bool Forget() {
        auto& all = Controllers();
        const auto at = std::find(all.begin(), all.end(), this);
        if (at == all.end())
            return false;
        all.erase(at);
        return true;
    }
    // The screen is the top-level window that the browser lies in.
    HWND Screen() const { return ::GetAncestor(m_parent, GA_ROOT); }
    // Visible, in windows that show up to the screen's own.
    bool Visible() const {
        if (!m_visible)
            return false;
        for (HWND window = m_parent; window && window != Screen(); window = ::GetParent(window)) {
            if (!(::GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE))
                return false;
        }
        return true;
    }
    // Visible, and no window that shows lies over it or over a window that holds it.
    bool OnTheScreen() const {
        if (!Visible())
            return false;
        for (HWND window = m_parent; window && window != Screen(); window = ::GetParent(window)) {
            RECT place {};
            ::GetWindowRect(window, &place);
            for (HWND above = ::GetWindow(window, GW_HWNDPREV); above; above = ::GetWindow(above, GW_HWNDPREV)) {
                RECT cover {};
                ::GetWindowRect(above, &cover);
                if ((::GetWindowLongPtrA(above, GWL_STYLE) & WS_VISIBLE) && cover.left <= place.left &&
                    cover.top <= place.top && cover.right >= place.right && cover.bottom >= place.bottom)
                    return false;
            }
        }
        return true;
    }
    // A visible browser draws its loaded page a moment later, covered or not.
    void DrawWhenVisible() {
        if (!Visible() || m_webView->outcome != Outcome::Loaded || m_webView->drawn || m_webView->drawing)
            return;
        const char* delay = std::getenv("WEBSAVER_FAKE_WEBVIEW2_DRAW_DELAY");
        if (delay && std::string(delay) == "never")
            return;
        m_webView->drawing = true;
        FakeWebView* view = m_webView;
        view->AddRef();
        After(delay && *delay ? static_cast<UINT>(std::atoi(delay)) : 1, [view] {
            view->drawing = false;
            view->drawn = view->outcome == Outcome::Loaded;
            view->Release();
            LookAtTheScreen();
        });
    }

    HWND m_parent;
    FakeWebView* m_webView;
    bool m_visible { true };
    bool m_seen { false };
    bool m_shownPage { false };
};

void LookAtTheScreenNow() {
    FakeController::LookAtTheScreen();
}

class FakeResponse final : public Unknown<IUnknown> {};

// The answers that a "late" runtime keeps until FakeWebView2AnswerLate gives them.
std::vector<std::function<void()>>& HeldAnswers() {
    static std::vector<std::function<void()>> held;
    return held;
}

// Browsers that never come, by their parent window: the runtime answers each with E_ABORT as its parent goes,
// before DestroyWindow returns.
std::map<HWND, ControllerCompleted*>& Unanswered() {
    static std::map<HWND, ControllerCompleted*> unanswered;
    return unanswered;
}
LRESULT CALLBACK WatchParents(int code, WPARAM window, LPARAM details) {
    if (code == HCBT_DESTROYWND) {
        const auto at = Unanswered().find(reinterpret_cast<HWND>(window));
        if (at != Unanswered().end()) {
            ControllerCompleted* handler = at->second;
            Unanswered().erase(at);
            Record(L"browser aborted");
            handler->Invoke(E_ABORT, nullptr);
            handler->Release();
        }
    }
    return ::CallNextHookEx(nullptr, code, window, details);
}

// The runtime's processes: they hold a file in the user data folder while they run, and end a moment after
// the last browser was closed, which the environment then says.
struct BrowserProcess {
    HANDLE folderLock { INVALID_HANDLE_VALUE };
    IUnknown* exitHandler { nullptr };
    Environment* environment { nullptr };
    // Which process it is: an environment of a process that went makes no browser.
    int generation { 0 };
};
BrowserProcess& Process() {
    static BrowserProcess process;
    return process;
}

void BrowserClosed() {
    if (!Controllers().empty() || Process().folderLock == INVALID_HANDLE_VALUE)
        return;
    const char* delay = std::getenv("WEBSAVER_FAKE_WEBVIEW2_EXIT_DELAY");
    After(delay && *delay ? static_cast<UINT>(std::atoi(delay)) : 10, [] {
        BrowserProcess& process = Process();
        if (process.folderLock == INVALID_HANDLE_VALUE || !Controllers().empty())
            return;
        ::CloseHandle(std::exchange(process.folderLock, INVALID_HANDLE_VALUE));
        Record(L"browser process exited");
        if (process.exitHandler)
            static_cast<BrowserProcessExitedHandler*>(process.exitHandler)->Invoke(process.environment, nullptr);
    });
}

// The browser process goes while its browsers are open, as it does when it crashes or is killed: every browser
// hears of it and is closed, and the environment hears that the process has exited.
void BrowserProcessGoes() {
    Record(L"browser process gone");
    BrowserProcess& process = Process();
    ++process.generation;
    const std::vector<FakeController*> open = Controllers();
    for (FakeController* controller : open)
        controller->AddRef();
    for (FakeController* controller : open) {
        controller->BrowserProcessGone();
        controller->Release();
    }
    if (process.folderLock != INVALID_HANDLE_VALUE)
        ::CloseHandle(std::exchange(process.folderLock, INVALID_HANDLE_VALUE));
    if (process.exitHandler)
        static_cast<BrowserProcessExitedHandler*>(process.exitHandler)->Invoke(process.environment, nullptr);
}

class FakeEnvironment final : public Unknown<Environment5> {
public:
    FakeEnvironment()
        : Unknown(Mode() == L"old" ? std::vector<GUID> { IID_Environment }
                                   : std::vector<GUID> { IID_Environment, IID_Environment5 }),
          m_generation(Process().generation) {}
    ~FakeEnvironment() override {
        if (Process().environment == this) {
            Process().environment = nullptr;
            if (IUnknown* handler = std::exchange(Process().exitHandler, nullptr))
                handler->Release();
        }
    }

    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(HWND parent, ControllerCompleted* handler) override {
        if (m_generation != Process().generation) {
            Record(L"controller of a gone process");
            return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
        }
        Record(L"controller in " + std::to_wstring(reinterpret_cast<uintptr_t>(parent) != 0));
        handler->AddRef();
        const std::wstring mode = Mode();
        if (mode == L"never-browser") {
            static HHOOK hook = ::SetWindowsHookExA(WH_CBT, WatchParents, nullptr, ::GetCurrentThreadId());
            (void)hook;
            Unanswered()[parent] = handler;
            return S_OK;
        }
        auto answer = [handler, parent] {
            auto* controller = new FakeController(parent);
            handler->Invoke(S_OK, controller);
            controller->Release();
            handler->Release();
        };
        if (mode == L"late-browser")
            HeldAnswers().push_back(answer);
        else if (mode == L"slow-browser")
            After(1500, answer);
        else
            Later(answer);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream*, int status, LPCWSTR, LPCWSTR,
                                                        IUnknown** response) override {
        Record(L"response " + std::to_wstring(status));
        *response = new FakeResponse;
        return S_OK;
    }
    NOT_USED(get_BrowserVersionString, LPWSTR*)
    NOT_USED_EVENT(NewBrowserVersionAvailable)
    NOT_USED(CreateWebResourceRequest, LPCWSTR, LPCWSTR, IStream*, LPCWSTR, IUnknown**)
    NOT_USED(CreateCoreWebView2CompositionController, HWND, IUnknown*)
    NOT_USED(CreateCoreWebView2PointerInfo, IUnknown**)
    NOT_USED(GetAutomationProviderForWindow, HWND, IUnknown**)
    HRESULT STDMETHODCALLTYPE add_BrowserProcessExited(IUnknown* handler, EventToken* token) override {
        handler->AddRef();
        if (IUnknown* before = std::exchange(Process().exitHandler, handler))
            before->Release();
        Process().environment = this;
        token->value = 1;
        return S_OK;
    }
    NOT_USED(remove_BrowserProcessExited, EventToken)

private:
    int m_generation;
};

} // namespace

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(bool, int runtimeType, LPCWSTR userDataFolder, IUnknown*,
                                                EnvironmentCompleted* handler) {
    const std::wstring mode = Mode();
    Record(L"start " + mode + L" " + std::to_wstring(runtimeType) + L" " + (userDataFolder ? userDataFolder : L""));
    wchar_t background[16] {};
    ::GetEnvironmentVariableW(L"WEBVIEW2_DEFAULT_BACKGROUND_COLOR", background, 16);
    Record(std::wstring(L"default background ") + background);
    if (userDataFolder && *userDataFolder) {
        ::SHCreateDirectoryExW(nullptr, userDataFolder, nullptr);
        // The file that the browser process holds open, so that the folder cannot go while it runs.
        if (Process().folderLock == INVALID_HANDLE_VALUE)
            Process().folderLock = ::CreateFileW((std::wstring(userDataFolder) + L"\\lockfile").c_str(), GENERIC_WRITE,
                                                 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    }
    if (mode == L"refuse")
        return E_FAIL;
    if (mode == L"silent")
        return S_OK;
    handler->AddRef();
    auto answer = [handler, mode] {
        if (mode == L"fail") {
            handler->Invoke(E_FAIL, nullptr);
        } else {
            auto* environment = new FakeEnvironment;
            handler->Invoke(S_OK, environment);
            environment->Release();
        }
        handler->Release();
    };
    if (mode == L"late")
        HeldAnswers().push_back(answer);
    else
        Later(answer);
    return S_OK;
}

// A "late" runtime (WEBSAVER_FAKE_WEBVIEW2=late for the environment, late-browser for browsers) answers only
// when this says so, after the show has given up waiting.
extern "C" __declspec(dllexport) void FakeWebView2AnswerLate() {
    auto held = std::move(HeldAnswers());
    HeldAnswers().clear();
    for (auto& answer : held)
        answer();
}

// What was seen on the screen so far: "dark=N failed=N loading=N undrawn=N".
extern "C" __declspec(dllexport) const wchar_t* FakeWebView2Seen() {
    static std::wstring seen;
    seen = L"dark=" + std::to_wstring(Seen().dark) + L" failed=" + std::to_wstring(Seen().failedShown) + L" loading=" +
           std::to_wstring(Seen().loadingShown) + L" undrawn=" + std::to_wstring(Seen().undrawnShown);
    return seen.c_str();
}

// What the show asked of the runtime so far, a line each; Clear starts the record again.
extern "C" __declspec(dllexport) const wchar_t* FakeWebView2Log() {
    return Log().c_str();
}
extern "C" __declspec(dllexport) void FakeWebView2Clear() {
    Log().clear();
    Seen() = Sightings();
}

// Raises an event of the last browser made: "complete" (text: the HTTP status, 200 unless given), "failed",
// "twice" (the connection aborted, then complete, for one navigation), "title" (text), "status" (text), "newwindow"
// (uri, gives 1 when the show handled it), "dialog" (its kind, gives 1 when accepted), "gone" (the process failure's
// kind, 1 when none is given), "exit" (the browser process goes, for every browser), "request" (text "CONTEXT URI",
// gives 1 when the show refused it), "download" (gives 1 when cancelled), "permission" (gives the state set).
extern "C" __declspec(dllexport) int FakeWebView2Raise(const wchar_t* event, const wchar_t* text) {
    FakeWebView* view = LastNavigated ? LastNavigated : LastWebView;
    if (!view)
        return -1;
    const std::wstring what = event;
    if (what == L"complete" || what == L"failed" || what == L"twice") {
        // A page whose server answers with an error status completes as a success, its status aside.
        const int status = what == L"failed" ? 0 : text && *text ? std::stoi(text) : 200;
        const bool loaded = what != L"failed" && status < 400;
        view->outcome = loaded ? Outcome::Loaded : Outcome::Failed;
        FakeController::LookAtTheScreen();
        constexpr int ConnectionAborted = 9;
        constexpr int CannotConnect = 12;
        // Two words for one navigation, as users have seen: the connection aborted, then the page.
        if (what == L"twice")
            view->Complete(FALSE, ConnectionAborted, 0);
        view->Complete(what == L"failed" ? FALSE : TRUE, what == L"failed" ? CannotConnect : 0, status);
    } else if (what == L"title") {
        view->m_title = text;
        Raise<IUnknown>(view->m_DocumentTitleChanged, view, nullptr);
    } else if (what == L"status") {
        view->m_status = text;
        Raise<IUnknown>(view->m_StatusBarTextChanged, view, nullptr);
    } else if (what == L"newwindow") {
        auto* arguments = new FakeNewWindow(text);
        Raise<NewWindowRequestedArgs>(view->m_NewWindowRequested, view, arguments);
        const int handled = arguments->handled ? 1 : 0;
        arguments->Release();
        return handled;
    } else if (what == L"dialog") {
        auto* arguments = new FakeDialog(std::stoi(text));
        Raise<ScriptDialogOpeningArgs>(view->m_ScriptDialogOpening, view, arguments);
        const int accepted = arguments->accepted ? 1 : 0;
        arguments->Release();
        return accepted;
    } else if (what == L"gone") {
        auto* arguments = new FakeProcessFailed(text && *text ? std::stoi(text) : 1);
        Raise<ProcessFailedArgs>(view->m_ProcessFailed, view, arguments);
        arguments->Release();
    } else if (what == L"exit") {
        BrowserProcessGoes();
    } else if (what == L"request") {
        const std::wstring request = text;
        const size_t blank = request.find(L' ');
        auto* arguments = new FakeResourceRequested(std::stoi(request.substr(0, blank)), request.substr(blank + 1));
        Raise<WebResourceRequestedArgs>(view->m_WebResourceRequested, view, arguments);
        const int refused = arguments->answered ? 1 : 0;
        arguments->Release();
        return refused;
    } else if (what == L"download") {
        auto* arguments = new FakeDownload;
        Raise<DownloadStartingArgs>(view->m_DownloadStarting, view, arguments);
        const int cancelled = arguments->cancelled ? 1 : 0;
        arguments->Release();
        return cancelled;
    } else if (what == L"permission") {
        auto* arguments = new FakePermission;
        Raise<PermissionRequestedArgs>(view->m_PermissionRequested, view, arguments);
        const int state = arguments->state;
        arguments->Release();
        return state;
    }
    return 0;
}
