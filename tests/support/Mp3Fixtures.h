#pragma once

#include <string>

namespace websaver::support {

// Writes a sine tone as a 16-bit stereo WAV file and encodes it with lame into path (an MP3 of the
// given length at 44.1 kHz). Returns false when lame is missing or fails.
bool MakeToneMp3(const std::string& path, double seconds, double frequency);
// The tone as a WAV file, for tests that need a file that is not MP3.
void MakeToneWav(const std::string& path, double seconds, double frequency);

} // namespace websaver::support
