#include "win32/show/WebView2Host.h"

#include <shlwapi.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <utility>

#include "core/show/BrowserEngineChoice.h"
#include "core/show/BrowserOptions.h"
#include "core/show/HiddenElements.h"
#include "platform/DynamicLibrary.h"
#include "win32/toolkit/WideText.h"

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
    auto* handler = new EventCallback<Arguments>(
        iid, [alive = hostAlive, handle = std::move(handle)](WebView*, Arguments* arguments) {
            if (*alive && arguments)
                handle(*arguments);
            return S_OK;
        });
    EventToken token {};
    add(handler, &token);
    handler->Release();
}

// An event whose arguments say nothing.
template <typename Add>
void Listen(Add add, const GUID& iid, const std::shared_ptr<bool>& hostAlive, std::function<void()> handle) {
    auto* handler =
        new EventCallback<IUnknown>(iid, [alive = hostAlive, handle = std::move(handle)](WebView*, IUnknown*) {
            if (*alive)
                handle();
            return S_OK;
        });
    EventToken token {};
    add(handler, &token);
    handler->Release();
}

// Runs the thread's messages until done says so or the time is up; false when the time ran out. A quit
// message is left for the thread's own loop.
bool PumpMessagesUntil(const std::function<bool()>& done, Milliseconds patience) {
    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(patience.count());
    while (!done()) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(message.wParam));
                return false;
            }
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    return true;
}

// What the runtime answered to a request that it completes later. The handler holds it by a shared pointer,
// so that an answer after the wait gave up (the patience ran out, the thread is quitting; the runtime answers
// a browser whose parent window went with E_ABORT, before that window is gone) writes here, never into a stack
// frame that is gone.
template <typename Made> struct Completion {
    HRESULT started { E_FAIL };
    bool answered { false };
    bool givenUp { false };
    HRESULT outcome { E_FAIL };
    // With a reference of its own; null until it came.
    Made* made { nullptr };
};

// Starts the request with a completion handler and waits for its answer at most patience. What the runtime
// makes after the wait is over goes to lateAnswer and is not kept.
template <typename Handler, typename Made>
std::shared_ptr<Completion<Made>> AwaitCompletion(const GUID& iid, Milliseconds patience,
                                                  const std::function<HRESULT(Handler*)>& start,
                                                  void (*lateAnswer)(Made&)) {
    auto completion = std::make_shared<Completion<Made>>();
    auto* handler = new Callback<Handler, HRESULT, Made*>(iid, [completion, lateAnswer](HRESULT result, Made* made) {
        completion->answered = true;
        completion->outcome = result;
        if (SUCCEEDED(result) && made) {
            if (completion->givenUp) {
                lateAnswer(*made);
            } else {
                made->AddRef();
                completion->made = made;
            }
        }
        return S_OK;
    });
    completion->started = start(handler);
    if (SUCCEEDED(completion->started))
        PumpMessagesUntil([&completion] { return completion->answered; }, patience);
    completion->givenUp = true;
    handler->Release();
    return completion;
}

// The failures of the runtime's processes that take the page with them: the browser process, or the main
// frame's renderer, gone or not answering (a page that hangs is left, as the show leaves a hung renderer). A
// subframe's renderer, the GPU process or a utility process that fails leaves the page as it is.
bool EndsThePage(int processFailedKind) {
    constexpr int BrowserProcessExited = 0;
    constexpr int RenderProcessExited = 1;
    constexpr int RenderProcessUnresponsive = 2;
    return processFailedKind == BrowserProcessExited || processFailedKind == RenderProcessExited ||
           processFailedKind == RenderProcessUnresponsive;
}

std::string Hex(HRESULT result) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
    return text;
}

std::string TakeText(LPWSTR text) {
    std::string narrow = text ? NarrowOf(text) : std::string();
    ::CoTaskMemFree(text);
    return narrow;
}

bool IsLocalAddress(const std::wstring& uri) {
    for (const wchar_t* scheme : { L"file:", L"data:", L"about:", L"blob:" }) {
        if (::StrCmpNIW(uri.c_str(), scheme, ::lstrlenW(scheme)) == 0)
            return true;
    }
    return false;
}

} // namespace

std::wstring WebView2AddressOf(const std::string& entry) {
    const std::wstring wide = WideOf(entry);
    if (entry.find("://") != std::string::npos || ::StrCmpNIW(wide.c_str(), L"about:", 6) == 0 ||
        ::StrCmpNIW(wide.c_str(), L"data:", 5) == 0)
        return wide;
    wchar_t address[MostAddressLength];
    DWORD length = MostAddressLength;
    if (SUCCEEDED(::UrlCreateFromPathW(wide.c_str(), address, &length, 0)))
        return address;
    return wide;
}

std::unique_ptr<WebView2Runtime> WebView2Runtime::Start(const std::string& runtimeFolder, bool fixedVersion,
                                                        const std::string& userDataFolder, Milliseconds patience,
                                                        std::string& whyNot) {
    const std::string libraryPath = EmbeddedBrowserLibrary(runtimeFolder);
    LibraryLoad load = SystemLibraryLoader().Load(libraryPath);
    if (!load.library) {
        whyNot = libraryPath + " cannot be loaded: " + load.error;
        return nullptr;
    }
    const auto create = reinterpret_cast<CreateEnvironmentFunction>(load.library->Symbol(CreateEnvironmentExport));
    if (!create) {
        whyNot = libraryPath + " has no " + CreateEnvironmentExport;
        return nullptr;
    }
    // The library stays for the rest of the process: the runtime's objects and a late answer live in it.
    load.library->Forget();
    // A runtime named by the environment variable is a fixed-version one, which its loader asks for as such.
    const int runtimeType = fixedVersion ? 1 : 0;
    const auto completion = AwaitCompletion<EnvironmentCompleted, webview2::Environment>(
        IID_EnvironmentCompleted, patience,
        [&](EnvironmentCompleted* handler) {
            return create(true, runtimeType, WideOf(userDataFolder).c_str(), nullptr, handler);
        },
        // An environment that comes too late is the runtime's own to free.
        [](webview2::Environment&) {});
    if (completion->made)
        return std::unique_ptr<WebView2Runtime>(new WebView2Runtime(completion->made));
    whyNot = FAILED(completion->started) ? "the runtime refused to start (" + Hex(completion->started) + ")"
             : !completion->answered     ? "the runtime did not answer in time"
                                         : "the runtime made no environment (" + Hex(completion->outcome) + ")";
    return nullptr;
}

WebView2Runtime::~WebView2Runtime() {
    m_environment->Release();
}

Controller* WebView2Runtime::NewController(HWND parent, Milliseconds patience, std::string& whyNot) {
    const auto completion = AwaitCompletion<ControllerCompleted, Controller>(
        IID_ControllerCompleted, patience,
        [&](ControllerCompleted* handler) { return m_environment->CreateCoreWebView2Controller(parent, handler); },
        // A browser that comes when nobody waits for it any more would stay open in its window.
        [](Controller& late) { late.Close(); });
    if (!completion->made)
        whyNot = FAILED(completion->started) ? "the runtime refused a browser (" + Hex(completion->started) + ")"
                 : !completion->answered     ? "the runtime made no browser in time"
                                             : "the runtime made no browser (" + Hex(completion->outcome) + ")";
    return completion->made;
}

WebView2Host::WebView2Host(WebView2Runtime& runtime, Controller* controller, BrowserEvents events)
    : m_runtime(runtime), m_controller(controller), m_events(std::move(events)) {
    m_controller->get_CoreWebView2(&m_webView);
    if (!m_webView) {
        m_controller->Close();
        m_controller->Release();
        throw std::runtime_error("The WebView2 controller has no browser");
    }
    m_controller->put_IsVisible(TRUE);
    TurnOffWhatThePageMustNotHave();
    ListenToThePage();
}

WebView2Host::~WebView2Host() {
    *m_alive = false;
    if (m_webView)
        m_webView->Release();
    m_controller->Close();
    m_controller->Release();
}

void WebView2Host::TurnOffWhatThePageMustNotHave() {
    Settings* settings = nullptr;
    if (FAILED(m_webView->get_Settings(&settings)) || !settings)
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
    Settings3* keys = nullptr;
    if (SUCCEEDED(settings->QueryInterface(IID_Settings3, reinterpret_cast<void**>(&keys))) && keys) {
        keys->put_AreBrowserAcceleratorKeysEnabled(FALSE);
        keys->Release();
    }
    Settings4* forms = nullptr;
    if (SUCCEEDED(settings->QueryInterface(IID_Settings4, reinterpret_cast<void**>(&forms))) && forms) {
        forms->put_IsPasswordAutosaveEnabled(FALSE);
        forms->put_IsGeneralAutofillEnabled(FALSE);
        forms->Release();
    }
    Settings5* pinch = nullptr;
    if (SUCCEEDED(settings->QueryInterface(IID_Settings5, reinterpret_cast<void**>(&pinch))) && pinch) {
        pinch->put_IsPinchZoomEnabled(FALSE);
        pinch->Release();
    }
    Settings6* swipe = nullptr;
    if (SUCCEEDED(settings->QueryInterface(IID_Settings6, reinterpret_cast<void**>(&swipe))) && swipe) {
        swipe->put_IsSwipeNavigationEnabled(FALSE);
        swipe->Release();
    }
    settings->Release();
}

void WebView2Host::ListenToThePage() {
    WebView* view = m_webView;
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
           IID_DocumentTitleChangedHandler, m_alive, std::function<void()>([this] {
               LPWSTR title = nullptr;
               m_webView->get_DocumentTitle(&title);
               const std::string text = TakeText(title);
               if (m_events.OnTitleChange)
                   m_events.OnTitleChange(text);
           }));
    Listen<ProcessFailedArgs>([view](auto* h, EventToken* t) { return view->add_ProcessFailed(h, t); },
                              IID_ProcessFailedHandler, m_alive,
                              [this](ProcessFailedArgs& failure) {
                                  int kind = -1;
                                  failure.get_ProcessFailedKind(&kind);
                                  if (EndsThePage(kind) && m_events.OnRenderProcessGone)
                                      m_events.OnRenderProcessGone();
                              });
    Listen<PermissionRequestedArgs>([view](auto* h, EventToken* t) { return view->add_PermissionRequested(h, t); },
                                    IID_PermissionRequestedHandler, m_alive,
                                    [](PermissionRequestedArgs& request) { request.put_State(PermissionDeny); });
    Listen<WebResourceRequestedArgs>([view](auto* h, EventToken* t) { return view->add_WebResourceRequested(h, t); },
                                     IID_WebResourceRequestedHandler, m_alive,
                                     [this](WebResourceRequestedArgs& request) { FilterRequest(request); });
    view->AddWebResourceRequestedFilter(L"*", ContextAll);
    WebView12* status = nullptr;
    if (SUCCEEDED(view->QueryInterface(IID_WebView12, reinterpret_cast<void**>(&status))) && status) {
        Listen([status](auto* h, EventToken* t) { return status->add_StatusBarTextChanged(h, t); },
               IID_StatusBarTextChangedHandler, m_alive, std::function<void()>([this] { StatusTextChanged(); }));
        status->Release();
    }
    WebView4* downloads = nullptr;
    if (SUCCEEDED(view->QueryInterface(IID_WebView4, reinterpret_cast<void**>(&downloads))) && downloads) {
        Listen<DownloadStartingArgs>(
            [downloads](auto* h, EventToken* t) { return downloads->add_DownloadStarting(h, t); },
            IID_DownloadStartingHandler, m_alive, [](DownloadStartingArgs& download) { download.put_Cancel(TRUE); });
        downloads->Release();
    }
}

// What the download-control word forbids is answered by the show with an empty refusal, as the Qt show's
// request interceptor blocks it.
void WebView2Host::FilterRequest(WebResourceRequestedArgs& request) {
    int context = ContextAll;
    request.get_ResourceContext(&context);
    WebResourceRequest* details = nullptr;
    std::wstring uri;
    if (SUCCEEDED(request.get_Request(&details)) && details) {
        LPWSTR text = nullptr;
        details->get_Uri(&text);
        if (text)
            uri = text;
        ::CoTaskMemFree(text);
        details->Release();
    }
    const uint32_t word = m_downloadControl;
    bool block = false;
    if (context == ContextImage)
        block = !(word & DLCTL_DLIMAGES);
    else if (context == ContextMedia)
        block = !(word & DLCTL_VIDEOS) && !(word & DLCTL_BGSOUNDS);
    else if (context == ContextScript)
        block = (word & DLCTL_NO_SCRIPTS) != 0;
    if ((word & (DLCTL_OFFLINE | DLCTL_FORCEOFFLINE)) && !IsLocalAddress(uri))
        block = true;
    if (!block)
        return;
    IUnknown* refusal = nullptr;
    if (SUCCEEDED(m_runtime.Environment()->CreateWebResourceResponse(nullptr, 403, L"Blocked", L"", &refusal)) &&
        refusal) {
        request.put_Response(refusal);
        refusal->Release();
    }
}

void WebView2Host::StatusTextChanged() {
    WebView12* status = nullptr;
    if (FAILED(m_webView->QueryInterface(IID_WebView12, reinterpret_cast<void**>(&status))) || !status)
        return;
    LPWSTR text = nullptr;
    status->get_StatusBarText(&text);
    status->Release();
    const std::string statusText = TakeText(text);
    if (m_events.OnStatusTextChange)
        m_events.OnStatusTextChange(statusText);
}

// A page that could not be had is passed over when the show changes pages seamlessly; else it shows as what the
// runtime makes of it, and its time runs as any page's.
void WebView2Host::PageCompleted(NavigationCompletedArgs& arguments) {
    BOOL success = FALSE;
    arguments.get_IsSuccess(&success);
    if (!success && m_events.OnNavigateError)
        m_events.OnNavigateError();
    if ((success || !m_seamless) && m_events.OnDocumentComplete)
        m_events.OnDocumentComplete();
}

// A window that the show lets a page open comes up in the show's own view: the show is the only window.
void WebView2Host::NewWindowRequested(NewWindowRequestedArgs& arguments) {
    bool cancel = false;
    if (m_events.OnNewWindow2)
        m_events.OnNewWindow2(cancel);
    arguments.put_Handled(TRUE);
    if (cancel)
        return;
    LPWSTR uri = nullptr;
    if (SUCCEEDED(arguments.get_Uri(&uri)) && uri)
        m_webView->Navigate(uri);
    ::CoTaskMemFree(uri);
}

void WebView2Host::SetDownloadOptions(uint32_t downloadControl) {
    m_downloadControl = downloadControl;
    Settings* settings = nullptr;
    if (SUCCEEDED(m_webView->get_Settings(&settings)) && settings) {
        settings->put_IsScriptEnabled(!(downloadControl & DLCTL_NO_SCRIPTS));
        settings->Release();
    }
}

// The runtime has no switch for scroll bars: a style at each new document hides them.
void WebView2Host::SetUserInterfaceOptions(uint32_t hostFlags) {
    if ((hostFlags & DOCHOSTUIFLAG_SCROLL_NO) && !std::exchange(m_scrollBarsHidden, true))
        m_webView->AddScriptToExecuteOnDocumentCreated(L"document.addEventListener('DOMContentLoaded', function () {"
                                                       L" document.documentElement.style.overflow = 'hidden'; });",
                                                       nullptr);
}

// Offline is carried by the download-control word, which the request filter honours.
void WebView2Host::SetOffline(bool) {}

void WebView2Host::SetPageLook(int32_t zoomPercent, const std::string& hiddenElements) {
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
    auto* added = new Callback<ScriptAdded, HRESULT, LPCWSTR>(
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
        });
    m_webView->AddScriptToExecuteOnDocumentCreated(source.c_str(), added);
    added->Release();
}

void WebView2Host::ForgetHidingScript() {
    if (!m_hidingScript)
        return;
    if (!m_hidingScript->id.empty())
        m_webView->RemoveScriptToExecuteOnDocumentCreated(m_hidingScript->id.c_str());
    m_hidingScript->replaced = true;
    m_hidingScript.reset();
}

// A page waits while the runtime has not answered for every script added or replaced before it, so that it comes
// with its own look and none of another page's.
void WebView2Host::Navigate(const std::string& address) {
    if (m_scriptsUnanswered > 0) {
        m_waitingAddress = address;
        return;
    }
    m_waitingAddress.clear();
    NavigateNow(address);
}

void WebView2Host::NavigateNow(const std::string& address) {
    m_controller->put_ZoomFactor(m_nextZoom);
    m_webView->Navigate(WebView2AddressOf(address).c_str());
}

void WebView2Host::SetPageSoundMuted(bool muted) {
    WebView8* sound = nullptr;
    if (SUCCEEDED(m_webView->QueryInterface(IID_WebView8, reinterpret_cast<void**>(&sound))) && sound) {
        sound->put_IsMuted(muted ? TRUE : FALSE);
        sound->Release();
    }
}

// The form moves before its browsers do (to the monitors that changed): the runtime, which places windows of its
// own (pop-up menus, the page's select lists) by the parent's position, hears of it.
void WebView2Host::MoveTo(const RECT& area) {
    m_controller->put_Bounds(area);
    m_controller->NotifyParentWindowPositionChanged();
}

} // namespace websaver
