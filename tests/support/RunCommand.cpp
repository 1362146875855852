/*
 * Runs a command through the shell, gathers its standard output to the end and only then waits for
 * the exit code.
 */
#include "support/RunCommand.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace websaver::support {

CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> buffer {};
    while (size_t count = std::fread(buffer.data(), 1, buffer.size(), pipe))
        result.output.append(buffer.data(), count);
    int status = ::pclose(pipe);
    // A shell ended by a signal has no exit code and gives -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace websaver::support
