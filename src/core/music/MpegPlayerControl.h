/*
 * The calls by which BackgroundMusic sets up one player, loads its library once, and then names,
 * opens and plays each MP3 track in turn.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace websaver {

enum class TPlayPriority { Idle, Lowest, BelowNormal, Normal, AboveNormal, Highest, TimeCritical };
enum class TOutputDevice { wavemapper, pcmfile };

// What the music needs of an MPEG player: TMPEGPlayer in the program, a fake in the music's tests.
class MpegPlayerControl {
public:
    virtual ~MpegPlayerControl() = default;

    virtual void SetSeekable(bool value) = 0;
    virtual void SetFromStream(bool value) = 0;
    virtual void SetPlayerPriority(TPlayPriority value) = 0;
    virtual void SetUseTimer(bool value) = 0;
    virtual void SetTimerFreq(int32_t value) = 0;
    virtual void SetAutoPlay(bool value) = 0;
    virtual void SetOutputDevice(TOutputDevice value) = 0;
    virtual void SetStartPos(int32_t value) = 0;
    virtual void SetEndPos(int32_t value) = 0;
    virtual void SetPathToDLL(const std::string& value) = 0;
    virtual void SetStreamName(const std::string& value) = 0;
    // The handler may name, open and play the next track from inside the call, as
    // BackgroundMusic's does.
    virtual void SetOnPlayEnd(std::function<void(MpegPlayerControl& sender)> handler) = 0;

    virtual void LoadDLL() = 0;
    virtual void Open() = 0;
    virtual void Play() = 0;
    // BackgroundMusic takes 3 as playing, and calls Stop and Close only then.
    virtual int32_t GetPlayerMode() = 0;
    virtual void Stop() = 0;
    virtual void Close() = 0;
};

} // namespace websaver
