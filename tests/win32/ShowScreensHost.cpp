// Starts websaver.scr /s and reports where its browsers lie, as the monitors that the system reports change:
// one line with the browsers' places (left,top widthxheight, from left to right), then, once the number of
// monitors has changed, another; then a key ends the show. ShowScreensHost.exe SAVER exits 0 when the show
// came and went.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "win32/PumpMessages.h"

namespace {

using namespace std::chrono_literals;
using websaver::testing::PumpMessagesFor;

std::string BrowserPlaces(HWND form) {
    std::vector<RECT> places;
    ::EnumChildWindows(
        form,
        [](HWND child, LPARAM found) -> BOOL {
            char name[64] {};
            ::GetClassNameA(child, name, sizeof name);
            if (std::string(name) == "websaver.BrowserHost" && ::IsWindowVisible(child)) {
                RECT area {};
                ::GetWindowRect(child, &area);
                reinterpret_cast<std::vector<RECT>*>(found)->push_back(area);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&places));
    std::sort(places.begin(), places.end(), [](const RECT& a, const RECT& b) { return a.left < b.left; });
    std::string text;
    for (const RECT& area : places)
        text += (text.empty() ? "" : "; ") + std::to_string(area.left) + "," + std::to_string(area.top) + " " +
                std::to_string(area.right - area.left) + "x" + std::to_string(area.bottom - area.top);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    std::string command = "\"" + std::string(argv[1]) + "\" /s";
    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 1;
    HWND form = nullptr;
    for (int i = 0; i < 200 && !form; ++i) {
        PumpMessagesFor(100ms);
        form = ::FindWindowA("websaver.WebFullscreenForm", nullptr);
    }
    if (!form) {
        std::puts("the show's form never came");
        return 1;
    }
    PumpMessagesFor(1500ms);
    std::printf("%s\n", BrowserPlaces(form).c_str());
    std::fflush(stdout);

    const int monitors = ::GetSystemMetrics(SM_CMONITORS);
    for (int i = 0; i < 300 && ::GetSystemMetrics(SM_CMONITORS) == monitors; ++i)
        PumpMessagesFor(100ms);
    PumpMessagesFor(2000ms);
    std::printf("%s\n", BrowserPlaces(form).c_str());
    std::fflush(stdout);

    ::PostMessageA(form, WM_KEYDOWN, 'A', 1);
    const bool ended = ::WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    if (!ended)
        std::puts("a key did not end the show");
    return ended ? 0 : 1;
}
