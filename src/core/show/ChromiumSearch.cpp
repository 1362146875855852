/*
 * Finds a Chromium program through two callbacks, one that reads environment variables and one
 * that tests for an executable, so the search itself touches no system state;
 * FindInstalledChromium supplies the real ones.
 */
#include "core/show/ChromiumSearch.h"

#include <cstdlib>

#include "platform/FileQueries.h"
#include "platform/PathConventions.h"

namespace websaver {

std::optional<std::string> FindChromium(const ChromiumSearch& search) {
    // A named program that is not executable does not end the search: it goes on to the PATH.
    if (const auto named = search.environment(ChromiumVariable); named && !named->empty()) {
        if (search.isExecutable(*named))
            return named;
    }
    const std::string path = search.environment("PATH").value_or("");
    // Names are the outer loop, so an earlier name in the last folder wins over a later name in
    // the first.
    for (const char* name : { "chromium", "chromium-browser", "google-chrome-stable", "microsoft-edge-stable" }) {
        for (size_t begin = 0; begin <= path.size();) {
            // With "/a:/b" the entries start at 0 and 3; begin then becomes 6, past the size of 5,
            // which ends the loop.
            const size_t end = std::min(path.find(':', begin), path.size());
            const std::string folder = path.substr(begin, end - begin);
            begin = end + 1;
            // An empty entry is the current folder, where a saver's folder may hold anything.
            if (folder.empty() || !IsAbsolutePath(folder))
                continue;
            const std::string candidate = JoinPath(folder, name);
            if (search.isExecutable(candidate))
                return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> FindInstalledChromium() {
    return FindChromium({ [](const char* name) -> std::optional<std::string> {
                             const char* value = std::getenv(name);
                             return value ? std::optional<std::string>(value) : std::nullopt;
                         },
                          [](const std::string& path) { return ExecutableFileExists(path); } });
}

bool LooksForChromium(EngineChoice choice) {
    return choice == EngineChoice::Chromium || choice == EngineChoice::Auto;
}

} // namespace websaver
