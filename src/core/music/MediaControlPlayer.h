#pragma once

#include <functional>
#include <string>

namespace websaver {

// How a play ended: it finished or was stopped, or the device failed it (no sound output, say).
enum class PlayEnd { Finished, Failed };

// The player for every file that is not MP3: the system's media control interface on Windows, Qt
// Multimedia here. Open throws when the file cannot be opened.
class MediaControlPlayer {
public:
    virtual ~MediaControlPlayer() = default;

    // Closes the open device and waits; does nothing when none is open.
    virtual void CloseDevice() = 0;
    virtual void SetFileName(const std::string& fileName) = 0;
    // Opens the device for the file's type and waits until it is open.
    virtual void OpenDevice() = 0;
    // Starts the whole file from its beginning and returns at once; OnNotify follows when the play
    // ends or is interrupted.
    virtual void Play() = 0;
    virtual bool IsPlaying() const = 0;
    // Stops and waits.
    virtual void Stop() = 0;

    // Called on the GUI thread for each notification: a finished play and an interrupted one alike.
    std::function<void(PlayEnd)> OnNotify;
};

} // namespace websaver
