/*
 * Takes the decoder library's place in tests: FakeLoader hands out a FakeLibrary, whose Symbol
 * returns plain functions that note each call in a FakeDecoder and answer from its fields. These
 * functions get no pointer to the decoder, so they find it through the static
 * FakeDecoder::current. A test must therefore create its FakeDecoder before the first call and
 * keep it until after the last one. Loads, unloads and forgets are counted in the loader, which
 * has to outlive the libraries it gave out.
 */
#include "core/music/FakeDecoderLibrary.h"

#include <algorithm>
#include <functional>

namespace websaver::testing_fakes {

using namespace mpegdll;

FakeDecoder* FakeDecoder::current = nullptr;

// A second instance would take over from the first, and the end of either sets the pointer to
// null, so only one may live at a time.
FakeDecoder::FakeDecoder() {
    current = this;
}
FakeDecoder::~FakeDecoder() {
    current = nullptr;
}

size_t FakeDecoder::Count(const std::string& call) const {
    return std::count(calls.begin(), calls.end(), call);
}

namespace {

// Every call sets the error anew, to 0 if errorAfter has no entry for it. With an entry of 3 for
// "Open", LastError gives 3 after Open but 0 again after a following GetLength.
FakeDecoder& Record(const char* name) {
    FakeDecoder& fake = *FakeDecoder::current;
    fake.calls.emplace_back(name);
    auto error = fake.errorAfter.find(name);
    fake.lastError = error == fake.errorAfter.end() ? 0 : error->second;
    return fake;
}

int32_t FakeInit() {
    return Record("init").initResult;
}
void FakeDeinit() {
    Record("deinit");
}
void FakeOpen(const char* name, int32_t fromStream, OpenStreamCallback open, CloseStreamCallback close,
              RestartStreamCallback restart, ReadStreamCallback read, SeekStreamCallback seek, GetSizeCallback size,
              void* owner) {
    FakeDecoder& fake = Record("Open");
    // A std::string cannot be made from a null pointer, and the text tells a null name from an
    // empty one.
    fake.openedName = name ? name : "<null>";
    fake.openedFromStream = fromStream;
    fake.openStream = open;
    fake.closeStream = close;
    fake.restartStream = restart;
    fake.readStream = read;
    fake.seekStream = seek;
    fake.getSize = size;
    fake.owner = owner;
}
void FakePause(int32_t resume) {
    // The two directions are logged under different names so that tests can count them apart; an
    // entry in errorAfter needs the full text too.
    Record(resume ? "Pause(resume)" : "Pause(pause)");
}
void FakeStop() {
    Record("Stop");
}
int32_t FakePlay(int32_t start, int32_t end, EndOfPlayFlag* flag) {
    FakeDecoder& fake = Record("Play");
    fake.startPos = start;
    fake.endPos = end;
    // Only the address is kept. EndPlay writes through it, so Play must have run and the owner of
    // the flag must still be alive.
    fake.endOfPlay = flag;
    return fake.playResult;
}
void FakeRestart() {
    Record("Restart");
}
void FakeSetPriority(int32_t level) {
    Record("SetPriority").priority = level;
}
void FakeSetOutputDevice(int32_t device, const char* file) {
    FakeDecoder& fake = Record("SetOutputDevice");
    fake.device = device;
    fake.outputFile = file;
}
void FakeClose() {
    Record("Close");
}
int32_t FakeGetFrequency() {
    return Record("GetFrequency").mode;
}
int32_t FakeGetBitrate() {
    return Record("GetBitrate").mode;
}
int32_t FakeGetLayer() {
    return Record("GetLayer").mode;
}
int32_t FakeGetPlayerMode() {
    return Record("GetPlayerMode").mode;
}
int32_t FakeGetCurrentPos() {
    return Record("GetCurrentPos").position;
}
int32_t FakeGetLength() {
    return Record("GetLength").length;
}
void FakeResetPlayerMode() {
    Record("ResetPlayerMode");
}
void FakeSeek(int32_t) {
    Record("Seek");
}
int32_t FakeLastError() {
    // Does not go through Record, which would reset the very error being asked for and add an
    // entry to the list of calls.
    return FakeDecoder::current->lastError;
}

const std::map<std::string, void*>& EntryPoints() {
    // The keys are the names the player looks up. POSIX systems allow function pointers to travel
    // as void*, as dlsym does it too.
    static const std::map<std::string, void*> entries = {
        { "init", reinterpret_cast<void*>(FakeInit) },
        { "deinit", reinterpret_cast<void*>(FakeDeinit) },
        { "Open", reinterpret_cast<void*>(FakeOpen) },
        { "Pause", reinterpret_cast<void*>(FakePause) },
        { "Stop", reinterpret_cast<void*>(FakeStop) },
        { "Play", reinterpret_cast<void*>(FakePlay) },
        { "Restart", reinterpret_cast<void*>(FakeRestart) },
        { "SetPriority", reinterpret_cast<void*>(FakeSetPriority) },
        { "SetOutputDevice", reinterpret_cast<void*>(FakeSetOutputDevice) },
        { "Close", reinterpret_cast<void*>(FakeClose) },
        { "GetFrequency", reinterpret_cast<void*>(FakeGetFrequency) },
        { "GetBitrate", reinterpret_cast<void*>(FakeGetBitrate) },
        { "GetLayer", reinterpret_cast<void*>(FakeGetLayer) },
        { "GetPlayerMode", reinterpret_cast<void*>(FakeGetPlayerMode) },
        { "GetCurrentPos", reinterpret_cast<void*>(FakeGetCurrentPos) },
        { "GetLength", reinterpret_cast<void*>(FakeGetLength) },
        { "ResetPlayerMode", reinterpret_cast<void*>(FakeResetPlayerMode) },
        { "Seek", reinterpret_cast<void*>(FakeSeek) },
        { "LastError", reinterpret_cast<void*>(FakeLastError) },
    };
    return entries;
}

class FakeLibrary final : public DynamicLibrary {
public:
    explicit FakeLibrary(const FakeLoader& loader) : m_loader(loader) {}
    ~FakeLibrary() override {
        // A library that was forgotten stays loaded, so its handle going away is not counted as an
        // unload.
        if (!m_forgotten)
            ++m_loader.unloads;
    }
    void* Symbol(const char* name) const override {
        // Looked up on each request, so a test can take an entry point away between two loads with
        // the same loader.
        if (m_loader.missingEntryPoints.count(name))
            return nullptr;
        auto found = EntryPoints().find(name);
        return found == EntryPoints().end() ? nullptr : found->second;
    }
    void Forget() override {
        m_forgotten = true;
        ++m_loader.forgets;
    }

private:
    // The counters in the loader are mutable, so they can be raised through this const reference.
    const FakeLoader& m_loader;
    bool m_forgotten { false };
};

} // namespace

LibraryLoad FakeLoader::Load(const std::string& path) const {
    // Noted before the check, so the path of a failed load can be read as well.
    loadedPaths.push_back(path);
    if (!loadable)
        return { nullptr, path + ": not loadable in this test" };
    return { std::make_unique<FakeLibrary>(*this), {} };
}

} // namespace websaver::testing_fakes
