#pragma once

#include <windows.h>

#include <functional>

namespace websaver {

// A window that is never shown and only receives messages: what timers and the media control interface
// notify on the thread that made it. The handler returns true for a message it took.
class MessageWindow {
public:
    using Handler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam)>;

    explicit MessageWindow(Handler handler);
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    HWND Handle() const { return m_window; }

private:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Handler m_handler;
    HWND m_window { nullptr };
};

} // namespace websaver
