#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace websaver {

// Ends a process of the program's own at once (a helper that no longer answers); it gets no say.
void KillProcess(int64_t processId);

// Ends a child of the program's at once and waits until it has gone, so that it leaves nothing behind. Linux only:
// the show's browser's.
void EndChildProcess(int64_t processId);
// Waits up to the limit for a child of the program's to end by itself; true when it has (and is gone). Linux only.
bool AwaitChildProcessEnd(int64_t processId, std::chrono::milliseconds limit);

// Runs the program with the arguments given, no shell between, and waits for it to end; its exit code, or
// nothing when it could not be started or did not exit of itself. Linux only: the idle watcher's.
std::optional<int> RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments);
// Runs the program the same way and gives the first line it writes on its standard output within a few
// seconds; nothing when it could not be started or wrote nothing in time. Linux only.
std::optional<std::string> FirstLineOfProgram(const std::string& program, const std::vector<std::string>& arguments);

} // namespace websaver
