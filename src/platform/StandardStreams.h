#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace websaver {

// Idle tools start their locker with standard output and error closed. A connection opened then would
// take their numbers, and the first message written to standard error would go into it; so they are
// opened onto the null device before anything else.
void EnsureStandardStreamsOpen();

// Moves the channel on standard input and output to descriptors that no program started from here inherits, and
// points standard input at the null device and standard output at standard error, so that nothing another
// program writes can reach the channel. Linux only: the locker's saver's, whose browser is such a program.
void SetStandardStreamsAside();

// Standard input and output as a channel to the process that started this one.
// Writes all of the bytes; false once nobody reads them any more.
bool WriteToStandardOutput(std::string_view bytes);
// What standard input holds now: some bytes, an empty text once its other end is closed, or nothing when
// the read was interrupted and is to be tried again.
std::optional<std::string> ReadStandardInput();
// Standard input as the system names it, for a toolkit to watch for bytes to read.
intptr_t StandardInputHandle();

} // namespace websaver
