/*
 * Turns the WM_TIMER messages of a private message window into OnTimer calls. A change of interval
 * or switch ends in Apply, which starts or stops the one system timer to match both.
 */
#include "win32/toolkit/Win32Timer.h"

namespace websaver {

namespace {

constexpr UINT_PTR TimerId = 1;

} // namespace

Win32Timer::Win32Timer()
    : m_window([this](UINT message, WPARAM wParam, LPARAM) {
          if (message != WM_TIMER || wParam != TimerId)
              return false;
          // KillTimer does not remove a WM_TIMER already in the queue, so a late one is taken here
          // without a call.
          if (m_enabled && OnTimer)
              OnTimer();
          return true;
      }) {}

Win32Timer::~Win32Timer() {
    ::KillTimer(m_window.Handle(), TimerId);
}

void Win32Timer::SetInterval(int milliseconds) {
    m_interval = milliseconds;
    Apply();
}

void Win32Timer::SetEnabled(bool enabled) {
    m_enabled = enabled;
    Apply();
}

// A timer with an interval of 0 does not run, whatever its switch says.
void Win32Timer::Apply() {
    // Setting the same timer again replaces it, so the wait starts anew.
    if (m_enabled && m_interval > 0)
        ::SetTimer(m_window.Handle(), TimerId, static_cast<UINT>(m_interval), nullptr);
    else
        ::KillTimer(m_window.Handle(), TimerId);
}

TimerFactory Win32Timer::Factory() {
    return [] { return std::make_unique<Win32Timer>(); };
}

} // namespace websaver
