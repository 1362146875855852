#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace websaver {

// One connection to a browser over the DevTools protocol, as Chromium speaks it on --remote-debugging-pipe: each
// message one JSON object followed by a NUL byte. The connection frames, numbers and matches messages; whoever
// owns the pipe carries the bytes both ways.
// A member of a message that should be text, or "" where it is missing or of another type: what the browser
// sends is read without trusting its shape.
std::string TextOf(const nlohmann::json& object, const char* key);
// A member that should be an object, or an empty object.
const nlohmann::json& ObjectOf(const nlohmann::json& object, const char* key);

class DevToolsConnection {
public:
    using Json = nlohmann::json;
    // The answer to a command: its result, or the browser's error message (result then null).
    using Reply = std::function<void(const Json& result, const std::string& error)>;
    // An event: its method, its parameters, and the session of the page it belongs to ("" for the browser's).
    using EventHandler = std::function<void(const std::string& method, const Json& params, const std::string& session)>;
    using Writer = std::function<bool(std::string_view bytes)>;

    // A message larger than this is no message the show waits for: the stream is taken as broken. A frame of a
    // screen four times 1920 by 1080, as PNG and base64, stays well below it.
    static constexpr size_t LargestMessage = 64u << 20;

    DevToolsConnection(Writer write, EventHandler onEvent);

    // Sends the command to the browser, or to the page of the session; false when the pipe took it not.
    bool Send(std::string_view method, Json params = Json::object(), std::string_view session = {}, Reply reply = {});
    // Takes bytes as they came from the browser; false once the stream is broken (a message too large or not a
    // JSON object), after which nothing more is taken.
    bool Receive(std::string_view bytes);
    // Replies that never came, as for a browser that went: each is told so, with the error given.
    void FailPendingReplies(const std::string& error);
    bool Broken() const { return m_broken; }

private:
    bool Dispatch(std::string_view text);

    Writer m_write;
    EventHandler m_onEvent;
    std::string m_pending;
    std::map<int64_t, Reply> m_replies;
    int64_t m_nextId { 1 };
    bool m_broken { false };
};

} // namespace websaver
