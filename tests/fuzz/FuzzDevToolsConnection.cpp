// What a browser writes on its DevTools pipe, cut anywhere, is taken apart without crashing or throwing: each
// message is a command's answer or an event, or the stream is broken and stays so.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/show/DevToolsConnection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using websaver::DevToolsConnection;
    DevToolsConnection connection([](std::string_view) { return true; },
                                  [](const std::string&, const DevToolsConnection::Json&, const std::string&) {});
    for (int i = 0; i < 4; ++i)
        connection.Send("Page.enable", DevToolsConnection::Json::object(), "S",
                        [](const DevToolsConnection::Json&, const std::string&) {});
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The first byte says where the stream is cut, so that messages split across reads are taken too.
    const size_t cut = size > 0 ? static_cast<unsigned char>(bytes.front()) % (size + 1) : 0;
    const bool first = connection.Receive(bytes.substr(0, cut));
    const bool second = connection.Receive(bytes.substr(cut));
    if ((!first && second) || connection.Broken() == second)
        std::abort();
    connection.FailPendingReplies("gone");
    return 0;
}
