#include "platform/ScreenSavePassword.h"

#include <windows.h>

#include "platform/win32/NativeWindow.h"
#include "platform/win32/SystemFolder.h"

namespace websaver {

// The system's own dialog asks for the password and checks it; the program never sees it, so the prompt is
// not used. Windows of the NT family have no such library: no check then.
std::optional<bool> VerifyScreenSavePassword(WindowHandle owner, const PasswordPrompt&) {
    HMODULE library = ::LoadLibraryA(SystemFolderPath("PASSWORD.CPL").c_str());
    if (!library)
        return std::nullopt;
    using Verify = BOOL(WINAPI*)(HWND);
    auto verify = reinterpret_cast<Verify>(reinterpret_cast<void*>(::GetProcAddress(library, "VerifyScreenSavePwd")));
    std::optional<bool> result;
    if (verify)
        result = verify(static_cast<HWND>(NativeWindow(owner))) != 0;
    ::FreeLibrary(library);
    return result;
}

} // namespace websaver
