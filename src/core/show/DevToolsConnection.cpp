/*
 * Turns commands into NUL-ended JSON and the incoming byte stream back into messages. Send files a
 * reply handler under a fresh id; Receive collects bytes until a NUL and hands each whole message
 * to Dispatch, which calls the handler of that id or else the event handler. Once the stream is
 * broken, both Send and Receive refuse, and handlers still waiting are called only through
 * FailPendingReplies.
 */
#include "core/show/DevToolsConnection.h"

#include <utility>

namespace websaver {

std::string TextOf(const nlohmann::json& object, const char* key) {
    const auto member = object.find(key);
    return member != object.end() && member->is_string() ? member->get<std::string>() : std::string();
}

const nlohmann::json& ObjectOf(const nlohmann::json& object, const char* key) {
    // Static, because the caller gets a reference; a member found lives only as long as the object
    // passed in.
    static const nlohmann::json none = nlohmann::json::object();
    const auto member = object.find(key);
    return member != object.end() && member->is_object() ? *member : none;
}

DevToolsConnection::DevToolsConnection(Writer write, EventHandler onEvent)
    : m_write(std::move(write)), m_onEvent(std::move(onEvent)) {}

bool DevToolsConnection::Send(std::string_view method, Json params, std::string_view session, Reply reply) {
    if (m_broken)
        return false;
    const int64_t id = m_nextId++;
    Json message { { "id", id }, { "method", method }, { "params", std::move(params) } };
    if (!session.empty())
        message["sessionId"] = session;
    // Text that is not valid UTF-8 gets replacement characters; the default error handler would
    // throw.
    std::string bytes = message.dump(-1, ' ', false, Json::error_handler_t::replace);
    bytes += '\0';
    // Filed before the write, so that an answer arriving during it finds its handler.
    if (reply)
        m_replies.emplace(id, std::move(reply));
    if (m_write(bytes))
        return true;
    // The handler is dropped uncalled: the caller learns of the failure from the false alone.
    m_replies.erase(id);
    return false;
}

bool DevToolsConnection::Receive(std::string_view bytes) {
    if (m_broken)
        return false;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\0');
        const std::string_view part = bytes.substr(0, end);
        // Checked before appending, so m_pending never grows beyond the limit, even when no NUL
        // comes.
        if (m_pending.size() + part.size() > LargestMessage) {
            m_broken = true;
            return false;
        }
        m_pending += part;
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + 1);
        std::string text = std::move(m_pending);
        m_pending.clear();
        if (!Dispatch(text)) {
            m_broken = true;
            return false;
        }
    }
    return true;
}

bool DevToolsConnection::Dispatch(std::string_view text) {
    Json message = Json::parse(text, nullptr, false);
    // Text that does not parse comes back as a discarded value, no object, and so breaks the
    // stream as well.
    if (!message.is_object())
        return false;
    const std::string session = TextOf(message, "sessionId");
    if (const auto id = message.find("id"); id != message.end() && id->is_number_integer()) {
        const auto reply = m_replies.find(id->get<int64_t>());
        if (reply == m_replies.end())
            return true;
        // Taken out of the map before the call, since the handler may itself send commands or fail
        // the pending replies.
        Reply handler = std::move(reply->second);
        m_replies.erase(reply);
        if (const auto error = message.find("error"); error != message.end() && error->is_object()) {
            const std::string text = TextOf(*error, "message");
            // An error without text still needs a non-empty string, as "" tells the handler of
            // success.
            handler(Json(), text.empty() ? "error" : text);
            return true;
        }
        const auto result = message.find("result");
        handler(result != message.end() && result->is_object() ? *result : Json::object(), "");
        return true;
    }
    const auto method = message.find("method");
    if (method == message.end() || !method->is_string())
        return true;
    const auto params = message.find("params");
    m_onEvent(method->get<std::string>(), params != message.end() && params->is_object() ? *params : Json::object(),
              session);
    return true;
}

void DevToolsConnection::FailPendingReplies(const std::string& error) {
    // Moved out first, so that a reply that sends a new command does not change the map being
    // walked.
    std::map<int64_t, Reply> replies = std::move(m_replies);
    m_replies.clear();
    for (auto& [id, reply] : replies)
        reply(Json(), error);
}

} // namespace websaver
