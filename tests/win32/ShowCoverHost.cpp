// Plays the part of the program in front when the system starts the saver: its window has the focus,
// websaver.scr /s starts, its form must cover the whole virtual screen above every window and take the
// foreground; a key ends it, and the foreground must come back to this window.
// ShowCoverHost.exe SAVER exits 0 when all of that holds and prints what went wrong otherwise.
#include <windows.h>

#include <cstdio>
#include <string>

#include "win32/PumpMessages.h"

namespace {

using namespace std::chrono_literals;
using websaver::testing::PumpMessagesFor;

std::string Describe(const RECT& area) {
    return std::to_string(area.left) + "," + std::to_string(area.top) + " " + std::to_string(area.right - area.left) +
           "x" + std::to_string(area.bottom - area.top);
}

std::string Check(HWND host, HANDLE saver) {
    HWND form = nullptr;
    for (int i = 0; i < 100 && !form; ++i) {
        PumpMessagesFor(100ms);
        form = ::FindWindowA("websaver.WebFullscreenForm", nullptr);
    }
    if (!form)
        return "the show's form never came";
    PumpMessagesFor(300ms);
    RECT area {};
    ::GetWindowRect(form, &area);
    const RECT virtualScreen { ::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
                               ::GetSystemMetrics(SM_XVIRTUALSCREEN) + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                               ::GetSystemMetrics(SM_YVIRTUALSCREEN) + ::GetSystemMetrics(SM_CYVIRTUALSCREEN) };
    if (!::EqualRect(&area, &virtualScreen))
        return "the form lies at " + Describe(area) + ", the virtual screen at " + Describe(virtualScreen);
    if (!(::GetWindowLongA(form, GWL_EXSTYLE) & WS_EX_TOPMOST))
        return "the form is not topmost";
    if (::GetForegroundWindow() != form)
        return "the form did not take the foreground";
    if (::GetWindowLongA(form, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME))
        return "the form has a frame";

    ::PostMessageA(form, WM_KEYDOWN, 'A', 1);
    if (::WaitForSingleObject(saver, 10000) != WAIT_OBJECT_0)
        return "a key did not end the show";
    PumpMessagesFor(300ms);
    if (::GetForegroundWindow() != host)
        return "the foreground did not come back to the window that had it";
    return "PASS";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    WNDCLASSA windowClass {};
    windowClass.lpfnWndProc = ::DefWindowProcA;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "ShowCoverHost";
    ::RegisterClassA(&windowClass);
    HWND host = ::CreateWindowA("ShowCoverHost", "Program in front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200,
                                nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ::SetForegroundWindow(host);
    // A window above it that is not active: the system, left to itself, gives the foreground to this one
    // when the show ends.
    HWND above = ::CreateWindowA("ShowCoverHost", "Other program", WS_OVERLAPPEDWINDOW, 80, 80, 300, 200, nullptr,
                                 nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ::SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    PumpMessagesFor(200ms);
    if (::GetForegroundWindow() != host) {
        std::puts("the host window cannot take the foreground");
        return 1;
    }

    std::string command = "\"" + std::string(argv[1]) + "\" /s";
    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::puts("the saver cannot be started");
        return 1;
    }
    const std::string result = Check(host, process.hProcess);
    ::TerminateProcess(process.hProcess, 1);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    std::puts(result.c_str());
    return result == "PASS" ? 0 : 1;
}
