/*
 * Drives DevToolsConnection with plain strings in place of a browser's pipe. Send hands its bytes
 * to a writer callback and may leave a reply callback behind; Receive takes bytes in pieces of any
 * size, cuts them at the NULs and passes each object either to the waiting reply or to the event
 * listener. Once the stream is broken the connection stays so, and both directions refuse further
 * work. Replies still waiting when the browser goes are ended by FailPendingReplies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/show/DevToolsConnection.h"

using namespace websaver;
using Json = DevToolsConnection::Json;

namespace {

struct Heard {
    std::string method;
    Json params;
    std::string session;
};

class DevToolsConnectionTest : public ::testing::Test {
protected:
    // Both callbacks reach through this to members declared further down, which do not exist yet
    // while the connection is being built. They may run only from Send and Receive, not from its
    // constructor.
    DevToolsConnection m_connection { [this](std::string_view bytes) {
                                         m_written += bytes;
                                         return m_pipeOpen;
                                     },
                                      [this](const std::string& method, const Json& params,
                                             const std::string& session) {
                                          m_heard.push_back({ method, params, session });
                                      } };
    std::string m_written;
    // The writer's answer: set to false, it plays a closed pipe, and Send must pass that on to its
    // caller.
    bool m_pipeOpen { true };
    std::vector<Heard> m_heard;
};

} // namespace

// Commands go out one JSON object and a NUL each, numbered, a page's with its session at the top level.
TEST_F(DevToolsConnectionTest, CommandsAreNumberedObjectsEndedByANul) {
    EXPECT_TRUE(m_connection.Send("Browser.getVersion"));
    EXPECT_TRUE(m_connection.Send("Page.navigate", { { "url", "https://a.example/" } }, "S1"));
    const size_t first = m_written.find('\0');
    ASSERT_NE(first, std::string::npos);
    ASSERT_EQ(m_written.back(), '\0');
    const Json one = Json::parse(m_written.substr(0, first));
    // The length leaves out the first object, its NUL and the closing NUL. With first at 9 and 20
    // bytes in all, the second object starts at 10 and is 20 - 9 - 2 = 9 long, which stops just
    // before the NUL at 19.
    const Json two = Json::parse(m_written.substr(first + 1, m_written.size() - first - 2));
    EXPECT_EQ(one, (Json { { "id", 1 }, { "method", "Browser.getVersion" }, { "params", Json::object() } }));
    EXPECT_EQ(two, (Json { { "id", 2 },
                           { "method", "Page.navigate" },
                           { "params", { { "url", "https://a.example/" } } },
                           { "sessionId", "S1" } }));
    m_pipeOpen = false;
    EXPECT_FALSE(m_connection.Send("Page.enable"));
}

// Answers find their commands by number, whatever the order and however the bytes are cut; events go to the
// listener with their session; errors come as the browser's message.
TEST_F(DevToolsConnectionTest, AnswersAndEventsAreTakenApartAsTheyCome) {
    std::vector<std::string> replies;
    const auto note = [&](const char* name) {
        // name is copied because it is a parameter of note, gone by the time the reply is called;
        // replies outlives them both and is taken by reference.
        return [&, name](const Json& result, const std::string& error) {
            replies.push_back(std::string(name) + ":" + (error.empty() ? result.dump() : "error " + error));
        };
    };
    m_connection.Send("A", {}, {}, note("a"));
    m_connection.Send("B", {}, "S", note("b"));
    const std::string stream = std::string(R"({"id":2,"result":{"x":1},"sessionId":"S"})") + '\0' +
                               R"({"method":"Page.loadEventFired","params":{"timestamp":1},"sessionId":"S"})" + '\0' +
                               R"({"id":1,"error":{"code":-32000,"message":"No target"}})" + '\0' +
                               R"({"id":99,"result":{}})" + '\0' + R"({"method":"Target.targetCreated"})" + '\0';
    // Seven bytes cut the objects anywhere. The first, 42 bytes with its NUL, fills six pieces
    // exactly; the second, 74 bytes, ends four bytes into a piece whose other three begin the
    // third object, so Receive must keep a remainder and go on after a NUL.
    for (size_t at = 0; at < stream.size(); at += 7)
        ASSERT_TRUE(m_connection.Receive(std::string_view(stream).substr(at, 7)));
    // The answer numbered 99 belongs to no command: it is dropped and the stream stays whole.
    EXPECT_EQ(replies, (std::vector<std::string> { "b:{\"x\":1}", "a:error No target" }));
    ASSERT_EQ(m_heard.size(), 2u);
    EXPECT_EQ(m_heard[0].method, "Page.loadEventFired");
    EXPECT_EQ(m_heard[0].session, "S");
    EXPECT_EQ(m_heard[0].params, (Json { { "timestamp", 1 } }));
    EXPECT_EQ(m_heard[1].method, "Target.targetCreated");
    EXPECT_EQ(m_heard[1].session, "");
}

// What is no message of the protocol breaks the stream rather than the program: a text that is not a JSON
// object, or one larger than any message. Members of the wrong type are read as absent.
TEST_F(DevToolsConnectionTest, AStreamThatIsNoProtocolIsBrokenAndNothingThrows) {
    const std::string oddTypes = std::string(R"({"method":5,"sessionId":[1]})") + '\0' +
                                 R"({"method":"X","params":[1,2],"sessionId":7})" + '\0' +
                                 R"({"id":1,"error":"no object"})" + '\0';
    m_connection.Send("A", {}, {}, [](const Json&, const std::string&) {});
    EXPECT_TRUE(m_connection.Receive(oddTypes));
    // Only "X" is heard. A method that is a number makes no event, yet it does not break the
    // stream either.
    ASSERT_EQ(m_heard.size(), 1u);
    EXPECT_EQ(m_heard[0].params, Json::object());
    EXPECT_EQ(m_heard[0].session, "");

    // The run of spaces has no NUL, so the size limit has to act on bytes still being gathered,
    // not just on a finished message.
    for (const std::string& broken : { std::string("[1,2]") + '\0', std::string("{\"id\":") + '\0',
                                       std::string(DevToolsConnection::LargestMessage + 1, ' ') }) {
        DevToolsConnection connection([](std::string_view) { return true; },
                                      [](const std::string&, const Json&, const std::string&) {});
        EXPECT_FALSE(connection.Receive(broken)) << broken.substr(0, 20);
        EXPECT_TRUE(connection.Broken());
        EXPECT_FALSE(connection.Receive(std::string(R"({"method":"X"})") + '\0'));
        EXPECT_FALSE(connection.Send("Page.enable"));
    }
}

// A browser that goes leaves no command waiting: each hears why.
TEST_F(DevToolsConnectionTest, RepliesThatNeverCameAreFailed) {
    std::vector<std::string> errors;
    for (int i = 0; i < 3; ++i)
        m_connection.Send("A", {}, {}, [&](const Json& result, const std::string& error) {
            EXPECT_TRUE(result.is_null());
            errors.push_back(error);
        });
    m_connection.FailPendingReplies("gone");
    EXPECT_EQ(errors, (std::vector<std::string> { "gone", "gone", "gone" }));
    // A reply is forgotten once it has been failed, so a second call finds nobody to tell.
    m_connection.FailPendingReplies("again");
    EXPECT_EQ(errors.size(), 3u);
}
