#pragma once

#include <QSocketNotifier>
#include <functional>

#include "core/lock/LockChannel.h"

namespace websaver {

// A lock's saver answers its locker's pings from the GUI thread, so that a show that hangs is found silent and
// started anew. A channel that ends or breaks ends the show: its locker is gone, or starts it anew.
class LockerAnswers {
public:
    explicit LockerAnswers(std::function<void()> endShow);

private:
    void Read();

    std::function<void()> m_endShow;
    QSocketNotifier m_input;
    LockLineReader m_reader;
    bool m_ended { false };
};

} // namespace websaver
