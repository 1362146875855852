// The media-control player over the real media control interface (Wine's, on the build machine). Whether
// a play is heard depends on the machine's sound output; with none, the play fails at once, and the
// music must then end rather than run round its playlist.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

#include "core/music/BackgroundMusic.h"
#include "core/settings/SaverSetting.h"
#include "support/TempFolder.h"
#include "win32/PumpMessages.h"
#include "win32/music/MciMediaControlPlayer.h"

using namespace websaver;
using namespace websaver::testing;
using namespace std::chrono_literals;

namespace {

// The real player, counting its plays.
class CountingPlayer final : public MediaControlPlayer {
public:
    explicit CountingPlayer(int& plays) : m_plays(plays) {
        m_player.OnNotify = [this](PlayEnd end) {
            if (OnNotify)
                OnNotify(end);
        };
    }
    void CloseDevice() override { m_player.CloseDevice(); }
    void SetFileName(const std::string& fileName) override { m_player.SetFileName(fileName); }
    void OpenDevice() override { m_player.OpenDevice(); }
    void Play() override {
        ++m_plays;
        m_player.Play();
    }
    bool IsPlaying() const override { return m_player.IsPlaying(); }
    void Stop() override { m_player.Stop(); }

private:
    MciMediaControlPlayer m_player;
    int& m_plays;
};

} // namespace

TEST(MciMediaControlPlayer, APlayEndsInOneNotificationAndBadFilesAreRefusedAtOpen) {
    MciMediaControlPlayer player;
    std::vector<PlayEnd> ends;
    player.OnNotify = [&](PlayEnd end) { ends.push_back(end); };
    player.SetFileName(WEBSAVER_FIXTURES "short.wav");
    player.OpenDevice();
    const auto started = std::chrono::steady_clock::now();
    player.Play();
    EXPECT_TRUE(PumpMessagesUntil(10s, [&] { return !ends.empty(); }));
    const auto played = std::chrono::steady_clock::now() - started;
    PumpMessagesFor(300ms);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_FALSE(player.IsPlaying());
    // scripts/test-windows starts a sound server with a null sink, which plays in real time: the 0.4 s
    // track is heard to its end.
    if (std::getenv("WEBSAVER_SOUND_SERVER")) {
        EXPECT_EQ(ends[0], PlayEnd::Finished);
        EXPECT_GE(played, 350ms);
    }
    player.CloseDevice();

    support::TempFolder folder;
    support::WriteBytes(folder / "text.wav", "not a wave file at all");
    for (const std::string& name : { folder / "missing.wav", folder / "text.wav" }) {
        player.SetFileName(name);
        EXPECT_THROW(player.OpenDevice(), std::runtime_error) << name;
    }
    EXPECT_THROW(player.Play(), std::runtime_error);
}

TEST(MciMediaControlPlayer, LoopingMusicNeverPlaysFasterThanItsTracksLast) {
    int plays = 0;
    BackgroundMusic music({ nullptr, [&] { return std::make_unique<CountingPlayer>(plays); } });
    TSaverSetting settings;
    ApplySettingDefaults(settings, "C:\\");
    settings.PlayMusic = true;
    settings.LoopMusic = true;
    settings.MusicList = { WEBSAVER_FIXTURES "short.wav", WEBSAVER_FIXTURES "short.wav" };
    music.StartBackgroundMusic(settings);
    PumpMessagesFor(3s);
    // Tracks of 0.4 s give at most 8 plays in 3 s; a failing device gives one round of 2.
    EXPECT_GE(plays, 2);
    EXPECT_LE(plays, 9);
    if (std::getenv("WEBSAVER_SOUND_SERVER")) {
        EXPECT_GE(plays, 5) << "the loop stopped while its tracks played";
    }
    music.StopMusic();
}
