#pragma once

#include <cstdint>
#include <string>

#include "core/music/MediaControlPlayer.h"
#include "win32/toolkit/MessageWindow.h"

namespace websaver {

// The media-control player over the system's media control interface: the device that the file's type
// names, commands that wait for their device, and the play's notification through a message window of
// the thread that made the player.
class MciMediaControlPlayer final : public MediaControlPlayer {
public:
    MciMediaControlPlayer();
    ~MciMediaControlPlayer() override;

    void CloseDevice() override;
    void SetFileName(const std::string& fileName) override { m_fileName = fileName; }
    void OpenDevice() override;
    void Play() override;
    bool IsPlaying() const override;
    void Stop() override;

private:
    MessageWindow m_window;
    std::string m_fileName;
    uint32_t m_device { 0 };
};

} // namespace websaver
