#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace websaver {

// Chromium forgets a session's cookies as it ends; a saver that keeps its login keeps them in this file of its
// profile, so that the next show, or the show after a sign-in window, gives them back.
constexpr const char* SessionCookiesFile = "websaver-session-cookies.json";

// The session cookies of an answer to Storage.getCookies, each with the members that Storage.setCookies takes.
nlohmann::json SessionCookiesOf(const nlohmann::json& answer);

} // namespace websaver
