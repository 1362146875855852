#include "core/lock/LockDecision.h"

namespace websaver {

LockStep DecideLock(LockChild child, LockEvent event) {
    switch (event) {
    case LockEvent::SaysYes:
        // Only the authenticator may open the lock; a saver that claims to is faulty and starts anew.
        return child == LockChild::Authenticator ? LockStep::Unlock : LockStep::StartChildAnew;
    case LockEvent::SaysNo:
        return child == LockChild::Authenticator ? LockStep::TellWrongPassword : LockStep::StartChildAnew;
    case LockEvent::Ended:
    case LockEvent::Silent:
    case LockEvent::ChannelBroken:
    case LockEvent::StartFailed:
        return LockStep::StartChildAnew;
    }
    return LockStep::KeepLock;
}

uint32_t ChildAnswers::Ping(Clock::time_point now) {
    const uint32_t number = m_next;
    m_next = m_next % 1000000 + 1;
    if (!m_waitingSince) {
        m_waitingSince = now;
        m_waitingFor = number;
    }
    return number;
}

void ChildAnswers::Answered(uint32_t number) {
    // Pings are answered in order, so an answer to the oldest one clears every ping before the latest.
    if (m_waitingSince && number == m_waitingFor)
        m_waitingSince.reset();
}

bool ChildAnswers::Silent(Clock::time_point now) const {
    return m_waitingSince && now - *m_waitingSince > m_limit;
}

void ChildAnswers::Forget() {
    m_waitingSince.reset();
}

} // namespace websaver
