#include "win32/show/WebBrowserHost.h"

#include <exdispid.h>
#include <mshtmdid.h>
#include <mshtmhst.h>
#include <ocidl.h>

#include "platform/win32/WideText.h"
#include "win32/show/DocumentMode.h"
#include "win32/toolkit/WindowClass.h"
#include <functional>
#include <stdexcept>
#include <string>

namespace websaver {

namespace {

constexpr const char* HostClassName = "websaver.BrowserHost";
constexpr const wchar_t* BlankPage = L"about:blank";

// The length comes from the BSTR itself, not from a terminator, and a null BSTR, which is a valid
// empty string, gives an empty result.
std::string Narrow(BSTR text) {
    return text ? NarrowOf(text, static_cast<int>(::SysStringLen(text))) : std::string();
}

} // namespace

// The control's container: client site, in-place site and frame, document host, and the one dispatch
// interface that answers the ambient properties (negative ids) and takes the control's events.
class BrowserSite final : public IOleClientSite,
                          public IOleInPlaceSite,
                          public IOleInPlaceFrame,
                          public IDocHostUIHandler,
                          public IDispatch {
public:
    // What the control says of its page, for the host: the end of a document's load (the control's own for the
    // page, a frame's for a frame), the page that failed (true: its error page is refused), the page's texts.
    struct Reports {
        std::function<void(IDispatch* document, const std::wstring& address)> documentComplete;
        std::function<bool()> pageFailed;
        std::function<void(const std::string&)> title;
        std::function<void(const std::string&)> status;
        std::function<void(bool& cancel)> newWindow;
    };

    BrowserSite(HWND window, Reports reports) : m_window(window), m_reports(std::move(reports)) {}

    // Handed out by Invoke as the ambient property. A change here goes unnoticed until the control
    // is told to ask again, as SetDownloadOptions does.
    uint32_t downloadControl { 0 };
    uint32_t hostFlags { 0 };

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // Each base interface has its own vtable, so the cast has to name the base that was asked
        // for. IUnknown is answered through IOleClientSite every time, because COM compares
        // IUnknown pointers to tell whether two interfaces belong to one object.
        if (::IsEqualIID(id, IID_IUnknown) || ::IsEqualIID(id, IID_IOleClientSite))
            *object = static_cast<IOleClientSite*>(this);
        else if (::IsEqualIID(id, IID_IOleInPlaceSite) || ::IsEqualIID(id, IID_IOleWindow))
            *object = static_cast<IOleInPlaceSite*>(this);
        else if (::IsEqualIID(id, IID_IOleInPlaceFrame) || ::IsEqualIID(id, IID_IOleInPlaceUIWindow))
            *object = static_cast<IOleInPlaceFrame*>(this);
        else if (::IsEqualIID(id, IID_IDocHostUIHandler))
            *object = static_cast<IDocHostUIHandler*>(this);
        else if (::IsEqualIID(id, IID_IDispatch) || ::IsEqualIID(id, DIID_DWebBrowserEvents2))
            *object = static_cast<IDispatch*>(this);
        else
            return E_NOINTERFACE;
        // The pointer handed out counts as a reference, which the caller gives back with Release.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is copied first, since m_references is gone once the object has deleted
        // itself.
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override {
        *container = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow, for the in-place site and the frame alike
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        *window = m_window;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    // Gives the control its frame and its rectangle. The frame is this same object, so the pointer
    // handed out needs its own AddRef. A null document window means that frame and document window
    // are one, and using the client area for both position and clip lets the control fill the host
    // window.
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                               LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
        *frame = static_cast<IOleInPlaceFrame*>(this);
        AddRef();
        *document = nullptr;
        ::GetClientRect(m_window, position);
        ::GetClientRect(m_window, clip);
        info->fMDIApp = FALSE;
        info->hwndFrame = m_window;
        info->haccel = nullptr;
        info->cAccelEntries = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
    // A rectangle that the control asks for is accepted but not applied: its place comes from the
    // activation in the constructor and from MoveTo.
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

    // IOleInPlaceUIWindow and IOleInPlaceFrame: the show has no menus, toolbars or accelerators.
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
    // S_FALSE says that the key was not translated here, so it keeps its ordinary meaning.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // IDocHostUIHandler: no context menu, the user-interface flags, nothing else of the host's own.
    HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override {
        info->cbSize = sizeof(DOCHOSTUIINFO);
        info->dwFlags = hostFlags;
        info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                     IOleInPlaceUIWindow*) override {
        // S_OK means that the host shows its own user interface, which keeps the control from
        // adding menus and toolbars.
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE HideUI() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UpdateUI() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR* key, DWORD) override {
        *key = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget*, IDropTarget** target) override {
        *target = nullptr;
        return E_NOTIMPL;
    }
    // A page gets no object of the host's to script.
    HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** external) override {
        *external = nullptr;
        return E_NOTIMPL;
    }
    // S_FALSE with a null result leaves the address as it is.
    HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR, LPWSTR* translated) override {
        *translated = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject*, IDataObject** filtered) override {
        *filtered = nullptr;
        return S_FALSE;
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO*,
                                     UINT*) override {
        switch (id) {
        case DISPID_AMBIENT_DLCONTROL:
            if (!result)
                return E_POINTER;
            ::VariantInit(result);
            result->vt = VT_I4;
            result->lVal = static_cast<LONG>(downloadControl);
            return S_OK;
        case DISPID_DOCUMENTCOMPLETE:
            // Arguments come last first: the document's window, then its address.
            if (parameters && parameters->cArgs >= 2 && parameters->rgvarg[1].vt == VT_DISPATCH)
                m_reports.documentComplete(parameters->rgvarg[1].pdispVal, TextOf(parameters->rgvarg[0]));
            return S_OK;
        case DISPID_NEWWINDOW2:
            // The cancel flag is the last argument.
            if (parameters && parameters->cArgs >= 2) {
                bool cancel = false;
                m_reports.newWindow(cancel);
                VARIANT& flag = parameters->rgvarg[0];
                if (flag.vt == (VT_BYREF | VT_BOOL) && flag.pboolVal)
                    *flag.pboolVal = cancel ? VARIANT_TRUE : VARIANT_FALSE;
            }
            return S_OK;
        case DISPID_STATUSTEXTCHANGE:
            if (parameters && parameters->cArgs >= 1 && parameters->rgvarg[0].vt == VT_BSTR)
                m_reports.status(Narrow(parameters->rgvarg[0].bstrVal));
            return S_OK;
        case DISPID_TITLECHANGE:
            if (parameters && parameters->cArgs >= 1 && parameters->rgvarg[0].vt == VT_BSTR)
                m_reports.title(Narrow(parameters->rgvarg[0].bstrVal));
            return S_OK;
        case DISPID_NAVIGATEERROR:
            if (parameters && parameters->cArgs >= 5 && IsTopFrame(parameters->rgvarg[2]) && m_reports.pageFailed()) {
                VARIANT& cancel = parameters->rgvarg[0];
                if (cancel.vt == (VT_BYREF | VT_BOOL) && cancel.pboolVal)
                    *cancel.pboolVal = VARIANT_TRUE;
            }
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    // Private, so that the object can be neither put on the stack nor deleted from outside:
    // Release is the one way to end it.
    ~BrowserSite() = default;

    // The frame that a navigation error names: none, or an empty name, for the page itself.
    static bool IsTopFrame(const VARIANT& frameName) {
        // The name may come directly or as a reference to another VARIANT, which is unwrapped
        // first. For example, a reference to an empty BSTR means the page itself, while a BSTR
        // holding "menu" means a frame.
        const VARIANT* name = frameName.vt == (VT_BYREF | VT_VARIANT) ? frameName.pvarVal : &frameName;
        return !name || name->vt == VT_EMPTY || name->vt == VT_NULL ||
               (name->vt == VT_BSTR && (!name->bstrVal || !*name->bstrVal));
    }

    static std::wstring TextOf(const VARIANT& value) {
        const VARIANT* text = value.vt == (VT_BYREF | VT_VARIANT) ? value.pvarVal : &value;
        return text && text->vt == VT_BSTR && text->bstrVal ? std::wstring(text->bstrVal) : std::wstring();
    }

    ULONG m_references { 1 };
    HWND m_window;
    Reports m_reports;
};

WebBrowserHost::WebBrowserHost(HWND parent, BrowserEvents events) : m_showEvents(std::move(events)) {
    RegisterWindowClass(HostClassName, ::DefWindowProcA, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)), false);
    RECT area {};
    ::GetClientRect(parent, &area);
    m_window = ::CreateWindowExA(0, HostClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                                 area.right, area.bottom, parent, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (!m_window)
        throw std::runtime_error("The browser's host window cannot be created");
    BrowserSite::Reports reports;
    // Only the page's own load counts, not a frame's, nor the blank page's of a view that let its page go.
    reports.documentComplete = [this](IDispatch* document, const std::wstring& address) {
        if (IsThePage(document) && (address != BlankPage || m_askedAddress == BlankPage))
            Do(m_change.PageLoaded(0));
    };
    // Seamless, the control's own error page never shows: the page before it stays.
    reports.pageFailed = [this] {
        Do(m_change.PageFailed(0));
        return m_change.Seamless();
    };
    reports.title = [this](const std::string& text) {
        if (m_change.Reports(0) && m_showEvents.OnTitleChange)
            m_showEvents.OnTitleChange(text);
    };
    reports.status = [this](const std::string& text) {
        if (m_change.Reports(0) && m_showEvents.OnStatusTextChange)
            m_showEvents.OnStatusTextChange(text);
    };
    reports.newWindow = [this](bool& cancel) {
        if (m_showEvents.OnNewWindow2)
            m_showEvents.OnNewWindow2(cancel);
    };
    m_site = new BrowserSite(m_window, std::move(reports));
    AskForTheLatestDocumentModeOfThisProgram();
    HRESULT result = ::CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                        reinterpret_cast<void**>(m_object.Out()));
    if (SUCCEEDED(result))
        result = m_object->SetClientSite(static_cast<IOleClientSite*>(m_site));
    if (SUCCEEDED(result)) {
        RECT position {};
        ::GetClientRect(m_window, &position);
        result = m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(m_site), 0, m_window,
                                  &position);
    }
    if (SUCCEEDED(result))
        result = m_object->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(m_browser.Out()));
    if (FAILED(result)) {
        ReleaseAll();
        throw std::runtime_error("The WebBrowser control cannot be created");
    }
    // No message box of the control's own, ever: script errors and security questions stay unseen.
    m_browser->put_Silent(VARIANT_TRUE);
    if (const auto points = m_browser.As<IConnectionPointContainer>(IID_IConnectionPointContainer)) {
        if (SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, m_events.Out())) && m_events)
            m_events->Advise(static_cast<IDispatch*>(m_site), &m_eventsCookie);
    }
}

WebBrowserHost::~WebBrowserHost() {
    ReleaseAll();
}

// Each step tests its member and clears it, so this works on a half-built host and can run twice.
// The order matters: events are cut first, so that stopping and closing the control calls no
// handler of the show.
void WebBrowserHost::ReleaseAll() {
    if (m_events) {
        m_events->Unadvise(m_eventsCookie);
        m_events.Reset();
    }
    if (m_browser) {
        m_browser->Stop();
        m_browser.Reset();
    }
    if (m_object) {
        m_object->Close(OLECLOSE_NOSAVE);
        // The control holds references to the site, and this makes it let go of them before the
        // host gives up its own.
        m_object->SetClientSite(nullptr);
        m_object.Reset();
    }
    if (m_site) {
        // Release and not delete: the site ends when its last reference goes, which may be one
        // that the control still holds.
        m_site->Release();
        m_site = nullptr;
    }
    if (m_window) {
        ::DestroyWindow(m_window);
        m_window = nullptr;
    }
}

// The control asks for the ambient property again when told that it changed.
void WebBrowserHost::SetDownloadOptions(uint32_t downloadControl) {
    // The word is kept as it was asked for, before muting takes a bit out, so that
    // SetPageSoundMuted can restore it. With 0x70 (images, videos, background sounds), a muted
    // host hands the control 0x30, and unmuting gives 0x70 again.
    m_downloadControl = downloadControl;
    m_site->downloadControl = m_soundMuted ? downloadControl & ~DLCTL_BGSOUNDS : downloadControl;
    if (const auto control = m_object.As<IOleControl>(IID_IOleControl))
        control->OnAmbientPropertyChange(DISPID_AMBIENT_DLCONTROL);
}

void WebBrowserHost::SetUserInterfaceOptions(uint32_t hostFlags) {
    // Unlike the download options, no change is announced: the flags count from the next time the
    // control calls GetHostInfo.
    m_site->hostFlags = hostFlags;
}

void WebBrowserHost::SetOffline(bool offline) {
    m_browser->put_Offline(offline ? VARIANT_TRUE : VARIANT_FALSE);
}

void WebBrowserHost::Navigate(const std::string& address) {
    m_nextAddress = address;
    Do(m_change.PageAsked());
}

void WebBrowserHost::NavigateNow(const std::wstring& address) {
    m_askedAddress = address;
    VARIANT url;
    ::VariantInit(&url);
    url.vt = VT_BSTR;
    url.bstrVal = ::SysAllocStringLen(address.data(), static_cast<UINT>(address.size()));
    VARIANT empty;
    ::VariantInit(&empty);
    m_browser->Navigate2(&url, &empty, &empty, &empty, &empty);
    ::VariantClear(&url);
}

bool WebBrowserHost::IsThePage(IDispatch* document) const {
    ComPointer<IUnknown> page;
    ComPointer<IUnknown> control;
    return document && SUCCEEDED(document->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(page.Out()))) &&
           SUCCEEDED(m_browser->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(control.Out()))) &&
           page.Get() == control.Get();
}

// The control has one view: seamless, the first page loads out of sight and each later one where it is shown, and
// a page that fails never shows.
void WebBrowserHost::SetSeamlessPageChange(bool seamless) {
    m_change.SetSeamless(seamless);
    ::ShowWindow(m_window, m_change.Shown() == 0 ? SW_SHOWNA : SW_HIDE);
}

void WebBrowserHost::Do(const PageChangeSteps& steps) {
    for (const PageChangeStep& step : steps)
        Do(step.step);
}

void WebBrowserHost::Do(ViewStep step) {
    if (ReportToTheShow(step, m_showEvents, [this] { return Title(); }))
        return;
    switch (step) {
    case ViewStep::LoadOutOfSight:
        ::ShowWindow(m_window, SW_HIDE);
        NavigateNow(WideOf(m_nextAddress));
        return;
    case ViewStep::LoadInPlace:
    case ViewStep::AskAgain:
        NavigateNow(WideOf(m_nextAddress));
        return;
    case ViewStep::Show:
        ::ShowWindow(m_window, SW_SHOWNA);
        return;
    case ViewStep::Hide:
        ::ShowWindow(m_window, SW_HIDE);
        return;
    default:
        // The control keeps nothing of a page that failed out of sight (its error page was refused), so there is
        // nothing to let go; it draws where it is shown, so there is no curtain.
        return;
    }
}

std::string WebBrowserHost::Title() const {
    BSTR title = nullptr;
    if (FAILED(m_browser->get_LocationName(&title)))
        return {};
    const std::string text = Narrow(title);
    ::SysFreeString(title);
    return text;
}

// The control cannot be silenced as a whole: a muted one plays no background sounds.
void WebBrowserHost::SetPageSoundMuted(bool muted) {
    m_soundMuted = muted;
    // Runs the stored word through the mask again and has the control ask for it, so muting and
    // setting options may come in either order.
    SetDownloadOptions(m_downloadControl);
}

// The control scales its pages by the system's one scale itself.
void WebBrowserHost::MoveTo(const RECT& area, UINT) {
    ::MoveWindow(m_window, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    if (const auto inPlace = m_object.As<IOleInPlaceObject>(IID_IOleInPlaceObject)) {
        RECT inside { 0, 0, area.right - area.left, area.bottom - area.top };
        inPlace->SetObjectRects(&inside, &inside);
    }
}

} // namespace websaver
