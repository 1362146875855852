#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace websaver {

enum class PageLoadOutcome { Pending, Loaded, Failed };

// What a page target of the DevTools protocol tells of the page asked for last, for the page change: the page
// has loaded once its main document answered with a status below 400 (or came without HTTP, as a file does),
// its load event came, and the target drew a frame after that; it failed on a network error or an HTTP error
// status. The browser's words come in any order (the document's answer before the navigation's own), and words
// of a navigation before this one, told apart by their loader, count for nothing.
class PageLoadWatch {
public:
    // A new navigation was asked for; everything known of earlier ones is let go.
    void Asked();
    // The answer to the navigation: its main frame and loader, or the network error that ended it.
    void NavigationAnswered(std::string_view frameId, std::string_view loaderId, std::string_view errorText);
    void DocumentAnswered(std::string_view loaderId, int status);
    // Page.lifecycleEvent of a frame.
    void Lifecycle(std::string_view frameId, std::string_view loaderId, std::string_view name);
    void FrameDrawn();

    PageLoadOutcome Outcome() const;
    // Why the page failed, as the diagnostics name it: the network error, or the HTTP status.
    std::string WhyFailed() const;
    const std::string& FrameId() const { return m_frameId; }

private:
    bool LoadEventCame() const { return !m_loaderId.empty() && m_loaded.count(m_loaderId) > 0; }

    bool m_asked { false };
    bool m_navigationFailed { false };
    std::string m_errorText;
    bool m_sameDocument { false };
    std::string m_frameId;
    std::string m_loaderId;
    std::map<std::string, int, std::less<>> m_statuses;
    std::set<std::string, std::less<>> m_loaded;
    bool m_drawnAfterLoad { false };
};

} // namespace websaver
