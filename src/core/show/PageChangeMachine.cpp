#include "core/show/PageChangeMachine.h"

#include <algorithm>

namespace websaver {

bool ReportToTheShow(ViewStep step, const BrowserEvents& events, const std::function<std::string()>& title) {
    switch (step) {
    case ViewStep::ReportTitle:
        if (events.OnTitleChange)
            events.OnTitleChange(title());
        return true;
    case ViewStep::ReportComplete:
        if (events.OnDocumentComplete)
            events.OnDocumentComplete();
        return true;
    case ViewStep::ReportFailed:
        if (events.OnNavigateError)
            events.OnNavigateError();
        return true;
    case ViewStep::ReportRendererGone:
        if (events.OnRenderProcessGone)
            events.OnRenderProcessGone();
        return true;
    default:
        return false;
    }
}

PageChangeMachine::PageChangeMachine(int views) : m_views(std::clamp(views, 1, 2)) {}

void PageChangeMachine::SetSeamless(bool seamless) {
    m_seamless = seamless;
    m_shown = seamless ? -1 : 0;
    m_loading = -1;
    m_curtainOver = -1;
}

// A page asked for while another still loads out of sight takes that one's view: the page on the screen stays.
int PageChangeMachine::ViewForNextPage() const {
    if (!m_seamless)
        return 0;
    if (m_loading >= 0)
        return m_loading;
    if (m_shown < 0)
        return 0;
    return m_views > 1 ? 1 - m_shown : m_shown;
}

PageChangeSteps PageChangeMachine::PageAsked() {
    const int view = ViewForNextPage();
    m_loading = view;
    m_askedAgain = false;
    return { { view == m_shown ? ViewStep::LoadInPlace : ViewStep::LoadOutOfSight, view } };
}

// The page that loaded comes up before the other goes, so that no moment shows neither.
PageChangeSteps PageChangeMachine::PageLoaded(int view) {
    if (view != m_loading)
        return {};
    m_loading = -1;
    if (view == m_shown)
        return { { ViewStep::ReportComplete, view } };
    const int left = m_shown;
    m_shown = view;
    m_curtainOver = view;
    PageChangeSteps steps { { ViewStep::RaiseCurtain, view }, { ViewStep::Show, view } };
    if (left >= 0) {
        steps.push_back({ ViewStep::Hide, left });
        steps.push_back({ ViewStep::Blank, left });
    }
    steps.push_back({ ViewStep::ReportTitle, view });
    steps.push_back({ ViewStep::ReportComplete, view });
    return steps;
}

// As loaded, a page that failed is on the screen as what the engine makes of it, and its time runs as any
// page's; seamless, it is never seen, and the show passes it over.
PageChangeSteps PageChangeMachine::PageFailed(int view) {
    if (view != m_loading)
        return {};
    m_loading = -1;
    if (!m_seamless)
        return { { ViewStep::ReportFailed, view }, { ViewStep::ReportComplete, view } };
    if (view == m_shown)
        return { { ViewStep::ReportFailed, view } };
    return { { ViewStep::Blank, view }, { ViewStep::ReportFailed, view } };
}

// A page whose view was stuck on the page before is asked for once more in a new renderer; a page out of sight
// that loses its renderer has failed. What is left of the page on the screen is, seamless, never shown: the
// screen is black until the next page has loaded, which the show asks for unless one is under way.
PageChangeSteps PageChangeMachine::RendererGone(int view, bool stuckBefore) {
    if (view == m_loading && stuckBefore && !m_askedAgain) {
        m_askedAgain = true;
        return { { ViewStep::AskAgain, view } };
    }
    if (view == m_loading && LoadsOutOfSight())
        return PageFailed(view);
    if (view != m_shown)
        return {};
    if (view == m_loading)
        m_loading = -1;
    if (!m_seamless)
        return { { ViewStep::ReportRendererGone, view } };
    m_shown = -1;
    // A curtain over the page goes with it, as if the page had been drawn.
    PageChangeSteps steps = FrameDrawn(view);
    steps.push_back({ ViewStep::Hide, view });
    if (m_loading < 0)
        steps.push_back({ ViewStep::ReportRendererGone, view });
    return steps;
}

PageChangeSteps PageChangeMachine::FrameDrawn(int view) {
    if (view != m_curtainOver)
        return {};
    m_curtainOver = -1;
    return { { ViewStep::DropCurtain, view } };
}

PageChangeSteps PageChangeMachine::CurtainTimeUp() {
    if (m_curtainOver < 0)
        return {};
    return FrameDrawn(m_curtainOver);
}

} // namespace websaver
