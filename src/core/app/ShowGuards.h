#pragma once

#include <functional>
#include <optional>

#include "platform/Registry.h"
#include "platform/WindowHandle.h"

namespace websaver {

// What the show needs of the system's screensaver services.
class ShowGuards {
public:
    virtual ~ShowGuards() = default;
    // stop false marks the show's start, true its end; changeCursor hides the cursor on start and shows
    // it on stop.
    virtual void SetSaverRunning(bool stop, bool changeCursor) = 0;
    // True when the show may end.
    virtual bool VerifySaverPassword(WindowHandle owner, bool cursorHidden) = 0;
    // Whether the saver may speak to the user when its show ends. A host that decides the end takes the
    // screen back at once, and a message waiting for OK there would outlive the show.
    virtual bool MayShowClosingMessage() const { return true; }
};

// The system's count of cursor show requests: the cursor is visible while the count is 0 or more.
class CursorDisplayCount {
public:
    explicit CursorDisplayCount(std::function<void(bool visible)> apply) : m_apply(std::move(apply)) {}
    int ShowCursor(bool show);
    bool Visible() const { return m_count >= 0; }

private:
    std::function<void(bool)> m_apply;
    int m_count { 0 };
};

// Whether the user's settings ask for the password before a show may end ("ScreenSaveUsePassword"). A value
// that cannot be read as a 32-bit integer asks for none.
bool PasswordRequiredBy(const RegistryView& currentUser);

// The services behind the show's guards.
struct ScreensaverServices {
    // Tells the system that a screensaver runs (true) or no longer runs (false).
    std::function<void(bool running)> setScreensaverRunning;
    CursorDisplayCount& cursor;
    const RegistryView& currentUser;
    // Asks the user for the password; true when it was right, nothing when there is no such check.
    std::function<std::optional<bool>(WindowHandle owner)> verifyPassword;
};

class SystemShowGuards final : public ShowGuards {
public:
    explicit SystemShowGuards(ScreensaverServices services) : m_services(std::move(services)) {}
    void SetSaverRunning(bool stop, bool changeCursor) override;
    bool VerifySaverPassword(WindowHandle owner, bool cursorHidden) override;

private:
    // Whether closing asks for the password, by the user's "ScreenSaveUsePassword" setting. It is read
    // once, when the show starts (or at the first check of a show that never started): a setting that
    // becomes unreadable or goes away during the show must not unlock it.
    bool PasswordRequired();

    ScreensaverServices m_services;
    std::optional<bool> m_passwordRequired;
};

// Under a screensaver host (xscreensaver) the host holds the input, checks the password and owns the
// screensaver state; the show leaves all of it alone.
class HostedShowGuards final : public ShowGuards {
public:
    void SetSaverRunning(bool, bool) override {}
    bool VerifySaverPassword(WindowHandle, bool) override { return true; }
    bool MayShowClosingMessage() const override { return false; }
};

} // namespace websaver
