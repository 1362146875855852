/*
 * Runs RemotePageSource against a scripted web and a cache file in a temporary folder, then lets a
 * WebShow take its lists. The source fetches in the background, again and again, while TakeNewer
 * hands the test's thread a list at most once and returns at once when there is nothing new.
 * ScriptedWeb gives out the answers in the order they were queued, and its count of begun fetches
 * tells the tests when an answer has been dealt with. The last good text is kept in the cache with
 * its address.
 */
#include <gtest/gtest.h>

#include <deque>
#include <mutex>

#include "core/show/RemotePageSource.h"
#include "core/show/ShowFakes.h"
#include "core/show/WebShow.h"
#include "support/Polling.h"
#include "support/TempFolder.h"

using namespace websaver;
using namespace websaver::testing_fakes;
using namespace std::chrono_literals;

namespace {

constexpr const char* ListAddress = "https://lists.example/office.txt";

// A web of the test's own: each fetch takes the next answer, and waits while there is none, until stopped.
class ScriptedWeb {
public:
    void Answer(FetchedText answer) {
        std::lock_guard lock(m_mutex);
        m_answers.push_back(std::move(answer));
    }
    size_t Fetches() const {
        std::lock_guard lock(m_mutex);
        return m_fetches;
    }
    // How many fetches began: once the next has begun, the source has dealt with the answer before it.
    size_t Begun() const {
        std::lock_guard lock(m_mutex);
        return m_begun;
    }
    // The returned function holds this and runs on the source's thread, so the web must outlive
    // the source. The tests declare the web first, which makes it the last of the two to be
    // destroyed.
    PageListFetch Fetch() {
        return [this](const std::string& address, const std::atomic<bool>& stop) -> FetchedText {
            EXPECT_EQ(address, ListAddress);
            {
                std::lock_guard lock(m_mutex);
                // Counted before the wait, so a fetch that finds no answer yet still shows as
                // begun. The tests rely on this to see that the previous answer is finished with.
                ++m_begun;
            }
            while (!stop) {
                {
                    std::lock_guard lock(m_mutex);
                    if (!m_answers.empty()) {
                        ++m_fetches;
                        FetchedText answer = std::move(m_answers.front());
                        m_answers.pop_front();
                        return answer;
                    }
                }
                // Sleeps with the mutex released, or Answer could hardly get in to queue what this
                // loop waits for.
                std::this_thread::sleep_for(5ms);
            }
            return { std::nullopt, "stopped" };
        };
    }

private:
    mutable std::mutex m_mutex;
    std::deque<FetchedText> m_answers;
    size_t m_fetches { 0 };
    size_t m_begun { 0 };
};

FetchedText Text(std::string text) {
    return { std::move(text), {} };
}

// A pause of 20ms between fetches lets several answers be used up well within the 5s the tests
// wait.
RemoteListSettings EverySoOften() {
    return { ListAddress, RemoteListMode::Replace, 20ms };
}

// No list and a list without pages both come out empty, so where the difference matters the tests
// look at the optional itself.
std::vector<std::string> PagesOf(const std::optional<PageList>& list) {
    return list ? list->pages : std::vector<std::string> {};
}

} // namespace

// The last good copy comes at once, before the web has answered; the fresh copy follows and is kept.
TEST(RemotePageSource, TheCachedCopyComesAtOnceAndTheFreshOneIsKept) {
    support::TempFolder folder;
    const std::string cache = folder / "saver.txt";
    support::WriteBytes(cache, CachedPageListFile({ ListAddress, 1, "https://cached.example/ Time=7\n" }));
    ScriptedWeb web;
    RemotePageSource source(EverySoOften(), cache, web.Fetch());
    const std::optional<PageList> first = source.TakeNewer();
    EXPECT_EQ(PagesOf(first), std::vector<std::string> { "https://cached.example/" });
    EXPECT_EQ(first->options.at("https://cached.example/").displaySeconds, 7);

    web.Answer(Text("https://fresh.example/\n"));
    std::optional<PageList> fresh;
    // The list is stored inside the condition because TakeNewer gives it only once; a second call
    // after the wait would come back empty.
    EXPECT_TRUE(support::WaitUntil([&] { return (fresh = source.TakeNewer()).has_value(); }, 5s, 5ms));
    EXPECT_EQ(PagesOf(fresh), std::vector<std::string> { "https://fresh.example/" });
    const auto kept = ReadCachedPageList(support::ReadBytes(cache));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->address, ListAddress);
    EXPECT_EQ(kept->text, "https://fresh.example/\n");
    // The file written at the start carried the time 1, so a large value shows that the fresh copy
    // was stamped anew.
    EXPECT_GT(kept->fetchedAt, 1700000000);
}

// A copy that cannot be had, or that is no list, changes nothing: neither the show's list nor the kept copy.
TEST(RemotePageSource, ABadCopyLeavesTheLastGoodOne) {
    support::TempFolder folder;
    // The test makes no "lists" folder: the source has to create it before it can keep a copy.
    const std::string cache = folder / "lists/saver.txt";
    ScriptedWeb web;
    RemotePageSource source(EverySoOften(), cache, web.Fetch());
    EXPECT_FALSE(source.TakeNewer()) << "no copy was kept before";
    web.Answer(Text("https://good.example/\n"));
    web.Answer({ std::nullopt, "HTTP status 500" });
    web.Answer(Text("file:///etc/passwd\n"));
    web.Answer(Text(std::string(RemoteListMostBytes + 1, '#')));
    // Four answers are queued, so the fifth fetch to begin means that the fourth, one byte over
    // the limit, has been judged too. Waiting for fewer would let the checks below run before all
    // the bad copies had come.
    ASSERT_TRUE(support::WaitUntil([&] { return web.Begun() == 5; }, 5s, 5ms));
    EXPECT_EQ(PagesOf(source.TakeNewer()), std::vector<std::string> { "https://good.example/" });
    // The three bad copies left nothing to take, and the good one was handed over just above.
    EXPECT_FALSE(source.TakeNewer());
    EXPECT_EQ(ReadCachedPageList(support::ReadBytes(cache))->text, "https://good.example/\n");
}

TEST(RemotePageSource, ACopyOfAnotherAddressIsNotTaken) {
    support::TempFolder folder;
    const std::string cache = folder / "saver.txt";
    support::WriteBytes(cache, CachedPageListFile({ "https://elsewhere.example/list", 1, "https://old.example/\n" }));
    ScriptedWeb web;
    RemotePageSource source(EverySoOften(), cache, web.Fetch());
    EXPECT_FALSE(source.TakeNewer());
}

// The show takes a list that came at its next page change: the page on the screen stays its time.
TEST(RemotePageSource, TheShowTakesANewListAtItsNextPageChange) {
    support::TempFolder folder;
    ScriptedWeb web;
    RemoteListSettings settings = EverySoOften();
    settings.mode = RemoteListMode::Append;
    RemotePageSource source(settings, folder / "saver.txt", web.Fetch());

    TSaverSetting saverSettings;
    ApplySettingDefaults(saverSettings, "/");
    saverSettings.WebList = { "https://own.example/" };
    // A fixed order, so that the addresses expected below follow from the list alone.
    saverSettings.WebRandom = false;
    saverSettings.WebInterval = 1;
    PageOptionsByAddress ownOptions;
    ShowState state;
    ShowLog log;
    FakeShowView view(log);
    FakeShowMusic music(log);
    FakeShowGuards guards(log);
    WebShow show(
        saverSettings, state, view, [&log](size_t) { return std::make_unique<FakeBrowser>(log); }, music, guards,
        OwnShowOptions { PageChange::AsLoaded, &ownOptions, [] { return 12; }, ScreenMode::Primary, &source });
    show.FormShow();
    // Ticks the timer until the show navigates, then reports the page complete so that the next
    // change can come. The limit of 100 ticks ends a stalled show: the last address is then
    // returned again, which the later checks notice because each expects another page than the one
    // before.
    const auto nextPage = [&] {
        const size_t before = log.navigations.size();
        for (int tick = 0; tick < 100 && log.navigations.size() == before; ++tick)
            show.Timer1Timer();
        show.IE1DocumentComplete();
        return log.navigations.back();
    };
    EXPECT_EQ(nextPage(), "https://own.example/");
    web.Answer(Text("https://remote.example/ Zoom=150\n"));
    // The second fetch has begun, so the list is already waiting in the source when the next page
    // change asks for it.
    ASSERT_TRUE(support::WaitUntil([&] { return web.Begun() == 2; }, 5s, 5ms));
    EXPECT_EQ(nextPage(), "https://remote.example/");
    // ownOptions is empty, so the zoom of 150 can only have come with the remote list.
    EXPECT_EQ(log.looks.back(), "150 ");
    EXPECT_EQ(nextPage(), "https://own.example/") << "the list appended to the saver's own";
}
