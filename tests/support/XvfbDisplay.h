#pragma once

#include <memory>
#include <string>

#include "support/ChildProcess.h"

namespace websaver::support {

// A private X server for a test suite, on a display number taken from the process id plus an offset.
class XvfbDisplay {
public:
    explicit XvfbDisplay(int offset);
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    std::unique_ptr<ChildProcess> m_server;
};

} // namespace websaver::support
