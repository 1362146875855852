#pragma once

#include <memory>
#include <string>

#include "support/ChildProcess.h"

namespace websaver::support {

// A private X server for a test suite. The server picks a free display number itself and names it only
// once it accepts clients, so no test starts against a server that is still getting ready.
class XvfbDisplay {
public:
    XvfbDisplay();
    const std::string& Name() const { return m_name; }

private:
    std::unique_ptr<ChildProcess> m_server;
    std::string m_name;
};

} // namespace websaver::support
