#include "core/music/BackgroundMusic.h"

#include "platform/FileQueries.h"
#include "util/Diagnostics.h"
#include "util/PathText.h"
#include "util/Random.h"
#include "util/TextCase.h"

namespace websaver {

namespace {

constexpr int32_t PlayingMode = 3;
constexpr int32_t PositionTimerMilliseconds = 1000;

bool IsMp3(const std::string& path) {
    return AsciiLowered(ExtensionOf(path)) == ".mp3";
}

} // namespace

BackgroundMusic::~BackgroundMusic() {
    try {
        m_mp3Player.reset();
        m_mciPlayer.reset();
    } catch (...) {
        DiagnoseSwallowedError("closing the music players");
    }
}

void BackgroundMusic::StartBackgroundMusic(const TSaverSetting& settings) {
    if (!settings.PlayMusic || settings.MusicList.empty())
        return;
    StopMusic();
    SetPlaylist(settings.MusicList, settings.RandomMusic, settings.LoopMusic);
    PlayNext();
}

void BackgroundMusic::ClearMusic() {
    if (MusicSet.Playlist)
        MusicSet.Playlist->clear();
    MusicSet.CurrentFile.clear();
    MusicSet.TrackIndex = -1;
    MusicSet.PlayedCount = -1;
}

void BackgroundMusic::StopMusic() {
    if (m_mp3Player) {
        try {
            if (m_mp3Player->GetPlayerMode() == PlayingMode) {
                m_mp3Player->Stop();
                m_mp3Player->Close();
            }
        } catch (...) {
            DiagnoseSwallowedError("stopping the MP3 player");
        }
    }
    if (m_mciPlayer) {
        try {
            if (m_mciPlayer->IsPlaying()) {
                m_mciPlayer->Stop();
                m_mciPlayer->CloseDevice();
            }
        } catch (...) {
            DiagnoseSwallowedError("stopping the media player");
        }
    }
    MusicSet.CurrentFile.clear();
}

void BackgroundMusic::SetPlaylist(const std::vector<std::string>& list, bool shuffle, bool loop) {
    MusicSet.Playlist = list;
    MusicSet.Shuffle = shuffle;
    MusicSet.Loop = loop;
    SeedSaverRandomFromClock();
    MusicSet.CurrentFile.clear();
    MusicSet.TrackIndex = -1;
    MusicSet.PlayedCount = -1;
    m_failuresInARow = 0;
}

void BackgroundMusic::NextTrack() {
    TMyMusicSet& set = MusicSet;
    set.CurrentFile.clear();
    if (!set.Playlist || set.Playlist->empty())
        return;
    const auto count = static_cast<int32_t>(set.Playlist->size());
    if (set.Shuffle) {
        ++set.PlayedCount;
        set.TrackIndex = (!set.Loop && set.PlayedCount >= count) ? -1 : RandomIndex(count);
    } else if (set.TrackIndex == -1) {
        set.TrackIndex = 0;
    } else if (++set.TrackIndex >= count) {
        set.TrackIndex = set.Loop ? 0 : -1;
    }
    if (set.TrackIndex != -1)
        set.CurrentFile = (*set.Playlist)[static_cast<size_t>(set.TrackIndex)];
    else
        set.PlayedCount = -1;
}

// A track that cannot start (missing, not a regular file, not audio, no library to play it) is passed over
// at once; once every track of the list has failed in a row, the music ends.
void BackgroundMusic::PlayNext() {
    for (;;) {
        NextTrack();
        const std::string file = MusicSet.CurrentFile;
        if (file.empty())
            return;
        if (StartTrack(file))
            return;
        if (EveryTrackFailed())
            return;
    }
}

bool BackgroundMusic::StartTrack(const std::string& file) {
    // A pipe or a device named as a track would make the player wait for ever on the show's thread: it
    // counts as missing.
    if (!RegularFileExists(file)) {
        Diagnose("the track " + file + " cannot play: it is not a file");
        return false;
    }
    return IsMp3(file) && !UseMciForMp3 ? PlayMp3File(file) : PlayMciFile(file);
}

bool BackgroundMusic::EveryTrackFailed() {
    const size_t tracks = MusicSet.Playlist ? MusicSet.Playlist->size() : 0;
    if (++m_failuresInARow < tracks)
        return false;
    m_failuresInARow = 0;
    MusicSet.CurrentFile.clear();
    return true;
}

bool BackgroundMusic::PlayMp3File(const std::string& file) {
    try {
        if (!m_mp3Player) {
            CreateMp3Player();
            m_mp3Player->LoadDLL();
        }
        m_mp3Player->SetStreamName(file);
        m_mp3Player->Open();
        m_mp3Player->Play();
        return true;
    } catch (...) {
        DiagnoseSwallowedError("the track " + file + " cannot play");
        return false;
    }
}

bool BackgroundMusic::PlayMciFile(const std::string& file) {
    try {
        if (!m_mciPlayer)
            CreateMciPlayer();
        m_mciPlayer->CloseDevice();
        m_mciPlayer->SetFileName(file);
        m_mciPlayer->OpenDevice();
        m_mciPlayer->Play();
        return true;
    } catch (...) {
        DiagnoseSwallowedError("the track " + file + " cannot play");
        return false;
    }
}

void BackgroundMusic::CreateMp3Player() {
    m_mp3Player = m_players.createMp3Player();
    MpegPlayerControl& player = *m_mp3Player;
    player.SetSeekable(false);
    player.SetFromStream(false);
    player.SetPlayerPriority(TPlayPriority::Normal);
    player.SetUseTimer(true);
    player.SetTimerFreq(PositionTimerMilliseconds);
    player.SetAutoPlay(false);
    player.SetOutputDevice(TOutputDevice::wavemapper);
    player.SetStartPos(0);
    player.SetEndPos(0);
    player.SetPathToDLL("");
    player.SetOnPlayEnd([this](MpegPlayerControl&) {
        m_failuresInARow = 0;
        PlayNext();
    });
}

void BackgroundMusic::CreateMciPlayer() {
    m_mciPlayer = m_players.createMediaControlPlayer();
    m_mciPlayer->OnNotify = [this](PlayEnd end) {
        // A device that fails every track, as one without a sound output does within milliseconds, would
        // send the music round its playlist many times a second: once every track in a row has failed,
        // the music ends. A track that fails among good ones is passed over.
        if (end == PlayEnd::Failed) {
            Diagnose("the track " + MusicSet.CurrentFile + " failed as it played");
            if (EveryTrackFailed())
                return;
        } else {
            m_failuresInARow = 0;
        }
        PlayNext();
    };
}

} // namespace websaver
