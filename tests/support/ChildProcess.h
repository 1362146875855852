#pragma once

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace websaver::support {

// A program started by a test, with extra environment variables; it is killed when the object goes.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment = {},
                 bool captureOutput = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    // Reads one line of the child's standard output.
    std::string ReadLine();
    bool Running();
    // Waits for the end; the exit code, or -1 when it did not end in time.
    int Wait(std::chrono::milliseconds limit);
    void Kill();

private:
    pid_t m_pid { -1 };
    int m_output { -1 };
    int m_exitCode { -1 };
    bool m_ended { false };
};

} // namespace websaver::support
