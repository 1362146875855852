#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace mpegdll {

// Where the decoded sound goes while one track plays.
class Sink {
public:
    virtual ~Sink() = default;
    virtual bool Write(const unsigned char* bytes, size_t count) = 0;
    virtual void Pause() {}
    virtual void Continue() {}
    virtual void Drain() {}
    // Called from another thread while Write may be blocked, to let it return at once.
    virtual void Interrupt() {}
    virtual size_t PieceSize() const { return 65536; }
};

// A raw PCM file; nothing when it cannot be made.
std::unique_ptr<Sink> OpenPcmFileSink(const std::string& path);
// The sound output that the environment names, or the first of the quick ones that works; nothing when none
// opens.
std::unique_ptr<Sink> OpenDeviceSink(long rate, int channels, int encoding);

} // namespace mpegdll
