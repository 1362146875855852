// Plays the part of the display control panel for the preview's test: a window with the small area that
// the panel gives a saver, websaver.scr /p with that window, then the window destroyed. Writes "PASS" or
// what went wrong into the file named second, since a program in a desktop of its own has no exit
// status to give: PreviewHost.exe SAVER RESULT.
#include <windows.h>

#include <fstream>
#include <string>

#include "win32/PumpMessages.h"

namespace {

constexpr int HostWidth = 152;
constexpr int HostHeight = 112;

using namespace std::chrono_literals;
using websaver::testing::PumpMessagesFor;

struct Found {
    DWORD ownProcess;
    HWND child;
};

BOOL CALLBACK FindForeignChild(HWND window, LPARAM data) {
    auto* found = reinterpret_cast<Found*>(data);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process != found->ownProcess && ::GetParent(window) != nullptr) {
        found->child = window;
        return FALSE;
    }
    return TRUE;
}

std::string Check(const std::string& saver) {
    WNDCLASSA windowClass {};
    windowClass.lpfnWndProc = ::DefWindowProcA;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "PreviewHost";
    ::RegisterClassA(&windowClass);
    RECT frame { 0, 0, HostWidth, HostHeight };
    ::AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND host = ::CreateWindowA("PreviewHost", "Preview host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                ::GetModuleHandleA(nullptr), nullptr);
    if (!host)
        return "the host window cannot be made";

    std::string command = "\"" + saver + "\" /p " + std::to_string(reinterpret_cast<uintptr_t>(host));
    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return "the saver cannot be started";

    Found found { ::GetCurrentProcessId(), nullptr };
    for (int i = 0; i < 100 && !found.child; ++i) {
        PumpMessagesFor(100ms);
        ::EnumChildWindows(host, FindForeignChild, reinterpret_cast<LPARAM>(&found));
    }
    std::string result = "PASS";
    if (!found.child) {
        result = "no preview came into the host's window";
    } else {
        // Its client area covers the host's, with room to spare; its frame lies outside.
        RECT client {};
        ::GetClientRect(found.child, &client);
        POINT corner { 0, 0 };
        ::MapWindowPoints(found.child, host, &corner, 1);
        if (corner.x > 0 || corner.y > 0 || corner.x + client.right < HostWidth ||
            corner.y + client.bottom < HostHeight)
            result = "the preview does not cover the host: client at " + std::to_string(corner.x) + "," +
                     std::to_string(corner.y) + " size " + std::to_string(client.right) + "x" +
                     std::to_string(client.bottom);
    }
    ::DestroyWindow(host);
    if (::WaitForSingleObject(process.hProcess, 5000) != WAIT_OBJECT_0 && result == "PASS")
        result = "the preview did not end with its host's window";
    ::TerminateProcess(process.hProcess, 1);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const std::string result = Check(argv[1]);
    std::ofstream(argv[2]) << result << "\n";
    return result == "PASS" ? 0 : 1;
}
