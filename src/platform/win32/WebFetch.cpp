#include "platform/WebFetch.h"

#include <windows.h>

#include <winhttp.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/win32/WideText.h"
#include "util/AddressText.h"

namespace websaver {

namespace {

struct InternetHandleClose {
    void operator()(HINTERNET handle) const { ::WinHttpCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetHandleClose>;

std::string Failure(const char* what) {
    return std::string(what) + " failed (" + std::to_string(::GetLastError()) + ")";
}

struct Answer {
    DWORD status { 0 };
    std::wstring location;
    FetchedText fetched;
};

std::wstring HeaderOf(HINTERNET request, DWORD which) {
    DWORD size = 0;
    ::WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                          WINHTTP_NO_HEADER_INDEX);
    if (size == 0)
        return {};
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    if (!::WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                               WINHTTP_NO_HEADER_INDEX))
        return {};
    value.resize(size / sizeof(wchar_t));
    return value;
}

// One request, its redirections left to the caller; each step has what is left of the limit at most.
Answer AskOnce(const std::wstring& address, std::chrono::steady_clock::time_point deadline, size_t largest,
               const std::atomic<bool>& stop) {
    URL_COMPONENTS parts {};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!::WinHttpCrackUrl(address.c_str(), 0, 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS))
        return { 0, {}, { std::nullopt, "not an http or https address" } };
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    const std::wstring path = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                              std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);

    InternetHandle session(::WinHttpOpen(L"websaver", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                         WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session)
        return { 0, {}, { std::nullopt, Failure("WinHttpOpen") } };
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int milliseconds = static_cast<int>(std::max<long long>(left.count(), 1));
    ::WinHttpSetTimeouts(session.get(), milliseconds, milliseconds, milliseconds, milliseconds);
    InternetHandle connection(::WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
    if (!connection)
        return { 0, {}, { std::nullopt, Failure("connecting") } };
    HINTERNET opened = ::WinHttpOpenRequest(connection.get(), L"GET", path.empty() ? L"/" : path.c_str(), nullptr,
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                            parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0);
    if (!opened)
        return { 0, {}, { std::nullopt, Failure("opening the request") } };
    InternetHandle request(opened);
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    ::WinHttpSetOption(request.get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
    if (!::WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !::WinHttpReceiveResponse(request.get(), nullptr))
        return { 0, {}, { std::nullopt, stop.load() ? "stopped" : Failure("asking") } };
    DWORD status = 0;
    DWORD size = sizeof status;
    ::WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                          WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
    if (status != 200)
        return { status,
                 HeaderOf(request.get(), WINHTTP_QUERY_LOCATION),
                 { std::nullopt, "HTTP status " + std::to_string(status) } };
    std::string body;
    char buffer[16384];
    for (;;) {
        if (stop.load())
            return { status, {}, { std::nullopt, "stopped" } };
        if (std::chrono::steady_clock::now() > deadline)
            return { status, {}, { std::nullopt, "the answer did not come in time" } };
        DWORD read = 0;
        if (!::WinHttpReadData(request.get(), buffer, sizeof buffer, &read))
            return { status, {}, { std::nullopt, stop.load() ? "stopped" : Failure("reading the answer") } };
        if (read == 0)
            break;
        if (body.size() + read > largest)
            return { status, {}, { std::nullopt, "the answer is larger than " + std::to_string(largest) + " bytes" } };
        body.append(buffer, read);
    }
    return { status, {}, { std::move(body), {} } };
}

// The system's own following of redirections is off, so that only one to http or https is followed, and
// never one from https to http; a relative place is taken against the address it came from.
FetchedText FetchFollowing(const std::string& address, std::chrono::steady_clock::time_point deadline, size_t largest,
                           const std::atomic<bool>& stop) {
    std::string asked = address;
    for (int redirections = 0; redirections <= 5; ++redirections) {
        Answer answer = AskOnce(WideOf(asked), deadline, largest, stop);
        const bool redirected = answer.status == 301 || answer.status == 302 || answer.status == 303 ||
                                answer.status == 307 || answer.status == 308;
        if (!redirected)
            return std::move(answer.fetched);
        const std::string next =
            ResolveAddressReference(asked, NarrowOf(answer.location.c_str(), static_cast<int>(answer.location.size())));
        if (answer.location.empty() || !FollowsRedirection(asked, next))
            return { std::nullopt, "a redirection from " + asked + " to " + next + " is not followed" };
        asked = next;
    }
    return { std::nullopt, "too many redirections" };
}

// What the fetch of a thread of its own came to, shared by the thread and the one waiting for it.
struct Outcome {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<FetchedText> fetched;
    std::atomic<bool> abandoned { false };
};

} // namespace

// The system's calls wait in the system, and closing their handles from another thread does not end them
// everywhere: the fetch runs on a thread of its own, which a stop, or the end of the limit for the whole fetch
// (each of the system's steps may wait for all that is left of it), leaves to end by itself.
FetchedText FetchText(const std::string& address, std::chrono::milliseconds limit, size_t largest,
                      const std::atomic<bool>& stop) {
    const auto outcome = std::make_shared<Outcome>();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::thread([outcome, address, deadline, largest] {
        FetchedText fetched = FetchFollowing(address, deadline, largest, outcome->abandoned);
        std::lock_guard lock(outcome->mutex);
        outcome->fetched = std::move(fetched);
        outcome->done.notify_all();
    }).detach();
    std::unique_lock lock(outcome->mutex);
    while (!outcome->fetched) {
        if (stop.load()) {
            outcome->abandoned = true;
            return { std::nullopt, "stopped" };
        }
        if (std::chrono::steady_clock::now() > deadline) {
            outcome->abandoned = true;
            return { std::nullopt, "the fetch took longer than " + std::to_string(limit.count()) + " ms" };
        }
        outcome->done.wait_for(lock, std::chrono::milliseconds(50));
    }
    return std::move(*outcome->fetched);
}

// The lock on Windows is the system's: nothing of the show's process guards it.
FetchedText FetchTextApart(const std::string& address, std::chrono::milliseconds limit, size_t largest,
                           const std::atomic<bool>& stop) {
    return FetchText(address, limit, largest, stop);
}

int RunFetchHelper(const std::vector<std::string>&) {
    return 2;
}

} // namespace websaver
