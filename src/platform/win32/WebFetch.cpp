#include "platform/WebFetch.h"

#include <windows.h>

#include <winhttp.h>

#include <memory>

#include "platform/win32/WideText.h"

namespace websaver {

namespace {

struct InternetHandleClose {
    void operator()(HINTERNET handle) const { ::WinHttpCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetHandleClose>;

std::string Failure(const char* what) {
    return std::string(what) + " failed (" + std::to_string(::GetLastError()) + ")";
}

} // namespace

// Each of the steps has the whole limit at most; the body is read until the limit is spent.
FetchedText FetchText(const std::string& address, std::chrono::milliseconds limit, size_t largest,
                      const std::atomic<bool>& stop) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const std::wstring wide = WideOf(address);
    URL_COMPONENTS parts {};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!::WinHttpCrackUrl(wide.c_str(), 0, 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS))
        return { std::nullopt, "not an http or https address" };
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    const std::wstring path = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                              std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);

    InternetHandle session(::WinHttpOpen(L"websaver", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                         WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session)
        return { std::nullopt, Failure("WinHttpOpen") };
    const int milliseconds = static_cast<int>(limit.count());
    ::WinHttpSetTimeouts(session.get(), milliseconds, milliseconds, milliseconds, milliseconds);
    InternetHandle connection(::WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
    if (!connection)
        return { std::nullopt, Failure("connecting") };
    InternetHandle request(::WinHttpOpenRequest(connection.get(), L"GET", path.empty() ? L"/" : path.c_str(), nullptr,
                                                WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0));
    if (!request)
        return { std::nullopt, Failure("opening the request") };
    if (!::WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !::WinHttpReceiveResponse(request.get(), nullptr))
        return { std::nullopt, Failure("asking") };
    DWORD status = 0;
    DWORD size = sizeof status;
    ::WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                          WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
    if (status != 200)
        return { std::nullopt, "HTTP status " + std::to_string(status) };
    std::string body;
    char buffer[16384];
    for (;;) {
        if (stop.load())
            return { std::nullopt, "stopped" };
        if (std::chrono::steady_clock::now() > deadline)
            return { std::nullopt, "the answer did not come in time" };
        DWORD read = 0;
        if (!::WinHttpReadData(request.get(), buffer, sizeof buffer, &read))
            return { std::nullopt, Failure("reading the answer") };
        if (read == 0)
            break;
        if (body.size() + read > largest)
            return { std::nullopt, "the answer is larger than " + std::to_string(largest) + " bytes" };
        body.append(buffer, read);
    }
    return { std::move(body), {} };
}

} // namespace websaver
