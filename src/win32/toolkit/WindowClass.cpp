/*
 * Registers window classes once per name and runs a thread's message loop, in which a filter can
 * take a message before it is translated and dispatched.
 */
#include "win32/toolkit/WindowClass.h"

#include <set>
#include <stdexcept>
#include <string>

namespace websaver {

void RegisterWindowClass(const char* name, WNDPROC procedure, HBRUSH background, bool arrowCursor) {
    static std::set<std::string> registered;
    // A known name returns before the other arguments are looked at, so the first procedure,
    // background and cursor stay in force.
    if (registered.count(name))
        return;
    WNDCLASSEXA windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hCursor = arrowCursor ? ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)) : nullptr;
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    if (!::RegisterClassExA(&windowClass))
        throw std::runtime_error(std::string("The window class cannot be registered: ") + name);
    // Noted only after success, so a name that failed is tried again at the next call.
    registered.insert(name);
}

int RunMessageLoop(const std::function<bool(MSG& message)>& filter) {
    MSG message {};
    // GetMessage gives 0 for the quit message and -1 on an error; both end the loop.
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (filter && filter(message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

} // namespace websaver
