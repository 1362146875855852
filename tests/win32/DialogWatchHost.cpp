// Checks the show's watch for dialog boxes in a desktop of its own: boxes that are not the show's own are
// reported before they come up and ended at once, whatever their buttons; the show's own stay until
// closed. Writes "PASS" or what went wrong into the file named first: DialogWatchHost.exe RESULT.
#include <windows.h>

#include <fstream>
#include <string>

#include "win32/show/ForeignDialogWatch.h"

using namespace websaver;

namespace {

void CALLBACK CloseOwnBox(HWND, UINT, UINT_PTR timer, DWORD) {
    ::KillTimer(nullptr, timer);
    if (HWND box = ::FindWindowA("#32770", "The show's own"))
        ::EndDialog(box, IDOK);
}

std::string Check() {
    int reported = 0;
    ForeignDialogWatch watch([&](HWND dialog) {
        ++reported;
        ::ShowWindow(dialog, SW_HIDE);
        ::EndDialog(dialog, IDCANCEL);
    });
    const DWORD start = ::GetTickCount();
    ::MessageBoxA(nullptr, "An alert of the page", "Alert", MB_OK);
    const int answer = ::MessageBoxA(nullptr, "Leave the page?", "Confirm", MB_YESNO);
    if (reported != 2)
        return "the page's boxes were reported " + std::to_string(reported) + " times, not twice";
    if (answer != IDCANCEL || ::GetTickCount() - start > 5000)
        return "the page's boxes were not ended at once";

    ForeignDialogWatch::OwnDialogs own(watch);
    ::SetTimer(nullptr, 0, 700, CloseOwnBox);
    const DWORD shown = ::GetTickCount();
    ::MessageBoxA(nullptr, "Closing message", "The show's own", MB_OK);
    if (reported != 2)
        return "the show's own box was taken for the page's";
    if (::GetTickCount() - shown < 500)
        return "the show's own box did not stay";
    return "PASS";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const std::string result = Check();
    std::ofstream(argv[1]) << result << "\n";
    return result == "PASS" ? 0 : 1;
}
