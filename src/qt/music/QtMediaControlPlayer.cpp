/*
 * Plays one media file at a time through QMediaPlayer behind a blocking way of opening it. The
 * caller sets the file name, opens, then plays; OpenDevice waits for the asynchronous load and
 * throws if it fails, and Play throws when nothing is open. End of track, errors and Stop meet in
 * NotifyLater, where a flag armed by Play lets just one of them through to OnNotify.
 */
#include "qt/music/QtMediaControlPlayer.h"
#include "qt/toolkit/QtText.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <stdexcept>

namespace websaver {

namespace {

constexpr int OpenTimeoutMilliseconds = 5000;

bool IsLoaded(QMediaPlayer::MediaStatus status) {
    return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia ||
           status == QMediaPlayer::BufferingMedia;
}

} // namespace

void UseDependableMediaBackend() {
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

QtMediaControlPlayer::QtMediaControlPlayer() {
    m_player.setAudioOutput(&m_output);
    connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            NotifyLater(PlayEnd::Finished);
    });
    connect(&m_player, &QMediaPlayer::errorOccurred, this, [this] {
        if (m_player.playbackState() != QMediaPlayer::StoppedState || m_notificationRequested)
            NotifyLater(PlayEnd::Failed);
    });
}

// The play command asks for one notification: when the track ends, fails, or is stopped. It arrives
// through the event loop, after the call that caused it has returned.
void QtMediaControlPlayer::NotifyLater(PlayEnd end) {
    if (!m_notificationRequested)
        return;
    // Cleared before the call is queued, so a second cause finds nothing to report: Stop after the
    // track's own end adds no further notification.
    m_notificationRequested = false;
    QTimer::singleShot(0, this, [this, end] {
        if (OnNotify)
            OnNotify(end);
    });
}

void QtMediaControlPlayer::CloseDevice() {
    if (!m_open)
        return;
    // Disarmed before stop(), so that closing the device does not queue a notification of its own.
    m_notificationRequested = false;
    m_player.stop();
    m_player.setSource(QUrl());
    m_open = false;
}

void QtMediaControlPlayer::OpenDevice() {
    const QString file = FileNameToQString(m_fileName);
    if (!QFileInfo(file).isReadable())
        throw std::runtime_error("The media file cannot be read: " + m_fileName);
    m_player.setSource(QUrl::fromLocalFile(file));
    // setSource may return before loading is done. A file already loaded, or already known to be
    // invalid, skips the wait, which could otherwise last the full timeout because no further
    // status change need come.
    if (!IsLoaded(m_player.mediaStatus()) && m_player.mediaStatus() != QMediaPlayer::InvalidMedia) {
        QEventLoop waiting;
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &waiting, &QEventLoop::quit);
        connect(&m_player, &QMediaPlayer::mediaStatusChanged, &waiting, [&](QMediaPlayer::MediaStatus status) {
            if (IsLoaded(status) || status == QMediaPlayer::InvalidMedia)
                waiting.quit();
        });
        connect(&m_player, &QMediaPlayer::errorOccurred, &waiting, &QEventLoop::quit);
        timeout.start(OpenTimeoutMilliseconds);
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // The loop ends on success, failure or timeout alike, so the state is judged afresh here: a
    // file still loading after 5000 ms counts as a failure.
    if (!IsLoaded(m_player.mediaStatus()) || m_player.error() != QMediaPlayer::NoError) {
        m_player.setSource(QUrl());
        throw std::runtime_error("The media file cannot be opened: " + m_fileName);
    }
    m_open = true;
}

void QtMediaControlPlayer::Play() {
    if (!m_open)
        throw std::runtime_error("No media file is open");
    m_notificationRequested = true;
    m_player.setPosition(0);
    m_player.play();
}

bool QtMediaControlPlayer::IsPlaying() const {
    return m_player.playbackState() == QMediaPlayer::PlayingState;
}

void QtMediaControlPlayer::Stop() {
    m_player.stop();
    NotifyLater(PlayEnd::Finished);
}

} // namespace websaver
