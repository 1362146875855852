#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ForeignWindow.h"
#include "platform/WindowHandle.h"

namespace websaver {

// A window of a screen lock that the guard keeps: inside its parent (0: directly on the screen) at its
// place, mapped, and above every other window of that parent.
struct GuardedWindow {
    WindowHandle window { 0 };
    WindowHandle parent { 0 };
    WindowRectangle place { 0, 0, 0, 0 };
};

// What the guard tells its owner.
enum class GuardReport {
    // Another program changed a window of the lock, or put a window above one, and the guard put it right;
    // the window system may have ended the lock's grabs on the way.
    PutRight,
    // A grab that a window of the lock held has ended.
    GrabLost,
    // A window of the lock was destroyed; the guard keeps it no more.
    Destroyed,
};

// Keeps a screen lock's windows where they belong against every other client of the window system. It
// answers each change as the server reports it, on a thread and a connection of its own, so that the answer
// never waits for the lock's own work. Beneath the lock's windows it keeps a black window over the whole
// screen, so that no part of any monitor shows the desktop, whatever the monitors that the server lists
// claim; it makes that window anew whenever another program destroys it.
class LockWindowGuard {
public:
    using Reporter = std::function<void(GuardReport report, WindowHandle window)>;

    // Null without a window system to watch. The reporter runs on the guard's thread.
    static std::unique_ptr<LockWindowGuard> Start(Reporter reporter);
    virtual ~LockWindowGuard() = default;

    // The windows to keep from now on, bottom to top. Once this returns, the guard does nothing more to a
    // window that is not among them.
    virtual void Guard(std::vector<GuardedWindow> windows) = 0;
};

} // namespace websaver
