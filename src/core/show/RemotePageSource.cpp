/*
 * Keeps a page list fresh on a worker thread and hands it over through one slot, m_newer, guarded
 * by m_mutex. The constructor fills the slot from the cache file, then the worker fetches, parses,
 * caches and publishes in a loop. The show collects with TakeNewer, and a newer list replaces one
 * not yet collected. The destructor stops the worker and waits for it.
 */
#include "core/show/RemotePageSource.h"

#include <chrono>
#include <utility>

#include "platform/AtomicFileWrite.h"
#include "platform/RegularFile.h"
#include "platform/UserFolders.h"
#include "util/Diagnostics.h"
#include "util/PathText.h"

namespace websaver {

namespace {

constexpr std::chrono::seconds FetchPatience { 10 };

int64_t SecondsSinceEpoch() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The lines that the show leaves out, each named once per copy.
void NameLeftOut(const std::string& address, const ParsedPageList& parsed) {
    for (const std::string& line : parsed.leftOut)
        Diagnose("the list of pages at " + address + " leaves out " + line);
}

} // namespace

FetchedText FetchPageListFromTheWeb(const std::string& address, const std::atomic<bool>& stop) {
    return FetchTextApart(address, FetchPatience, RemoteListMostBytes, stop);
}

RemotePageSource::RemotePageSource(RemoteListSettings settings, std::string cacheFile, PageListFetch fetch)
    : m_settings(std::move(settings)), m_cacheFile(std::move(cacheFile)), m_fetch(std::move(fetch)) {
    // Runs before the worker exists, so it may write m_newer without the lock.
    TakeCachedCopy();
    m_worker = std::thread([this] { Run(); });
}

RemotePageSource::~RemotePageSource() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so that the worker cannot check the flag, miss the notification and
        // then sleep a whole refresh time.
        m_stop = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

std::optional<PageList> RemotePageSource::TakeNewer() {
    std::lock_guard lock(m_mutex);
    // The exchange empties the slot; a plain move would leave the optional engaged, and the next
    // call would return a moved-from list.
    return std::exchange(m_newer, std::nullopt);
}

// A copy kept from another address is no copy of this list.
void RemotePageSource::TakeCachedCopy() {
    const RegularFileContents file = ReadRegularFile(m_cacheFile, RemoteListMostBytes + 4096);
    if (file.state != FileRead::Whole)
        return;
    const auto cached = ReadCachedPageList(file.bytes);
    if (!cached || cached->address != m_settings.address)
        return;
    ParsedPageList parsed = ParseRemotePageList(cached->text);
    if (parsed.list)
        m_newer = std::move(parsed.list);
}

void RemotePageSource::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        // The lock is let go during the fetch, so TakeNewer never waits for the network.
        lock.unlock();
        FetchOnce();
        lock.lock();
        m_wake.wait_for(lock, m_settings.refresh, [this] { return m_stop.load(); });
    }
}

void RemotePageSource::FetchOnce() {
    const std::string& address = m_settings.address;
    const FetchedText fetched = m_fetch(address, m_stop);
    // A fetch cut short by the stop is not reported as a failure.
    if (m_stop)
        return;
    if (!fetched.text) {
        Diagnose("the list of pages at " + address + " cannot be had (" + fetched.whyNot +
                 "): the last good copy stays");
        return;
    }
    ParsedPageList parsed = ParseRemotePageList(*fetched.text);
    NameLeftOut(address, parsed);
    if (!parsed.list) {
        Diagnose("the list of pages at " + address + " is not taken (" + parsed.whyNot + "): the last good copy stays");
        return;
    }
    std::string folder(FolderPart(m_cacheFile));
    // Trailing separators are dropped, but a single character stays, so that a root folder does
    // not become empty.
    while (folder.size() > 1 && EndsWithSeparator(folder))
        folder.pop_back();
    if (!MakePrivateFolder(folder) ||
        WriteFileAtomically(m_cacheFile, CachedPageListFile({ address, SecondsSinceEpoch(), *fetched.text })) !=
            AtomicWriteResult::Written)
        Diagnose("the list of pages at " + address + " cannot be kept in " + m_cacheFile);
    // Reached even when the cache could not be written: the list still serves this show.
    std::lock_guard lock(m_mutex);
    m_newer = std::move(parsed.list);
}

} // namespace websaver
