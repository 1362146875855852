#include "platform/WebFetch.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace websaver {

namespace {

struct Transfer {
    std::string body;
    size_t largest { 0 };
    bool tooLarge { false };
    const std::atomic<bool>* stop { nullptr };
};

size_t Receive(char* bytes, size_t size, size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    const size_t length = size * count;
    if (transfer.body.size() + length > transfer.largest) {
        transfer.tooLarge = true;
        return 0;
    }
    transfer.body.append(bytes, length);
    return length;
}

int Progress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(context)->stop->load() ? 1 : 0;
}

} // namespace

FetchedText FetchText(const std::string& address, std::chrono::milliseconds limit, size_t largest,
                      const std::atomic<bool>& stop) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    const std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return { std::nullopt, "the web cannot be reached from here" };
    Transfer transfer { {}, largest, false, &stop };
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl.get(), CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(limit.count()));
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "websaver");
    curl_easy_setopt(curl.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(largest));
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Receive);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);
    const CURLcode result = curl_easy_perform(curl.get());
    if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        return { std::nullopt, "the answer is larger than " + std::to_string(largest) + " bytes" };
    if (result != CURLE_OK)
        return { std::nullopt, error[0] != '\0' ? error : curl_easy_strerror(result) };
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status != 200)
        return { std::nullopt, "HTTP status " + std::to_string(status) };
    return { std::move(transfer.body), {} };
}

} // namespace websaver
