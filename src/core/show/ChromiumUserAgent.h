#pragma once

#include <string>
#include <string_view>

namespace websaver {

// The user agent that an ordinary Chromium of the major version gives on Linux, in its reduced form: the headless
// one names itself so, which pages can see and some refuse. Empty for no version.
std::string OrdinaryUserAgentOfMajor(const std::string& major);
// The major version that a version line ("Chromium 156.0.8078.73 built on Debian") or a user agent
// (".../HeadlessChrome/156.0.0.0 ...") names; empty where it names none.
std::string MajorVersionIn(std::string_view text);

// The major version of each Chromium program as its last start found it, kept in a file of the user's cache, so
// that the browser's command line has it without running the program once more first. A program that changed
// since (an upgrade replaces its file) is unknown again.
class KnownChromiumVersions {
public:
    // folder: where the file lies; empty, nothing is known or kept.
    explicit KnownChromiumVersions(std::string folder) : m_folder(std::move(folder)) {}
    // In the user's cache.
    static KnownChromiumVersions OfTheUser();

    // Empty where none is known for the program as it is now.
    std::string MajorOf(const std::string& program) const;
    // False when the file could not be written.
    bool Keep(const std::string& program, const std::string& major) const;

private:
    std::string File() const;

    std::string m_folder;
};

} // namespace websaver
