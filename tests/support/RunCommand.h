#pragma once

#include <string>

namespace websaver::support {

struct CommandResult {
    int exitCode { -1 };
    std::string output;
};

// Runs a shell command and collects its standard output.
CommandResult RunCommand(const std::string& command);

} // namespace websaver::support
