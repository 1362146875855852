#include "support/XvfbDisplay.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace websaver::support {

XvfbDisplay::XvfbDisplay(int offset) : m_name(":" + std::to_string(offset + ::getpid() % 800)) {
    m_server = std::make_unique<ChildProcess>(
        std::vector<std::string> { "Xvfb", m_name, "-screen", "0", "1024x768x24", "-nolisten", "tcp" });
    const std::string socket = "/tmp/.X11-unix/X" + m_name.substr(1);
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

} // namespace websaver::support
