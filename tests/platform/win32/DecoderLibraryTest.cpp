// The decoder library built for Windows, through the player component, against PCM that mpg123 decoded
// from the same MP3 on the build machine.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/music/MPEGPlay.h"
#include "platform/ProgramPath.h"
#include "support/ManualTimer.h"
#include "support/TempFolder.h"
#include "util/PathText.h"

using namespace websaver;
using namespace std::chrono_literals;

namespace {

// The timers belong to the caller, who fires them by hand through PumpTimersUntil. The library's
// path has to be set before LoadDLL.
std::unique_ptr<TMPEGPlayer> PlayerOfThisFolder(support::ManualTimers& timers) {
    auto player = std::make_unique<TMPEGPlayer>(timers.Factory());
    // The library lies beside the program, as it does beside an installed saver.
    player->SetPathToDLL(std::string(FolderPart(ProgramPath(nullptr))));
    player->SetUseTimer(true);
    player->SetTimerFreq(50);
    player->LoadDLL();
    return player;
}

// Takes done by reference, so that the loop sees the change a callback makes while the timers run.
// Returns false when the limit passes first.
bool PumpTimersUntil(support::ManualTimers& timers, const bool& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // With 20 ms a round, a limit of 20 s allows at most about 1000 rounds.
        std::this_thread::sleep_for(20ms);
        for (support::ManualTimer* timer : timers.created)
            timer->Fire();
    }
    return true;
}

} // namespace

TEST(DecoderLibrary, DecodesToTheSamePcmAsMpg123) {
    support::TempFolder folder;
    support::ManualTimers timers;
    auto player = PlayerOfThisFolder(timers);
    bool ended = false;
    player->OnPlayEnd = [&](MpegPlayerControl&) { ended = true; };
    player->SetOutFilename(folder / "component.pcm");
    player->SetOutputDevice(TOutputDevice::pcmfile);
    player->SetStreamName(WEBSAVER_FIXTURES "tone.mp3");
    player->Open();
    EXPECT_NEAR(player->StreamLength(), 3000, 60);
    player->Play();
    ASSERT_TRUE(PumpTimersUntil(timers, ended, 20s));
    const std::string ours = support::ReadBytes(folder / "component.pcm");
    // Two empty files would be equal too, so the comparison below means something only with this
    // lower bound.
    EXPECT_GT(ours.size(), 500000u);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings, over 500000 bytes of
    // raw sound, on a mismatch.
    EXPECT_TRUE(ours == support::ReadBytes(WEBSAVER_FIXTURES "tone.pcm"));
}

TEST(DecoderLibrary, FilesThatAreNoMp3AreRefusedAtOpen) {
    support::TempFolder folder;
    support::WriteBytes(folder / "empty.mp3", "");
    support::WriteBytes(folder / "text.mp3", std::string(100000, 'x'));
    support::ManualTimers timers;
    auto player = PlayerOfThisFolder(timers);
    // One player takes all three names in turn, so a refused Open must leave it ready for the
    // next. The text file is long but holds no MP3 frame, which would start with a byte of 0xFF.
    for (const std::string name : { "missing.mp3", "empty.mp3", "text.mp3" }) {
        player->SetStreamName(folder / name);
        EXPECT_THROW(player->Open(), TMPEGError) << name;
        EXPECT_FALSE(player->Opened()) << name;
    }
}
