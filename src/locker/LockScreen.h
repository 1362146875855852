#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/lock/LockChannel.h"
#include "core/lock/LockerCommands.h"

namespace websaver {

// A key or button that reached the lock.
struct LockInput {
    PromptKey key { PromptKey::Character };
    // The character typed, for a character key; 0 for a button or a key of no character.
    uint32_t character { 0 };
};

// What the server reported since the last look.
struct LockEvents {
    std::vector<LockInput> inputs;
    // Another client destroyed a window of the lock, which made its windows anew: the savers' windows are new.
    bool saverWindowMade { false };
};

// The lock's screen on one X connection: a black cover over the whole screen (inside the composite overlay
// window where the server has one, so that no other window can come above it), the saver's window in it, the
// password prompt above that, and the keyboard and pointer held on the root window, which no client can
// unmap.
class LockScreen {
public:
    // Null, with the reason, when the display cannot be locked.
    static std::unique_ptr<LockScreen> Open(LockLayout layout, std::string& whyNot);
    virtual ~LockScreen() = default;

    // The connection's descriptor, to wait on.
    virtual int Descriptor() const = 0;
    // False once the connection is gone: then nothing is held any more.
    virtual bool Connected() const = 0;
    // The windows that the savers draw into, one for each screen of the layout, the primary one first.
    virtual std::vector<uint32_t> SaverWindows() const = 0;
    // The process of the screen's saver: windows inside its window that no other process made are destroyed.
    virtual void SetSaverProcess(size_t screen, int64_t process) = 0;
    // Takes the keyboard and the pointer where this client does not hold them; true when both are held.
    virtual bool HoldInput() = 0;
    // Whether events have come that the connection has already read, so that its descriptor will not tell.
    virtual bool EventsQueued() = 0;
    // Handles what the server reported: puts the lock's windows back where another client changed them, and
    // gives the keys and buttons that came.
    virtual LockEvents TakeEvents() = 0;
    virtual void ShowPrompt(uint32_t characters, PromptState state) = 0;
    virtual void HidePrompt() = 0;
    virtual bool PromptShown() const = 0;
};

} // namespace websaver
