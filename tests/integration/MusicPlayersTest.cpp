// The music's players on the Qt event loop, heard through the machine's sound server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>

#include "core/music/BackgroundMusic.h"
#include "core/music/MPEGPlay.h"
#include "qt/music/QtMediaControlPlayer.h"
#include "qt/toolkit/QtTimer.h"
#include "support/Mp3Fixtures.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"

using namespace websaver;

namespace {

// Runs the event loop until the condition holds or the time is up.
bool RunEventsUntil(const std::function<bool()>& done, int milliseconds) {
    QEventLoop loop;
    QTimer check;
    // The condition is polled every 20 ms and may be asked again after it holds, so it must bear
    // repeated calls.
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // With the loop as context, a limit still pending when this function returns is dropped
    // instead of reaching a destroyed loop.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    check.start(20);
    loop.exec();
    return done();
}

class MusicPlayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_EQ(support::RunCommand("pactl info >/dev/null 2>&1").exitCode, 0)
            << "a sound server is needed (scripts/test starts one)";
        support::MakeToneWav(m_folder / "tone.wav", 0.5, 440);
    }
    support::TempFolder m_folder;
};

} // namespace

TEST_F(MusicPlayersTest, MediaControlPlayerNotifiesTheEndAndTheInterruption) {
    QtMediaControlPlayer player;
    int notifications = 0;
    player.OnNotify = [&](PlayEnd) { ++notifications; };
    player.SetFileName(m_folder / "tone.wav");
    player.OpenDevice();
    player.Play();
    EXPECT_TRUE(RunEventsUntil([&] { return notifications == 1; }, 5000));
    EXPECT_FALSE(player.IsPlaying());

    // The file name is not set again, so it has to survive closing the device.
    player.CloseDevice();
    player.OpenDevice();
    player.Play();
    // Stop must interrupt a sound that is really playing, or the second notification would prove
    // nothing.
    ASSERT_TRUE(RunEventsUntil([&] { return player.IsPlaying(); }, 2000));
    player.Stop();
    EXPECT_EQ(notifications, 1); // the interruption is reported after the stop, not inside it
    EXPECT_TRUE(RunEventsUntil([&] { return notifications == 2; }, 2000));

    player.CloseDevice();
    player.SetFileName(m_folder / "missing.wav");
    EXPECT_THROW(player.OpenDevice(), std::runtime_error);
    // This file exists but has no RIFF header, so opening fails on its content, unlike the missing
    // one before it.
    support::WriteBytes(m_folder / "noise.wav", std::string(5000, '\x5a'));
    player.SetFileName(m_folder / "noise.wav");
    EXPECT_THROW(player.OpenDevice(), std::runtime_error);
}

TEST_F(MusicPlayersTest, AWaveThenAnMp3PlayInOrderOnTheEventLoop) {
    ASSERT_TRUE(support::MakeToneMp3(m_folder / "tone.mp3", 0.5, 660));
    BackgroundMusic music({ [] { return std::make_unique<TMPEGPlayer>(QtTimer::Factory()); },
                            [] { return std::make_unique<QtMediaControlPlayer>(); } });
    TSaverSetting settings;
    ApplySettingDefaults(settings, "/");
    settings.MusicList = { m_folder / "tone.wav", m_folder / "tone.mp3" };
    // Without looping the list comes to an end, and without shuffling its order is fixed; the
    // expected sequence needs both.
    settings.LoopMusic = false;
    settings.RandomMusic = false;
    music.StartBackgroundMusic(settings);

    std::vector<std::string> heard { music.MusicSet.CurrentFile };
    // Records a file only when it changes. The poll that sees the empty name appends it and
    // returns true; the final call in RunEventsUntil then adds nothing, so the list ends with one
    // empty entry.
    auto finished = [&] {
        if (music.MusicSet.CurrentFile != heard.back())
            heard.push_back(music.MusicSet.CurrentFile);
        return music.MusicSet.CurrentFile.empty();
    };
    ASSERT_TRUE(RunEventsUntil(finished, 8000));
    EXPECT_EQ(heard, (std::vector<std::string> { m_folder / "tone.wav", m_folder / "tone.mp3", "" }));
}

int main(int argc, char** argv) {
    UseDependableMediaBackend();
    // The timers and event loops in these tests need an application object, but no widgets and so
    // no display.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
