// The MPEG audio decoder library: decodes with libmpg123 and plays through libout123 or into a raw PCM
// file, on a playing thread of its own.
#include "mpegdll.h"

#include "AudioSinks.h"
#include "LibraryResidence.h"
#include "ThreadPriority.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mpg123.h>
#include <mutex>
#include <out123.h>
#include <string>
#include <thread>
#include <vector>

using namespace mpegdll;

namespace {

// Keeps one Library object for the whole process, which the exported functions share. Open gives
// the mpg123 decoder a file or the caller's stream callbacks; Play opens a sink and starts
// PlayLoop on a thread that moves sound from the decoder to the sink. Open, Play, Stop, Restart
// and Close hold the calls mutex and end an earlier playing thread through JoinPlayer before they
// go on. Mode, bit rate and layer are atomics, so they can be asked for without that mutex. A
// thread that does not end in time is abandoned, and later plays are refused.
struct StreamCallbacks {
    void* owner { nullptr };
    void* context { nullptr };
    bool nonseekable { false };
    CloseStreamCallback close { nullptr };
    RestartStreamCallback restart { nullptr };
    ReadStreamCallback read { nullptr };
    SeekStreamCallback seek { nullptr };
    GetSizeCallback size { nullptr };
};

// The reader given to mpg123: returns the bytes read, 0 at the end of the stream and -1 on
// failure. The callback's count is 32 bits wide, so a larger request is cut to INT32_MAX.
mpg123_ssize_t ReadThroughCallback(void* handle, void* buffer, size_t count) {
    auto* stream = static_cast<StreamCallbacks*>(handle);
    if (!stream->read)
        return -1;
    int32_t read = 0;
    uint8_t result = 0;
    stream->read(stream->owner, stream->context, buffer, static_cast<int32_t>(std::min<size_t>(count, INT32_MAX)),
                 &read, &result);
    return result ? std::max<int32_t>(read, 0) : -1;
}

// A result of -1 tells mpg123 that the stream cannot seek. It is also the starting value, so a
// callback that writes no position counts as a failure.
off_t SeekThroughCallback(void* handle, off_t offset, int whence) {
    auto* stream = static_cast<StreamCallbacks*>(handle);
    if (!stream->seek || stream->nonseekable)
        return -1;
    int32_t result = -1;
    stream->seek(stream->owner, stream->context, static_cast<int32_t>(offset), whence, &result);
    return result;
}

// The calls mutex puts the entry points that take it in sequence. The three smaller locks guard
// what is exchanged with the playing thread. PlayLoop itself does not take calls, which is why
// JoinPlayer can wait for it while its caller holds that mutex.
struct Library {
    std::mutex calls;
    mpg123_handle* decoder { nullptr };
    // Set by every entry point, some of which take no lock, and read by LastError on any thread.
    std::atomic<int32_t> lastError { NoError };
    // The current frame's bit rate and layer, recorded by whichever thread decodes, so that a question about
    // them never touches the decoder while the playing thread uses it.
    std::atomic<int32_t> frameBitrate { 0 };
    std::atomic<int32_t> frameLayer { 0 };

    bool streamOpen { false };
    // mpg123 holds the address of this member as its reader handle, so it must stay in place and
    // keep its values until the decoder has closed the stream.
    StreamCallbacks stream;
    long rate { 0 };
    int channels { 0 };
    int encoding { 0 };

    int32_t device { DefaultOutput };
    std::string outputFile;
    std::atomic<int32_t> priority { 0 };
    std::atomic<ThreadToken> playerThreadId { 0 };

    std::thread player;
    // Whether the playing thread still runs, for a stop that waits for it no longer than a bound.
    std::mutex playerLock;
    std::condition_variable playerEnded;
    bool playerRunning { false };
    // A playing thread that did not end within the bound (an output module that never returns) is left
    // to itself; the library then plays nothing more in this process.
    std::atomic<bool> abandoned { false };
    std::atomic<int32_t> mode { NoStream };
    std::atomic<bool> stopRequested { false };
    // The playing thread's sink, for the moment between a stop request and the thread's end.
    std::mutex sinkLock;
    // Borrowed: PlayLoop owns the sink and clears this pointer under sinkLock before it destroys
    // the sink.
    Sink* playingSink { nullptr };
    std::mutex pauseLock;
    std::condition_variable pauseChanged;
    bool pauseRequested { false };
    // The position in the track, counted in samples per channel from its beginning, not from where
    // Play started.
    std::atomic<int64_t> playedSamples { 0 };
    // The range and the flag of the last Play are kept because Restart plays with them again.
    int32_t startPos { 0 };
    int32_t endPos { 0 };
    int32_t lengthMilliseconds { 0 };
    // Belongs to the caller and must stay valid until the playing thread has ended.
    EndOfPlayFlag* endOfPlay { nullptr };

    ~Library();
};

Library& TheLibrary() {
    static Library library;
    return library;
}

int32_t Fail(Library& library, int32_t code) {
    library.lastError = code;
    return code;
}

// The product is formed in 64 bits, since 100000 ms at 44100 Hz already exceeds 32 bits before the
// division. 2500 ms at 44100 Hz give 110250 samples.
int64_t SamplesOf(const Library& library, int32_t milliseconds) {
    return static_cast<int64_t>(milliseconds) * library.rate / 1000;
}

// Called only by the thread that owns the decoder at the moment.
void RecordFrameInfo(Library& library) {
    mpg123_frameinfo info {};
    if (mpg123_info(library.decoder, &info) != MPG123_OK)
        return;
    library.frameBitrate = info.bitrate;
    library.frameLayer = info.layer;
}

// How long a stop waits for the playing thread: the show's closing must never wait on a sound output that
// does not return.
constexpr auto StopBound = std::chrono::milliseconds(500);

// Ends the playing thread in steps: ask it to stop, wake it from a pause, release a blocked write,
// then wait up to StopBound. A thread that ended by itself is still joinable and is collected here
// too.
void JoinPlayer(Library& library) {
    if (!library.player.joinable())
        return;
    library.stopRequested = true;
    {
        // The stop request is set before this lock is taken, so a thread about to wait either sees
        // it in its predicate or is already waiting when the notification comes.
        std::lock_guard lock(library.pauseLock);
        library.pauseRequested = false;
    }
    library.pauseChanged.notify_all();
    {
        // Holding the lock keeps PlayLoop from destroying the sink while Interrupt runs on it.
        std::lock_guard lock(library.sinkLock);
        if (library.playingSink)
            library.playingSink->Interrupt();
    }
    bool ended = false;
    {
        std::unique_lock lock(library.playerLock);
        // std::thread::join has no time limit, so the wait is for a flag that PlayLoop clears as
        // its last act but one.
        ended = library.playerEnded.wait_for(lock, StopBound, [&] { return !library.playerRunning; });
    }
    if (!ended) {
        // The detached thread still runs code of this library, so the library is pinned first.
        // stopRequested stays set, and the thread leaves its loop once the blocked call returns.
        KeepLibraryLoaded();
        library.abandoned = true;
        library.player.detach();
        return;
    }
    library.player.join();
    // Cleared only after the join; any earlier, the old loop could miss the request and play on.
    library.stopRequested = false;
}

// Plays until a stop request, a failed write, lastSample, or the end of what can be decoded. A
// negative lastSample means there is no limit.
void PlayLoop(Library& library, std::unique_ptr<Sink> sink, int64_t lastSample) {
    library.playerThreadId = CurrentThreadToken();
    // The level may have been set before this thread existed, so the thread applies it to itself.
    SetThreadPriorityLevel(library.playerThreadId, library.priority);

    // Samples are 16 bits wide, so a stereo frame takes 4 bytes. A piece of 4096 bytes is then
    // 1024 frames, about 23 ms at 44100 Hz, and stop and pause requests are looked at between
    // pieces.
    const size_t frameBytes = static_cast<size_t>(library.channels) * 2;
    std::vector<unsigned char> buffer(sink->PieceSize());
    {
        std::lock_guard lock(library.sinkLock);
        library.playingSink = sink.get();
    }
    bool finished = false;
    while (!library.stopRequested) {
        {
            std::unique_lock lock(library.pauseLock);
            if (library.pauseRequested) {
                sink->Pause();
                library.pauseChanged.wait(lock, [&] { return !library.pauseRequested || library.stopRequested; });
                sink->Continue();
                // Back to the loop's test, so that a stop which ended the pause is not followed by
                // another read.
                continue;
            }
        }
        size_t done = 0;
        // The last read can deliver sound together with its end code, so the bytes are written
        // before the result is judged. Codes such as MPG123_NEW_FORMAT end nothing; the loop just
        // reads on.
        int result = mpg123_read(library.decoder, buffer.data(), buffer.size(), &done);
        RecordFrameInfo(library);
        // Cuts the last piece to the range. With 226 samples left in stereo, a full read of 4096
        // bytes shrinks to 904.
        if (lastSample >= 0) {
            int64_t left = lastSample - library.playedSamples;
            done = std::min<size_t>(done, static_cast<size_t>(std::max<int64_t>(left, 0)) * frameBytes);
        }
        if (done > 0) {
            if (!sink->Write(buffer.data(), done))
                break;
            library.playedSamples += static_cast<int64_t>(done / frameBytes);
        }
        if (lastSample >= 0 && library.playedSamples >= lastSample) {
            finished = true;
            break;
        }
        // A decoding error counts as the end of the track, so the caller still gets its end
        // signal.
        if (result == MPG123_DONE || result == MPG123_ERR) {
            finished = true;
            break;
        }
    }
    // A requested stop is not reported as an end. Draining comes first, so the flag rises only
    // after the device has played what it held, and the mode is set before the flag so that
    // whoever sees the flag finds Ended.
    if (finished && !library.stopRequested) {
        sink->Drain();
        library.mode = Ended;
        if (library.endOfPlay)
            library.endOfPlay->store(1, std::memory_order_release);
    }
    {
        std::lock_guard lock(library.sinkLock);
        library.playingSink = nullptr;
    }
    library.playerThreadId = 0;
    // The sink closes its device or file before playerRunning is cleared, so a slow close falls
    // within the bounded wait of JoinPlayer and the output is released when that wait succeeds.
    sink.reset();
    {
        std::lock_guard lock(library.playerLock);
        library.playerRunning = false;
    }
    library.playerEnded.notify_all();
}

std::unique_ptr<Sink> OpenSink(Library& library) {
    if (library.device == PcmFile) {
        return OpenPcmFileSink(library.outputFile);
    }
    return OpenDeviceSink(library.rate, library.channels, library.encoding);
}

// The seek and the sink are tried before a thread is made, so a failure leaves no thread to end.
// Callers must have ended the previous one.
int32_t StartPlaying(Library& library) {
    if (library.abandoned)
        return Fail(library, OutputDeviceFailure);
    if (mpg123_seek(library.decoder, SamplesOf(library, std::max(library.startPos, 0)), SEEK_SET) < 0)
        return Fail(library, library.stream.nonseekable ? InputStreamNonSeekable : InputStreamError);
    std::unique_ptr<Sink> sink = OpenSink(library);
    if (!sink)
        return Fail(library, OutputDeviceFailure);
    library.playedSamples = SamplesOf(library, std::max(library.startPos, 0));
    // The end is a position in the track, not a length: from 1000 to 2500 ms at 44100 Hz plays
    // samples 44100 up to 110250. An end of 0 or less plays to the end of the track.
    int64_t lastSample = library.endPos > 0 ? SamplesOf(library, library.endPos) : -1;
    // Set before the thread starts; set afterwards, it could overwrite the Ended of a very short
    // track.
    library.mode = Playing;
    {
        std::lock_guard lock(library.playerLock);
        library.playerRunning = true;
    }
    library.player = std::thread(PlayLoop, std::ref(library), std::move(sink), lastSample);
    return NoError;
}

// Stop and Restart need an open stream; its playing thread, if any, is ended.
bool StopPlayingOpenStream(Library& library) {
    if (!library.streamOpen) {
        Fail(library, IncorrectMode);
        return false;
    }
    JoinPlayer(library);
    return true;
}

// The order matters: the thread stops using the decoder, the decoder closes, and only then is the
// caller's stream closed, because the decoder reads through it.
void CloseStream(Library& library) {
    JoinPlayer(library);
    if (library.streamOpen) {
        // An abandoned thread may still be inside the decoder, so it is left alone.
        if (!library.abandoned)
            mpg123_close(library.decoder);
        if (library.stream.close)
            library.stream.close(library.stream.owner, library.stream.context);
    }
    library.stream = StreamCallbacks();
    library.streamOpen = false;
    library.mode = NoStream;
    library.frameBitrate = 0;
    library.frameLayer = 0;
}

// A process that ends while a track plays must not leave the playing thread running.
Library::~Library() {
    JoinPlayer(*this);
    if (decoder && !abandoned)
        mpg123_delete(decoder);
}

} // namespace

MPEGDLL_EXPORT int32_t MPEGDLL_CALL init() {
    Library& library = TheLibrary();
    std::lock_guard lock(library.calls);
    // A repeated call succeeds without making a second decoder.
    if (library.decoder)
        return 1;
    int error = MPG123_OK;
    library.decoder = mpg123_new(nullptr, &error);
    if (!library.decoder) {
        Fail(library, InternalDecoderError);
        return 0;
    }
    mpg123_param(library.decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Signed 16-bit samples at the stream's own rate and channels, as mpg123 -s writes them.
    mpg123_format_none(library.decoder);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    // The accepted formats were emptied above. Offering each rate with both channel counts but a
    // single encoding fixes the two-byte samples that PlayLoop counts on.
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(library.decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    library.lastError = NoError;
    return 1;
}

MPEGDLL_EXPORT void MPEGDLL_CALL deinit() {
    Library& library = TheLibrary();
    std::lock_guard lock(library.calls);
    CloseStream(library);
    if (library.decoder)
        mpg123_delete(library.decoder);
    library.decoder = nullptr;
    library.lastError = NoError;
}

// Opens the caller's stream when fromStream is not 0, otherwise the named file. There is no return
// value; the outcome is left for LastError.
MPEGDLL_EXPORT void MPEGDLL_CALL Open(const char* fileName, int32_t fromStream, OpenStreamCallback openStream,
                                      CloseStreamCallback closeStream, RestartStreamCallback restartStream,
                                      ReadStreamCallback readStream, SeekStreamCallback seekStream,
                                      GetSizeCallback getSize, void* owner) {
    Library& library = TheLibrary();
    std::lock_guard lock(library.calls);
    library.lastError = NoError;
    if (library.abandoned) {
        Fail(library, OutputDeviceFailure);
        return;
    }
    if (!library.decoder) {
        Fail(library, InternalDecoderError);
        return;
    }
    CloseStream(library);

    // Remains an error when neither a stream nor a file name is given, which then ends as
    // InputStreamError.
    int result = MPG123_ERR;
    if (fromStream) {
        StreamCallbacks& stream = library.stream;
        stream = StreamCallbacks { owner, nullptr, false, closeStream, restartStream, readStream, seekStream, getSize };
        uint8_t nonseekable = 0;
        // The callback stores its context straight in the stream record, from where it is passed
        // to the later callbacks.
        if (openStream)
            openStream(owner, &nonseekable, &stream.context);
        stream.nonseekable = nonseekable != 0;
        mpg123_replace_reader_handle(library.decoder, ReadThroughCallback, SeekThroughCallback, nullptr);
        result = mpg123_open_handle(library.decoder, &stream);
    } else if (fileName) {
        // Takes out the callbacks that an earlier stream may have left in the decoder, so that
        // mpg123 reads the file itself.
        mpg123_replace_reader_handle(library.decoder, nullptr, nullptr, nullptr);
        mpg123_replace_reader(library.decoder, nullptr, nullptr);
        result = mpg123_open(library.decoder, fileName);
    }
    // Asking for the format makes mpg123 look for the first frame, so input without MPEG audio
    // fails here and not at Play.
    if (result != MPG123_OK ||
        mpg123_getformat(library.decoder, &library.rate, &library.channels, &library.encoding) != MPG123_OK ||
        library.rate <= 0 || library.channels <= 0) {
        // streamOpen is still false, so CloseStream would pass over this stream; decoder and
        // caller's stream are closed here instead.
        mpg123_close(library.decoder);
        if (fromStream && closeStream)
            closeStream(owner, library.stream.context);
        library.stream = StreamCallbacks();
        Fail(library, InputStreamError);
        return;
    }
    library.streamOpen = true;
    library.mode = Stopped;
    RecordFrameInfo(library);
}

MPEGDLL_EXPORT void MPEGDLL_CALL Pause(int32_t resume) {
    Library& library = TheLibrary();
    std::lock_guard lock(library.calls);
    library.lastError = NoError;
    // Only the low byte counts: 0 pauses, 1 resumes, and 256 pauses as well. The playing thread
    // acts on it before its next piece.
    const bool wantsPause = (resume & 0xFF) == 0;
    if (library.mode != Playing && library.mode != Paused) {
        Fail(library, IncorrectMode);
        return;
    }
    {
        std::lock_guard pause(library.pauseLock);
        library.pauseRequested = wantsPause;
    }
    library.pauseChanged.notify_all();
    library.mode = wantsPause ? Paused : Playing;
}

MPEGDLL_EXPORT void MPEGDLL_CALL Stop() {
    Library& library = TheLibrary();
    std::lock_guard lock(library.calls);
    library.lastError = NoError;
    if (!StopPlayingOpenStream(library))
        return;
    library.mode = Stopped;
}

// Stored for threads still to come and applied to the present one.
MPEGDLL_EXPORT void MPEGDLL_CALL SetPriority(int32_t level) {
    Library& library = TheLibrary();
    library.priority = level;
    SetThreadPriorityLevel(library.playerThreadId, level);
    library.lastError = NoError;
}

MPEGDLL_EXPORT void MPEGDLL_CALL SetOutputDevice(int32_t device, const char* fileName) {
    Library& library = TheLibrary();
    std::lock_guard lock(library.calls);
    library.lastError = NoError;
    if (device != DefaultOutput && device != PcmFile) {
        Fail(library, OutputDeviceFailure);
        return;
    }
    // Takes effect at the next Play or Restart, since the sink is opened there.
    library.device = device;
    library.outputFile = fileName ? fileName : "";
}

MPEGDLL_EXPORT int32_t MPEGDLL_CALL Play(int32_t startPos, int32_t endPos, EndOfPlayFlag* endOfPlay) {
    Library& library = TheLibrary();
    std::lock_guard lock(library.calls);
    library.lastError = NoError;
    if (!library.streamOpen || library.mode == Playing || library.mode == Paused)
        return Fail(library, IncorrectMode);
    // A track that ended by itself leaves a thread to be joined. Assigning a new thread over a
    // joinable one would terminate the process.
    JoinPlayer(library);
    library.startPos = startPos;
    library.endPos = endPos;
    // Nothing here resets the flag; the caller clears it before playing.
    library.endOfPlay = endOfPlay;
    return StartPlaying(library);
}

MPEGDLL_EXPORT void MPEGDLL_CALL Restart() {
    Library& library = TheLibrary();
    std::lock_guard lock(library.calls);
    library.lastError = NoError;
    if (!StopPlayingOpenStream(library))
        return;
    if (library.stream.restart) {
        uint8_t restarted = 0;
        // The answer is not looked at; the seek in StartPlaying decides whether the stream can be
        // played again.
        library.stream.restart(library.stream.owner, library.stream.context, &restarted);
    }
    StartPlaying(library);
}

MPEGDLL_EXPORT void MPEGDLL_CALL Close() {
    Library& library = TheLibrary();
    std::lock_guard lock(library.calls);
    CloseStream(library);
    library.lastError = NoError;
}

MPEGDLL_EXPORT int32_t MPEGDLL_CALL GetFrequency() {
    Library& library = TheLibrary();
    library.lastError = NoError;
    return static_cast<int32_t>(library.rate);
}

MPEGDLL_EXPORT int32_t MPEGDLL_CALL GetBitrate() {
    Library& library = TheLibrary();
    library.lastError = NoError;
    return library.frameBitrate;
}

MPEGDLL_EXPORT int32_t MPEGDLL_CALL GetLayer() {
    Library& library = TheLibrary();
    library.lastError = NoError;
    return library.frameLayer;
}

MPEGDLL_EXPORT int32_t MPEGDLL_CALL GetPlayerMode() {
    Library& library = TheLibrary();
    library.lastError = NoError;
    return library.mode;
}

MPEGDLL_EXPORT int32_t MPEGDLL_CALL GetCurrentPos() {
    Library& library = TheLibrary();
    library.lastError = NoError;
    // 110250 samples at 44100 Hz give 2500 ms. Samples count once the sink has taken them, so the
    // position can run ahead of what is heard by the device's buffer.
    return library.rate > 0 ? static_cast<int32_t>(library.playedSamples * 1000 / library.rate) : 0;
}

MPEGDLL_EXPORT int32_t MPEGDLL_CALL GetLength() {
    Library& library = TheLibrary();
    std::lock_guard lock(library.calls);
    library.lastError = NoError;
    // During play the decoder is in use by the playing thread, so the length last measured is
    // returned. Ask before Play to have it.
    if (!library.streamOpen || library.rate <= 0 || library.mode == Playing || library.mode == Paused)
        return library.streamOpen ? library.lengthMilliseconds : 0;
    off_t samples = mpg123_length(library.decoder);
    library.lengthMilliseconds = samples > 0 ? static_cast<int32_t>(samples * 1000 / library.rate) : 0;
    return library.lengthMilliseconds;
}

MPEGDLL_EXPORT void MPEGDLL_CALL ResetPlayerMode() {
    Library& library = TheLibrary();
    std::lock_guard lock(library.calls);
    library.lastError = NoError;
    // Other modes are left as they are, so a call during play changes nothing.
    if (library.mode == Ended)
        library.mode = Stopped;
}

MPEGDLL_EXPORT void MPEGDLL_CALL Seek(int32_t position) {
    Library& library = TheLibrary();
    std::lock_guard lock(library.calls);
    library.lastError = NoError;
    if (!library.streamOpen || library.mode == Playing || library.mode == Paused) {
        Fail(library, IncorrectMode);
        return;
    }
    if (mpg123_seek(library.decoder, SamplesOf(library, position), SEEK_SET) < 0)
        Fail(library, library.stream.nonseekable ? InputStreamNonSeekable : InputStreamError);
}

MPEGDLL_EXPORT int32_t MPEGDLL_CALL LastError() {
    // A plain read that leaves the code in place; the next call to another function may replace
    // it.
    return TheLibrary().lastError;
}
