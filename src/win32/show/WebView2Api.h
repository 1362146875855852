/*
 * Gives C++ code the binary layout it needs to drive the WebView2 runtime over COM: abstract
 * interfaces, their identifiers and a few constants, with no function bodies. Control starts at
 * the exported creation function, which hands an Environment to an EnvironmentCompleted; the
 * environment makes a Controller through a ControllerCompleted, and the controller gives out the
 * WebView. Settings and events hang off the view, and an event arrives at an EventHandler whose
 * arguments object carries both the question and the answer. Numbered versions of an interface are
 * reached by QueryInterface with their IID constant, which an older runtime can refuse.
 */
#pragma once

// The interfaces of the WebView2 runtime that the show uses, declared here from the runtime's published
// interface identifiers and the order of their methods: every interface has each method of the released runtime
// up to the last one used, in that order, since a method out of its place calls another one of the runtime.
// Methods that the show never calls are declared with plain pointers for their arguments. An interface that a
// later version derives from has all of its methods.

#include <windows.h>

#include <objidl.h>

#include <cstdint>

namespace websaver::webview2 {

// Stands in for the runtime's 64-bit registration token and is passed by value to the remove_
// methods, so another field here would change how those calls pass their argument. An add_ method
// fills it in; keep it if the handler is to be removed, and give it back only to the matching
// remove_ method of the same object.
struct EventToken {
    int64_t value;
};

// The numbers are the runtime's own, gaps included, so they can't be renumbered. ContextAll lets a
// request filter match whatever the kind of resource; get_ResourceContext then tells which kind a
// request is, which lets one wide filter serve several cases.
enum ResourceContext : int {
    ContextAll = 0,
    ContextDocument = 1,
    ContextImage = 3,
    ContextMedia = 4,
    ContextScript = 6
};
// An unscoped enum turns into int by itself, so PermissionDeny can go straight to put_State. The
// other way needs an int variable: get_State takes an int*, and the address of a PermissionState
// does not convert to that.
enum PermissionState : int { PermissionDeny = 2 };

// The completion handlers name Environment and Controller before those are defined, and Controller
// names WebView, so pointers to incomplete types have to do until then.
struct Environment;
struct Controller;
struct WebView;

// {4E8A3389-C9D8-4BD2-B6B5-124FEE6CC14D}
constexpr GUID IID_EnvironmentCompleted {
    0x4e8a3389, 0xc9d8, 0x4bd2, { 0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d }
};
// Implemented by the host and called by the runtime. The object needs working reference counts,
// since the runtime holds it until the asynchronous creation has finished, after the creating call
// has returned.
struct EnvironmentCompleted : IUnknown {
    // Check result before touching environment. The pointer is lent for the length of the call, as
    // COM has it for input arguments, so a handler that keeps it must AddRef it and later Release
    // it.
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT result, Environment* environment) = 0;
};

// {6C4819F3-C9B7-4260-8127-C9F5BDE7F68C}
constexpr GUID IID_ControllerCompleted {
    0x6c4819f3, 0xc9b7, 0x4260, { 0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c }
};
// The second asynchronous step, with the same rules as the first: result comes before the pointer,
// and a controller that is to outlive the call needs its own AddRef. Without that reference the
// view has nothing to hold it once Invoke returns.
struct ControllerCompleted : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT result, Controller* controller) = 0;
};

// {B96D755E-0319-4E92-A296-23436F46A1FC}
constexpr GUID IID_Environment { 0xb96d755e, 0x0319, 0x4e92, { 0xa2, 0x96, 0x23, 0x43, 0x6f, 0x46, 0xa1, 0xfc } };
// IUnknown takes slots 0 to 2 of the method table, so CreateCoreWebView2Controller is slot 3 and
// remove_NewBrowserVersionAvailable slot 7. A virtual destructor or an overload added to any of
// these interfaces would move slots just as a misplaced method does.
struct Environment : IUnknown {
    // The returned HRESULT tells only whether the work was started; the controller, or the reason
    // there is none, comes to the handler later. This thread must go on dispatching messages until
    // then, so a plain blocking wait here would keep the answer from arriving.
    virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(HWND parent, ControllerCompleted* handler) = 0;
    // The response stays an opaque IUnknown because it needs nothing more than to be passed on to
    // put_Response. The caller receives a reference and releases it after handing it over. The
    // headers are one string, with a line for each header.
    virtual HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int statusCode, LPCWSTR reason,
                                                                LPCWSTR headers, IUnknown** response) = 0;
    // As with the other LPWSTR* results in these interfaces, the runtime allocates the string and
    // the caller frees it with CoTaskMemFree.
    virtual HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventToken token) = 0;
};

// The versions up to the one that says when the runtime's processes have ended (and let go of the user data
// folder).
struct Environment2 : Environment {
    // This method fills slot 8. Changing its arguments would not move the slots after it, but
    // removing it would.
    virtual HRESULT STDMETHODCALLTYPE CreateWebResourceRequest(LPCWSTR uri, LPCWSTR method, IStream* content,
                                                               LPCWSTR headers, IUnknown** request) = 0;
};
// This version and the next have no IID constant: they are here to carry the slots that
// Environment5 inherits, 9 and 10 from this one and 11 from Environment4.
struct Environment3 : Environment2 {
    virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2CompositionController(HWND parent, IUnknown* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2PointerInfo(IUnknown** pointerInfo) = 0;
};
struct Environment4 : Environment3 {
    virtual HRESULT STDMETHODCALLTYPE GetAutomationProviderForWindow(HWND window, IUnknown** provider) = 0;
};
// {319E423D-E0D7-4B8D-9254-AE9475DE9B17}
constexpr GUID IID_Environment5 { 0x319e423d, 0xe0d7, 0x4b8d, { 0x92, 0x54, 0xae, 0x94, 0x75, 0xde, 0x9b, 0x17 } };
// Ask for it by QueryInterface with IID_Environment5; a cast from Environment would compile but
// call past the end of the method table on a runtime that lacks this version. Counting from
// Environment's slots 3 to 7 and the 8 to 11 of the versions between, add_BrowserProcessExited is
// slot 12.
struct Environment5 : Environment4 {
    // Registered on the environment and not on a view, so the event can still come after the views
    // have been closed. Register before closing the last one, or the exit may pass unheard. The
    // handler has to be a BrowserProcessExitedHandler, though the argument's type lets any COM
    // object through.
    virtual HRESULT STDMETHODCALLTYPE add_BrowserProcessExited(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_BrowserProcessExited(EventToken token) = 0;
};
// {FA504257-A216-4911-A860-FE8825712861}: Invoke(environment, arguments), the arguments unread.
constexpr GUID IID_BrowserProcessExitedHandler {
    0xfa504257, 0xa216, 0x4911, { 0xa8, 0x60, 0xfe, 0x88, 0x25, 0x71, 0x28, 0x61 }
};
// Kept apart from the EventHandler template because its sender is the Environment, where the
// template's sender is a WebView.
struct BrowserProcessExitedHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(Environment* sender, IUnknown* arguments) = 0;
};

// {4D00C0D1-9434-4EB6-8078-8697A560334F}
constexpr GUID IID_Controller { 0x4d00c0d1, 0x9434, 0x4eb6, { 0x80, 0x78, 0x86, 0x97, 0xa5, 0x60, 0x33, 0x4f } };
// Ties the view to a parent window: place, size, visibility, zoom and focus are set here, while
// the content is steered through the WebView from get_CoreWebView2. Its own methods take slots 3
// to 25, and Controller2 goes on at 26.
struct Controller : IUnknown {
    // The flags are the Windows BOOL of four bytes. A C++ bool has one, so its address must not be
    // forced into this argument: the runtime would write over the three bytes behind it.
    virtual HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) = 0;
    // The rectangle is in the client coordinates of the parent window, by its edges and not by
    // width and height: a view of 800 by 600 placed at (10, 20) is { 10, 20, 810, 620 }. The
    // runtime does not follow the parent's size, so this has to be called again when the parent is
    // resized.
    virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* factor) = 0;
    // A factor of 1.0 is 100 percent. It scales the page inside unchanged bounds: at 2.0, a view
    // 1920 pixels wide lays its page out 960 wide, if the rasterization scale is 1.
    virtual HRESULT STDMETHODCALLTYPE put_ZoomFactor(double factor) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventToken token) = 0;
    // Sets both at once, so the page isn't laid out in between with the new size and the old zoom,
    // as it can be with two separate calls.
    virtual HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double factor) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveFocus(int reason) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_GotFocus(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_GotFocus(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_LostFocus(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_LostFocus(EventToken token) = 0;
    // While the page has the focus, key messages go to the runtime's windows and not to the
    // parent's window procedure. This event is the way for the host to hear of accelerator keys in
    // that state.
    virtual HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) = 0;
    // The runtime places its own popups by screen position, and a move of the parent leaves the
    // bounds as they are, so it has to be told of the move through this call.
    virtual HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() = 0;
    // Shuts the view down and ends what the page is doing. Calls made afterwards through the
    // controller or a kept WebView pointer fail, so whatever is still needed from the page must be
    // fetched first. The pointers still have to be released.
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
    // Gives the first version of the view, with a reference that the caller must release. Later
    // versions are asked for from this pointer by QueryInterface.
    virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(WebView** webView) = 0;
};

// Four bytes passed by value, alpha first: opaque red is { 255, 255, 0, 0 }. A Windows COLORREF
// can't be copied over it, since that one has red in its lowest byte and no alpha.
struct Color {
    BYTE A;
    BYTE R;
    BYTE G;
    BYTE B;
};

// {C979903E-D4CA-4228-92EB-47EE3FA96EAB}
constexpr GUID IID_Controller2 { 0xc979903e, 0xd4ca, 0x4228, { 0x92, 0xeb, 0x47, 0xee, 0x3f, 0xa9, 0x6e, 0xab } };
struct Controller2 : Controller {
    virtual HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(Color* color) = 0;
    // This is the colour behind the page, seen before a document has painted and where a document
    // sets no background. Setting it before the first navigation avoids a flash of the default
    // colour.
    virtual HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(Color color) = 0;
};

// {F9614724-5D2B-41DC-AEF7-73D62B51543B}
constexpr GUID IID_Controller3 { 0xf9614724, 0x5d2b, 0x41dc, { 0xae, 0xf7, 0x73, 0xd6, 0x2b, 0x51, 0x54, 0x3b } };
struct Controller3 : Controller2 {
    virtual HRESULT STDMETHODCALLTYPE get_RasterizationScale(double* scale) = 0;
    // The scale turns the page's units into device pixels: at 1.5, bounds 1920 device pixels wide
    // give the page 1280 units, if the zoom factor is 1.
    virtual HRESULT STDMETHODCALLTYPE put_RasterizationScale(double scale) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShouldDetectMonitorScaleChanges(BOOL* detect) = 0;
    // While detection is on, the runtime sets the scale itself when the monitor's scale changes.
    // To hold a scale given by put_RasterizationScale, turn detection off first, or the next
    // change of monitor can replace it.
    virtual HRESULT STDMETHODCALLTYPE put_ShouldDetectMonitorScaleChanges(BOOL detect) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_RasterizationScaleChanged(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_RasterizationScaleChanged(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BoundsMode(int* mode) = 0;
    // Decides whether put_Bounds counts in device pixels or in units that the rasterization scale
    // multiplies. In the second case, bounds of 1280 by 720 at a scale of 1.5 cover 1920 by 1080
    // device pixels, so a change of mode needs fresh bounds.
    virtual HRESULT STDMETHODCALLTYPE put_BoundsMode(int mode) = 0;
};

// {E562E4F0-D7FA-43AC-8D71-C05150499F00}
constexpr GUID IID_Settings { 0xe562e4f0, 0xd7fa, 0x43ac, { 0x8d, 0x71, 0xc0, 0x51, 0x50, 0x49, 0x9f, 0x00 } };
// Reached through WebView's get_Settings and shared by all documents of that view. Most changes
// take hold at the next top-level navigation, so set them before the first Navigate; a page
// already loaded keeps what it started with.
struct Settings : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL* value) = 0;
    // Governs messages in both directions: with it off, the PostWebMessage methods fail and
    // WebMessageReceived is not raised.
    virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled(BOOL* value) = 0;
    // Has to be FALSE for ScriptDialogOpening to be raised. While the default dialogs are on, the
    // runtime shows them itself and a handler for that event is never asked.
    virtual HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL* value) = 0;
    // Covers the user's zooming by keys and by Ctrl with the wheel. The host's put_ZoomFactor
    // works whatever its value, and pinch zoom has a switch of its own in Settings5.
    virtual HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL* value) = 0;
    // With the built-in page off, a failed navigation leaves a blank view, so the failure has to
    // be noticed through NavigationCompleted.
    virtual HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL value) = 0;
};

// {EE9A0F68-F46C-4E32-AC23-EF8CAC224D2A}
constexpr GUID IID_Settings2 { 0xee9a0f68, 0xf46c, 0x4e32, { 0xac, 0x23, 0xef, 0x8c, 0xac, 0x22, 0x4d, 0x2a } };
// Each later version of the settings is the same object seen through a longer method table. Ask
// for each one separately and let the refusal of one leave the settings before it in force.
struct Settings2 : Settings {
    virtual HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) = 0;
};

// {FDB5AB74-AF33-4854-84F0-0A631DEB5EBA}
constexpr GUID IID_Settings3 { 0xfdb5ab74, 0xaf33, 0x4854, { 0x84, 0xf0, 0x0a, 0x63, 0x1d, 0xeb, 0x5e, 0xba } };
struct Settings3 : Settings2 {
    virtual HRESULT STDMETHODCALLTYPE get_AreBrowserAcceleratorKeysEnabled(BOOL* value) = 0;
    // Turns off keys that belong to a browser, such as those for reload, find and print. Keys for
    // editing and moving about in the page, such as copy and paste, go on working.
    virtual HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL value) = 0;
};

// {CB56846C-4168-4D53-B04F-03B6D6796FF2}
constexpr GUID IID_Settings4 { 0xcb56846c, 0x4168, 0x4d53, { 0xb0, 0x4f, 0x03, 0xb6, 0xd6, 0x79, 0x6f, 0xf2 } };
// Unlike most settings, these two take effect at once and don't wait for a navigation.
struct Settings4 : Settings3 {
    virtual HRESULT STDMETHODCALLTYPE get_IsPasswordAutosaveEnabled(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsPasswordAutosaveEnabled(BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsGeneralAutofillEnabled(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsGeneralAutofillEnabled(BOOL value) = 0;
};

// {183E7052-1D03-43A0-AB99-98E043B66B39}
constexpr GUID IID_Settings5 { 0x183e7052, 0x1d03, 0x43a0, { 0xab, 0x99, 0x98, 0xe0, 0x43, 0xb6, 0x6b, 0x39 } };
struct Settings5 : Settings4 {
    virtual HRESULT STDMETHODCALLTYPE get_IsPinchZoomEnabled(BOOL* value) = 0;
    // Pinch zoom magnifies the picture of the page without laying it out again, so it is separate
    // from the zoom factor and get_ZoomFactor doesn't show it.
    virtual HRESULT STDMETHODCALLTYPE put_IsPinchZoomEnabled(BOOL value) = 0;
};

// {11CB3ACD-9BC8-43B8-83BF-F40753714F87}
constexpr GUID IID_Settings6 { 0x11cb3acd, 0x9bc8, 0x43b8, { 0x83, 0xbf, 0xf4, 0x07, 0x53, 0x71, 0x4f, 0x87 } };
struct Settings6 : Settings5 {
    virtual HRESULT STDMETHODCALLTYPE get_IsSwipeNavigationEnabled(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsSwipeNavigationEnabled(BOOL value) = 0;
};

// {76ECEACB-0462-4D94-AC83-423A6793775E}
constexpr GUID IID_WebView { 0x76eceacb, 0x0462, 0x4d94, { 0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e } };
// The 58 methods fill slots 3 to 60, so WebView2 begins at 61. Many are here just to hold their
// place; check any change against the released order, since the compiler can't notice a swap of
// two methods with the same arguments.
struct WebView : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Settings(Settings** settings) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) = 0;
    // Only starts the navigation; how it went is told by NavigationCompleted. The address must be
    // complete with its scheme, for a bare host name is turned down and not completed as an
    // address bar would do it.
    virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) = 0;
    // The handlers in these add_ methods are typed IUnknown*, so the compiler accepts a wrong one.
    // The runtime calls slot 3 of the pointer it gets, which must be the Invoke of the handler
    // interface for this very event; an object with several handler bases has to pass the right
    // base.
    virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_SourceChanged(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_HistoryChanged(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_NavigationCompleted(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventToken token) = 0;
    // Frames inside the page report here, while NavigationStarting speaks for the top-level
    // document. Rules that should hold for both need both events.
    virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_PermissionRequested(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_ProcessFailed(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventToken token) = 0;
    // Runs the script in every document created from now on, ahead of the page's own scripts, but
    // not in the one already loaded. The registration is asynchronous: wait for ScriptAdded before
    // navigating if the first page must have it, and keep the id for the removal.
    virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(LPCWSTR script, IUnknown* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) = 0;
    // Runs once in the current top-level document, and its result comes later to a ScriptExecuted.
    // A navigation in between can take away the document that the script was meant for.
    virtual HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, IUnknown* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE CapturePreview(int format, IStream* stream, IUnknown* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reload() = 0;
    virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR message) = 0;
    virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR message) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(LPCWSTR method, LPCWSTR parameters,
                                                                 IUnknown* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* id) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GoBack() = 0;
    virtual HRESULT STDMETHODCALLTYPE GoForward() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(LPCWSTR event, IUnknown** receiver) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
    virtual HRESULT STDMETHODCALLTYPE add_NewWindowRequested(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR name, VARIANT* object) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() = 0;
    virtual HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ContainsFullScreenElementChanged(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* value) = 0;
    // A handler alone hears nothing: the event is raised just for requests that match a filter
    // added to the view.
    virtual HRESULT STDMETHODCALLTYPE add_WebResourceRequested(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventToken token) = 0;
    // The address may hold wildcards, so "*" with ContextAll takes in every request that this
    // filter can reach. Each match waits for the host's handler, so a narrower filter costs the
    // page less. Removal needs the same address and context.
    virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, int context) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(LPCWSTR uri, int context) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventToken token) = 0;
};

// {9E8F0CF8-E670-4B5E-B2BC-73E061E3184C}
constexpr GUID IID_WebView2 { 0x9e8f0cf8, 0xe670, 0x4b5e, { 0xb2, 0xbc, 0x73, 0xe0, 0x61, 0xe3, 0x18, 0x4c } };
struct WebView2 : WebView {
    virtual HRESULT STDMETHODCALLTYPE add_WebResourceResponseReceived(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_WebResourceResponseReceived(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE NavigateWithWebResourceRequest(IUnknown* request) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_DOMContentLoaded(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CookieManager(IUnknown** manager) = 0;
    // Gives the first version of the environment, with a reference to release;
    // BrowserProcessExited needs a further QueryInterface for IID_Environment5.
    virtual HRESULT STDMETHODCALLTYPE get_Environment(Environment** environment) = 0;
};

// {A0D6DF20-3B92-416D-AA0C-437A9C727857}
constexpr GUID IID_WebView3 { 0xa0d6df20, 0x3b92, 0x416d, { 0xaa, 0x0c, 0x43, 0x7a, 0x9c, 0x72, 0x78, 0x57 } };
struct WebView3 : WebView2 {
    virtual HRESULT STDMETHODCALLTYPE TrySuspend(IUnknown* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE Resume() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSuspended(BOOL* value) = 0;
    // Serves a local folder under a made-up host name, so its files have an ordinary web origin,
    // which file addresses lack. The last argument sets how far other origins may read them.
    virtual HRESULT STDMETHODCALLTYPE SetVirtualHostNameToFolderMapping(LPCWSTR host, LPCWSTR folder, int access) = 0;
    virtual HRESULT STDMETHODCALLTYPE ClearVirtualHostNameToFolderMapping(LPCWSTR host) = 0;
};

// {20D02D59-6DF2-42DC-BD06-F98A694B1302}
constexpr GUID IID_WebView4 { 0x20d02d59, 0x6df2, 0x42dc, { 0xbd, 0x06, 0xf9, 0x8a, 0x69, 0x4b, 0x13, 0x02 } };
struct WebView4 : WebView3 {
    virtual HRESULT STDMETHODCALLTYPE add_FrameCreated(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_FrameCreated(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_DownloadStarting(IUnknown* handler, EventToken* token) = 0;
    // Raised before the download goes ahead, which gives the handler the chance to cancel it
    // through DownloadStartingArgs.
    virtual HRESULT STDMETHODCALLTYPE remove_DownloadStarting(EventToken token) = 0;
};

// {BEDB11B8-D63C-11EB-B8BC-0242AC130003}
constexpr GUID IID_WebView5 { 0xbedb11b8, 0xd63c, 0x11eb, { 0xb8, 0xbc, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03 } };
struct WebView5 : WebView4 {
    virtual HRESULT STDMETHODCALLTYPE add_ClientCertificateRequested(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ClientCertificateRequested(EventToken token) = 0;
};

// {499AADAC-D92C-4589-8A75-111BFC167795}
constexpr GUID IID_WebView6 { 0x499aadac, 0xd92c, 0x4589, { 0x8a, 0x75, 0x11, 0x1b, 0xfc, 0x16, 0x77, 0x95 } };
struct WebView6 : WebView5 {
    virtual HRESULT STDMETHODCALLTYPE OpenTaskManagerWindow() = 0;
};

// {79C24D83-09A3-45AE-9418-487F32A58740}
constexpr GUID IID_WebView7 { 0x79c24d83, 0x09a3, 0x45ae, { 0x94, 0x18, 0x48, 0x7f, 0x32, 0xa5, 0x87, 0x40 } };
struct WebView7 : WebView6 {
    virtual HRESULT STDMETHODCALLTYPE PrintToPdf(LPCWSTR path, IUnknown* settings, IUnknown* handler) = 0;
};

// {E9632730-6E1E-43AB-B7B8-7B2C9E62E094}
constexpr GUID IID_WebView8 { 0xe9632730, 0x6e1e, 0x43ab, { 0xb7, 0xb8, 0x7b, 0x2c, 0x9e, 0x62, 0xe0, 0x94 } };
struct WebView8 : WebView7 {
    virtual HRESULT STDMETHODCALLTYPE add_IsMutedChanged(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_IsMutedChanged(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsMuted(BOOL* value) = 0;
    // Silences the whole view, whatever the page does with its own players. The state belongs to
    // the view and not to a document, so it stays over a navigation.
    virtual HRESULT STDMETHODCALLTYPE put_IsMuted(BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_IsDocumentPlayingAudioChanged(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_IsDocumentPlayingAudioChanged(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsDocumentPlayingAudio(BOOL* value) = 0;
};

// {4D7B2EAB-9FDC-468D-B998-A9260B5ED651}
constexpr GUID IID_WebView9 { 0x4d7b2eab, 0x9fdc, 0x468d, { 0xb9, 0x98, 0xa9, 0x26, 0x0b, 0x5e, 0xd6, 0x51 } };
struct WebView9 : WebView8 {
    virtual HRESULT STDMETHODCALLTYPE add_IsDefaultDownloadDialogOpenChanged(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_IsDefaultDownloadDialogOpenChanged(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsDefaultDownloadDialogOpen(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenDefaultDownloadDialog() = 0;
    virtual HRESULT STDMETHODCALLTYPE CloseDefaultDownloadDialog() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DefaultDownloadDialogCornerAlignment(int* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DefaultDownloadDialogCornerAlignment(int value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DefaultDownloadDialogMargin(POINT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DefaultDownloadDialogMargin(POINT value) = 0;
};

// {B1690564-6F5A-4983-8E48-31D1143FECDB}
constexpr GUID IID_WebView10 { 0xb1690564, 0x6f5a, 0x4983, { 0x8e, 0x48, 0x31, 0xd1, 0x14, 0x3f, 0xec, 0xdb } };
struct WebView10 : WebView9 {
    virtual HRESULT STDMETHODCALLTYPE add_BasicAuthenticationRequested(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_BasicAuthenticationRequested(EventToken token) = 0;
};

// {0BE78E56-C193-4051-B943-23B460C08BDB}
constexpr GUID IID_WebView11 { 0x0be78e56, 0xc193, 0x4051, { 0xb9, 0x43, 0x23, 0xb4, 0x60, 0xc0, 0x8b, 0xdb } };
struct WebView11 : WebView10 {
    virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethodForSession(LPCWSTR session, LPCWSTR method,
                                                                           LPCWSTR parameters, IUnknown* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_ContextMenuRequested(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ContextMenuRequested(EventToken token) = 0;
};

// {35D69927-BCFA-4566-9349-6B3E0D154CAC}: the text that the browser's own status bar would show (a link's
// address under the pointer).
constexpr GUID IID_WebView12 { 0x35d69927, 0xbcfa, 0x4566, { 0x93, 0x49, 0x6b, 0x3e, 0x0d, 0x15, 0x4c, 0xac } };
struct WebView12 : WebView11 {
    // Tells only that the text has changed; the arguments hold nothing, and the handler reads the
    // text with get_StatusBarText. The text is empty when there is nothing to show.
    virtual HRESULT STDMETHODCALLTYPE add_StatusBarTextChanged(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_StatusBarTextChanged(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_StatusBarText(LPWSTR* text) = 0;
};

// The versions between the status bar's and the request filter's, which the show never calls.
struct WebView13 : WebView12 {
    // Slot 105, right after get_StatusBarText at 104. From here to WebView21 there are no IID
    // constants, since these versions serve only to bring WebView22 to its right place.
    virtual HRESULT STDMETHODCALLTYPE get_Profile(IUnknown** profile) = 0;
};
struct WebView14 : WebView13 {
    virtual HRESULT STDMETHODCALLTYPE add_ServerCertificateErrorDetected(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ServerCertificateErrorDetected(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE ClearServerCertificateErrorActions(IUnknown* handler) = 0;
};
struct WebView15 : WebView14 {
    virtual HRESULT STDMETHODCALLTYPE add_FaviconChanged(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_FaviconChanged(EventToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_FaviconUri(LPWSTR* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFavicon(int format, IUnknown* handler) = 0;
};
struct WebView16 : WebView15 {
    virtual HRESULT STDMETHODCALLTYPE Print(IUnknown* settings, IUnknown* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE ShowPrintUI(int dialogKind) = 0;
    virtual HRESULT STDMETHODCALLTYPE PrintToPdfStream(IUnknown* settings, IUnknown* handler) = 0;
};
struct WebView17 : WebView16 {
    virtual HRESULT STDMETHODCALLTYPE PostSharedBufferToScript(IUnknown* buffer, int access, LPCWSTR json) = 0;
};
struct WebView18 : WebView17 {
    virtual HRESULT STDMETHODCALLTYPE add_LaunchingExternalUriScheme(IUnknown* handler, EventToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_LaunchingExternalUriScheme(EventToken token) = 0;
};
struct WebView19 : WebView18 {
    virtual HRESULT STDMETHODCALLTYPE get_MemoryUsageTargetLevel(int* level) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_MemoryUsageTargetLevel(int level) = 0;
};
struct WebView20 : WebView19 {
    virtual HRESULT STDMETHODCALLTYPE get_FrameId(UINT32* id) = 0;
};
struct WebView21 : WebView20 {
    virtual HRESULT STDMETHODCALLTYPE ExecuteScriptWithResult(LPCWSTR script, IUnknown* handler) = 0;
};

// {DB75DFC7-A857-4632-A398-6969DDE26C0A}: the request filter that reaches every frame (cross-origin frames
// run in processes of their own, which the first filter misses) and the page's workers.
constexpr GUID IID_WebView22 { 0xdb75dfc7, 0xa857, 0x4632, { 0xa3, 0x98, 0x69, 0x69, 0xdd, 0xe2, 0x6c, 0x0a } };
// Every bit set, so a filter given this mask takes in each source kind that the runtime knows.
constexpr unsigned RequestSourceKindsAll = 0xffffffffu;
// The two filter methods are slots 123 and 124, so one method lost anywhere in the chain above
// would make the add call land on the remove. Where QueryInterface refuses this version, the older
// filter from WebView is what remains.
struct WebView22 : WebView21 {
    virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(LPCWSTR uri, int context,
                                                                                          unsigned sourceKinds) = 0;
    // All three arguments have to be those of the add call: a filter added with one mask is not
    // taken away with another.
    virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilterWithRequestSourceKinds(LPCWSTR uri, int context,
                                                                                             unsigned sourceKinds) = 0;
};

// {5B495469-E119-438A-9B18-7604F25F2E49}
struct NavigationStartingArgs : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) = 0;
    // A redirect raises NavigationStarting again under the same navigation id, with this flag set.
    // Code that counts navigations should therefore compare ids and not events.
    virtual HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RequestHeaders(IUnknown** headers) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) = 0;
    // The choice is read when Invoke returns, so it must be made inside the handler. A cancelled
    // navigation still ends in NavigationCompleted, without success.
    virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) = 0;
};

// {30D68B7D-20D9-4752-A9CA-EC8448FBB5C1}
struct NavigationCompletedArgs : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WebErrorStatus(int* status) = 0;
    // Matches the id from NavigationStarting. With navigations that overtake each other, compare
    // the two, or the end of an abandoned one is taken for the end of the current one.
    virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) = 0;
};

// {FDF8B738-EE1E-4DB2-A329-8D7D7B74D792}
constexpr GUID IID_NavigationCompletedArgs2 {
    0xfdf8b738, 0xee1e, 0x4db2, { 0xa3, 0x29, 0x8d, 0x7d, 0x7b, 0x74, 0xd7, 0x92 }
};
// The handler is handed the first version, so query the arguments for IID_NavigationCompletedArgs2
// and do without the status code when that is refused.
struct NavigationCompletedArgs2 : NavigationCompletedArgs {
    virtual HRESULT STDMETHODCALLTYPE get_HttpStatusCode(int* status) = 0;
};

// COREWEBVIEW2_WEB_ERROR_STATUS: the navigation was cut short by another one.
constexpr int WebErrorOperationCanceled = 14;

// {34ACB11C-FC37-4418-9132-F9C21D1EAFB9}
struct NewWindowRequestedArgs : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
    // In this interface the setter stands before the getter, for NewWindow as for Handled, the
    // reverse of the other pairs here. Sorting them into the usual order would make a call to set
    // a value run the getter.
    virtual HRESULT STDMETHODCALLTYPE put_NewWindow(WebView* window) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NewWindow(WebView** window) = 0;
    // With TRUE and no window given, no popup opens, and the handler is free to load the address
    // elsewhere. Left at FALSE without a window, the runtime opens one of its own.
    virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) = 0;
};

// {7390BB70-ABE0-4843-9529-F143B31B03D6}: a dialog left unaccepted is cancelled.
enum ScriptDialogKind : int { DialogBeforeUnload = 3 };
struct ScriptDialogOpeningArgs : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Kind(int* kind) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Message(LPWSTR* message) = 0;
    // For DialogBeforeUnload, accepting means leaving the page. Without the call the page stays
    // and the navigation that asked is dropped, so a handler that ignores this kind lets a page
    // hold on to the view.
    virtual HRESULT STDMETHODCALLTYPE Accept() = 0;
};

// {97055CD4-512C-4264-8B5F-E3F446CEA6A5}
struct WebResourceRequest : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
};

// {453E667F-12C7-49D4-BE6D-DDBE7956F57A}
struct WebResourceRequestedArgs : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Request(WebResourceRequest** request) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Response(IUnknown** response) = 0;
    // Setting a response answers the request from it, and the network is not asked. When none is
    // set, the request goes on as usual.
    virtual HRESULT STDMETHODCALLTYPE put_Response(IUnknown* response) = 0;
    // Needed when the answer can't be ready before Invoke returns: the request waits until the
    // deferral is completed, and without one it goes on as soon as the handler returns.
    virtual HRESULT STDMETHODCALLTYPE GetDeferral(IUnknown** deferral) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ResourceContext(int* context) = 0;
};

// {8155A9A4-1474-4A86-8CAE-151B0FA6B8CA}
struct ProcessFailedArgs : IUnknown {
    // Tells which process ended. The kinds call for different remedies: a lost renderer can be met
    // with a reload, but after the loss of the browser process the view is gone and must be
    // created anew.
    virtual HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(int* kind) = 0;
};

// {E99BBE21-43E9-4544-A732-282764EAFA60}
struct DownloadStartingArgs : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_DownloadOperation(IUnknown** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) = 0;
    // TRUE stops the download before it is saved. Like the other answers, it has to be given
    // before Invoke returns unless a deferral is taken.
    virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) = 0;
};

// {973AE2EF-FF18-4894-8FB2-3C758F046810}
struct PermissionRequestedArgs : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PermissionKind(int* kind) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_State(int* state) = 0;
    // Leaving the state untouched lets the runtime ask the user, so a host that wants no prompt
    // has to set PermissionDeny for each request.
    virtual HRESULT STDMETHODCALLTYPE put_State(int state) = 0;
};

// {B99369F3-9B11-47B5-BC6F-8E7895FCEA17}: the id of a script added to run at each new document.
constexpr GUID IID_ScriptAdded { 0xb99369f3, 0x9b11, 0x47b5, { 0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17 } };
struct ScriptAdded : IUnknown {
    // The id is what RemoveScriptToExecuteOnDocumentCreated takes. The string belongs to the
    // runtime and is valid during the call, so copy it.
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT result, LPCWSTR id) = 0;
};

// {49511172-CC67-4BCA-9923-137112F4C4CC}: what a script that the show ran gave, as JSON.
constexpr GUID IID_ScriptExecuted { 0x49511172, 0xcc67, 0x4bca, { 0x99, 0x23, 0x13, 0x71, 0x12, 0xf4, 0xc4, 0xcc } };
struct ScriptExecuted : IUnknown {
    // The value is JSON text and not the bare value: a script that gives the string abc arrives as
    // "abc" with its quotation marks, and one that gives undefined arrives as null. Copy the
    // string if it is needed after the call.
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT result, LPCWSTR json) = 0;
};

// The event handlers: each an interface of its own with one method, Invoke(sender, arguments).
template <typename Arguments> struct EventHandler : IUnknown {
    // Slot 3, the one the runtime calls for every event. Both pointers are lent for the call. The
    // template fixes the shape and not the identity: handlers for different events are told apart
    // by their IID, which an implementation must be given along with the argument type.
    virtual HRESULT STDMETHODCALLTYPE Invoke(WebView* sender, Arguments* arguments) = 0;
};
using NavigationStartingHandler = EventHandler<NavigationStartingArgs>;
using NavigationCompletedHandler = EventHandler<NavigationCompletedArgs>;
using NewWindowRequestedHandler = EventHandler<NewWindowRequestedArgs>;
using ScriptDialogOpeningHandler = EventHandler<ScriptDialogOpeningArgs>;
using DocumentTitleChangedHandler = EventHandler<IUnknown>;
using WebResourceRequestedHandler = EventHandler<WebResourceRequestedArgs>;
using ProcessFailedHandler = EventHandler<ProcessFailedArgs>;
using DownloadStartingHandler = EventHandler<DownloadStartingArgs>;
using PermissionRequestedHandler = EventHandler<PermissionRequestedArgs>;

// The structs carry no uuid attribute, so __uuidof and IID_PPV_ARGS don't work with them and the
// constant has to be named. A handler's QueryInterface must answer to IID_IUnknown and to the
// constant of its own event.
constexpr GUID IID_NavigationStartingHandler {
    0x9adbe429, 0xf36d, 0x432b, { 0x9d, 0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3 }
};
constexpr GUID IID_NavigationCompletedHandler {
    0xd33a35bf, 0x1c49, 0x4f98, { 0x93, 0xab, 0x00, 0x6e, 0x05, 0x33, 0xfe, 0x1c }
};
constexpr GUID IID_NewWindowRequestedHandler {
    0xd4c185fe, 0xc81c, 0x4989, { 0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51 }
};
constexpr GUID IID_ScriptDialogOpeningHandler {
    0xef381bf9, 0xafa8, 0x4e37, { 0x91, 0xc4, 0x8a, 0xc4, 0x85, 0x24, 0xbd, 0xfb }
};
// The arguments are a plain IUnknown with nothing to read; the new title comes from the sender's
// get_DocumentTitle.
constexpr GUID IID_DocumentTitleChangedHandler {
    0xf5f2b923, 0x953e, 0x4042, { 0x9f, 0x95, 0xf3, 0xa1, 0x18, 0xe1, 0xaf, 0xd4 }
};
constexpr GUID IID_WebResourceRequestedHandler {
    0xab00b74c, 0x15f1, 0x4646, { 0x80, 0xe8, 0xe7, 0x63, 0x41, 0xd2, 0x5d, 0x71 }
};
constexpr GUID IID_ProcessFailedHandler {
    0x79e0aea4, 0x990b, 0x42d9, { 0xaa, 0x1d, 0x0f, 0xcc, 0x2e, 0x5b, 0xc7, 0xf1 }
};
constexpr GUID IID_DownloadStartingHandler {
    0xefedc989, 0xc396, 0x41ca, { 0x83, 0xf7, 0x07, 0xf8, 0x45, 0xa5, 0x57, 0x24 }
};
// This event also passes a plain IUnknown, so EventHandler<IUnknown> fits it as it fits
// DocumentTitleChanged. The two share one C++ type, and only the IID separates them.
constexpr GUID IID_StatusBarTextChangedHandler {
    0xa5e3b0d0, 0x10df, 0x4156, { 0xbf, 0xad, 0x3b, 0x43, 0x86, 0x7a, 0xca, 0xc6 }
};
constexpr GUID IID_PermissionRequestedHandler {
    0x15e1c6a3, 0xc72a, 0x4df3, { 0x91, 0xd7, 0xd0, 0x97, 0xfb, 0xec, 0x6b, 0xfd }
};

// The runtime library's entry: it makes the environment and hands it to the handler, on this thread, as the
// message loop runs.
using CreateEnvironmentFunction = HRESULT(STDMETHODCALLTYPE*)(bool checkRunningInstance, int runtimeType,
                                                              LPCWSTR userDataFolder, IUnknown* options,
                                                              EnvironmentCompleted* handler);
// A narrow string, since GetProcAddress takes export names in that form. The result is cast to
// CreateEnvironmentFunction, and nothing checks that cast, so the calling convention and argument
// types there must agree with the export.
constexpr const char* CreateEnvironmentExport = "CreateWebViewEnvironmentWithOptionsInternal";

} // namespace websaver::webview2
