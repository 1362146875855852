#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace websaver {

// Chromium forgets a session's cookies as it ends; a saver that keeps its login keeps them in this file of its
// profile, so that the next show, or the show after a sign-in window, gives them back.
constexpr const char* SessionCookiesFile = "websaver-session-cookies.json";

// The session cookies of an answer to Storage.getCookies, each with the members that Storage.setCookies takes.
nlohmann::json SessionCookiesOf(const nlohmann::json& answer);

// The session cookies kept in the profile folder, as Storage.setCookies takes them: an empty array where none
// are kept or the file is not such a list.
nlohmann::json KeptSessionCookies(const std::string& profileFolder);
// Keeps the cookies in the profile folder, replacing the file whole; false when it could not be written.
bool KeepSessionCookies(const std::string& profileFolder, const nlohmann::json& cookies);

} // namespace websaver
