// Whole-process figures of the music: decoding to PCM, the cost of playing, how late the end of a
// track is noticed, and what repeated plays leave behind.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <thread>

#include "core/music/MPEGPlay.h"
#include "qt/toolkit/QtTimer.h"

using namespace websaver;

namespace {

// Drives a TMPEGPlayer through one of five commands that main picks from the first argument. The
// decode, play and end-latency commands run the Qt event loop until the player's OnPlayEnd handler
// or a single-shot timer quits it. The stop-latency and cycles commands call the player in a plain
// loop and sleep between the calls. Memory, thread and processor figures are those of the whole
// process, so the library's playing thread is counted in them.
int Usage() {
    std::fputs("usage: music_probe decode MP3 PCM | play MP3 SECONDS | end-latency MP3 | stop-latency MP3 | "
               "cycles MP3 COUNT\n",
               stderr);
    return 2;
}

// Reads the resident size from the kernel's status text. From "VmRSS:   5120 kB" the part after
// the colon goes to stol, which skips the blanks and stops at the unit, giving 5120. The result is
// -1 when there is no such line.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// The kernel keeps one numbered directory per thread here; the test for a leading dot leaves out
// "." and "..". The count is 0 when the folder cannot be opened.
int ThreadCount() {
    int count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (dirent* entry = ::readdir(tasks))
            count += entry->d_name[0] != '.';
        ::closedir(tasks);
    }
    return count;
}

double CpuSeconds() {
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    // User and system time together: 1 s + 2 s and 300000 + 400000 microseconds give 3.7.
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::unique_ptr<TMPEGPlayer> NewPlayer(int timerFrequency) {
    auto player = std::make_unique<TMPEGPlayer>(QtTimer::Factory());
    player->SetUseTimer(true);
    player->SetTimerFreq(timerFrequency);
    player->LoadDLL();
    return player;
}

int Decode(const std::string& mp3, const std::string& pcm) {
    // The end of play is noticed on the player's timer, so the short period keeps that wait from
    // weighing on the whole-process time.
    auto player = NewPlayer(10);
    player->SetOutFilename(pcm);
    player->SetOutputDevice(TOutputDevice::pcmfile);
    player->SetStreamName(mp3);
    player->OnPlayEnd = [](MpegPlayerControl&) { QCoreApplication::quit(); };
    player->Play();
    return QCoreApplication::exec();
}

int Play(const std::string& mp3, int seconds) {
    auto player = NewPlayer(1000);
    player->SetStreamName(mp3);
    player->Play();
    // Taken once Play has returned, so that loading the library and opening the track stay out of
    // the figure.
    const double cpuBefore = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    // Read before Stop, whose own cost does not belong to playing.
    const double cpu = CpuSeconds() - cpuBefore;
    // With 0.25 s of processor time over 10 s of wall time this prints 2.50 %.
    std::printf("played %.1f s, cpu %.3f s: %.2f %% of one core\n", wall.elapsed() / 1000.0, cpu,
                100.0 * cpu / (wall.elapsed() / 1000.0));
    player->Stop();
    return 0;
}

int EndLatency(const std::string& mp3) {
    auto player = NewPlayer(1000);
    QElapsedTimer clock;
    clock.start();
    qint64 libraryEnded = -1;
    QTimer watch;
    // Keeps only the first moment at which the library reports the end; -1 stands for not yet
    // seen. The captured locals outlive the calls because the event loop runs inside this
    // function.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (libraryEnded < 0 && player->EndOfPlay())
            libraryEnded = clock.elapsed();
    });
    watch.start(5);
    player->OnPlayEnd = [&](MpegPlayerControl&) {
        // When the position timer saw the end before the 5 ms watch did, it was at most 5 ms late.
        const qint64 late = libraryEnded < 0 ? 5 : clock.elapsed() - libraryEnded;
        std::printf("end noticed %lld ms after the library reported it (timer period 1000 ms)\n",
                    static_cast<long long>(late));
        QCoreApplication::quit();
    };
    player->SetStreamName(mp3);
    player->Play();
    return QCoreApplication::exec();
}

int Cycles(const std::string& mp3, int count) {
    auto player = NewPlayer(1000);
    const long rssStart = ResidentKilobytes();
    const int threadsStart = ThreadCount();
    // Stays 0 when fewer than a hundred cycles are asked for.
    long rssAfterFirstHundred = 0;
    for (int i = 0; i < count; ++i) {
        player->SetStreamName(mp3);
        player->Open();
        player->Play();
        // Gives the playing thread a moment to start before Stop ends it. The event loop does not
        // run during the cycles.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        player->Stop();
        player->Close();
        // The hundredth cycle, counted from 0. Growth after this point tells a steady leak from
        // the one-time cost of the first plays.
        if (i == 99)
            rssAfterFirstHundred = ResidentKilobytes();
    }
    std::printf("%d cycles: resident %ld kB at start, %ld kB after 100, %ld kB after all; threads %d at start, %d "
                "after\n",
                count, rssStart, rssAfterFirstHundred, ResidentKilobytes(), threadsStart, ThreadCount());
    return 0;
}

// How long Stop takes when it comes this many milliseconds after Play: a show can end at any moment.
int StopLatency(const std::string& mp3) {
    auto player = NewPlayer(1000);
    for (int delay : { 0, 50, 200, 500, 1000, 2000 }) {
        player->SetStreamName(mp3);
        player->Play();
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        // The clock covers Stop alone: it starts after the delay and is read before Close.
        QElapsedTimer clock;
        clock.start();
        player->Stop();
        std::printf("stop %4d ms after play took %lld ms\n", delay, static_cast<long long>(clock.elapsed()));
        player->Close();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 3)
        return Usage();
    const std::string command = argv[1];
    try {
        if (command == "decode" && argc == 4)
            return Decode(argv[2], argv[3]);
        if (command == "play" && argc == 4)
            return Play(argv[2], std::atoi(argv[3]));
        if (command == "end-latency" && argc == 3)
            return EndLatency(argv[2]);
        if (command == "stop-latency" && argc == 3)
            return StopLatency(argv[2]);
        if (command == "cycles" && argc == 4)
            return Cycles(argv[2], std::atoi(argv[3]));
    } catch (const TMPEGError& error) {
        std::fprintf(stderr, "music_probe: %s\n", error.what());
        return 1;
    }
    // Reached by an unknown command and by a known one with the wrong number of arguments.
    return Usage();
}
