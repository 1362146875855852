/*
 * Generates a sine tone as a 16-bit stereo WAV file, and turns it into an MP3 by running lame on a
 * temporary WAV beside the target.
 */
#include "support/Mp3Fixtures.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "support/RunCommand.h"

namespace websaver::support {

namespace {

// Lowest byte first, as WAV requires: 44100 (0xAC44) in 4 bytes gives 44 AC 00 00.
void PutLittleEndian(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

void MakeToneWav(const std::string& path, double seconds, double frequency) {
    constexpr uint32_t Rate = 44100;
    constexpr uint16_t Channels = 2;
    const auto frames = static_cast<uint32_t>(seconds * Rate);
    // Two bytes per sample: one second is 44100 * 2 * 2 = 176400 bytes.
    const uint32_t dataBytes = frames * Channels * 2;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes minus 8 is 36.
    PutLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, Channels, 2);
    PutLittleEndian(out, Rate, 4);
    PutLittleEndian(out, Rate * Channels * 2, 4);
    PutLittleEndian(out, Channels * 2, 2);
    PutLittleEndian(out, 16, 2);
    out.write("data", 4);
    PutLittleEndian(out, dataBytes, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        auto sample = static_cast<int16_t>(8000 * std::sin(2 * M_PI * frequency * i / Rate));
        // Both channels get the same sample, interleaved frame by frame.
        for (int channel = 0; channel < Channels; ++channel)
            PutLittleEndian(out, static_cast<uint16_t>(sample), 2);
    }
}

bool MakeToneMp3(const std::string& path, double seconds, double frequency) {
    const std::string wav = path + ".wav";
    MakeToneWav(wav, seconds, frequency);
    CommandResult result = RunCommand("lame --quiet -b 128 '" + wav + "' '" + path + "' 2>&1");
    // Removed whether or not the encoding worked.
    std::remove(wav.c_str());
    return result.exitCode == 0;
}

} // namespace websaver::support
