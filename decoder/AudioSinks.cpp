#include "AudioSinks.h"

#include "OutputModules.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <out123.h>
#include <thread>

namespace mpegdll {

namespace {

class PcmFileSink final : public Sink {
public:
    explicit PcmFileSink(FILE* file) : m_file(file) {}
    ~PcmFileSink() override { std::fclose(m_file); }
    bool Write(const unsigned char* bytes, size_t count) override {
        return std::fwrite(bytes, 1, count, m_file) == count;
    }

private:
    FILE* m_file;
};

// The output module and device come from WEBSAVER_AUDIO_OUTPUT and WEBSAVER_AUDIO_DEVICE, so that a machine
// without sound can choose "dummy". The dummy module takes sound as fast as it comes; it is paced here to
// real time, so that a silent track lasts as long as a heard one.
class DeviceSink final : public Sink {
public:
    static std::unique_ptr<DeviceSink> Open(long rate, int channels, int encoding) {
        out123_handle* output = out123_new();
        if (!output)
            return nullptr;
        const char* module = std::getenv("WEBSAVER_AUDIO_OUTPUT");
        const char* device = std::getenv("WEBSAVER_AUDIO_DEVICE");
        out123_param_int(output, OUT123_FLAGS, OUT123_QUIET);
        // A short device buffer: a sound server drains what it holds before it lets go, so a long
        // buffer would make every stop wait.
        out123_param_float(output, OUT123_DEVICEBUFFER, 0.2);
        bool opened = false;
        {
            QuietOutputModules quiet;
            opened = out123_open(output, (module && *module) ? module : DefaultOutputModules(),
                                 (device && *device) ? device : nullptr) == OUT123_OK &&
                     out123_start(output, rate, channels, encoding) == OUT123_OK;
        }
        if (!opened) {
            out123_del(output);
            return nullptr;
        }
        char* driver = nullptr;
        out123_driver_info(output, &driver, nullptr);
        const std::string driverName = driver ? driver : "";
        int frameSize = 0;
        out123_getformat(output, nullptr, nullptr, nullptr, &frameSize);
        return std::unique_ptr<DeviceSink>(new DeviceSink(output, driverName == "dummy", driverName == "pulse",
                                                          static_cast<double>(rate) * frameSize));
    }
    // What the device still holds is dropped, so that a stop is heard at once; a track that ended
    // was drained before.
    ~DeviceSink() override {
        out123_drop(m_output);
        out123_stop(m_output);
        out123_del(m_output);
    }
    bool Write(const unsigned char* bytes, size_t count) override {
        size_t played = out123_play(m_output, const_cast<unsigned char*>(bytes), count);
        if (m_paced && m_bytesPerSecond > 0) {
            m_pacedBytes += played;
            auto due = m_pacingStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                           std::chrono::duration<double>(m_pacedBytes / m_bytesPerSecond));
            std::this_thread::sleep_until(due);
        }
        return played == count;
    }
    // Smaller pieces keep a stop quick: a write blocks until the device has room for all of it.
    size_t PieceSize() const override { return 4096; }
    void Pause() override { out123_pause(m_output); }
    void Continue() override {
        out123_continue(m_output);
        m_pacingStart = std::chrono::steady_clock::now();
        m_pacedBytes = 0;
    }
    void Drain() override { out123_drain(m_output); }
    // A sound server can hold the first write of a stream for a second or more; dropping what it holds
    // releases that write. Only the PulseAudio output is safe to flush from another thread.
    void Interrupt() override {
        if (m_interruptible)
            out123_drop(m_output);
    }

private:
    DeviceSink(out123_handle* output, bool paced, bool interruptible, double bytesPerSecond)
        : m_output(output), m_paced(paced), m_interruptible(interruptible), m_bytesPerSecond(bytesPerSecond) {}

    out123_handle* m_output;
    bool m_paced;
    bool m_interruptible;
    double m_bytesPerSecond;
    std::chrono::steady_clock::time_point m_pacingStart { std::chrono::steady_clock::now() };
    double m_pacedBytes { 0 };
};

} // namespace

std::unique_ptr<Sink> OpenPcmFileSink(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    return file ? std::make_unique<PcmFileSink>(file) : nullptr;
}

std::unique_ptr<Sink> OpenDeviceSink(long rate, int channels, int encoding) {
    return DeviceSink::Open(rate, channels, encoding);
}

} // namespace mpegdll
