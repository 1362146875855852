/*
 * Plays one media file at a time through MCI command messages. The shared state is m_device: zero
 * means that nothing is open, and the methods that need a device return early or throw on it. The
 * file name has to be set before OpenDevice, and OpenDevice has to succeed before Play. Play does
 * not wait for the end of the file; that comes later as MM_MCINOTIFY to m_window, whose handler
 * passes it on through OnNotify.
 */
#include "win32/music/MciMediaControlPlayer.h"

#include <mmsystem.h>

#include <stdexcept>

namespace websaver {

namespace {

std::string ErrorText(MCIERROR error) {
    char text[256] {};
    if (!::mciGetErrorStringA(error, text, sizeof text))
        return "error " + std::to_string(error);
    return text;
}

} // namespace

MciMediaControlPlayer::MciMediaControlPlayer()
    : m_window([this](UINT message, WPARAM wParam, LPARAM lParam) {
          if (message != MM_MCINOTIFY)
              return false;
          // A notification of a device closed since, or of a play that a later one replaced, is not this
          // play's end.
          if (static_cast<uint32_t>(lParam) != m_device || wParam == MCI_NOTIFY_SUPERSEDED)
              return true;
          if (OnNotify)
              OnNotify(wParam == MCI_NOTIFY_FAILURE ? PlayEnd::Failed : PlayEnd::Finished);
          return true;
      }) {}

MciMediaControlPlayer::~MciMediaControlPlayer() {
    CloseDevice();
}

void MciMediaControlPlayer::CloseDevice() {
    if (m_device == 0)
        return;
    MCI_GENERIC_PARMS close {};
    ::mciSendCommandA(m_device, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&close));
    // With the id cleared, a notification still queued for the closed device no longer matches and
    // is dropped.
    m_device = 0;
}

void MciMediaControlPlayer::OpenDevice() {
    // Closing first means that a failed open leaves m_device at zero, so a later Play throws
    // instead of playing the earlier file.
    CloseDevice();
    MCI_OPEN_PARMSA open {};
    open.lpstrElementName = m_fileName.c_str();
    const MCIERROR error =
        ::mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open));
    if (error != 0)
        throw std::runtime_error("The media file cannot be opened: " + m_fileName + ": " + ErrorText(error));
    m_device = open.wDeviceID;
}

void MciMediaControlPlayer::Play() {
    if (m_device == 0)
        throw std::runtime_error("No media file is open");
    MCI_PLAY_PARMS play {};
    play.dwCallback = reinterpret_cast<DWORD_PTR>(m_window.Handle());
    play.dwFrom = 0;
    // MCI_FROM makes dwFrom count, so each play starts at position 0 and not where the last one
    // stopped.
    const MCIERROR error =
        ::mciSendCommandA(m_device, MCI_PLAY, MCI_NOTIFY | MCI_FROM, reinterpret_cast<DWORD_PTR>(&play));
    if (error != 0)
        throw std::runtime_error("The media file cannot be played: " + m_fileName + ": " + ErrorText(error));
}

bool MciMediaControlPlayer::IsPlaying() const {
    if (m_device == 0)
        return false;
    MCI_STATUS_PARMS status {};
    status.dwItem = MCI_STATUS_MODE;
    if (::mciSendCommandA(m_device, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&status)))
        return false;
    return status.dwReturn == MCI_MODE_PLAY;
}

void MciMediaControlPlayer::Stop() {
    if (m_device == 0)
        return;
    MCI_GENERIC_PARMS stop {};
    ::mciSendCommandA(m_device, MCI_STOP, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&stop));
}

} // namespace websaver
