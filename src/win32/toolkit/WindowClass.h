#pragma once

#include <windows.h>

#include <functional>

namespace websaver {

// Registers one of the program's window classes the first time it is asked for; throws when the system
// refuses. A null background leaves the painting to the window.
void RegisterWindowClass(const char* name, WNDPROC procedure, HBRUSH background, bool arrowCursor);

// Hands the window's messages to the owner's member Answer from now on, and to the system's default
// procedure once StopRoutingWindowMessages is called, so that a message that comes while the owner is
// destroyed finds no object.
template <typename Owner, LRESULT (Owner::*Answer)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK RoutedWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* owner = reinterpret_cast<Owner*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    return owner ? (owner->*Answer)(window, message, wParam, lParam)
                 : ::DefWindowProcA(window, message, wParam, lParam);
}

template <typename Owner, LRESULT (Owner::*Answer)(HWND, UINT, WPARAM, LPARAM)>
void RouteWindowMessages(HWND window, Owner* owner) {
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RoutedWindowProcedure<Owner, Answer>));
}

inline void StopRoutingWindowMessages(HWND window) {
    ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
}

// Runs the thread's message loop until the quit message and returns its code. The filter sees each
// message first and takes it when it returns true.
int RunMessageLoop(const std::function<bool(MSG& message)>& filter = {});

} // namespace websaver
