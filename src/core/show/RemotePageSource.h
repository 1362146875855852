#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/settings/RemotePageList.h"
#include "platform/WebFetch.h"

namespace websaver {

// How a list is fetched: from the web, or a test's stand-in; it returns soon after stop turns true.
using PageListFetch = std::function<FetchedText(const std::string& address, const std::atomic<bool>& stop)>;

// The list of pages kept at one address, for one show: its last good copy at once, so that the first page never
// waits for the network, then a fresh copy fetched in the background and again every refresh time. A copy that
// cannot be had or read leaves the last good one, and says why with the diagnostics switch; a good one is kept
// for the next show in cacheFile. The saver's own file is never written.
class RemotePageSource {
public:
    RemotePageSource(RemoteListSettings settings, std::string cacheFile, PageListFetch fetch);
    ~RemotePageSource();
    RemotePageSource(const RemotePageSource&) = delete;
    RemotePageSource& operator=(const RemotePageSource&) = delete;

    RemoteListMode Mode() const { return m_settings.mode; }
    // The newest good list that came since this was last asked: the cached copy first; nothing when none came.
    std::optional<PageList> TakeNewer();

private:
    void TakeCachedCopy();
    void Run();
    void FetchOnce();

    const RemoteListSettings m_settings;
    const std::string m_cacheFile;
    PageListFetch m_fetch;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<PageList> m_newer;
    std::atomic<bool> m_stop { false };
    std::thread m_worker;
};

// Fetches a list from the web, as a show does: apart from the show's process, which may hold a lock.
FetchedText FetchPageListFromTheWeb(const std::string& address, const std::atomic<bool>& stop);

} // namespace websaver
