#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/music/MediaControlPlayer.h"
#include "core/music/MpegPlayerControl.h"
#include "core/music/ShowMusic.h"
#include "core/settings/SaverSetting.h"

namespace websaver {

struct TMyMusicSet {
    std::optional<std::vector<std::string>> Playlist;
    bool Shuffle { false };
    bool Loop { false };
    std::string CurrentFile;
    int32_t TrackIndex { -1 };
    int32_t PlayedCount { -1 };
};

struct MusicPlayerFactory {
    std::function<std::unique_ptr<MpegPlayerControl>()> createMp3Player;
    std::function<std::unique_ptr<MediaControlPlayer>()> createMediaControlPlayer;
};

// The background music of a show: its own copy of the track list, the order, shuffle and loop rules, and
// the choice of player by file type. It never reports a failure: a track that cannot play is passed over,
// and the music ends when every track of the list has failed in a row.
class BackgroundMusic final : public ShowMusic {
public:
    explicit BackgroundMusic(MusicPlayerFactory players) : m_players(std::move(players)) {}
    ~BackgroundMusic() override;
    BackgroundMusic(const BackgroundMusic&) = delete;
    BackgroundMusic& operator=(const BackgroundMusic&) = delete;

    TMyMusicSet MusicSet;
    bool UseMciForMp3 { false };

    void StartBackgroundMusic(const TSaverSetting& settings) override;
    void ClearMusic() override;
    void StopMusic() override;
    void SetPlaylist(const std::vector<std::string>& list, bool shuffle, bool loop);
    void NextTrack();
    void PlayNext();
    // True when the track started.
    bool PlayMp3File(const std::string& file);
    bool PlayMciFile(const std::string& file);
    void CreateMp3Player();
    void CreateMciPlayer();

    MpegPlayerControl* Mp3Player() const { return m_mp3Player.get(); }
    MediaControlPlayer* MciPlayer() const { return m_mciPlayer.get(); }

private:
    bool StartTrack(const std::string& file);
    // Counts one more failure in a row; true, with the music ended, once every track has failed.
    bool EveryTrackFailed();

    MusicPlayerFactory m_players;
    std::unique_ptr<MpegPlayerControl> m_mp3Player;
    std::unique_ptr<MediaControlPlayer> m_mciPlayer;
    size_t m_failuresInARow { 0 };
};

} // namespace websaver
