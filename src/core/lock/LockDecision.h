#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace websaver {

// The locker's children: the saver draws into the lock's window, the authenticator checks the password.
enum class LockChild { Saver, Authenticator };

// What the locker learns about a child.
enum class LockEvent {
    // The child ended: it exited, crashed or was killed.
    Ended,
    // The child did not answer in time: it hangs or is stopped.
    Silent,
    // The child's channel broke: a line too long or of no form.
    ChannelBroken,
    // The child could not be started at all.
    StartFailed,
    // The child says the password was right.
    SaysYes,
    // The child says the password was wrong.
    SaysNo,
};

// What the locker does about it. Nothing but the authenticator's yes ends the lock; every fault keeps the
// screen covered and starts the child anew.
enum class LockStep { KeepLock, StartChildAnew, TellWrongPassword, Unlock };

LockStep DecideLock(LockChild child, LockEvent event);

// Whether a child answers the locker's questions: each ping carries a number, and a child whose oldest
// unanswered ping is older than the limit hangs.
class ChildAnswers {
public:
    using Clock = std::chrono::steady_clock;
    explicit ChildAnswers(Clock::duration limit) : m_limit(limit) {}

    // The number of the next ping to send, now.
    uint32_t Ping(Clock::time_point now);
    // An answer came with this number; an answer to no ping of ours counts for nothing.
    void Answered(uint32_t number);
    bool Silent(Clock::time_point now) const;
    // A child started anew owes no answers.
    void Forget();

private:
    Clock::duration m_limit;
    uint32_t m_next { 1 };
    // The oldest ping not yet answered, and its number.
    std::optional<Clock::time_point> m_waitingSince;
    uint32_t m_waitingFor { 0 };
};

} // namespace websaver
