#pragma once

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>

#include "core/music/MediaControlPlayer.h"

namespace websaver {

// Debian's GStreamer backend of Qt Multimedia needs plugins that a plain installation lacks; the FFmpeg
// backend plays every common format on its own. A choice made in the environment is kept.
void UseDependableMediaBackend();

// The player for files that are not MP3, over Qt Multimedia.
class QtMediaControlPlayer final : public QObject, public MediaControlPlayer {
public:
    QtMediaControlPlayer();

    void CloseDevice() override;
    void SetFileName(const std::string& fileName) override { m_fileName = fileName; }
    void OpenDevice() override;
    void Play() override;
    bool IsPlaying() const override;
    void Stop() override;

private:
    void NotifyLater(PlayEnd end);

    QMediaPlayer m_player;
    QAudioOutput m_output;
    std::string m_fileName;
    bool m_open { false };
    bool m_notificationRequested { false };
};

} // namespace websaver
