/*
 * Declares a WebBrowser control for tests that stands in for the system's own and notes what its
 * host does. A test makes a FakeControlLog, then a FakeWebBrowserRegistration on it, and lets the
 * host create its control as usual. It reads the host's conduct from the log and drives the host
 * through the Raise methods of the control that the registration hands out. The log is held by
 * reference, so it must outlive the registration and the controls that the host still holds.
 */
#pragma once

#include <windows.h>

#include <exdisp.h>
#include <ocidl.h>
#include <string>
#include <vector>

namespace websaver::testing_fakes {

// What the fake control learnt from its host.
struct FakeControlLog {
    // Addresses given to Navigate2, in order. One accepted call appends to this and to both
    // AtNavigation vectors, so entry 2 of each belongs to the third navigation; a call without a
    // BSTR address appends to none.
    std::vector<std::wstring> navigations;
    // Asked of the site at each navigation, as the real control asks when it makes a new document.
    std::vector<uint32_t> downloadWordAtNavigation;
    // The dwFlags that the site's IDocHostUIHandler gave in GetHostInfo, or 0 if it gave none.
    std::vector<uint32_t> hostFlagsAtNavigation;
    // The ambient download-control word, read again each time the host said it changed.
    std::vector<uint32_t> downloadWordOnChange;
    // The value the host put last, which get_Silent gives back; nothing else in the fake depends
    // on it.
    bool silent { false };
    // Kept for put_Offline and get_Offline in the same way: an offline control still logs its
    // navigations.
    bool offline { false };
    // Parent window of the latest in-place activation; other verbs leave it alone. Controls of one
    // registration share the log, so a second control's activation replaces the first's.
    HWND activatedIn { nullptr };
};

// A WebBrowser control of the tests' own: it speaks to its site the way the system's control does and
// raises the control's events on the sink that the host advised.
class FakeWebBrowserControl final : public IOleObject,
                                    public IOleControl,
                                    public IWebBrowser2,
                                    public IConnectionPointContainer,
                                    public IConnectionPoint {
public:
    // The control starts with one reference, which belongs to its creator and is given back with
    // Release.
    explicit FakeWebBrowserControl(FakeControlLog& log) : m_log(log) {}

    // The end of a document's load, as the control says it: with the document's window (the control itself for
    // the page, another for a frame) and its address, the page asked for last unless given.
    void RaiseDocumentComplete(const wchar_t* address = nullptr);
    void RaiseFrameDocumentComplete();
    // Only raises the event: the text is not stored, and get_StatusText stays unimplemented.
    void RaiseStatusTextChange(const wchar_t* text);
    // Also sets the name that get_LocationName returns, whether or not a sink is advised.
    void RaiseTitleChange(const wchar_t* text);
    // Returns the cancel flag as the host left it.
    bool RaiseNewWindow2();
    // A navigation that failed, in the page itself or in a frame of it; the cancel flag as the host left it.
    bool RaiseNavigateError(const wchar_t* frameName);
    // True from a successful Advise until Unadvise. Outside that span the events reach nobody, and
    // the methods that return a cancel flag return false.
    bool HasSink() const { return m_sink != nullptr; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    // One count serves all the interfaces, as this override answers for the AddRef of each base.
    // It is a plain integer, so references are to be taken and released on one thread.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override;

    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override;
    // Hands out a reference that the caller must release, or null with S_OK when no site is set.
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override;
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    // Succeeds without letting go of the site or the sink; the host takes those back with
    // SetClientSite(nullptr) and Unadvise, or the destructor releases them.
    HRESULT STDMETHODCALLTYPE Close(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND parent, LPCRECT) override;
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    // IOleObject and IConnectionPoint both declare Unadvise(DWORD), so this one override answers
    // for both. Their Advise methods differ in parameters and stay apart: the one above is
    // refused, the connection point's takes the sink.
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override;
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleControl
    HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnMnemonic(MSG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID id) override;
    // Holds nothing back: an event raised while the host has events frozen still reaches the sink.
    HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL) override { return S_OK; }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // A host has to call the interface's methods directly, as calls by dispatch number get nowhere
    // here.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IWebBrowser: only what the host calls does anything.
    HRESULT STDMETHODCALLTYPE GoBack() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GoForward() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GoHome() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GoSearch() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Navigate(BSTR, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Refresh() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Refresh2(VARIANT*) override { return E_NOTIMPL; }
    // There is no load to stop, as a navigation is only an entry in the log.
    HRESULT STDMETHODCALLTYPE Stop() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_Application(IDispatch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Parent(IDispatch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Container(IDispatch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Document(IDispatch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_TopLevelContainer(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Type(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Left(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Left(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Top(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Top(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Width(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Width(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Height(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Height(LONG) override { return E_NOTIMPL; }
    // Gives a new string that the caller must free; it is empty until RaiseTitleChange has run.
    HRESULT STDMETHODCALLTYPE get_LocationName(BSTR* name) override {
        *name = ::SysAllocString(m_title.c_str());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_LocationURL(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Busy(VARIANT_BOOL*) override { return E_NOTIMPL; }

    // IWebBrowserApp
    HRESULT STDMETHODCALLTYPE Quit() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ClientToWindow(int*, int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PutProperty(BSTR, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetProperty(BSTR, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Name(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_HWND(SHANDLE_PTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_FullName(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_StatusBar(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_StatusBar(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_StatusText(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_StatusText(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ToolBar(int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ToolBar(int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_MenuBar(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_MenuBar(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_FullScreen(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_FullScreen(VARIANT_BOOL) override { return E_NOTIMPL; }

    // IWebBrowser2
    HRESULT STDMETHODCALLTYPE Navigate2(VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override;
    HRESULT STDMETHODCALLTYPE QueryStatusWB(OLECMDID, OLECMDF*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ExecWB(OLECMDID, OLECMDEXECOPT, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ShowBrowserBar(VARIANT*, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ReadyState(READYSTATE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Offline(VARIANT_BOOL* offline) override;
    // Any value other than VARIANT_FALSE counts as true, and the getter answers with VARIANT_TRUE:
    // put 1 and -1 comes back. put_Silent works alike.
    HRESULT STDMETHODCALLTYPE put_Offline(VARIANT_BOOL offline) override;
    HRESULT STDMETHODCALLTYPE get_Silent(VARIANT_BOOL* silent) override;
    HRESULT STDMETHODCALLTYPE put_Silent(VARIANT_BOOL silent) override;
    HRESULT STDMETHODCALLTYPE get_RegisterAsBrowser(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RegisterAsBrowser(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RegisterAsDropTarget(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RegisterAsDropTarget(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_TheaterMode(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_TheaterMode(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_AddressBar(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_AddressBar(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Resizable(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Resizable(VARIANT_BOOL) override { return E_NOTIMPL; }

    // IConnectionPointContainer: one point, the browser's events.
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    // Knows DIID_DWebBrowserEvents2 only; for another id the point is null and the answer
    // CONNECT_E_NOCONNECTION.
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID id, IConnectionPoint** point) override;

    // IConnectionPoint: one sink at a time.
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* id) override;
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** container) override;
    // The cookie is 1 each time, which is enough for a single sink. A second sink before Unadvise
    // gets CONNECT_E_ADVISELIMIT, and one without the events' interface CONNECT_E_CANNOTCONNECT.
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

private:
    // Private, so that a control cannot live on the stack or be deleted from outside: it ends
    // through Release. A sink or site that the host did not take back is released here.
    ~FakeWebBrowserControl();
    // Asks the site anew at each call and keeps nothing, so a change of the host's answer shows in
    // the next entry of the log.
    uint32_t AskDownloadWord();
    uint32_t AskHostFlags();
    // The way to the sink for all events. The arguments stay the caller's, who clears what it
    // allocated once this returns.
    void Raise(DISPID id, VARIANT* argumentsLastFirst, UINT count);
    void RaiseText(DISPID id, const wchar_t* text);
    void RaiseDocumentCompleteOf(IDispatch* document, const wchar_t* address);

    ULONG m_references { 1 };
    std::wstring m_title;
    FakeControlLog& m_log;
    // Holds a reference while set; SetClientSite replaces it.
    IOleClientSite* m_site { nullptr };
    // Non-null exactly while a sink is advised, and holds a reference to it.
    IDispatch* m_sink { nullptr };
};

// Makes CoCreateInstance of the WebBrowser control in this process give fake controls, until destroyed.
class FakeWebBrowserRegistration {
public:
    // COM must be initialised on the thread first, and stay so until the registration is
    // destroyed. A failure is not thrown, so a test asks Registered afterwards.
    explicit FakeWebBrowserRegistration(FakeControlLog& log);
    ~FakeWebBrowserRegistration();
    // A copy would revoke the same cookie and release the same factory a second time.
    FakeWebBrowserRegistration(const FakeWebBrowserRegistration&) = delete;
    FakeWebBrowserRegistration& operator=(const FakeWebBrowserRegistration&) = delete;

    bool Registered() const { return m_cookie != 0; }
    // The control made last; the registration holds it until the next one is made or the registration ends.
    FakeWebBrowserControl* Control() const;
    // Every creation fails, as on a system without the control.
    void FailCreation(bool fail);

private:
    class Factory;
    // Held through the reference that the factory is born with, which the destructor releases.
    Factory* m_factory;
    // COM's token for revoking the class; it stays 0 if registering failed.
    DWORD m_cookie { 0 };
};

} // namespace websaver::testing_fakes
