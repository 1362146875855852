/*
 * Creates a window that only takes messages and offers each one to the handler given at
 * construction. What the handler does not take goes on to the system's default procedure.
 */
#include "win32/toolkit/MessageWindow.h"
#include "win32/toolkit/WindowClass.h"

#include <stdexcept>

namespace websaver {

namespace {

constexpr const char* ClassName = "websaver.MessageWindow";

} // namespace

MessageWindow::MessageWindow(Handler handler) : m_handler(std::move(handler)) {
    RegisterWindowClass(ClassName, ::DefWindowProcA, nullptr, false);
    m_window =
        ::CreateWindowExA(0, ClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (!m_window)
        throw std::runtime_error("The message window cannot be created");
    // Messages sent while the window is being created go to the default procedure; the handler
    // gets them only from here on.
    RouteWindowMessages<MessageWindow, &MessageWindow::HandleMessage>(m_window, this);
}

MessageWindow::~MessageWindow() {
    // The route is cut first because DestroyWindow itself sends messages, which would otherwise
    // still reach the handler.
    StopRoutingWindowMessages(m_window);
    ::DestroyWindow(m_window);
}

LRESULT MessageWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_handler && m_handler(message, wParam, lParam))
        return 0;
    return ::DefWindowProcA(window, message, wParam, lParam);
}

} // namespace websaver
