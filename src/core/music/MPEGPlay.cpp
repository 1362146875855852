/*
 * Plays MP3 through a decoder library loaded at run time, by function pointers that LoadDLL binds
 * and the other operations call. A play goes LoadDLL, Open, Play; Stop leaves the stream open, so
 * that a further Play restarts it, while Close makes the next Play open it anew. Failures come out
 * as TMPEGError, for the most part through CheckError, which asks the library for its last error.
 * The library reports the end of a track by the flag m_endOfPlay, which TimerTick polls, so the
 * timer drives both the position events and OnPlayEnd.
 */
#include "core/music/MPEGPlay.h"

#include <cstring>
#include <vector>

#include "util/Diagnostics.h"

namespace websaver {

using namespace mpegdll;

// Indexed by error code, so the order is fixed: NotLoadedCode and IncorrectModeCode are places in
// it.
const std::array<const char*, 6> MessageTable = {
    "MPEG library not loaded", "Internal decoder error",       "Incorrect mode",
    "Input stream error",      "Input stream is non-seekable", "Output device failure",
};

namespace {

constexpr uint8_t NotLoadedCode = 0;
constexpr uint8_t IncorrectModeCode = 2;
constexpr uint8_t UnspecifiedStreamCode = 254;
constexpr size_t StreamNameBufferSize = 512;
constexpr size_t OutFilenameBufferSize = 260;

struct PriorityRow {
    TPlayPriority priority;
    int32_t level;
};
constexpr PriorityRow PriorityTable[] = {
    { TPlayPriority::Idle, -15 },        { TPlayPriority::Lowest, -2 },     { TPlayPriority::BelowNormal, -1 },
    { TPlayPriority::Normal, 0 },        { TPlayPriority::AboveNormal, 1 }, { TPlayPriority::Highest, 2 },
    { TPlayPriority::TimeCritical, 15 },
};

// Codes past the table still get a text: 5 gives "Output device failure", 6 gives "MPEG library
// error 6".
std::string MessageFor(int32_t code) {
    if (code >= 0 && code < static_cast<int32_t>(MessageTable.size()))
        return MessageTable[static_cast<size_t>(code)];
    return "MPEG library error " + std::to_string(code);
}

[[noreturn]] void Raise(const std::string& text, uint8_t code) {
    throw TMPEGError(text, code);
}

// A zero-terminated copy in a buffer of the library's size, made for one call. Names that do not fit are
// refused rather than cut, since a cut name would play another file or write another one.
std::vector<char> BufferFor(const std::string& text, size_t bufferSize, uint8_t codeWhenTooLong) {
    // The terminating zero needs a byte of its own: in a 512-byte buffer 511 bytes fit, and 512
    // are refused.
    if (text.size() >= bufferSize)
        Raise(MessageFor(codeWhenTooLong), codeWhenTooLong);
    std::vector<char> buffer(bufferSize, '\0');
    std::memcpy(buffer.data(), text.data(), text.size());
    return buffer;
}

// The pointer is the "this" that Open hands to the library. It must be a TMPEGPlayer pointer
// there, not one to the base class, for this cast to hold.
TMPEGPlayer& Owner(void* owner) {
    return *static_cast<TMPEGPlayer*>(owner);
}

// The stream callbacks that the library calls, each with the component as its owner.
void MPEGDLL_CALL OpenStreamThunk(void* owner, uint8_t* nonseekable, void** context) {
    TMPEGPlayer& player = Owner(owner);
    if (!player.OnOpenStream) {
        *context = nullptr;
        return;
    }
    bool value = *nonseekable != 0;
    player.OnOpenStream(value, *context);
    *nonseekable = value ? 1 : 0;
}

void MPEGDLL_CALL CloseStreamThunk(void* owner, void* context) {
    if (Owner(owner).OnCloseStream)
        Owner(owner).OnCloseStream(context);
}

void MPEGDLL_CALL RestartStreamThunk(void* owner, void* context, uint8_t* result) {
    bool value = false;
    if (Owner(owner).OnRestartStream)
        Owner(owner).OnRestartStream(context, value);
    *result = value ? 1 : 0;
}

void MPEGDLL_CALL ReadStreamThunk(void* owner, void* context, void* buffer, int32_t toRead, int32_t* read,
                                  uint8_t* result) {
    bool value = false;
    if (Owner(owner).OnReadStream)
        Owner(owner).OnReadStream(context, buffer, toRead, *read, value);
    *result = value ? 1 : 0;
}

// The result is -1 unless a handler writes another; GetSizeThunk does the same.
void MPEGDLL_CALL SeekStreamThunk(void* owner, void* context, int32_t bytes, int32_t moveMethod, int32_t* result) {
    *result = -1;
    if (Owner(owner).OnSeekStream)
        Owner(owner).OnSeekStream(context, bytes, moveMethod, *result);
}

void MPEGDLL_CALL GetSizeThunk(void* owner, void* context, int32_t* result) {
    *result = -1;
    if (Owner(owner).OnGetStreamSize)
        Owner(owner).OnGetStreamSize(context, *result);
}

} // namespace

// LoadDLL keeps this only when every pointer was found, so code that has passed RequireLibrary
// needs no null checks.
struct TMPEGPlayer::EntryPoints {
    InitFunction init;
    DeinitFunction deinit;
    OpenFunction open;
    PauseFunction pause;
    VoidFunction stop;
    PlayFunction play;
    VoidFunction restart;
    SetPriorityFunction setPriority;
    SetOutputDeviceFunction setOutputDevice;
    VoidFunction close;
    IntFunction getFrequency;
    IntFunction getBitrate;
    IntFunction getLayer;
    IntFunction getPlayerMode;
    IntFunction getCurrentPos;
    IntFunction getLength;
    VoidFunction resetPlayerMode;
    SeekFunction seek;
    IntFunction lastError;
};

TMPEGPlayer::TMPEGPlayer(TimerFactory timers, const LibraryLoader& loader)
    : m_timers(std::move(timers)), m_loader(loader) {}

// The library keeps the address of EndOfPlay while a track plays; it must not write to a component
// that is gone, so a track still playing is stopped. The stream stays open and the library loaded.
TMPEGPlayer::~TMPEGPlayer() {
    // Calls the library directly, since Stop() can throw, and an exception that leaves a
    // destructor ends the program.
    if (m_library && m_playing && !EndOfPlay()) {
        m_entry->stop();
        m_entry->lastError();
    }
    m_posTimer.reset();
    if (m_library)
        m_library->Forget();
}

TPlayPriority TMPEGPlayer::PlayerPriority() const {
    for (const PriorityRow& row : PriorityTable) {
        if (row.level == m_priorityLevel)
            return row.priority;
    }
    return TPlayPriority::Normal;
}

void TMPEGPlayer::SetPlayerPriority(TPlayPriority value) {
    for (const PriorityRow& row : PriorityTable) {
        if (row.priority == value)
            m_priorityLevel = row.level;
    }
    if (m_library)
        m_entry->setPriority(m_priorityLevel);
}

// Zero also switches the timer off, and a later non-zero value does not switch it on again.
void TMPEGPlayer::SetTimerFreq(int32_t value) {
    m_timerFreq = value;
    if (value == 0)
        m_useTimer = false;
}

void TMPEGPlayer::SetStreamName(const std::string& value) {
    m_streamName = value;
    // Without the close, the next Play would go on with the old stream instead of opening the new
    // name.
    if (m_opened)
        Close();
}

// The file is chosen only when its name is known already, so SetOutFilename must come first. Play
// hands the choice to the library on the first play after an open, not on a restart.
void TMPEGPlayer::SetOutputDevice(TOutputDevice value) {
    m_deviceCode = (value == TOutputDevice::pcmfile && !m_outFilename.empty()) ? PcmFile : DefaultOutput;
}

void TMPEGPlayer::RequireLibrary() const {
    if (!m_library)
        Raise(MessageTable[NotLoadedCode], NotLoadedCode);
}

// Zero and negative codes count as no error.
void TMPEGPlayer::CheckError() {
    m_lastErrorCode = m_entry->lastError();
    if (m_lastErrorCode > 0)
        Raise(MessageFor(m_lastErrorCode), static_cast<uint8_t>(m_lastErrorCode));
}

void TMPEGPlayer::LoadDLL() {
    std::string path = m_pathToDLL;
    // An empty path leaves the bare library name; "/opt/music" becomes "/opt/music/", and a path
    // that ends in a separator or a colon stays as it is.
    if (!path.empty() && path.back() != '/' && path.back() != '\\' && path.back() != ':')
        path += '/';
    path += LibraryFileName("mpegdll");

    LibraryLoad load = m_loader.Load(path);
    std::unique_ptr<DynamicLibrary> library = std::move(load.library);
    if (!library) {
        Diagnose("the MPEG library cannot be loaded: " + load.error);
        Raise("Can't load MPEG library", NotLoadedCode);
    }

    auto entry = std::make_unique<EntryPoints>();
    bool complete = true;
    auto bind = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library->Symbol(name));
        complete = complete && function != nullptr;
    };
    bind(entry->init, "init");
    bind(entry->deinit, "deinit");
    bind(entry->open, "Open");
    bind(entry->pause, "Pause");
    bind(entry->stop, "Stop");
    bind(entry->play, "Play");
    bind(entry->restart, "Restart");
    bind(entry->setPriority, "SetPriority");
    bind(entry->setOutputDevice, "SetOutputDevice");
    bind(entry->close, "Close");
    bind(entry->getFrequency, "GetFrequency");
    bind(entry->getBitrate, "GetBitrate");
    bind(entry->getLayer, "GetLayer");
    bind(entry->getPlayerMode, "GetPlayerMode");
    bind(entry->getCurrentPos, "GetCurrentPos");
    bind(entry->getLength, "GetLength");
    bind(entry->resetPlayerMode, "ResetPlayerMode");
    bind(entry->seek, "Seek");
    bind(entry->lastError, "LastError");
    if (!complete)
        Raise(MessageTable[NotLoadedCode], NotLoadedCode);

    // Only the low byte is the answer: 0x100 would be a failure, 0x101 a success.
    if ((entry->init() & 0xFF) == 0) {
        m_lastErrorCode = entry->lastError();
        // The library stays loaded but is forgotten, as after any failed start of it.
        library->Forget();
        Raise(MessageFor(m_lastErrorCode), static_cast<uint8_t>(m_lastErrorCode));
    }
    // The library and its entry points become members only here, so when a first load fails,
    // RequireLibrary goes on refusing the other operations.
    m_library = std::move(library);
    m_entry = std::move(entry);

    m_posTimer = m_timers();
    m_posTimer->SetEnabled(false);
    // With an interval of 0, StartPositionTimer does not start the timer, so SetUseTimer and
    // SetTimerFreq must be called before LoadDLL.
    m_posTimer->SetInterval(m_useTimer ? m_timerFreq : 0);
    m_posTimer->OnTimer = [this] { TimerTick(); };
    m_streamLength = 0;
}

void TMPEGPlayer::Open() {
    RequireLibrary();
    if (m_opened)
        Close();
    m_opened = false;
    if (m_fromStream) {
        m_entry->open(nullptr, 1, OpenStreamThunk, CloseStreamThunk, RestartStreamThunk, ReadStreamThunk,
                      SeekStreamThunk, GetSizeThunk, this);
    } else {
        if (m_streamName.empty())
            Raise("Can't play non-specified stream", UnspecifiedStreamCode);
        std::vector<char> name = BufferFor(m_streamName, StreamNameBufferSize, InputStreamError);
        m_entry->open(name.data(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    CheckError();
    m_opened = true;
    // 1 means opened but not yet played, which sends Play down its first-play path.
    m_playedXTimes = 1;
    m_streamLength = GetLength();
    if (m_autoPlay)
        Play();
}

void TMPEGPlayer::StartPositionTimer() {
    if (m_useTimer && m_posTimer && m_posTimer->Interval() != 0) {
        // Enabled before the tick, since TimerTick switches the timer off again if the track is
        // already over. The tick itself gives a position without waiting out the first interval.
        m_posTimer->SetEnabled(true);
        TimerTick();
    }
}

void TMPEGPlayer::Play() {
    RequireLibrary();
    // A paused track still has m_playing set, so this test must come before the next one, or Play
    // would not resume it.
    if (m_paused) {
        Pause(false);
        return;
    }
    if (m_playing)
        return;
    if (!m_opened) {
        Open();
        // With AutoPlay the opening has started the play already; it is not replayed at once.
        if (!m_opened || m_playing)
            return;
    }
    // Open sets the counter to 1 and the first play makes it 2, so a play after Stop or after the
    // track's end restarts the open stream.
    if (m_playedXTimes > 1) {
        Restart();
        return;
    }
    m_entry->setPriority(m_priorityLevel);
    CheckError();
    {
        std::vector<char> output = BufferFor(m_outFilename, OutFilenameBufferSize, OutputDeviceFailure);
        m_entry->setOutputDevice(m_deviceCode, output.data());
    }
    CheckError();
    int32_t result = m_entry->play(m_startPos, m_endPos, &m_endOfPlay);
    m_lastErrorCode = m_entry->lastError();
    // Either a last error or a non-zero result means failure, and m_playing then stays false.
    if (m_lastErrorCode > 0 || result != 0) {
        int32_t code = std::max(m_lastErrorCode, 0);
        Raise(MessageFor(code), static_cast<uint8_t>(code));
    }
    m_playing = true;
    ++m_playedXTimes;
    StartPositionTimer();
}

void TMPEGPlayer::Pause(bool value) {
    RequireLibrary();
    // With nothing playing, Pause(false) only clears the state, while Pause(true) raises.
    if (!m_playing || EndOfPlay()) {
        m_paused = false;
        if (value)
            Raise(MessageTable[IncorrectModeCode], IncorrectModeCode);
        return;
    }
    // The library's argument runs the other way: 0 pauses, 1 resumes.
    m_entry->pause(value ? 0 : 1);
    CheckError();
    m_paused = value;
}

// Raises when nothing plays or the track has reached its end, so callers ask first, as
// BackgroundMusic::StopMusic does with GetPlayerMode. The timer is left alone: its next tick finds
// m_playing false and switches it off.
void TMPEGPlayer::Stop() {
    if (!m_playing || EndOfPlay())
        Raise(MessageTable[IncorrectModeCode], IncorrectModeCode);
    RequireLibrary();
    m_entry->stop();
    CheckError();
    m_playing = false;
    m_paused = false;
}

void TMPEGPlayer::Restart() {
    RequireLibrary();
    if (!m_opened)
        Raise(MessageTable[IncorrectModeCode], IncorrectModeCode);
    // Cleared before the library starts again: a flag left from the last play would make the tick
    // in StartPositionTimer end the new one at once.
    m_endOfPlay.store(0, std::memory_order_release);
    m_entry->restart();
    CheckError();
    m_playing = true;
    ++m_playedXTimes;
    StartPositionTimer();
}

void TMPEGPlayer::Close() {
    RequireLibrary();
    // The state is reset before the call, so the component counts as closed even when the library
    // reports an error.
    m_opened = false;
    m_paused = false;
    m_playing = false;
    m_playedXTimes = 0;
    m_entry->close();
    CheckError();
}

int32_t TMPEGPlayer::GetPlayerMode() {
    RequireLibrary();
    int32_t mode = m_entry->getPlayerMode();
    CheckError();
    return mode;
}

int32_t TMPEGPlayer::GetCurrentPos() {
    RequireLibrary();
    int32_t position = m_entry->getCurrentPos();
    CheckError();
    return position;
}

int32_t TMPEGPlayer::GetLength() {
    RequireLibrary();
    int32_t length = m_entry->getLength();
    CheckError();
    return length;
}

void TMPEGPlayer::TimerTick() {
    if (!m_opened || !m_playing) {
        if (m_posTimer)
            m_posTimer->SetEnabled(false);
        return;
    }
    int32_t position = GetCurrentPos();
    // A position past the length is reported as 0: with a length of 3000, 3200 becomes 0.
    if (position > m_streamLength)
        position = 0;
    if (OnPosUpdate)
        OnPosUpdate(position, m_streamLength);
    if (EndOfPlay()) {
        m_posTimer->SetEnabled(false);
        // Reset before the handler runs, since the handler may call Play, which returns at once
        // while m_playing is true.
        m_playing = false;
        if (OnPlayEnd) {
            // A play begun in the handler can run TimerTick again before the handler returns, so
            // the old end must be wiped first.
            m_endOfPlay.store(0, std::memory_order_release);
            OnPlayEnd(*this);
        }
    }
}

} // namespace websaver
