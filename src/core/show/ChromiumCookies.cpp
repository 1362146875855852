#include "core/show/ChromiumCookies.h"

namespace websaver {

nlohmann::json SessionCookiesOf(const nlohmann::json& answer) {
    nlohmann::json session = nlohmann::json::array();
    const auto cookies = answer.find("cookies");
    if (cookies == answer.end() || !cookies->is_array())
        return session;
    for (const nlohmann::json& cookie : *cookies) {
        const auto isSession = cookie.is_object() ? cookie.find("session") : cookie.end();
        if (!cookie.is_object() || isSession == cookie.end() || *isSession != true)
            continue;
        nlohmann::json kept = nlohmann::json::object();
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
