/*
 * Declares an MP3 player whose settings are mostly stored values until an operation uses them. The
 * library path and the timer settings are read by LoadDLL and so come before it; the stream name
 * comes before Open, and the output and the start and end positions before Play. Open, Play and
 * the position and length queries raise TMPEGError when no library is loaded. The flags for
 * opened, playing and paused are the component's own record, changed by its operations and by
 * TimerTick.
 */
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/music/MpegPlayerControl.h"
#include "mpegdll.h"
#include "platform/DynamicLibrary.h"
#include "util/Timer.h"

namespace websaver {

class TMPEGError : public std::runtime_error {
public:
    TMPEGError(const std::string& message, uint8_t code) : std::runtime_error(message), ErrorCode(code) {}
    // The library's own code, or one that the component raises by itself, such as 254 for an empty
    // stream name.
    uint8_t ErrorCode;
};

extern const std::array<const char*, 6> MessageTable;

// The MPEG audio player component: plays MP3 from a file, or from a stream that its owner supplies
// through events, by the decoder library that it loads at run time.
class TMPEGPlayer final : public MpegPlayerControl {
public:
    // The timer is made in LoadDLL, not here. The loader is kept by reference, so it must live
    // until the last LoadDLL call.
    TMPEGPlayer(TimerFactory timers, const LibraryLoader& loader = SystemLibraryLoader());
    ~TMPEGPlayer() override;
    TMPEGPlayer(const TMPEGPlayer&) = delete;
    TMPEGPlayer& operator=(const TMPEGPlayer&) = delete;

    // Properties.
    bool Seekable() const { return m_seekable; }
    void SetSeekable(bool value) override { m_seekable = value; }
    bool FromStream() const { return m_fromStream; }
    void SetFromStream(bool value) override { m_fromStream = value; }
    TPlayPriority PlayerPriority() const;
    void SetPlayerPriority(TPlayPriority value) override;
    bool UseTimer() const { return m_useTimer; }
    // Turning this on after LoadDLL ran with it off starts no ticks, as the timer's interval was
    // set to 0 there.
    void SetUseTimer(bool value) override { m_useTimer = value; }
    int32_t TimerFreq() const { return m_timerFreq; }
    void SetTimerFreq(int32_t value) override;
    bool AutoPlay() const { return m_autoPlay; }
    void SetAutoPlay(bool value) override { m_autoPlay = value; }
    const std::string& StreamName() const { return m_streamName; }
    void SetStreamName(const std::string& value) override;
    TOutputDevice OutputDevice() const {
        return m_deviceCode != 0 ? TOutputDevice::pcmfile : TOutputDevice::wavemapper;
    }
    void SetOutputDevice(TOutputDevice value) override;
    const std::string& OutFilename() const { return m_outFilename; }
    void SetOutFilename(const std::string& value) { m_outFilename = value; }
    const std::string& PathToDLL() const { return m_pathToDLL; }
    void SetPathToDLL(const std::string& value) override { m_pathToDLL = value; }
    int32_t StartPos() const { return m_startPos; }
    void SetStartPos(int32_t value) override { m_startPos = value; }
    int32_t EndPos() const { return m_endPos; }
    void SetEndPos(int32_t value) override { m_endPos = value; }
    int32_t PlayedXTimes() const { return m_playedXTimes; }

    // Events.
    using TOpenStreamEvent = std::function<void(bool& nonseekable, void*& context)>;
    using TCloseStreamEvent = std::function<void(void* context)>;
    using TRestartStreamEvent = std::function<void(void* context, bool& res)>;
    using TGetStreamSizeEvent = std::function<void(void* context, int32_t& res)>;
    using TSeekStreamEvent = std::function<void(void* context, int32_t numbytes, int32_t moveMethod, int32_t& res)>;
    using TReadStreamEvent =
        std::function<void(void* context, void* readBuffer, int32_t toRead, int32_t& read, bool& res)>;
    using TPosUpdateEvent = std::function<void(int32_t pos, int32_t len)>;
    using TNotifyEvent = std::function<void(MpegPlayerControl& sender)>;
    // The stream events serve only an Open with FromStream set; for a named file the library gets
    // no callbacks.
    TOpenStreamEvent OnOpenStream;
    TCloseStreamEvent OnCloseStream;
    TRestartStreamEvent OnRestartStream;
    TGetStreamSizeEvent OnGetStreamSize;
    TSeekStreamEvent OnSeekStream;
    TReadStreamEvent OnReadStream;
    TPosUpdateEvent OnPosUpdate;
    // Raised from TimerTick alone, so it needs the timer in use. Stop and Close do not raise it.
    TNotifyEvent OnPlayEnd;
    void SetOnPlayEnd(TNotifyEvent handler) override { OnPlayEnd = std::move(handler); }

    // Operations.
    void LoadDLL() override;
    void Open() override;
    void Play() override;
    void Pause(bool value);
    void Stop() override;
    void Restart();
    void Close() override;
    int32_t GetPlayerMode() override;
    int32_t GetCurrentPos();
    int32_t GetLength();
    virtual void TimerTick();

    // State that tests and the music look at.
    bool LibraryLoaded() const { return m_library != nullptr; }
    bool Opened() const { return m_opened; }
    bool Playing() const { return m_playing; }
    bool Paused() const { return m_paused; }
    bool EndOfPlay() const { return m_endOfPlay.load(std::memory_order_acquire) != 0; }
    int32_t LastErrorCode() const { return m_lastErrorCode; }
    int32_t StreamLength() const { return m_streamLength; }
    const Timer* PosTimer() const { return m_posTimer.get(); }

private:
    struct EntryPoints;

    void RequireLibrary() const;
    void CheckError();
    void StartPositionTimer();

    TimerFactory m_timers;
    const LibraryLoader& m_loader;
    std::unique_ptr<DynamicLibrary> m_library;
    std::unique_ptr<EntryPoints> m_entry;
    std::unique_ptr<Timer> m_posTimer;

    std::string m_pathToDLL;
    std::string m_streamName;
    std::string m_outFilename;
    int32_t m_deviceCode { 0 };
    int32_t m_startPos { 0 };
    int32_t m_endPos { 0 };
    bool m_opened { false };
    // Stays true during a pause, and after the track's end until a tick sees the flag; Stop and
    // Pause therefore test EndOfPlay as well.
    bool m_playing { false };
    bool m_paused { false };
    // The library writes here through the address that Play gave it, so the object must stay in
    // place while a track plays.
    mpegdll::EndOfPlayFlag m_endOfPlay { 0 };
    bool m_autoPlay { false };
    int32_t m_priorityLevel { 0 };
    bool m_seekable { false };
    bool m_fromStream { false };
    bool m_useTimer { false };
    int32_t m_timerFreq { 0 };
    // One ahead of the plays started since Open: 0 when closed, 1 when opened, 2 after the first
    // play. Above 1, Play restarts the stream.
    int32_t m_playedXTimes { 0 };
    // Taken once in Open; TimerTick measures each position against it.
    int32_t m_streamLength { 0 };
    int32_t m_lastErrorCode { 0 };
};

} // namespace websaver
