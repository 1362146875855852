// The decoder library through the component, with real MP3 files made by lame.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <sys/wait.h>
#include <thread>

#include "core/music/BackgroundMusic.h"
#include "core/music/MPEGPlay.h"
#include "support/ManualTimer.h"
#include "support/Mp3Fixtures.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"

using namespace websaver;
using namespace std::chrono_literals;

namespace {

class MpegDecoderLibraryTest : public ::testing::Test {
protected:
    // The silent output is chosen before a library is loaded. If the tone cannot be made, the
    // fatal failure keeps the test body from running.
    void SetUp() override {
        ::setenv("WEBSAVER_AUDIO_OUTPUT", "dummy", 1);
        ASSERT_TRUE(support::MakeToneMp3(Path("tone.mp3"), 3.0, 440)) << "lame is needed";
    }
    std::string Path(const std::string& name) const { return m_folder / name; }

    // The timers are manual, so the frequency of 50 only lets them be enabled; ticks come from
    // PumpTimersUntil alone.
    std::unique_ptr<TMPEGPlayer> LoadedPlayer() {
        auto player = std::make_unique<TMPEGPlayer>(m_timers.Factory());
        player->SetPathToDLL(WEBSAVER_LIBRARY_FOLDER);
        player->SetUseTimer(true);
        player->SetTimerFreq(50);
        player->LoadDLL();
        return player;
    }

    // Runs the position timers as an event loop would, until the condition holds or time runs out.
    bool PumpTimersUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        // The condition is checked before the time limit, so a goal reached during the last sleep
        // still counts.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // Gives the library's own playing thread time to go on. The events come from Fire on
            // this thread, so the flags that tests set in them need no locking.
            std::this_thread::sleep_for(20ms);
            for (support::ManualTimer* timer : m_timers.created)
                timer->Fire();
        }
        return true;
    }

    support::TempFolder m_folder;
    support::ManualTimers m_timers;
};

} // namespace

TEST_F(MpegDecoderLibraryTest, DecodesToTheSamePcmAsMpg123) {
    auto player = LoadedPlayer();
    bool ended = false;
    player->OnPlayEnd = [&](MpegPlayerControl&) { ended = true; };
    player->SetOutFilename(Path("component.pcm"));
    player->SetOutputDevice(TOutputDevice::pcmfile);
    player->SetStreamName(Path("tone.mp3"));
    player->Open();
    // The encoder works in whole frames and adds padding, so the length is only close to 3000 ms.
    EXPECT_NEAR(player->StreamLength(), 3000, 60);
    player->Play();
    ASSERT_TRUE(PumpTimersUntil([&] { return ended; }, 10s));

    // The option -s writes the decoded samples to standard output, and -q keeps messages away. The
    // quotes hold the paths together in the shell.
    auto reference = support::RunCommand("mpg123 -q -s '" + Path("tone.mp3") + "' > '" + Path("mpg123.pcm") + "'");
    ASSERT_EQ(reference.exitCode, 0) << "mpg123 is needed";
    const std::string ours = support::ReadBytes(Path("component.pcm"));
    // Three seconds of 16-bit stereo at 44.1 kHz would be 529200 bytes. The bound makes sure that
    // the comparison below is not one of two nearly empty files.
    EXPECT_GT(ours.size(), 500000u);
    // Compared inside EXPECT_TRUE, so a difference does not print half a megabyte of samples.
    EXPECT_TRUE(ours == support::ReadBytes(Path("mpg123.pcm")));

    // Played again from the start through Restart, the same bytes come out.
    ended = false;
    player->Play();
    ASSERT_TRUE(PumpTimersUntil([&] { return ended; }, 10s));
    // Opening counts as 1, the first play as 2 and this replay as 3. The equal bytes also show
    // that the output file was written anew and not appended to.
    EXPECT_EQ(player->PlayedXTimes(), 3);
    EXPECT_TRUE(support::ReadBytes(Path("component.pcm")) == ours);
}

TEST_F(MpegDecoderLibraryTest, FilesThatAreNoMp3AreRefusedAtOpen) {
    support::WriteBytes(Path("empty.mp3"), "");
    std::string noise;
    // The product wraps at 32 bits, which is well defined for unsigned numbers, and its top byte
    // is kept: 1 gives 158, 2 gives 60. The noise is thus the same in every run.
    for (int i = 0; i < 200000; ++i)
        noise += static_cast<char>((i * 2654435761u) >> 24);
    support::WriteBytes(Path("noise.mp3"), noise);
    // Sound in the wrong format under an MP3 name: the decision has to go by the content.
    support::MakeToneWav(Path("wave.mp3"), 1.0, 440);

    // One player serves all four names, so a refused file must also leave it fit for the next
    // Open.
    auto player = LoadedPlayer();
    for (const char* name : { "missing.mp3", "empty.mp3", "noise.mp3", "wave.mp3" }) {
        player->SetStreamName(Path(name));
        try {
            player->Open();
            ADD_FAILURE() << name << " opened";
        } catch (const TMPEGError& error) {
            EXPECT_EQ(error.ErrorCode, 3) << name;
        }
        EXPECT_FALSE(player->Opened()) << name;
    }
}

TEST_F(MpegDecoderLibraryTest, ATruncatedFilePlaysWhatItHasAndEnds) {
    std::string whole = support::ReadBytes(Path("tone.mp3"));
    // About one second of sound remains. The 7 extra bytes move the cut off the plain third, and
    // nothing lines it up with the end of a frame.
    support::WriteBytes(Path("cut.mp3"), whole.substr(0, whole.size() / 3 + 7));
    auto player = LoadedPlayer();
    bool ended = false;
    player->OnPlayEnd = [&](MpegPlayerControl&) { ended = true; };
    player->SetOutFilename(Path("cut.pcm"));
    player->SetOutputDevice(TOutputDevice::pcmfile);
    player->SetStreamName(Path("cut.mp3"));
    // Play opens the stream itself when none is open, so the truncated file has to pass that check
    // as well.
    player->Play();
    ASSERT_TRUE(PumpTimersUntil([&] { return ended; }, 10s));
    // One second of 16-bit stereo at 44.1 kHz would be 176400 bytes, so the bound leaves room for
    // frames lost at the cut.
    EXPECT_GT(support::ReadBytes(Path("cut.pcm")).size(), 100000u);
}

TEST_F(MpegDecoderLibraryTest, StopPauseAndCloseWhilePlayingToTheSilentOutput) {
    auto player = LoadedPlayer();
    player->SetStreamName(Path("tone.mp3"));
    player->Play();
    // The mode is 3 while playing, 2 when paused, 1 when stopped and 0 with nothing open; the test
    // walks through them in that order.
    EXPECT_EQ(player->GetPlayerMode(), 3);
    std::this_thread::sleep_for(300ms);
    const int32_t position = player->GetCurrentPos();
    // The bounds are wide around the 300 ms slept, for a slow start or a busy machine. An output
    // that took samples as fast as they are decoded would be near the end by now.
    EXPECT_GT(position, 100);
    EXPECT_LT(position, 1500); // the silent output keeps real time

    player->Pause(true);
    EXPECT_EQ(player->GetPlayerMode(), 2);
    const int32_t pausedAt = player->GetCurrentPos();
    std::this_thread::sleep_for(300ms);
    // Some progress after the pause is accepted, but a track that simply went on would gain about
    // 300 ms.
    EXPECT_LE(player->GetCurrentPos() - pausedAt, 200);
    player->Play();
    EXPECT_EQ(player->GetPlayerMode(), 3);

    player->Stop();
    EXPECT_EQ(player->GetPlayerMode(), 1);
    player->Close();
    EXPECT_EQ(player->GetPlayerMode(), 0);
}

TEST_F(MpegDecoderLibraryTest, AMissingLibraryIsAnErrorNotACrash) {
    TMPEGPlayer player(m_timers.Factory());
    // The folder exists but holds only the tone, so the load fails on the library and not on the
    // folder.
    player.SetPathToDLL(m_folder.Path());
    try {
        player.LoadDLL();
        ADD_FAILURE() << "loaded";
    } catch (const TMPEGError& error) {
        EXPECT_STREQ(error.what(), "Can't load MPEG library");
    }
}

TEST_F(MpegDecoderLibraryTest, TwoTracksPlayInOrderThenTheMusicEnds) {
    ASSERT_TRUE(support::MakeToneMp3(Path("first.mp3"), 0.6, 330));
    ASSERT_TRUE(support::MakeToneMp3(Path("second.mp3"), 0.6, 550));
    // The second factory is null, which is enough for a playlist of MP3 tracks only.
    BackgroundMusic music({ [this]() -> std::unique_ptr<MpegPlayerControl> {
                               auto player = std::make_unique<TMPEGPlayer>(m_timers.Factory());
                               // The music looks for the library by the standard search; the test
                               // program lies beside it, where the search finds it.
                               return player;
                           },
                            nullptr });
    TSaverSetting settings;
    ApplySettingDefaults(settings, "/");
    settings.MusicList = { Path("first.mp3"), Path("second.mp3") };
    settings.LoopMusic = false;
    settings.RandomMusic = false;
    music.StartBackgroundMusic(settings);
    ASSERT_NE(music.Mp3Player(), nullptr);

    // The first track is already playing when StartBackgroundMusic returns, so the list begins
    // with it.
    std::vector<std::string> heard { music.MusicSet.CurrentFile };
    // Runs about every 20 ms, far more often than tracks of 0.6 s change, so no change is missed.
    // The empty name at the end is added in the same call that reports the music as finished.
    auto finished = [&] {
        if (music.MusicSet.CurrentFile != heard.back())
            heard.push_back(music.MusicSet.CurrentFile);
        return music.MusicSet.CurrentFile.empty();
    };
    ASSERT_TRUE(PumpTimersUntil(finished, 10s));
    EXPECT_EQ(heard, (std::vector<std::string> { Path("first.mp3"), Path("second.mp3"), "" }));
}

// The frame's bit rate and layer can be asked for while the track plays, without touching the decoder that
// the playing thread uses.
TEST_F(MpegDecoderLibraryTest, TellsTheFramesBitRateAndLayerWhilePlaying) {
    // The library is opened directly, because the player offers no call for bit rate or layer.
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of playing.
    void* library = ::dlopen(WEBSAVER_LIBRARY_FOLDER "/libmpegdll.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    const auto entry = [&](const char* name) { return ::dlsym(library, name); };
    auto init = reinterpret_cast<mpegdll::InitFunction>(entry("init"));
    auto open = reinterpret_cast<mpegdll::OpenFunction>(entry("Open"));
    auto setOutputDevice = reinterpret_cast<mpegdll::SetOutputDeviceFunction>(entry("SetOutputDevice"));
    auto play = reinterpret_cast<mpegdll::PlayFunction>(entry("Play"));
    auto bitrate = reinterpret_cast<mpegdll::IntFunction>(entry("GetBitrate"));
    auto layer = reinterpret_cast<mpegdll::IntFunction>(entry("GetLayer"));
    auto close = reinterpret_cast<mpegdll::VoidFunction>(entry("Close"));
    ASSERT_TRUE(init && open && setOutputDevice && play && bitrate && layer && close);
    init();
    // File mode: the 0 says that the name is a file, so the callbacks and their owner can all be
    // null.
    open(Path("tone.mp3").c_str(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(bitrate(), 128);
    EXPECT_EQ(layer(), 3);
    setOutputDevice(mpegdll::PcmFile, Path("out.pcm").c_str());
    // The library writes to this local flag when the track ends, so the stream has to be closed
    // before the flag goes out of scope.
    mpegdll::EndOfPlayFlag ended { 0 };
    ASSERT_EQ(play(0, 0, &ended), 0);
    // Asks as fast as it can while the other thread decodes, so that the two overlap. It stops
    // after 2000 rounds or when the track has ended.
    for (int i = 0; i < 2000 && !ended; ++i) {
        EXPECT_EQ(bitrate(), 128);
        EXPECT_EQ(layer(), 3);
    }
    close();
    EXPECT_EQ(bitrate(), 0);
    ::dlclose(library);
}

// A stop ends within a bound whatever the sound output does: the show's closing never waits on the music
// for longer. Every output module of Debian's mpg123 is tried, each in a process of its own (some of them do
// not bear being loaded after another), with and without a sound server; one that cannot play is skipped.
TEST_F(MpegDecoderLibraryTest, AStopEndsPromptlyOnEveryOutputModule) {
    // These are the exit codes of the child process, the only thing it reports back.
    enum Outcome { Prompt = 0, Slow = 1, CannotPlay = 2 };
    // The first round leaves the sound server setting as it is. The second names a socket that
    // does not exist, so no server can be reached through it.
    for (const char* server : { "", "unix:/nonexistent" }) {
        for (const char* module : { "dummy", "alsa", "pulse", "openal", "oss", "jack", "portaudio", "nas" }) {
            SCOPED_TRACE(std::string(module) + (*server ? " without a sound server" : ""));
            const pid_t child = ::fork();
            // The output module is set before LoadedPlayer, so the library finds it when it is
            // loaded. The child leaves through _exit, which runs no destructors, so the temporary
            // folder and the test report stay with the parent.
            if (child == 0) {
                ::setenv("WEBSAVER_AUDIO_OUTPUT", module, 1);
                if (*server)
                    ::setenv("PULSE_SERVER", server, 1);
                auto player = LoadedPlayer();
                player->SetStreamName(Path("tone.mp3"));
                try {
                    player->Open();
                    player->Play();
                } catch (const TMPEGError&) {
                    ::_exit(CannotPlay);
                }
                // Lets the output get going, so that the stop meets a sound device in use.
                std::this_thread::sleep_for(300ms);
                // The time covers Stop and Close together. An error from either is ignored, since
                // only the duration is judged.
                const auto asked = std::chrono::steady_clock::now();
                try {
                    player->Stop();
                    player->Close();
                } catch (const TMPEGError&) {
                }
                ::_exit(std::chrono::steady_clock::now() - asked < 1s ? Prompt : Slow);
            }
            int status = 0;
            const auto end = std::chrono::steady_clock::now() + 20s;
            // With WNOHANG, waitpid gives 0 as long as the child runs. The parent therefore never
            // blocks on a child that hangs, and gives up after 20 seconds.
            while (::waitpid(child, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(50ms);
            // If the loop has already collected the child, this call gives -1 and not 0, so the
            // block is skipped and status keeps the result. Otherwise the child is killed and then
            // collected, so it does not remain as a zombie.
            if (::waitpid(child, &status, WNOHANG) == 0) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                ADD_FAILURE() << "the stop never returned";
                continue;
            }
            // Not true if a signal ended the child, such as a crash inside a module.
            ASSERT_TRUE(WIFEXITED(status)) << "the player crashed";
            // Only Slow is a failure, so a module that cannot play on this machine passes as
            // skipped.
            EXPECT_NE(WEXITSTATUS(status), Slow) << "the stop took a second or more";
        }
    }
}
