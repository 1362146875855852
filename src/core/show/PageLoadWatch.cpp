/*
 * Records what the browser reports about the newest navigation and judges it only when asked.
 * Asked wipes the record, the event methods add facts in whatever order they come, and Outcome
 * weighs them by the loader id from NavigationAnswered. Statuses and load events are filed under
 * their loader, so they may arrive before that id is known.
 */
#include "core/show/PageLoadWatch.h"

namespace websaver {

void PageLoadWatch::Asked() {
    *this = PageLoadWatch();
    m_asked = true;
}

void PageLoadWatch::NavigationAnswered(std::string_view frameId, std::string_view loaderId,
                                       std::string_view errorText) {
    if (!m_asked)
        return;
    m_frameId = frameId;
    m_loaderId = loaderId;
    m_navigationFailed = !errorText.empty();
    m_errorText = errorText;
    // A navigation within the document (to another fragment) starts no loader: the page is there already.
    m_sameDocument = !m_navigationFailed && loaderId.empty();
}

void PageLoadWatch::DocumentAnswered(std::string_view loaderId, int status) {
    if (m_asked)
        m_statuses[std::string(loaderId)] = status;
}

void PageLoadWatch::Lifecycle(std::string_view frameId, std::string_view loaderId, std::string_view name) {
    // Until the navigation is answered the main frame is unknown, so load events of every frame
    // are kept; the loader id sorts them out later.
    if (m_asked && name == "load" && (m_frameId.empty() || frameId == m_frameId))
        m_loaded.insert(std::string(loaderId));
}

void PageLoadWatch::FrameDrawn() {
    if (LoadEventCame() || m_sameDocument)
        m_drawnAfterLoad = true;
}

std::string PageLoadWatch::WhyFailed() const {
    if (m_navigationFailed)
        return m_errorText;
    const auto status = m_statuses.find(m_loaderId);
    return status != m_statuses.end() ? "HTTP status " + std::to_string(status->second) : std::string();
}

PageLoadOutcome PageLoadWatch::Outcome() const {
    if (!m_asked)
        return PageLoadOutcome::Pending;
    if (m_navigationFailed)
        return PageLoadOutcome::Failed;
    if (m_sameDocument)
        return m_drawnAfterLoad ? PageLoadOutcome::Loaded : PageLoadOutcome::Pending;
    if (m_loaderId.empty())
        return PageLoadOutcome::Pending;
    // Checked before the load event, because an error page answered with 404 loads and draws too.
    if (const auto status = m_statuses.find(m_loaderId); status != m_statuses.end() && status->second >= 400)
        return PageLoadOutcome::Failed;
    return LoadEventCame() && m_drawnAfterLoad ? PageLoadOutcome::Loaded : PageLoadOutcome::Pending;
}

} // namespace websaver
