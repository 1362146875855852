#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "core/lock/LockChannel.h"

namespace websaver {

// A child of the locker: a program started with its command, with the channel on its standard input and output.
class LockerChild {
public:
    using Clock = std::chrono::steady_clock;
    LockerChild() = default;
    ~LockerChild() { Kill(); }
    LockerChild(const LockerChild&) = delete;
    LockerChild& operator=(const LockerChild&) = delete;

    // Starts the command; false when no process could be made.
    bool Start(const std::vector<std::string>& command);
    bool Running() const { return m_process > 0; }
    pid_t Process() const { return m_process; }
    Clock::time_point StartedAt() const { return m_startedAt; }
    // The channel's descriptor; -1 while no child runs.
    int Descriptor() const { return m_channel; }
    void Send(const LockMessage& message);
    // The messages that came; nothing once the channel has ended or broken.
    std::optional<std::vector<LockMessage>> Receive();
    // Whether the child has ended; it is then gone for good.
    bool Ended();
    // Ends the child at once.
    void Kill();
    // Asks the child to end.
    void AskToEnd();
    // Asks the child to end, and ends it at once after the grace time.
    void End(std::chrono::milliseconds grace);

private:
    void Forget();

    pid_t m_process { -1 };
    int m_channel { -1 };
    Clock::time_point m_startedAt;
    std::optional<LockLineReader> m_reader;
    std::vector<LockMessage> m_received;
};

} // namespace websaver
