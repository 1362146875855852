/*
 * Checks TMPEGPlayer without sound or a real library: the calls it makes end up in a FakeDecoder,
 * whose fields decide the answers. The player reads the end of a track from a flag that the
 * library sets, and looks at it when its position timer ticks. The tests therefore play both
 * parts, setting the flag with EndPlay and then calling Fire on the manual timer. Errors are
 * checked by text and by code, and often also by which calls did or did not reach the library.
 */
#include <gtest/gtest.h>

#include "core/music/FakeDecoderLibrary.h"
#include "core/music/MPEGPlay.h"
#include "support/ManualTimer.h"

using namespace websaver;
using testing_fakes::FakeDecoder;
using testing_fakes::FakeLoader;

namespace {

class MPEGPlayTest : public ::testing::Test {
protected:
    // A player with its library loaded, the position timer on, and a stream open.
    TMPEGPlayer& OpenPlayer() {
        m_player.SetUseTimer(true);
        m_player.SetTimerFreq(1000);
        m_player.LoadDLL();
        m_player.SetStreamName("/music/a.mp3");
        m_player.Open();
        return m_player;
    }
    // The first timer from the factory, which is m_player's as long as no other player was made
    // before it. at() throws if there is none yet.
    support::ManualTimer& PosTimer() { return *m_timers.created.at(0); }

    // The player is declared last and so destroyed first. Its destructor may still call the
    // library, which needs the decoder and the loader alive.
    FakeDecoder m_fake;
    FakeLoader m_loader;
    support::ManualTimers m_timers;
    TMPEGPlayer m_player { m_timers.Factory(), m_loader };
};

// Exactly TMPEGError is expected; another exception passes through and fails the test. The
// comparison of what() goes by content, since text is a std::string.
void ExpectError(const std::function<void()>& operation, const std::string& text, int code) {
    try {
        operation();
        ADD_FAILURE() << "no error, expected \"" << text << "\"";
    } catch (const TMPEGError& error) {
        EXPECT_EQ(error.what(), text);
        EXPECT_EQ(error.ErrorCode, code);
    }
}

} // namespace

TEST_F(MPEGPlayTest, LoadDLLAddsASeparatorOnlyWhereNeeded) {
    const std::pair<const char*, const char*> cases[] = {
        { "", "libmpegdll.so" },
        { "/opt/lib", "/opt/lib/libmpegdll.so" },
        { "/opt/lib/", "/opt/lib/libmpegdll.so" },
        { "C:", "C:libmpegdll.so" },
    };
    // An empty folder leaves the bare name, without a slash that would make it a path from the
    // root. A trailing slash or colon counts as a separator already.
    for (auto [folder, path] : cases) {
        TMPEGPlayer player(m_timers.Factory(), m_loader);
        player.SetPathToDLL(folder);
        player.LoadDLL();
        EXPECT_EQ(m_loader.loadedPaths.back(), path);
    }
}

TEST_F(MPEGPlayTest, LoadDLLFailures) {
    m_loader.loadable = false;
    ExpectError([&] { m_player.LoadDLL(); }, "Can't load MPEG library", 0);
    m_loader.loadable = true;

    // Every one of the nineteen entry points is required, also those the component never calls.
    for (const char* missing : { "deinit", "GetLayer", "Seek", "LastError", "Play" }) {
        // The assignment replaces the whole set, so exactly one entry point is absent in each
        // round.
        m_loader.missingEntryPoints = { missing };
        const int unloadsBefore = m_loader.unloads;
        ExpectError([&] { m_player.LoadDLL(); }, "MPEG library not loaded", 0);
        // A library with a gap is unloaded again at once, and the player stays without one, ready
        // for the next attempt.
        EXPECT_EQ(m_loader.unloads, unloadsBefore + 1) << missing;
        EXPECT_FALSE(m_player.LibraryLoaded());
    }
    m_loader.missingEntryPoints.clear();

    // The value is not zero as a whole, but its low byte is, so init counts as failed.
    m_fake.initResult = 0x100; // only the low byte counts
    m_fake.errorAfter["init"] = 1;
    const int unloadsBefore = m_loader.unloads;
    ExpectError([&] { m_player.LoadDLL(); }, "Internal decoder error", 1);
    EXPECT_EQ(m_player.LastErrorCode(), 1);
    // Once init has run and failed, the library is forgotten and not unloaded: its handle is given
    // up while it stays in memory. That is why the unload count does not move.
    EXPECT_EQ(m_loader.forgets, 1);
    EXPECT_EQ(m_loader.unloads, unloadsBefore);
    EXPECT_FALSE(m_player.LibraryLoaded());
}

TEST_F(MPEGPlayTest, EveryOperationNeedsTheLibraryButSettersNever) {
    // Without a library the setters only store their values; the empty list of calls at the end
    // covers them too.
    m_player.SetPlayerPriority(TPlayPriority::Highest);
    m_player.SetStreamName("x.mp3");
    m_player.SetTimerFreq(5);
    m_player.SetOutputDevice(TOutputDevice::pcmfile);
    const std::vector<std::function<void()>> operations = {
        [&] { m_player.Open(); },          [&] { m_player.Play(); },      [&] { m_player.Pause(true); },
        [&] { m_player.Restart(); },       [&] { m_player.Close(); },     [&] { m_player.GetPlayerMode(); },
        [&] { m_player.GetCurrentPos(); }, [&] { m_player.GetLength(); },
    };
    for (const auto& operation : operations)
        ExpectError(operation, "MPEG library not loaded", 0);
    EXPECT_TRUE(m_fake.calls.empty());
}

TEST_F(MPEGPlayTest, OpenInFileModeAndInStreamMode) {
    m_player.LoadDLL();
    // Without a name, Open fails with a code of its own, 254, which lies outside the library's
    // codes 1 to 5 tested below.
    ExpectError([&] { m_player.Open(); }, "Can't play non-specified stream", 254);
    EXPECT_FALSE(m_player.Opened());

    m_player.SetStreamName("/music/a.mp3");
    // Set before Open, because the player asks for the length while opening and StreamLength gives
    // that stored answer.
    m_fake.length = 4321;
    m_player.Open();
    EXPECT_EQ(m_fake.openedName, "/music/a.mp3");
    EXPECT_EQ(m_fake.openedFromStream, 0);
    EXPECT_EQ(m_fake.owner, nullptr);
    EXPECT_EQ(m_fake.openStream, nullptr);
    EXPECT_TRUE(m_player.Opened());
    EXPECT_EQ(m_player.StreamLength(), 4321);

    m_player.SetFromStream(true);
    m_player.Open();
    EXPECT_EQ(m_fake.Count("Close"), 1u); // the open stream is closed first
    EXPECT_EQ(m_fake.openedName, "<null>");
    EXPECT_EQ(m_fake.openedFromStream, 1);
    // The callbacks are plain functions, so the player passes its own address as the owner and
    // gets it back as their first argument. File mode hands over null for both.
    EXPECT_EQ(m_fake.owner, &m_player);
    ASSERT_NE(m_fake.readStream, nullptr);

    // Unassigned events answer as the library expects.
    void* context = &m_fake;
    // Flag and context start out non-zero, so the 0 and the null expected below can only have been
    // written by the callbacks.
    uint8_t flag = 1;
    m_fake.openStream(m_fake.owner, &flag, &context);
    EXPECT_EQ(context, nullptr);
    m_fake.restartStream(m_fake.owner, nullptr, &flag);
    EXPECT_EQ(flag, 0);
    int32_t answer = 0;
    m_fake.seekStream(m_fake.owner, nullptr, 10, 0, &answer);
    EXPECT_EQ(answer, -1);
    m_fake.getSize(m_fake.owner, nullptr, &answer);
    EXPECT_EQ(answer, -1);

    // Assigned events get the arguments and give their answers back.
    int marker = 0;
    m_player.OnOpenStream = [&](bool& nonseekable, void*& streamContext) {
        nonseekable = true;
        streamContext = &marker;
    };
    m_player.OnReadStream = [&](void* streamContext, void* buffer, int32_t toRead, int32_t& read, bool& res) {
        EXPECT_EQ(streamContext, &marker);
        static_cast<char*>(buffer)[0] = 'x';
        // One less than asked for, 7 of 8, so the answer of the event cannot be mistaken for the
        // requested size handed back.
        read = toRead - 1;
        res = true;
    };
    // Starts from the opposite of the answer expected from the event.
    flag = 0;
    m_fake.openStream(m_fake.owner, &flag, &context);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(context, &marker);
    char buffer[8] = {};
    int32_t read = 0;
    m_fake.readStream(m_fake.owner, context, buffer, 8, &read, &flag);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(read, 7);
    EXPECT_EQ(flag, 1);
}

TEST_F(MPEGPlayTest, LibraryErrorsBecomeTheirMessages) {
    m_player.LoadDLL();
    m_player.SetStreamName("/music/a.mp3");
    for (int code = 1; code <= 5; ++code) {
        // The fake gives this code right after Open, and the player has to look for it there,
        // since Open itself returns nothing.
        m_fake.errorAfter["Open"] = code;
        ExpectError([&] { m_player.Open(); }, MessageTable[static_cast<size_t>(code)], code);
        EXPECT_FALSE(m_player.Opened());
    }
    m_fake.errorAfter["Open"] = -3; // zero or less is success
    m_player.Open();
    EXPECT_TRUE(m_player.Opened());

    // A failing Play with no code of its own carries code 0.
    m_fake.playResult = 7;
    ExpectError([&] { m_player.Play(); }, "MPEG library not loaded", 0);
    EXPECT_FALSE(m_player.Playing());
    m_fake.playResult = 0;
    m_fake.errorAfter["Play"] = 5;
    ExpectError([&] { m_player.Play(); }, "Output device failure", 5);
    // A code beyond the table gets a general text with its number instead of an entry read from
    // past the end.
    m_fake.errorAfter["Play"] = 9;
    ExpectError([&] { m_player.Play(); }, "MPEG library error 9", 9);
}

TEST_F(MPEGPlayTest, PlayHandsOverPriorityOutputAndPositions) {
    m_player.LoadDLL();
    m_player.SetPlayerPriority(TPlayPriority::Idle);
    // With the library loaded, the setter passes the priority on at once; Idle goes over as -15.
    EXPECT_EQ(m_fake.priority, -15);
    m_player.SetOutputDevice(TOutputDevice::pcmfile);
    // Asking for the file output without a name is ignored without an error, so the name must be
    // set first.
    EXPECT_EQ(m_player.OutputDevice(), TOutputDevice::wavemapper); // no file name yet
    m_player.SetOutFilename("/tmp/out.pcm");
    m_player.SetOutputDevice(TOutputDevice::pcmfile);
    EXPECT_EQ(m_player.OutputDevice(), TOutputDevice::pcmfile);
    m_player.SetStartPos(100);
    m_player.SetEndPos(900);
    m_player.SetStreamName("/music/a.mp3");
    m_player.Play(); // opens first
    // The first SetPriority comes from the setter, the second from Play, which hands it over again
    // after opening. The length is fetched directly after Open.
    EXPECT_EQ(m_fake.calls, (std::vector<std::string> { "init", "SetPriority", "Open", "GetLength", "SetPriority",
                                                        "SetOutputDevice", "Play" }));
    EXPECT_EQ(m_fake.device, 2);
    EXPECT_EQ(m_fake.outputFile, "/tmp/out.pcm");
    EXPECT_EQ(m_fake.startPos, 100);
    EXPECT_EQ(m_fake.endPos, 900);
    EXPECT_EQ(m_fake.priority, -15);
}

TEST_F(MPEGPlayTest, StateTableOfPlayPauseStopRestartAndClose) {
    EXPECT_EQ(m_player.PlayedXTimes(), 0);
    OpenPlayer();
    // Opening already counts as 1, so the number tells which play comes next: 2 after the first
    // Play, 3 after a replay, and 0 with nothing open.
    EXPECT_EQ(m_player.PlayedXTimes(), 1);

    m_player.Pause(false); // not playing: nothing
    // Pausing and stopping need a running track and fail without one, whereas resuming is simply
    // ignored.
    ExpectError([&] { m_player.Pause(true); }, "Incorrect mode", 2);
    ExpectError([&] { m_player.Stop(); }, "Incorrect mode", 2);

    m_player.Play();
    EXPECT_EQ(m_player.PlayedXTimes(), 2);
    EXPECT_TRUE(m_player.Playing());
    m_player.Play(); // while playing: nothing
    EXPECT_EQ(m_fake.Count("Play"), 1u);

    m_player.Pause(true);
    EXPECT_TRUE(m_player.Paused());
    m_player.Play(); // while paused: resumes
    EXPECT_FALSE(m_player.Paused());
    EXPECT_EQ(m_fake.Count("Pause(pause)"), 1u);
    EXPECT_EQ(m_fake.Count("Pause(resume)"), 1u);

    m_player.Stop();
    EXPECT_FALSE(m_player.Playing());
    // A track that was played before is started through the library's Restart and not through
    // Play, whose count stays at one.
    m_player.Play(); // after a stop: replays
    EXPECT_EQ(m_fake.Count("Restart"), 1u);
    EXPECT_EQ(m_player.PlayedXTimes(), 3);

    // The library reports the end; until the timer notices, Stop and Pause refuse.
    m_fake.EndPlay();
    // The player still believes it is playing here, but both calls look at the flag and refuse, as
    // there is nothing left to stop.
    ExpectError([&] { m_player.Stop(); }, "Incorrect mode", 2);
    ExpectError([&] { m_player.Pause(true); }, "Incorrect mode", 2);
    PosTimer().Fire();
    EXPECT_FALSE(m_player.Playing());
    m_player.Play(); // after the end: replays
    EXPECT_EQ(m_fake.Count("Restart"), 2u);
    EXPECT_EQ(m_player.PlayedXTimes(), 4);

    m_player.Close();
    EXPECT_FALSE(m_player.Opened());
    EXPECT_EQ(m_player.PlayedXTimes(), 0);
    // Restart needs an open stream; after Close it fails and does not open the stream again by
    // itself.
    ExpectError([&] { m_player.Restart(); }, "Incorrect mode", 2);
}

TEST_F(MPEGPlayTest, SettingTheStreamNameClosesTheOpenStream) {
    OpenPlayer();
    // Even the same name closes the stream, as the setter does not compare it with the old one.
    m_player.SetStreamName("/music/a.mp3");
    EXPECT_FALSE(m_player.Opened());
    EXPECT_EQ(m_fake.Count("Close"), 1u);
    m_player.SetStreamName("/music/b.mp3"); // nothing open: nothing closed
    EXPECT_EQ(m_fake.Count("Close"), 1u);
}

TEST_F(MPEGPlayTest, ThePositionTimerReportsPositionsAndTheEndOnce) {
    OpenPlayer();
    std::vector<std::pair<int32_t, int32_t>> positions;
    int ends = 0;
    m_player.OnPosUpdate = [&](int32_t pos, int32_t len) { positions.emplace_back(pos, len); };
    m_player.OnPlayEnd = [&](MpegPlayerControl& sender) {
        EXPECT_EQ(&sender, &m_player);
        ++ends;
    };
    // Set before Play, because Play reports a position at once without waiting for the first tick.
    m_fake.position = 250;
    m_player.Play(); // ticks once at once
    EXPECT_EQ(PosTimer().Interval(), 1000);
    EXPECT_TRUE(PosTimer().Enabled());
    m_fake.position = 5000; // beyond the length: reported as 0
    PosTimer().Fire();
    EXPECT_EQ(positions, (std::vector<std::pair<int32_t, int32_t>> { { 250, 1000 }, { 0, 1000 } }));

    m_fake.EndPlay();
    PosTimer().Fire();
    EXPECT_EQ(ends, 1);
    // The timer is turned off with the end, and the flag is cleared, so that neither a further
    // tick nor the next play reports the same end again.
    EXPECT_FALSE(PosTimer().Enabled());
    EXPECT_FALSE(m_player.EndOfPlay()); // cleared for the next play
    PosTimer().Fire();
    EXPECT_EQ(ends, 1);
}

TEST_F(MPEGPlayTest, WithoutTheTimerNoEventFires) {
    m_player.SetTimerFreq(1000);
    m_player.SetTimerFreq(0); // also turns the timer off
    EXPECT_FALSE(m_player.UseTimer());
    m_player.LoadDLL();
    m_player.SetTimerFreq(1000); // too late: the timer's interval was fixed by LoadDLL
    // UseTimer is on and the frequency is 1000 again, but LoadDLL ran while it was 0. The timer
    // therefore never starts, and the end of the track goes unreported.
    m_player.SetUseTimer(true);
    int events = 0;
    m_player.OnPosUpdate = [&](int32_t, int32_t) { ++events; };
    m_player.OnPlayEnd = [&](MpegPlayerControl&) { ++events; };
    m_player.SetStreamName("/music/a.mp3");
    m_player.Play();
    m_fake.EndPlay();
    PosTimer().Fire();
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(PosTimer().Enabled());
}

TEST_F(MPEGPlayTest, PriorityReadsBackByTheTable) {
    for (TPlayPriority priority :
         { TPlayPriority::Idle, TPlayPriority::Lowest, TPlayPriority::BelowNormal, TPlayPriority::Normal,
           TPlayPriority::AboveNormal, TPlayPriority::Highest, TPlayPriority::TimeCritical }) {
        // No library is loaded in this test, so each answer comes from what the player itself
        // keeps.
        m_player.SetPlayerPriority(priority);
        EXPECT_EQ(m_player.PlayerPriority(), priority);
    }
}

TEST_F(MPEGPlayTest, NamesLongerThanTheLibrarysBuffersAreRefused) {
    m_player.LoadDLL();
    // This makes 512 characters, one too many: with the closing zero, 511 characters fill 512
    // bytes. The fake reports no error here, so the refusal comes from the player itself.
    m_player.SetStreamName("/" + std::string(511, 'n'));
    ExpectError([&] { m_player.Open(); }, "Input stream error", 3);
    m_player.SetStreamName("/" + std::string(510, 'n'));
    m_player.Open();
    EXPECT_EQ(m_fake.openedName.size(), 511u);

    m_player.SetOutFilename(std::string(260, 'o'));
    // No file output was chosen, yet the name is still checked, because Play hands it over
    // whatever the device. The refusal comes before the library's Play is called.
    ExpectError([&] { m_player.Play(); }, "Output device failure", 5);
    EXPECT_EQ(m_fake.Count("Play"), 0u);
}

TEST_F(MPEGPlayTest, DestroyingAPlayingComponentStopsTheLibraryWritingIntoIt) {
    {
        TMPEGPlayer player(m_timers.Factory(), m_loader);
        player.LoadDLL();
        player.SetStreamName("/music/a.mp3");
        player.Play();
    }
    // The library was given the address of a flag inside the player, so it has to be stopped
    // before that memory goes away. Destruction neither closes the stream nor unloads the library.
    EXPECT_EQ(m_fake.Count("Stop"), 1u);
    EXPECT_EQ(m_fake.Count("Close"), 0u);
    EXPECT_EQ(m_loader.unloads, 0);
}
