/*
 * Plays playlists through BackgroundMusic with two fake players that write the requests they get
 * into one shared PlayerLog. Start builds the settings from names in a temporary folder and starts
 * the music; the test then ends a track by hand with End or Notify. That calls straight back into
 * the music, which picks the next track before the call returns, so no sound, timer or waiting is
 * needed. The tests then read the log, mostly through Played, to check the order of tracks, the
 * choice of player and what stopping leaves behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <stdexcept>

#include "core/music/BackgroundMusic.h"
#include "support/TempFolder.h"

using namespace websaver;

namespace {

// Records what the music asks of the players; a test ends a track by calling End.
struct PlayerLog {
    // One text per request, in order and shared by both players, such as "mp3 stop" or "mci play "
    // and the path. Played depends on this wording.
    std::vector<std::string> events;
    // The failure switches live here and not in a player, because the music creates its players
    // itself and a test must be able to set a failure before one exists.
    bool failLoad { false };
    bool failOpen { false };
};

// SetStreamName, SetOnPlayEnd and Open leave no entry in the log, so a test that compares whole
// sequences must not expect them.
class FakeMp3Player final : public MpegPlayerControl {
public:
    explicit FakeMp3Player(PlayerLog& log) : m_log(log) {}
    // std::to_string turns the bool into an int, so false is logged as "0" and true as "1".
    void SetSeekable(bool v) override { m_log.events.push_back("mp3 Seekable " + std::to_string(v)); }
    void SetFromStream(bool v) override { m_log.events.push_back("mp3 FromStream " + std::to_string(v)); }
    void SetPlayerPriority(TPlayPriority p) override {
        m_log.events.push_back("mp3 Priority " + std::to_string(static_cast<int>(p)));
    }
    void SetUseTimer(bool v) override { m_log.events.push_back("mp3 UseTimer " + std::to_string(v)); }
    void SetTimerFreq(int32_t v) override { m_log.events.push_back("mp3 TimerFreq " + std::to_string(v)); }
    void SetAutoPlay(bool v) override { m_log.events.push_back("mp3 AutoPlay " + std::to_string(v)); }
    void SetOutputDevice(TOutputDevice d) override {
        m_log.events.push_back("mp3 OutputDevice " + std::to_string(static_cast<int>(d)));
    }
    void SetStartPos(int32_t v) override { m_log.events.push_back("mp3 StartPos " + std::to_string(v)); }
    void SetEndPos(int32_t v) override { m_log.events.push_back("mp3 EndPos " + std::to_string(v)); }
    // The brackets keep an empty path visible in the log, as "[]".
    void SetPathToDLL(const std::string& v) override { m_log.events.push_back("mp3 PathToDLL [" + v + "]"); }
    void SetStreamName(const std::string& v) override { m_streamName = v; }
    void SetOnPlayEnd(std::function<void(MpegPlayerControl&)> handler) override { m_onPlayEnd = std::move(handler); }
    void LoadDLL() override {
        // Logged before the throw, so a failed attempt is in the log as well. After the throw
        // m_loaded stays false and a later Open refuses too.
        m_log.events.push_back("mp3 LoadDLL");
        if (m_log.failLoad)
            throw std::runtime_error("Can't load MPEG library");
        m_loaded = true;
    }
    void Open() override {
        if (!m_loaded || m_log.failOpen)
            throw std::runtime_error("cannot open");
    }
    void Play() override {
        m_log.events.push_back("mp3 play " + m_streamName);
        m_playing = true;
    }
    // Gives 3 while a track plays and 1 otherwise. After FinishInLibrary it gives 1 although
    // m_playing is still true, which leaves End able to deliver the late end.
    int32_t GetPlayerMode() override { return m_playing && !m_finishedInLibrary ? 3 : 1; }
    void Stop() override {
        m_log.events.push_back("mp3 stop");
        m_playing = false;
    }
    void Close() override { m_log.events.push_back("mp3 close"); }

    // A track that plays comes to its end; without one there is no end to report.
    void End() {
        if (!m_playing)
            return;
        // The state is reset before the handler runs, since the handler may call Play on this same
        // player for the next track. Resetting it afterwards would wipe out that new play.
        m_playing = false;
        m_finishedInLibrary = false;
        m_onPlayEnd(*this);
    }
    // The library has finished the track; the position timer has not noticed yet.
    void FinishInLibrary() { m_finishedInLibrary = true; }

private:
    PlayerLog& m_log;
    std::string m_streamName;
    bool m_loaded { false };
    bool m_playing { false };
    bool m_finishedInLibrary { false };
    std::function<void(MpegPlayerControl&)> m_onPlayEnd;
};

class FakeMciPlayer final : public MediaControlPlayer {
public:
    explicit FakeMciPlayer(PlayerLog& log) : m_log(log) {}
    void CloseDevice() override {}
    void SetFileName(const std::string& name) override { m_fileName = name; }
    void OpenDevice() override {
        if (m_log.failOpen)
            throw std::runtime_error("cannot open");
    }
    void Play() override {
        m_log.events.push_back("mci play " + m_fileName);
        m_playing = true;
    }
    bool IsPlaying() const override { return m_playing; }
    void Stop() override {
        m_log.events.push_back("mci stop");
        m_playing = false;
    }
    // The notification of a finished play, or the late one of a play that a stop interrupted; or of a
    // play that the device failed.
    void Notify(PlayEnd end = PlayEnd::Finished) {
        // Cleared before the handler for the same reason as in the MP3 fake: the music may start
        // the next track on this player from inside OnNotify.
        m_playing = false;
        OnNotify(end);
    }

private:
    PlayerLog& m_log;
    std::string m_fileName;
    bool m_playing { false };
};

class BackgroundMusicTest : public ::testing::Test {
protected:
    BackgroundMusicTest() {
        // The names mix upper and lower case and types of both players. The last one makes
        // "dir.mp3" a folder, so a test can offer a folder that is named like a track.
        for (const char* name : { "a.mp3", "b.MP3", "c.Mp3", "d.wav", "e.mid", "f.mp2", "noext", "dir.mp3/inner" })
            support::WriteBytes(m_folder / name, "x");
    }

    std::string Track(const std::string& name) const { return m_folder / name; }
    // The player exists only once a track has needed it; before that the pointer is null and this
    // must not be called. The cast holds because the factories below make nothing but the fakes.
    FakeMp3Player& Mp3() { return static_cast<FakeMp3Player&>(*m_music.Mp3Player()); }
    FakeMciPlayer& Mci() { return static_cast<FakeMciPlayer&>(*m_music.MciPlayer()); }
    std::vector<std::string> Played() const {
        std::vector<std::string> played;
        for (const std::string& event : m_log.events) {
            // The spaces around the word keep "mp3 AutoPlay 0" out. What follows the last slash is
            // kept, so "mp3 play /x/a.mp3" becomes "a.mp3".
            if (event.find(" play ") != std::string::npos)
                played.push_back(event.substr(event.rfind('/') + 1));
        }
        return played;
    }
    // Track only joins the folder and the name, so names without a file can be given too. Calling
    // this again on the same fixture replaces the playlist but keeps the players already made.
    void Start(std::vector<std::string> names, bool shuffle, bool loop) {
        TSaverSetting settings;
        ApplySettingDefaults(settings, "/");
        for (auto& name : names)
            settings.MusicList.push_back(Track(name));
        settings.RandomMusic = shuffle;
        settings.LoopMusic = loop;
        m_music.StartBackgroundMusic(settings);
    }

    support::TempFolder m_folder;
    // Declared before m_music, so it is destroyed after it: the players hold a reference to the
    // log until the music is gone.
    PlayerLog m_log;
    BackgroundMusic m_music { MusicPlayerFactory {
        [this] { return std::make_unique<FakeMp3Player>(m_log); },
        [this] { return std::make_unique<FakeMciPlayer>(m_log); },
    } };
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(BackgroundMusicTest, NothingPlaysWithoutMusicOrWithMusicSwitchedOff) {
    TSaverSetting settings;
    ApplySettingDefaults(settings, "/");
    // Neither start may create a player, as players are made on demand. The second start has a
    // track to play but PlayMusic off.
    m_music.StartBackgroundMusic(settings);
    settings.MusicList = { Track("a.mp3") };
    settings.PlayMusic = false;
    m_music.StartBackgroundMusic(settings);
    EXPECT_EQ(m_music.Mp3Player(), nullptr);
    EXPECT_EQ(m_music.MciPlayer(), nullptr);
    EXPECT_FALSE(m_music.MusicSet.Playlist.has_value());
}

TEST_F(BackgroundMusicTest, TheMp3PlayerIsCreatedWithItsFixedSettings) {
    Start({ "a.mp3" }, false, false);
    // Ten settings, the loading of the library and the first play make twelve entries. The order
    // is compared as well, so every setting has to be made before LoadDLL.
    EXPECT_EQ(Names(m_log.events.begin(), m_log.events.begin() + 12),
              (Names { "mp3 Seekable 0", "mp3 FromStream 0", "mp3 Priority 3", "mp3 UseTimer 1", "mp3 TimerFreq 1000",
                       "mp3 AutoPlay 0", "mp3 OutputDevice 0", "mp3 StartPos 0", "mp3 EndPos 0", "mp3 PathToDLL []",
                       "mp3 LoadDLL", "mp3 play " + Track("a.mp3") }));
}

TEST_F(BackgroundMusicTest, SequentialPassesWithAndWithoutLoop) {
    Start({ "a.mp3", "b.MP3", "c.Mp3" }, false, false);
    // The third End finishes the pass. The other two return at once in the fake, because nothing
    // plays any more.
    for (int i = 0; i < 5; ++i)
        Mp3().End();
    EXPECT_EQ(Played(), (Names { "a.mp3", "b.MP3", "c.Mp3" }));
    // The index is back before the first track, which is why the next PlayNext begins with a.mp3
    // again.
    EXPECT_EQ(m_music.MusicSet.TrackIndex, -1);
    // One more PlayNext after the end starts a new pass.
    m_music.PlayNext();
    EXPECT_EQ(Played().back(), "a.mp3");

    m_log.events.clear();
    Start({ "a.mp3", "b.MP3", "c.Mp3" }, false, true);
    // The start plays one track and six ends bring six more: two full rounds and the first track
    // of a third.
    for (int i = 0; i < 6; ++i)
        Mp3().End();
    EXPECT_EQ(Played(), (Names { "a.mp3", "b.MP3", "c.Mp3", "a.mp3", "b.MP3", "c.Mp3", "a.mp3" }));
}

TEST_F(BackgroundMusicTest, ShufflePassesMakeCountPicksUnlessLooping) {
    Start({ "a.mp3", "b.MP3", "c.Mp3" }, true, false);
    for (int i = 0; i < 6; ++i)
        Mp3().End();
    // The picks are random, so only their number can be checked: three tracks give three plays,
    // whichever they are.
    EXPECT_EQ(Played().size(), 3u);
    EXPECT_EQ(m_music.MusicSet.PlayedCount, -1);
    m_music.PlayNext();
    EXPECT_EQ(Played().size(), 4u);

    m_log.events.clear();
    Start({ "a.mp3" }, true, true);
    // One play from the start and twenty from the ends make 21, all of the only track there is.
    for (int i = 0; i < 20; ++i)
        Mp3().End();
    EXPECT_EQ(Played(), Names(21, "a.mp3"));

    m_log.events.clear();
    Start({ "a.mp3", "b.MP3", "c.Mp3" }, true, true);
    for (int i = 0; i < 300; ++i)
        Mp3().End();
    Names played = Played();
    // There are 301 plays for three tracks, about 100 each if the picks are even. The bound of 50
    // is far enough below that for chance alone not to fail the test.
    for (const char* name : { "a.mp3", "b.MP3", "c.Mp3" })
        EXPECT_GT(std::count(played.begin(), played.end(), name), 50) << name;
}

TEST_F(BackgroundMusicTest, OneTrackOnceOrForEver) {
    struct Case {
        bool shuffle;
        bool loop;
        size_t plays;
    };
    // Without the loop, one play is all, and the later ends do nothing. With it, the start and ten
    // ends make 11, shuffled or not.
    for (Case c :
         { Case { false, false, 1 }, Case { false, true, 11 }, Case { true, false, 1 }, Case { true, true, 11 } }) {
        m_log.events.clear();
        Start({ "a.mp3" }, c.shuffle, c.loop);
        for (int i = 0; i < 10; ++i)
            Mp3().End();
        EXPECT_EQ(Played().size(), c.plays) << c.shuffle << c.loop;
    }
}

TEST_F(BackgroundMusicTest, TheFileTypeChoosesThePlayer) {
    Start({ "a.mp3", "b.MP3", "c.Mp3", "d.wav", "e.mid", "f.mp2", "noext", "dir.mp3/inner" }, false, false);
    // The third End leaves c.Mp3 and starts d.wav, which creates the other player; Mci could not
    // be called before that. The fifth Notify then ends the pass.
    for (int i = 0; i < 3; ++i)
        Mp3().End();
    for (int i = 0; i < 5; ++i)
        Mci().Notify();
    Names players;
    for (const std::string& event : m_log.events) {
        if (event.find(" play ") != std::string::npos)
            players.push_back(event.substr(0, 3));
    }
    // The case of the ending makes no difference, and "dir.mp3/inner" goes to the MCI player
    // because the ending of its folder does not count.
    EXPECT_EQ(players, (Names { "mp3", "mp3", "mp3", "mci", "mci", "mci", "mci", "mci" }));

    m_log.events.clear();
    m_music.UseMciForMp3 = true;
    Start({ "a.mp3", "d.wav" }, false, false);
    Mci().Notify();
    // The whole log is compared, so the MP3 player left from the first part must not receive a
    // single request.
    EXPECT_EQ(m_log.events, (Names { "mci play " + Track("a.mp3"), "mci play " + Track("d.wav") }));
}

// A track that cannot play (missing, a folder, not audio) is passed over at once; without a library for
// MP3, a list of MP3 tracks ends after one round instead of trying for ever.
TEST_F(BackgroundMusicTest, ATrackThatCannotPlayIsPassedOver) {
    // Two unplayable entries stand before a.mp3 and one after it, so passing over is checked both
    // at the start and after the end of a track.
    Start({ "missing.mp3", "dir.mp3", "a.mp3", "missing.wav", "b.MP3" }, false, false);
    EXPECT_EQ(Played(), (Names { "a.mp3" }));
    Mp3().End();
    EXPECT_EQ(Played(), (Names { "a.mp3", "b.MP3" }));

    m_log.events.clear();
    m_log.failLoad = true;
    // A second music object is needed, because the fixture's player has already loaded its library
    // and failLoad would come too late for it. The list holds MP3 tracks only, so no factory for
    // the other player is given.
    BackgroundMusic music({ [this] { return std::make_unique<FakeMp3Player>(m_log); }, nullptr });
    TSaverSetting settings;
    ApplySettingDefaults(settings, "/");
    settings.MusicList = { Track("a.mp3"), Track("b.MP3") };
    // With the loop on, the playlist never runs out by itself, so only the count of failed tries
    // can end the search.
    settings.LoopMusic = true;
    music.StartBackgroundMusic(settings);
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(music.MusicSet.CurrentFile, "");
}

// A device that fails every play (no sound output) ends the looping music after one round, where going on
// would run through the playlist many times a second; a track that fails among good ones is passed over.
TEST_F(BackgroundMusicTest, ADeviceThatFailsEveryTrackEndsTheMusicAfterOneRound) {
    Start({ "d.wav", "e.mid", "f.mp2" }, false, true);
    Mci().Notify(PlayEnd::Failed);
    // The good play sets the count of failures in a row back to none. Without that, d.wav, f.mp2
    // and d.wav again would already make three, and e.mid would not be played below.
    Mci().Notify(PlayEnd::Finished);
    Mci().Notify(PlayEnd::Failed);
    EXPECT_EQ(Played(), (Names { "d.wav", "e.mid", "f.mp2", "d.wav" }));

    // After f.mp2's failure, d.wav's and e.mid's make three in a row: the music ends.
    m_log.events.clear();
    Mci().Notify(PlayEnd::Failed);
    Mci().Notify(PlayEnd::Failed);
    EXPECT_EQ(Played(), (Names { "e.mid" }));
    EXPECT_EQ(m_music.MusicSet.CurrentFile, "");
}

TEST_F(BackgroundMusicTest, APipeOrADeviceIsNoTrack) {
    // Opening a pipe that has no writer blocks the reader, so the music has to reject it by its
    // kind before opening it. The same goes for /dev/zero, which can be read without end.
    ASSERT_EQ(::mkfifo(Track("pipe.mp3").c_str(), 0600), 0);
    for (const std::string& track : { Track("pipe.mp3"), std::string("/dev/zero") }) {
        m_log.events.clear();
        TSaverSetting settings;
        ApplySettingDefaults(settings, "/");
        settings.MusicList = { track, Track("a.mp3") };
        m_music.StartBackgroundMusic(settings);
        EXPECT_EQ(Played(), (Names { "a.mp3" })) << track;
        m_music.StopMusic();
    }
}

TEST_F(BackgroundMusicTest, ClearAndStopLeaveNothingThatCanStartAgain) {
    Start({ "a.mp3", "d.wav", "b.MP3" }, false, true);
    // Moves on to d.wav, so the track to be stopped is on the MCI player while the MP3 player sits
    // idle.
    Mp3().End();
    ASSERT_TRUE(Mci().IsPlaying());
    // Clearing comes before stopping: an end reported because of the stop must find an empty
    // playlist, or the loop would start the next track.
    m_music.ClearMusic();
    m_music.StopMusic();
    EXPECT_EQ(m_log.events.back(), "mci stop");
    // The late notification of the interrupted play finds nothing to play.
    Mci().Notify();
    EXPECT_EQ(Played(), (Names { "a.mp3", "d.wav" }));
    EXPECT_TRUE(m_music.MusicSet.CurrentFile.empty());
}

TEST_F(BackgroundMusicTest, ALateEndOfAnMp3TrackAfterClearingPlaysNothing) {
    Start({ "a.mp3", "b.MP3" }, false, true);
    Mp3().FinishInLibrary();
    m_music.ClearMusic();
    m_music.StopMusic();
    // The music asks for the player's mode first, gets 1 and leaves Stop out. The real player
    // refuses Stop with an error in this state.
    EXPECT_EQ(std::count(m_log.events.begin(), m_log.events.end(), "mp3 stop"), 0);
    Mp3().End();
    EXPECT_EQ(Played(), (Names { "a.mp3" }));
}

TEST_F(BackgroundMusicTest, StopAloneKeepsThePosition) {
    Start({ "a.mp3", "b.MP3", "c.Mp3" }, false, false);
    m_music.StopMusic();
    EXPECT_EQ(Names(m_log.events.end() - 2, m_log.events.end()), (Names { "mp3 stop", "mp3 close" }));
    // Stopping a.mp3 left the index on it, so the next track is b.MP3 and not a.mp3 once more.
    m_music.PlayNext();
    EXPECT_EQ(Played().back(), "b.MP3");
}
