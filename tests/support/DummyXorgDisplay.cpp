/*
 * Writes a configuration for the dummy driver, starts Xorg on it and learns the display number
 * from the server's output. The name stays empty if any step fails, which is what Available tests.
 * SetMonitor then drives the running server through xrandr.
 */
#include "support/DummyXorgDisplay.h"

#include <unistd.h>

#include "support/RunCommand.h"

namespace websaver::support {

DummyXorgDisplay::DummyXorgDisplay(int width, int height) {
    if (::geteuid() != 0 || RunCommand("command -v Xorg >/dev/null").exitCode != 0)
        return;
    WriteBytes(m_folder / "xorg.conf",
               "Section \"Device\"\n  Identifier \"dummy\"\n  Driver \"dummy\"\n  VideoRam 256000\nEndSection\n"
               "Section \"Monitor\"\n  Identifier \"monitor\"\n  HorizSync 5.0 - 1000.0\n"
               "  VertRefresh 5.0 - 200.0\nEndSection\n"
               "Section \"Screen\"\n  Identifier \"screen\"\n  Device \"dummy\"\n  Monitor \"monitor\"\n"
               "  DefaultDepth 24\n  SubSection \"Display\"\n    Depth 24\n    Virtual " +
                   std::to_string(width) + " " + std::to_string(height) + "\n  EndSubSection\nEndSection\n");
    // With -displayfd 1 Xorg picks a free display and prints its number on standard output, hence
    // the captured output.
    m_server = std::make_unique<ChildProcess>(
        std::vector<std::string> { "Xorg", "-displayfd", "1", "-config", m_folder / "xorg.conf", "-noreset",
                                   "-nolisten", "tcp", "-logfile", m_folder / "xorg.log" },
        std::map<std::string, std::string> {}, true);
    // Blocks until the server is ready; if Xorg exits early the line is empty and no name is set.
    const std::string number = m_server->ReadLine();
    if (!number.empty())
        m_name = ":" + number;
}

bool DummyXorgDisplay::SetMonitor(int index, int width, int height, int left, int top) const {
    const std::string output = "DUMMY" + std::to_string(index);
    const std::string mode = std::to_string(width) + "x" + std::to_string(height);
    const std::string xrandr = "DISPLAY=" + m_name + " xrandr ";
    // This result is ignored; only the second command decides what is returned.
    RunCommand(xrandr + "--addmode " + output + " " + mode + " 2>/dev/null");
    return RunCommand(xrandr + "--output " + output + " --mode " + mode + " --pos " + std::to_string(left) + "x" +
                      std::to_string(top) + " 2>&1")
               .exitCode == 0;
}

} // namespace websaver::support
