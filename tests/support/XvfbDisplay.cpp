/*
 * Starts Xvfb, which writes its display number to descriptor 1, and puts a colon before it: 99
 * becomes ":99".
 */
#include "support/XvfbDisplay.h"

namespace websaver::support {

XvfbDisplay::XvfbDisplay()
    : m_server(std::make_unique<ChildProcess>(
          std::vector<std::string> { "Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp" },
          std::map<std::string, std::string> {}, true)),
      m_name(":" + m_server->ReadLine()) {}

} // namespace websaver::support
