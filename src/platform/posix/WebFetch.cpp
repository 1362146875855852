/*
 * Fetches a text from the web, either in this process with FetchText or in a helper process with
 * FetchTextApart. The helper is this same program started again: RunFetchHelper checks its
 * arguments, calls FetchText and writes the answer to standard output, from where the parent reads
 * it through a pipe. A process can be killed at any point of a fetch, while a call into libcurl
 * ends only when libcurl returns. Either way the result holds the text or the reason why there is
 * none.
 */
#include "platform/WebFetch.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <mutex>

#include "util/AddressText.h"
#include "util/IntegerText.h"

extern char** environ;

namespace websaver {

namespace {

// State of one request, shared with the libcurl callbacks through a plain pointer, so it has to
// outlive curl_easy_perform.
struct Transfer {
    std::string body;
    size_t largest { 0 };
    bool tooLarge { false };
    const std::atomic<bool>* stop { nullptr };
};

size_t Receive(char* bytes, size_t size, size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    const size_t length = size * count;
    // This limit also holds for answers that do not declare their length. A body of exactly the
    // largest size still passes.
    if (transfer.body.size() + length > transfer.largest) {
        transfer.tooLarge = true;
        // Taking fewer bytes than offered makes libcurl end the transfer with a write error;
        // tooLarge lets FetchText give the real reason.
        return 0;
    }
    transfer.body.append(bytes, length);
    return length;
}

int Progress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Any value but 0 makes libcurl abort the transfer.
    return static_cast<Transfer*>(context)->stop->load() ? 1 : 0;
}

constexpr int MostRedirections = 5;

} // namespace

// Redirections are followed here, not by libcurl, so that a fetch of an https address never goes on over plain
// http, and so that the limit is the whole fetch's: each step has what the steps before it left.
FetchedText FetchText(const std::string& address, std::chrono::milliseconds limit, size_t largest,
                      const std::atomic<bool>& stop) {
    static std::once_flag initialised;
    // Fetches may start on several threads at once, and call_once has the others wait until
    // libcurl is set up.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    const std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return { std::nullopt, "the web cannot be reached from here" };
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string current = address;
    // Step 0 is the address itself, so 5 redirections allow up to 6 requests.
    for (int step = 0; step <= MostRedirections; ++step) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // This has to come before the timeout is set, because libcurl takes a timeout of 0 as no
        // limit at all.
        if (left.count() <= 0)
            return { std::nullopt, "the fetch took longer than " + std::to_string(limit.count()) + " ms" };
        Transfer transfer { {}, largest, false, &stop };
        char error[CURL_ERROR_SIZE] = {};
        // Clears the options of the step before but keeps its open connections for reuse.
        curl_easy_reset(curl.get());
        curl_easy_setopt(curl.get(), CURLOPT_URL, current.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        // Keeps libcurl from using signals for its timeouts, which would disturb a program with
        // several threads.
        curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "websaver");
        // Refuses an answer whose declared length is too large before its body is read.
        curl_easy_setopt(curl.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(largest));
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Receive);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);
        // Progress is called only when this is switched off.
        curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, &Progress);
        curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);
        const CURLcode result = curl_easy_perform(curl.get());
        if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
            return { std::nullopt, "the answer is larger than " + std::to_string(largest) + " bytes" };
        // The buffer holds the more exact message but may stay empty, and then the general text
        // for the code is used.
        if (result != CURLE_OK)
            return { std::nullopt, error[0] != '\0' ? error : curl_easy_strerror(result) };
        long status = 0;
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
        // Other successes count as failures too: 204 gives HTTP status 204.
        if (status == 200)
            return { std::move(transfer.body), {} };
        // libcurl resolves the place of a redirection against the address it came from, as RFC 3986 says.
        char* next = nullptr;
        if (status / 100 != 3 || curl_easy_getinfo(curl.get(), CURLINFO_REDIRECT_URL, &next) != CURLE_OK || !next)
            return { std::nullopt, "HTTP status " + std::to_string(status) };
        if (!FollowsRedirection(current, next))
            return { std::nullopt, "a redirection from " + current + " to " + next + " is not followed" };
        // Copies the address, since next points to memory of the curl handle, which the next
        // request may free.
        current = next;
    }
    return { std::nullopt, "more than " + std::to_string(MostRedirections) + " redirections" };
}

namespace {

constexpr std::string_view FetchedWord = "fetched\n";
constexpr std::string_view RefusedWord = "refused ";

// What the helper wrote: the word "fetched" and the text, or "refused" and why.
FetchedText HelperAnswer(const std::string& output) {
    if (output.compare(0, FetchedWord.size(), FetchedWord) == 0)
        return { output.substr(FetchedWord.size()), {} };
    if (output.compare(0, RefusedWord.size(), RefusedWord) == 0)
        return { std::nullopt, output.substr(RefusedWord.size()) };
    return { std::nullopt, "the fetch's helper ended without an answer" };
}

} // namespace

// The helper is killed as the stop comes, as its limit has passed with a moment to spare, or as it writes more
// than a text of the largest size.
FetchedText FetchTextApart(const std::string& address, std::chrono::milliseconds limit, size_t largest,
                           const std::atomic<bool>& stop) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return { std::nullopt, "no pipe to a helper" };
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    // Names the running executable even if its file has been moved or replaced since the start.
    const std::string program = "/proc/self/exe";
    const std::string helper(FetchHelperArgument);
    const std::string milliseconds = std::to_string(limit.count());
    const std::string most = std::to_string(largest);
    char* argv[] = { const_cast<char*>(program.c_str()), const_cast<char*>(helper.c_str()),
                     const_cast<char*>(address.c_str()), const_cast<char*>(milliseconds.c_str()),
                     const_cast<char*>(most.c_str()),    nullptr };
    pid_t child = 0;
    // The pipe's own descriptors close in the helper by O_CLOEXEC; the copy made on its standard
    // output stays open.
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (spawned != 0) {
        ::close(pipe[0]);
        return { std::nullopt, "the fetch's helper cannot be started" };
    }
    // The helper keeps the limit itself. The two seconds more let it report its own timeout before
    // it is killed.
    const auto deadline = std::chrono::steady_clock::now() + limit + std::chrono::seconds(2);
    std::string output;
    bool killed = false;
    for (;;) {
        // The 4096 bytes leave room for the leading word and for a reason, which may be longer
        // than a small largest size.
        if (stop.load() || std::chrono::steady_clock::now() > deadline || output.size() > largest + 4096) {
            ::kill(child, SIGKILL);
            killed = true;
            break;
        }
        pollfd readable { pipe[0], POLLIN, 0 };
        // Waiting at most 100 ms at a time has the stop and the deadline looked at even while the
        // helper is silent.
        if (::poll(&readable, 1, 100) <= 0)
            continue;
        char buffer[16384];
        const ssize_t read = ::read(pipe[0], buffer, sizeof buffer);
        // The end of the pipe comes when the helper has closed its output, normally by ending.
        if (read <= 0)
            break;
        output.append(buffer, static_cast<size_t>(read));
    }
    ::close(pipe[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (killed)
        return { std::nullopt, stop.load() ? "stopped" : "the fetch's helper did not end in time" };
    return HelperAnswer(output);
}

int RunFetchHelper(const std::vector<std::string>& arguments) {
    // The arguments come without the program's name, so the helper's mark is the first of four.
    if (arguments.size() != 4 || arguments[0] != FetchHelperArgument)
        return 2;
    const auto milliseconds = ParseSignedInteger(arguments[2]);
    const auto largest = ParseSignedInteger(arguments[3]);
    if (!milliseconds || !largest || *milliseconds <= 0 || *largest <= 0)
        return 2;
    // Nothing sets a stop in here; the parent stops the helper by killing it.
    const std::atomic<bool> never { false };
    const FetchedText fetched =
        FetchText(arguments[1], std::chrono::milliseconds(*milliseconds), static_cast<size_t>(*largest), never);
    const std::string answer =
        fetched.text ? std::string(FetchedWord) + *fetched.text : std::string(RefusedWord) + fetched.whyNot;
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    // A refused fetch also ends with 0, because the answer was delivered; 1 means that it could
    // not be written.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace websaver
