#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "mpegdll.h"
#include "platform/DynamicLibrary.h"

namespace websaver::testing_fakes {

// What the fake decoder library was asked and what it answers. One exists while a test uses it.
struct FakeDecoder {
    FakeDecoder();
    ~FakeDecoder();

    std::vector<std::string> calls;
    std::map<std::string, int32_t> errorAfter; // LastError's answer after a call of that name
    int32_t initResult { 1 };
    int32_t playResult { 0 };
    int32_t mode { 0 };
    int32_t position { 0 };
    int32_t length { 1000 };

    std::string openedName;
    int32_t openedFromStream { -1 };
    void* owner { nullptr };
    mpegdll::OpenStreamCallback openStream { nullptr };
    mpegdll::CloseStreamCallback closeStream { nullptr };
    mpegdll::RestartStreamCallback restartStream { nullptr };
    mpegdll::ReadStreamCallback readStream { nullptr };
    mpegdll::SeekStreamCallback seekStream { nullptr };
    mpegdll::GetSizeCallback getSize { nullptr };
    int32_t device { -1 };
    std::string outputFile;
    int32_t priority { -99 };
    int32_t startPos { -1 };
    int32_t endPos { -1 };
    mpegdll::EndOfPlayFlag* endOfPlay { nullptr };
    int32_t lastError { 0 };

    // Plays the library's part when a track ends.
    void EndPlay() { endOfPlay->store(1); }
    size_t Count(const std::string& call) const;

    static FakeDecoder* current;
};

class FakeLoader final : public LibraryLoader {
public:
    LibraryLoad Load(const std::string& path) const override;

    bool loadable { true };
    std::set<std::string> missingEntryPoints;
    mutable std::vector<std::string> loadedPaths;
    mutable int unloads { 0 };
    mutable int forgets { 0 };
};

} // namespace websaver::testing_fakes
