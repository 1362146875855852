/*
 * Turns version text into a major version and a major version into a user agent, and keeps the
 * majors of known programs in a JSON file. Keep stores each major under the program's path with a
 * stamp of the program's file; MajorOf gives it back only while a newly taken stamp equals the
 * kept one. Both read the file anew at each call, so an object holds nothing but its folder.
 */
#include "core/show/ChromiumUserAgent.h"

#include <nlohmann/json.hpp>

#include "platform/AtomicFileWrite.h"
#include "platform/PathConventions.h"
#include "platform/RegularFile.h"
#include "platform/UserFolders.h"

namespace websaver {

namespace {

constexpr size_t LargestKeptFile = 64 * 1024;

// What tells this state of the program's file from another, as text.
std::string StampText(const std::string& program) {
    const auto stamp = StampOfRegularFile(program);
    if (!stamp)
        return {};
    return std::to_string(stamp->device) + ":" + std::to_string(stamp->file) + ":" + std::to_string(stamp->size) + ":" +
           std::to_string(stamp->modifiedNanoseconds) + ":" + std::to_string(stamp->changedNanoseconds);
}

nlohmann::json KeptVersions(const std::string& file) {
    const RegularFileContents kept = ReadRegularFile(file, LargestKeptFile);
    // With exceptions off, text that does not parse gives a discarded value, which is no object,
    // so a damaged file counts as empty.
    nlohmann::json versions = nlohmann::json::parse(kept.bytes, nullptr, false);
    return kept.state == FileRead::Whole && versions.is_object() ? versions : nlohmann::json::object();
}

} // namespace

std::string OrdinaryUserAgentOfMajor(const std::string& major) {
    if (major.empty())
        return {};
    return "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/" + major +
           ".0.0.0 Safari/537.36";
}

std::string MajorVersionIn(std::string_view text) {
    // In a user agent the version follows the product's name; elsewhere it is the first number.
    for (const std::string_view product : { std::string_view("Chrome/"), std::string_view("Chromium/") }) {
        if (const size_t at = text.find(product); at != std::string_view::npos) {
            text.remove_prefix(at + product.size());
            break;
        }
    }
    const size_t digits = text.find_first_of("0123456789");
    if (digits == std::string_view::npos)
        return {};
    // Where the digits end the text, the count comes from npos and substr cuts it to what is left.
    return std::string(text.substr(digits, text.find_first_not_of("0123456789", digits) - digits));
}

KnownChromiumVersions KnownChromiumVersions::OfTheUser() {
    const std::string cache = UserCacheFolder();
    return KnownChromiumVersions(cache.empty() ? std::string() : JoinPath(cache, "websaver"));
}

std::string KnownChromiumVersions::File() const {
    return JoinPath(m_folder, "chromium-versions.json");
}

std::string KnownChromiumVersions::MajorOf(const std::string& program) const {
    if (m_folder.empty())
        return {};
    const nlohmann::json versions = KeptVersions(File());
    const auto known = versions.find(program);
    if (known == versions.end() || !known->is_object())
        return {};
    const auto stamp = known->find("stamp");
    const auto major = known->find("major");
    // The major must be digits alone: "156" passes, "156.0" does not.
    if (stamp == known->end() || major == known->end() || !stamp->is_string() || !major->is_string() ||
        *stamp != StampText(program) || MajorVersionIn(major->get<std::string>()) != major->get<std::string>())
        return {};
    return major->get<std::string>();
}

bool KnownChromiumVersions::Keep(const std::string& program, const std::string& major) const {
    // The folder is made last, so a refused version leaves no trace on the disk.
    if (m_folder.empty() || major.empty() || MajorVersionIn(major) != major || !MakePrivateFolder(m_folder))
        return false;
    // The entries of other programs are read first and written back with the new one.
    nlohmann::json versions = KeptVersions(File());
    versions[program] = { { "stamp", StampText(program) }, { "major", major } };
    return WriteFileAtomically(File(), versions.dump()) == AtomicWriteResult::Written;
}

} // namespace websaver
