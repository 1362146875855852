/*
 * Carries session cookies from one browser run to the next in a JSON file in the profile folder.
 * SessionCookiesOf picks them out of the browser's answer, KeepSessionCookies writes them and
 * KeptSessionCookies reads them back, giving an empty array when the file is unusable.
 */
#include "core/show/ChromiumCookies.h"

#include "platform/AtomicFileWrite.h"
#include "platform/PathConventions.h"
#include "platform/RegularFile.h"

namespace websaver {

namespace {

// Many sign-ins' cookies are a few kilobytes; a file larger than this was not written by the show.
constexpr size_t LargestCookiesFile = 4u << 20;

} // namespace

nlohmann::json KeptSessionCookies(const std::string& profileFolder) {
    const RegularFileContents kept = ReadRegularFile(JoinPath(profileFolder, SessionCookiesFile), LargestCookiesFile);
    // With exceptions off, broken JSON gives a discarded value, which is no array and so ends as
    // an empty one below.
    nlohmann::json cookies = nlohmann::json::parse(kept.bytes, nullptr, false);
    return kept.state == FileRead::Whole && cookies.is_array() ? cookies : nlohmann::json::array();
}

bool KeepSessionCookies(const std::string& profileFolder, const nlohmann::json& cookies) {
    return WriteFileAtomically(JoinPath(profileFolder, SessionCookiesFile), cookies.dump()) ==
           AtomicWriteResult::Written;
}

nlohmann::json SessionCookiesOf(const nlohmann::json& answer) {
    nlohmann::json session = nlohmann::json::array();
    const auto cookies = answer.find("cookies");
    // An answer that is no object has no members to find, so it also ends here with an empty
    // array.
    if (cookies == answer.end() || !cookies->is_array())
        return session;
    for (const nlohmann::json& cookie : *cookies) {
        const auto isSession = cookie.is_object() ? cookie.find("session") : cookie.end();
        if (!cookie.is_object() || isSession == cookie.end() || *isSession != true)
            continue;
        nlohmann::json kept = nlohmann::json::object();
        // Members outside this list, "session" among them, are dropped; a listed one that the
        // cookie lacks stays absent.
        for (const char* key : { "name", "value", "domain", "path", "secure", "httpOnly", "sameSite", "priority",
                                 "sourceScheme", "sourcePort" }) {
            if (const auto member = cookie.find(key); member != cookie.end())
                kept[key] = *member;
        }
        session.push_back(std::move(kept));
    }
    return session;
}

} // namespace websaver
