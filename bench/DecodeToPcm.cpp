// Decodes an MP3 file to raw PCM through the decoder library alone, as the player drives it: the
// whole-process figure of the library against mpg123 -s built from the same source.
#include <chrono>
#include <cstdio>
#include <thread>

#include "mpegdll.h"
#include "platform/DynamicLibrary.h"
#include "platform/PathConventions.h"
#include "platform/ProgramPath.h"
#include "util/PathText.h"

using namespace websaver;

namespace {

// Looks up the decoder's exported functions by name in a library that lies in the program's own
// folder, then calls them in a fixed order: init, SetOutputDevice, Open, Play and at last deinit.
// Play returns at once while a thread of the library decodes, so main waits on the flag which that
// thread raises at the end of the track.
template <typename Function> Function Entry(const DynamicLibrary& library, const char* name) {
    return reinterpret_cast<Function>(library.Symbol(name));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: decode_to_pcm MP3 PCM\n", stderr);
        return 2;
    }
    const std::string folder(FolderPart(ProgramPath(argv[0])));
    LibraryLoad load = SystemLibraryLoader().Load(JoinPath(folder, LibraryFileName("mpegdll")));
    if (!load.library) {
        std::fprintf(stderr, "%s\n", load.error.c_str());
        return 1;
    }
    const DynamicLibrary& library = *load.library;
    auto init = Entry<mpegdll::InitFunction>(library, "init");
    auto deinit = Entry<mpegdll::DeinitFunction>(library, "deinit");
    auto setOutputDevice = Entry<mpegdll::SetOutputDeviceFunction>(library, "SetOutputDevice");
    auto open = Entry<mpegdll::OpenFunction>(library, "Open");
    auto play = Entry<mpegdll::PlayFunction>(library, "Play");
    auto lastError = Entry<mpegdll::IntFunction>(library, "LastError");
    if (!init || !deinit || !setOutputDevice || !open || !play || !lastError)
        return 1;

    init();
    setOutputDevice(mpegdll::PcmFile, argv[2]);
    open(argv[1], 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpegdll::EndOfPlayFlag ended { 0 };
    // Open returns nothing and Play clears the last error as it begins, so the outcome of Open has
    // to be read first.
    if (lastError() != mpegdll::NoError || play(0, 0, &ended) != 0) {
        std::fprintf(stderr, "cannot play %s (error %d)\n", argv[1], lastError());
        return 1;
    }
    while (!ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The flag is raised before the sink closes its file. This call waits for the playing thread,
    // which closes the file on its way out.
    deinit();
    return 0;
}
