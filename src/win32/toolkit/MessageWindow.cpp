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
    ::SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrA(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MessageWindow::Procedure));
}

MessageWindow::~MessageWindow() {
    ::SetWindowLongPtrA(m_window, GWLP_USERDATA, 0);
    ::DestroyWindow(m_window);
}

LRESULT CALLBACK MessageWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<MessageWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self && self->m_handler && self->m_handler(message, wParam, lParam))
        return 0;
    return ::DefWindowProcA(window, message, wParam, lParam);
}

} // namespace websaver
