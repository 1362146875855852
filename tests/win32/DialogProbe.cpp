// Waits up to ten seconds for websaver.scr's configuration dialog and prints its caption and the first
// line of its read-me memo, one to a line: DialogProbe.exe. Exits 1 when no dialog came.
#include <windows.h>

#include <cstdio>
#include <string>

#include "support/WindowText.h"

namespace {

BOOL CALLBACK FindMemo(HWND window, LPARAM found) {
    char name[16] {};
    ::GetClassNameA(window, name, sizeof name);
    const LONG style = ::GetWindowLongA(window, GWL_STYLE);
    if (::lstrcmpiA(name, "Edit") == 0 && (style & ES_MULTILINE) && (style & ES_READONLY)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

int main() {
    HWND dialog = nullptr;
    for (int i = 0; i < 100 && !dialog; ++i) {
        ::Sleep(100);
        dialog = ::FindWindowA("websaver.DistributeConfigForm", nullptr);
    }
    if (!dialog) {
        std::puts("no dialog");
        return 1;
    }
    // The read-me is shown in it once it is on screen.
    HWND memo = nullptr;
    std::string readme;
    for (int i = 0; i < 50 && readme.empty(); ++i) {
        ::Sleep(100);
        ::EnumChildWindows(dialog, FindMemo, reinterpret_cast<LPARAM>(&memo));
        readme = memo ? websaver::support::WindowText(memo) : "";
    }
    std::printf("%s\n%s\n", websaver::support::WindowText(dialog).c_str(), readme.substr(0, readme.find('\r')).c_str());
    return 0;
}
