/*
 * Plays the system's browser control inside the test process: it answers the host's COM calls,
 * writes what the host did into a shared log and raises browser events when a test asks.
 * CoCreateInstance reaches the registered factory, which makes a control and keeps a reference to
 * the newest. The host then sets its site, advises a sink and navigates, and at each navigation
 * the control asks the site for its download word and host flags. Events go the other way, from a
 * Raise method to the sink, and are lost unless the sink was advised first.
 */
#include "win32/FakeWebBrowserControl.h"

#include <exdispid.h>
#include <mshtmdid.h>
#include <mshtmhst.h>
#include <olectl.h>

namespace websaver::testing_fakes {

FakeWebBrowserControl::~FakeWebBrowserControl() {
    if (m_sink)
        m_sink->Release();
    if (m_site)
        m_site->Release();
}

HRESULT FakeWebBrowserControl::QueryInterface(REFIID id, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // COM tells objects apart by their IUnknown pointer, so this question must get the same base
    // each time. IOleObject serves for it, as the control inherits IUnknown through several bases
    // and a direct cast would be ambiguous.
    if (::IsEqualIID(id, IID_IUnknown) || ::IsEqualIID(id, IID_IOleObject))
        *object = static_cast<IOleObject*>(this);
    else if (::IsEqualIID(id, IID_IOleControl))
        *object = static_cast<IOleControl*>(this);
    else if (::IsEqualIID(id, IID_IWebBrowser2) || ::IsEqualIID(id, IID_IWebBrowserApp) ||
             ::IsEqualIID(id, IID_IWebBrowser) || ::IsEqualIID(id, IID_IDispatch))
        *object = static_cast<IWebBrowser2*>(this);
    else if (::IsEqualIID(id, IID_IConnectionPointContainer))
        *object = static_cast<IConnectionPointContainer*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG FakeWebBrowserControl::Release() {
    const ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT FakeWebBrowserControl::SetClientSite(IOleClientSite* site) {
    // The new site is referenced before the old one is released, so setting the same site again
    // cannot drop its last reference. Null detaches the control.
    if (site)
        site->AddRef();
    if (m_site)
        m_site->Release();
    m_site = site;
    return S_OK;
}

HRESULT FakeWebBrowserControl::GetClientSite(IOleClientSite** site) {
    *site = m_site;
    if (m_site)
        m_site->AddRef();
    return S_OK;
}

HRESULT FakeWebBrowserControl::DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND parent, LPCRECT) {
    if (verb == OLEIVERB_INPLACEACTIVATE)
        m_log.activatedIn = parent;
    return S_OK;
}

HRESULT FakeWebBrowserControl::OnAmbientPropertyChange(DISPID id) {
    // The word is fetched from the site at once, so the log shows what the host answers after its
    // change. Other ambient properties are accepted and not logged.
    if (id == DISPID_AMBIENT_DLCONTROL)
        m_log.downloadWordOnChange.push_back(AskDownloadWord());
    return S_OK;
}

HRESULT FakeWebBrowserControl::GetTypeInfoCount(UINT* count) {
    *count = 0;
    return S_OK;
}

HRESULT FakeWebBrowserControl::Navigate2(VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) {
    if (!url || url->vt != VT_BSTR)
        return E_INVALIDARG;
    // The length comes from the BSTR itself, so a null character inside the address does not cut
    // it short.
    m_log.navigations.emplace_back(url->bstrVal, ::SysStringLen(url->bstrVal));
    m_log.downloadWordAtNavigation.push_back(AskDownloadWord());
    m_log.hostFlagsAtNavigation.push_back(AskHostFlags());
    return S_OK;
}

HRESULT FakeWebBrowserControl::get_Offline(VARIANT_BOOL* offline) {
    *offline = m_log.offline ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT FakeWebBrowserControl::put_Offline(VARIANT_BOOL offline) {
    m_log.offline = offline != VARIANT_FALSE;
    return S_OK;
}

HRESULT FakeWebBrowserControl::get_Silent(VARIANT_BOOL* silent) {
    *silent = m_log.silent ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT FakeWebBrowserControl::put_Silent(VARIANT_BOOL silent) {
    m_log.silent = silent != VARIANT_FALSE;
    return S_OK;
}

HRESULT FakeWebBrowserControl::FindConnectionPoint(REFIID id, IConnectionPoint** point) {
    *point = nullptr;
    if (!::IsEqualIID(id, DIID_DWebBrowserEvents2))
        return CONNECT_E_NOCONNECTION;
    *point = static_cast<IConnectionPoint*>(this);
    // The point is the control itself, so a host that holds the point keeps the control alive.
    AddRef();
    return S_OK;
}

HRESULT FakeWebBrowserControl::GetConnectionInterface(IID* id) {
    *id = DIID_DWebBrowserEvents2;
    return S_OK;
}

HRESULT FakeWebBrowserControl::GetConnectionPointContainer(IConnectionPointContainer** container) {
    *container = static_cast<IConnectionPointContainer*>(this);
    AddRef();
    return S_OK;
}

// The real control asks the sink for the events' dispatch interface, as a client must answer for it.
HRESULT FakeWebBrowserControl::Advise(IUnknown* sink, DWORD* cookie) {
    if (m_sink)
        return CONNECT_E_ADVISELIMIT;
    // QueryInterface writes straight into m_sink and brings the reference that the control keeps,
    // so no AddRef follows.
    if (FAILED(sink->QueryInterface(DIID_DWebBrowserEvents2, reinterpret_cast<void**>(&m_sink))))
        return CONNECT_E_CANNOTCONNECT;
    *cookie = 1;
    return S_OK;
}

HRESULT FakeWebBrowserControl::Unadvise(DWORD cookie) {
    // A second Unadvise finds no sink and is refused, so the sink is not released twice.
    if (cookie != 1 || !m_sink)
        return CONNECT_E_NOCONNECTION;
    m_sink->Release();
    m_sink = nullptr;
    return S_OK;
}

// Reads the ambient property through the site's IDispatch. Zero can be the host's own answer, but
// it also stands for no site, no IDispatch, a failed call or a value that is not VT_I4.
uint32_t FakeWebBrowserControl::AskDownloadWord() {
    IDispatch* ambient = nullptr;
    if (!m_site || FAILED(m_site->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&ambient))))
        return 0;
    VARIANT result;
    ::VariantInit(&result);
    DISPPARAMS none {};
    const HRESULT answer =
        ambient->Invoke(DISPID_AMBIENT_DLCONTROL, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
    ambient->Release();
    if (FAILED(answer) || result.vt != VT_I4)
        return 0;
    // The cast keeps the bit pattern, top bit included: an lVal of -1 comes out as 0xFFFFFFFF.
    return static_cast<uint32_t>(result.lVal);
}

uint32_t FakeWebBrowserControl::AskHostFlags() {
    IDocHostUIHandler* host = nullptr;
    if (!m_site || FAILED(m_site->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&host))))
        return 0;
    DOCHOSTUIINFO info {};
    info.cbSize = sizeof(info);
    const HRESULT answer = host->GetHostInfo(&info);
    host->Release();
    return SUCCEEDED(answer) ? info.dwFlags : 0;
}

void FakeWebBrowserControl::Raise(DISPID id, VARIANT* argumentsLastFirst, UINT count) {
    if (!m_sink)
        return;
    // Automation passes arguments in reverse, so index 0 is the event's last parameter. None of
    // them is named, and the sink's result is not looked at.
    DISPPARAMS parameters { argumentsLastFirst, nullptr, count, 0 };
    m_sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr);
}

void FakeWebBrowserControl::RaiseDocumentComplete(const wchar_t* address) {
    // The document is the same pointer that QueryInterface gives for IDispatch, so a host can
    // recognise the page by comparing. With no address given and no navigation logged, the address
    // is an empty string.
    RaiseDocumentCompleteOf(static_cast<IWebBrowser2*>(this), address ? address
                                                              : m_log.navigations.empty()
                                                                  ? L""
                                                                  : m_log.navigations.back().c_str());
}

namespace {

// The window of a frame of the page: an object of its own.
class FakeFrame final : public IDispatch {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!::IsEqualIID(id, IID_IUnknown) && !::IsEqualIID(id, IID_IDispatch)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IDispatch*>(this);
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
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

private:
    // Starts with the creator's reference, which RaiseFrameDocumentComplete gives back after the
    // event; the frame lives on only if the sink took one of its own.
    ULONG m_references { 1 };
};

} // namespace

void FakeWebBrowserControl::RaiseFrameDocumentComplete() {
    auto* frame = new FakeFrame;
    RaiseDocumentCompleteOf(frame, L"http://127.0.0.1:9/banner.html");
    frame->Release();
}

// The address comes as a reference to a variant, as the system's control gives it.
void FakeWebBrowserControl::RaiseDocumentCompleteOf(IDispatch* document, const wchar_t* address) {
    VARIANT url;
    url.vt = VT_BSTR;
    url.bstrVal = ::SysAllocString(address);
    VARIANT arguments[2];
    arguments[0].vt = VT_BYREF | VT_VARIANT;
    // This points at a local whose string is freed right after the event, so a sink that wants to
    // keep the address has to copy it.
    arguments[0].pvarVal = &url;
    arguments[1].vt = VT_DISPATCH;
    // The document is lent for the call without an AddRef, which is why only the address is
    // cleared afterwards.
    arguments[1].pdispVal = document;
    Raise(DISPID_DOCUMENTCOMPLETE, arguments, 2);
    ::VariantClear(&url);
}

void FakeWebBrowserControl::RaiseText(DISPID id, const wchar_t* text) {
    VARIANT argument;
    argument.vt = VT_BSTR;
    argument.bstrVal = ::SysAllocString(text);
    Raise(id, &argument, 1);
    ::VariantClear(&argument);
}

void FakeWebBrowserControl::RaiseStatusTextChange(const wchar_t* text) {
    RaiseText(DISPID_STATUSTEXTCHANGE, text);
}

void FakeWebBrowserControl::RaiseTitleChange(const wchar_t* text) {
    // Stored before the event goes out, so a host that reads get_LocationName while handling it
    // gets the new title.
    m_title = text;
    RaiseText(DISPID_TITLECHANGE, text);
}

// Reports status 404 for a fixed address. The document is the control itself whatever the frame
// name, so the name alone tells a failure of the page from one of a frame.
bool FakeWebBrowserControl::RaiseNavigateError(const wchar_t* frameName) {
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT url, frame, status;
    url.vt = VT_BSTR;
    url.bstrVal = ::SysAllocString(L"http://127.0.0.1:9/missing.html");
    frame.vt = VT_BSTR;
    frame.bstrVal = ::SysAllocString(frameName);
    status.vt = VT_I4;
    status.lVal = 404;
    // Filled from the end: the event takes document, address, frame name, status and cancel flag,
    // so index 4 holds the document and index 0 the flag.
    VARIANT arguments[5];
    arguments[0].vt = VT_BYREF | VT_BOOL;
    arguments[0].pboolVal = &cancel;
    arguments[1].vt = VT_BYREF | VT_VARIANT;
    arguments[1].pvarVal = &status;
    arguments[2].vt = VT_BYREF | VT_VARIANT;
    arguments[2].pvarVal = &frame;
    arguments[3].vt = VT_BYREF | VT_VARIANT;
    arguments[3].pvarVal = &url;
    arguments[4].vt = VT_DISPATCH;
    arguments[4].pdispVal = static_cast<IWebBrowser2*>(this);
    Raise(DISPID_NAVIGATEERROR, arguments, 5);
    ::VariantClear(&url);
    ::VariantClear(&frame);
    // False when no sink is advised or the sink left the flag alone.
    return cancel != VARIANT_FALSE;
}

bool FakeWebBrowserControl::RaiseNewWindow2() {
    IDispatch* newWindow = nullptr;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT arguments[2];
    arguments[0].vt = VT_BYREF | VT_BOOL;
    arguments[0].pboolVal = &cancel;
    arguments[1].vt = VT_BYREF | VT_DISPATCH;
    arguments[1].ppdispVal = &newWindow;
    Raise(DISPID_NEWWINDOW2, arguments, 2);
    return cancel != VARIANT_FALSE;
}

class FakeWebBrowserRegistration::Factory final : public IClassFactory {
public:
    explicit Factory(FakeControlLog& log) : m_log(log) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        *object = nullptr;
        if (!::IsEqualIID(id, IID_IUnknown) && !::IsEqualIID(id, IID_IClassFactory))
            return E_NOINTERFACE;
        *object = static_cast<IClassFactory*>(this);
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
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** object) override {
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // Refused before a control is made, so the one made earlier stays the last.
        if (failing)
            return E_FAIL;
        // The count on success: 1 from new, 2 after QueryInterface for the caller, 3 after AddRef
        // for the factory, 2 once the creator's reference is released. With an interface the
        // control lacks it goes from 1 to 0, and the control deletes itself.
        auto* control = new FakeWebBrowserControl(m_log);
        const HRESULT result = control->QueryInterface(id, object);
        if (SUCCEEDED(result)) {
            control->AddRef();
            // The previous control loses only the factory's reference and stays alive if a host
            // still holds it.
            ForgetLast();
            last = control;
        }
        control->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    void ForgetLast() {
        if (last)
            last->Release();
        last = nullptr;
    }

    bool failing { false };
    FakeWebBrowserControl* last { nullptr };

private:
    ~Factory() { ForgetLast(); }

    ULONG m_references { 1 };
    FakeControlLog& m_log;
};

FakeWebBrowserRegistration::FakeWebBrowserRegistration(FakeControlLog& log) : m_factory(new Factory(log)) {
    ::CoRegisterClassObject(CLSID_WebBrowser, m_factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie);
}

// The class is revoked first, so that COM makes no further control through it. The kept control is
// then dropped explicitly, as the factory lives on if another reference to it remains.
FakeWebBrowserRegistration::~FakeWebBrowserRegistration() {
    ::CoRevokeClassObject(m_cookie);
    m_factory->ForgetLast();
    m_factory->Release();
}

// Lent without a reference: null until a creation has succeeded, and a caller that needs the
// control beyond the next creation must call AddRef.
FakeWebBrowserControl* FakeWebBrowserRegistration::Control() const {
    return m_factory->last;
}

void FakeWebBrowserRegistration::FailCreation(bool fail) {
    m_factory->failing = fail;
}

} // namespace websaver::testing_fakes
