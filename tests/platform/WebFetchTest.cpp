/*
 * Runs FetchText against a small HTTP server living in the test process, so that no outside
 * network is needed. Each test builds a TinyServer, whose constructor is listening before it
 * returns, and asks it for a path; that path alone chooses the behaviour: a whole answer, an error
 * status, a redirection, a slow answer or none. Serving happens on a second thread, which the
 * atomic m_stopping ends. The destructor sets that flag, wakes the thread with a connection and
 * joins it, so a server never outlives its test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/WebFetch.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using Socket = SOCKET;
void CloseSocket(Socket socket) {
    ::closesocket(socket);
}
// Windows has no signal for a send to a closed connection, so no flag is needed there.
constexpr int QuietSend = 0;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
using Socket = int;
void CloseSocket(Socket socket) {
    ::close(socket);
}
// A client that has gone raises no signal.
constexpr int QuietSend = MSG_NOSIGNAL;
#endif

using namespace websaver;
using namespace std::chrono_literals;

namespace {

// A web server of the test's own on 127.0.0.1, one connection at a time, answering by the path asked for.
class TinyServer {
public:
    TinyServer() {
#ifdef _WIN32
        // Winsock must be started in the process before the first socket call, or socket() fails.
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
#endif
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, which lets the system pick a free one; a fixed number could clash
        // with another program or a test running beside this one.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        // The system's choice comes back in network byte order, and Address and the destructor
        // need it in the host's.
        m_port = ntohs(address.sin_port);
        // The thread starts last because Serve uses m_listener at once. A client may already
        // connect before the first accept: the listening socket queues it.
        m_thread = std::thread([this] { Serve(); });
    }
    ~TinyServer() {
        // The flag must be set before the waking connection. Were it set afterwards, Serve could
        // take the waker for a client and go on serving. It also ends the loops of /hang and
        // /trickle.
        m_stopping = true;
        // A last connection wakes the accept up.
        Socket waker = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_port);
        ::connect(waker, reinterpret_cast<sockaddr*>(&address), sizeof address);
        CloseSocket(waker);
        // Join before closing the listener, which the thread may still be using; destroying a
        // thread that is still joinable would end the program.
        m_thread.join();
        CloseSocket(m_listener);
    }
    std::string Address(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    void Serve() {
        while (!m_stopping) {
            const Socket client = ::accept(m_listener, nullptr, nullptr);
            // This may be the destructor's own connection, which carries no request to read.
            if (m_stopping) {
                CloseSocket(client);
                return;
            }
            // One byte more than recv may fill, so the text always ends in a zero.
            char request[2048] = {};
            ::recv(client, request, sizeof request - 1, 0);
            const std::string line(request);
            // The path lies between the first two blanks: in "GET /list HTTP/1.1" it starts at 4
            // and the next blank is at 9, which gives 5 characters, "/list".
            const std::string path = line.substr(4, line.find(' ', 4) - 4);
            if (path == "/hang") {
                // The connection stays open without a byte sent until the server is destroyed, so
                // the client has to give up by itself.
                while (!m_stopping)
                    std::this_thread::sleep_for(20ms);
            } else if (path == "/trickle") {
                // A byte at a time, each well within any one step's wait, for a minute.
                const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 600\r\nConnection: close\r\n\r\n";
                ::send(client, head.data(), static_cast<int>(head.size()), QuietSend);
                for (int i = 0; i < 600 && !m_stopping; ++i) {
                    // A failed send means the client has left, which is what the test of the limit
                    // expects; going on would only hold up the destructor.
                    if (::send(client, "#", 1, QuietSend) != 1)
                        break;
                    std::this_thread::sleep_for(100ms);
                }
            } else {
                const std::string answer = Answer(path);
                ::send(client, answer.data(), static_cast<int>(answer.size()), 0);
            }
            CloseSocket(client);
        }
    }
    static std::string Answer(const std::string& path) {
        std::string status = "200 OK";
        std::string headers;
        // The body for a path that has no branch below, such as /list.
        std::string body = "https://a.example/\n";
        if (path == "/missing") {
            status = "404 Not Found";
            body = "gone";
        } else if (path == "/big") {
            // Twice the 1000 bytes that the tests allow.
            body = std::string(2000, '#');
        } else if (path == "/to-file") {
            status = "302 Found";
            headers = "Location: file:///etc/passwd\r\n";
            body.clear();
        } else if (path == "/dir/start" || path == "/dir/query" || path == "/loop") {
            status = "302 Found";
            // "next.txt" replaces the last part of /dir/start and gives /dir/next.txt, while
            // "?q=1" keeps the whole path and gives /dir/query?q=1. /loop leads to itself.
            headers = std::string("Location: ") +
                      (path == "/dir/start"   ? "next.txt"
                       : path == "/dir/query" ? "?q=1"
                                              : "/loop") +
                      "\r\n";
            body.clear();
        } else if (path == "/dir/next.txt" || path == "/dir/query?q=1") {
            // Four characters after "/dir/" go into the body, "next" or "quer", so the test can
            // tell which address was really asked for.
            body = "https://" + path.substr(5, 4) + ".example/\n";
        }
        return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

    Socket m_listener;
    unsigned short m_port { 0 };
    std::atomic<bool> m_stopping { false };
    std::thread m_thread;
};

} // namespace

TEST(WebFetch, ATextComesWholeOrNotAtAll) {
    TinyServer server;
    // Stays false, so only the answer or the time limit can end these fetches.
    const std::atomic<bool> never { false };
    const FetchedText list = FetchText(server.Address("/list"), 10s, 1000, never);
    ASSERT_TRUE(list.text) << list.whyNot;
    EXPECT_EQ(*list.text, "https://a.example/\n");

    struct Case {
        const char* what;
        std::string address;
    };
    const Case refused[] = {
        { "a status but 200", server.Address("/missing") },
        { "more than the most bytes", server.Address("/big") },
        { "a redirection to a local file", server.Address("/to-file") },
        { "a local file", "file:///etc/passwd" },
    };
    for (const Case& c : refused) {
        const FetchedText fetched = FetchText(c.address, 10s, 1000, never);
        EXPECT_FALSE(fetched.text) << c.what << ": " << fetched.text.value_or("");
        EXPECT_FALSE(fetched.whyNot.empty()) << c.what;
    }
}

// A redirection's relative place is taken against the address it came from; a loop ends.
TEST(WebFetch, RedirectionsToRelativePlacesAreFollowed) {
    TinyServer server;
    const std::atomic<bool> never { false };
    const FetchedText next = FetchText(server.Address("/dir/start"), 10s, 1000, never);
    // On failure the reason takes the place of the text, so the message of a failed check shows
    // it.
    EXPECT_EQ(next.text.value_or(next.whyNot), "https://next.example/\n");
    const FetchedText query = FetchText(server.Address("/dir/query"), 10s, 1000, never);
    EXPECT_EQ(query.text.value_or(query.whyNot), "https://quer.example/\n");
    const FetchedText loop = FetchText(server.Address("/loop"), 10s, 1000, never);
    EXPECT_FALSE(loop.text);
}

// The limit is the whole fetch's: a server that trickles its answer, a byte well within each wait, is left
// at the limit, long before its answer would be whole.
TEST(WebFetch, ATricklingServerIsLeftAtTheLimit) {
    TinyServer server;
    const std::atomic<bool> never { false };
    const auto started = std::chrono::steady_clock::now();
    const FetchedText fetched = FetchText(server.Address("/trickle"), 1s, 1000, never);
    EXPECT_FALSE(fetched.text);
    // The whole answer would take 600 times 100 ms, a minute. 20 seconds leaves a slow machine
    // room beyond the limit of 1 second and still proves that the fetch gave up.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s) << "the fetch waited for the whole answer";
}

// A show that ends does not wait for a server that never answers.
TEST(WebFetch, AStopEndsAFetchThatWaits) {
    TinyServer server;
    std::atomic<bool> stop { false };
    // FetchText blocks this thread, so the stop has to come from another one, once the fetch is
    // likely to be waiting.
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(300ms);
        stop = true;
    });
    const auto started = std::chrono::steady_clock::now();
    const FetchedText fetched = FetchText(server.Address("/hang"), 60s, 1000, stop);
    // The stopper holds a reference to the local stop, so it must be joined before the test
    // returns.
    stopper.join();
    EXPECT_FALSE(fetched.text);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s) << "the fetch waited for its limit";
}
