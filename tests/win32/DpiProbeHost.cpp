// Starts the saver program as asked (/s, /c, or /p in a window of the probe's) and reports how the system sees its
// window, itself aware of each monitor's scale: "awareness=N dpi=N" (awareness as DPI_AWARENESS: 0 unaware, 1
// system, 2 per monitor); the size of the show's and the dialog's window, "client=WxH"; the show's status bar's
// height, "status=H"; the preview's saver name's size, "label=WxH". Ends the program after. With "manifest" in
// place of the mode, it starts nothing and reports the awareness that the program's manifest declares as the
// loader reads it, "dpiAwareness=TEXT".
// DpiProbeHost.exe SAVER /s|/c|/p|manifest exits 0 when the program's window, or its manifest, came.
// The probe runs where monitors have scales of their own, unlike the program, which starts on older systems too.
#undef _WIN32_WINNT
#undef WINVER
#define _WIN32_WINNT 0x0A00
#define WINVER 0x0A00
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "win32/PumpMessages.h"

namespace {

using namespace std::chrono_literals;
using websaver::testing::PumpMessagesFor;

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const std::string mode = argv[2];
    if (mode == "manifest") {
        ACTCTXA manifest {};
        manifest.cbSize = sizeof manifest;
        manifest.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        manifest.lpSource = argv[1];
        manifest.lpResourceName = MAKEINTRESOURCEA(1);
        HANDLE context = ::CreateActCtxA(&manifest);
        wchar_t awareness[128] {};
        SIZE_T length = 0;
        if (context != INVALID_HANDLE_VALUE)
            ::QueryActCtxSettingsW(0, context, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings",
                                   L"dpiAwareness", awareness, 128, &length);
        std::printf("dpiAwareness=%ls\n", awareness);
        return context != INVALID_HANDLE_VALUE ? 0 : 1;
    }
    HWND host = nullptr;
    std::string command = "\"";
    command.append(argv[1]).append("\" ").append(mode);
    if (mode == "/p") {
        host = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                                 nullptr);
        command.append(" ").append(std::to_string(reinterpret_cast<uintptr_t>(host)));
    }
    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 1;
    const char* windowClass = mode == "/s"   ? "websaver.WebFullscreenForm"
                              : mode == "/c" ? "websaver.DistributeConfigForm"
                                             : "websaver.OtherPreviewForm";
    HWND window = nullptr;
    for (int i = 0; i < 200 && !window; ++i) {
        PumpMessagesFor(100ms);
        window = host ? ::FindWindowExA(host, nullptr, windowClass, nullptr) : ::FindWindowA(windowClass, nullptr);
    }
    if (!window) {
        std::puts("the program's window never came");
        ::TerminateProcess(process.hProcess, 1);
        return 1;
    }
    PumpMessagesFor(1000ms);
    std::printf("awareness=%d dpi=%u\n",
                static_cast<int>(::GetAwarenessFromDpiAwarenessContext(::GetWindowDpiAwarenessContext(window))),
                ::GetDpiForWindow(window));
    RECT client {};
    ::GetClientRect(window, &client);
    if (!host)
        std::printf("client=%ldx%ld\n", client.right, client.bottom);
    if (mode == "/s") {
        RECT bar {};
        ::GetWindowRect(::FindWindowExA(window, nullptr, "STATIC", nullptr), &bar);
        std::printf("status=%ld\n", bar.bottom - bar.top);
    } else if (host) {
        RECT label {};
        ::GetWindowRect(::FindWindowExA(window, nullptr, "STATIC", nullptr), &label);
        std::printf("label=%ldx%ld\n", label.right - label.left, label.bottom - label.top);
    }
    std::fflush(stdout);
    ::TerminateProcess(process.hProcess, 0);
    ::WaitForSingleObject(process.hProcess, 5000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return 0;
}
