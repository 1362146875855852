#pragma once

namespace mpegdll {

// The output modules that libout123 tries, in order, when the environment names none: those that answer at
// once when they cannot play. Modules left out (OpenAL, JACK, PortAudio, NAS) may take seconds to find
// that there is no sound server, and the show must never wait for its music. Null: libout123's own order.
const char* DefaultOutputModules();

// While one lives, what the output modules print on standard error (the sound libraries' complaints that
// they find no card or server) goes nowhere, unless WEBSAVER_DEBUG asks for every message.
class QuietOutputModules {
public:
    QuietOutputModules();
    ~QuietOutputModules();
    QuietOutputModules(const QuietOutputModules&) = delete;
    QuietOutputModules& operator=(const QuietOutputModules&) = delete;

private:
    int m_savedError { -1 };
};

} // namespace mpegdll
