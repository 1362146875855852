#include "core/app/ShowGuards.h"
#include "util/Diagnostics.h"

namespace websaver {

int CursorDisplayCount::ShowCursor(bool show) {
    const bool wasVisible = Visible();
    m_count += show ? 1 : -1;
    if (Visible() != wasVisible && m_apply)
        m_apply(Visible());
    return m_count;
}

void SystemShowGuards::SetSaverRunning(bool stop, bool changeCursor) {
    if (!stop)
        PasswordRequired();
    m_services.setScreensaverRunning(!stop);
    if (changeCursor)
        m_services.cursor.ShowCursor(stop);
}

bool PasswordRequiredBy(const RegistryView& currentUser) {
    try {
        auto value = currentUser.ReadValue("Control Panel\\desktop", "ScreenSaveUsePassword");
        // A value of another type than a 32-bit integer cannot be read as one: no password then.
        return value && value->type == RegistryValue::Type::Dword && value->dword != 0;
    } catch (...) {
        DiagnoseSwallowedError("reading the password setting");
        return false;
    }
}

bool SystemShowGuards::PasswordRequired() {
    if (!m_passwordRequired)
        m_passwordRequired = PasswordRequiredBy(m_services.currentUser);
    return *m_passwordRequired;
}

bool SystemShowGuards::VerifySaverPassword(WindowHandle owner, bool cursorHidden) {
    if (!PasswordRequired())
        return true;
    if (cursorHidden)
        m_services.cursor.ShowCursor(true);
    // Once a password is required, a check that breaks keeps the show locked: letting an error open it
    // would let anyone in who can make the check fail. Only a system without any such check lets it go.
    bool result = false;
    try {
        result = m_services.verifyPassword ? m_services.verifyPassword(owner).value_or(true) : true;
    } catch (...) {
        DiagnoseSwallowedError("the password check");
        result = false;
    }
    if (cursorHidden)
        m_services.cursor.ShowCursor(false);
    return result;
}

} // namespace websaver
