#pragma once

#include <memory>
#include <string>

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace websaver::support {

// A real X server, Xorg with its dummy video driver, whose monitors a test sets with xrandr as a user
// would plug them in. Starting Xorg needs root; Available says whether this one runs.
class DummyXorgDisplay {
public:
    // width x height is the largest desktop that the monitors may span.
    DummyXorgDisplay(int width, int height);
    bool Available() const { return !m_name.empty(); }
    const std::string& Name() const { return m_name; }
    // Turns on output DUMMY<index> with a monitor of width x height at left, top; true when it took.
    bool SetMonitor(int index, int width, int height, int left, int top) const;

private:
    TempFolder m_folder;
    std::unique_ptr<ChildProcess> m_server;
    std::string m_name;
};

} // namespace websaver::support
