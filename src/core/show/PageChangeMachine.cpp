#include "core/show/PageChangeMachine.h"

#include <algorithm>

namespace websaver {

namespace {

using State = PageChangeState;
using Event = PageChangeMachine::Event;
using Mode = PageChangeMachine::Mode;
using Role = PageChangeMachine::Role;

} // namespace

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

// The page that loaded comes up before the other goes, so that no moment shows neither. As loaded, a page that
// failed is on the screen as what the engine makes of it, and its time runs as any page's; seamless, it is
// never seen, and the show passes it over. What is left of a page whose renderer is gone is, seamless, never
// shown: the screen is black until the next page has loaded, which the show asks for unless one is under way.
const std::vector<PageChangeMachine::Rule>& PageChangeMachine::Rules() {
    using enum ViewStep;
    static const std::vector<Rule> rules {
        { State::Dark, Event::Asked, Mode::Seamless, State::DarkWhileLoading, { { LoadOutOfSight, Role::Next } } },
        { State::DarkWhileLoading,
          Event::Asked,
          Mode::Any,
          State::DarkWhileLoading,
          { { LoadOutOfSight, Role::Loading } } },
        { State::Showing, Event::Asked, Mode::AsLoaded, State::LoadingInPlace, { { LoadInPlace, Role::Shown } } },
        { State::Showing,
          Event::Asked,
          Mode::SeamlessInOneView,
          State::LoadingInPlace,
          { { LoadInPlace, Role::Shown } } },
        { State::Showing,
          Event::Asked,
          Mode::SeamlessInTwoViews,
          State::LoadingOutOfSight,
          { { LoadOutOfSight, Role::Next } } },
        { State::LoadingInPlace, Event::Asked, Mode::Any, State::LoadingInPlace, { { LoadInPlace, Role::Shown } } },
        { State::LoadingOutOfSight,
          Event::Asked,
          Mode::Any,
          State::LoadingOutOfSight,
          { { LoadOutOfSight, Role::Loading } } },

        { State::DarkWhileLoading,
          Event::Loaded,
          Mode::Any,
          State::Showing,
          { { RaiseCurtain, Role::Loading },
            { Show, Role::Loading },
            { ReportTitle, Role::Loading },
            { ReportComplete, Role::Loading } } },
        { State::LoadingOutOfSight,
          Event::Loaded,
          Mode::Any,
          State::Showing,
          { { RaiseCurtain, Role::Loading },
            { Show, Role::Loading },
            { Hide, Role::Shown },
            { Blank, Role::Shown },
            { ReportTitle, Role::Loading },
            { ReportComplete, Role::Loading } } },
        { State::LoadingInPlace, Event::Loaded, Mode::Any, State::Showing, { { ReportComplete, Role::Shown } } },

        { State::DarkWhileLoading,
          Event::Failed,
          Mode::Any,
          State::Dark,
          { { Blank, Role::Loading }, { ReportFailed, Role::Loading } } },
        { State::LoadingOutOfSight,
          Event::Failed,
          Mode::Any,
          State::Showing,
          { { Blank, Role::Loading }, { ReportFailed, Role::Loading } } },
        { State::LoadingInPlace,
          Event::Failed,
          Mode::AsLoaded,
          State::Showing,
          { { ReportFailed, Role::Shown }, { ReportComplete, Role::Shown } } },
        { State::LoadingInPlace, Event::Failed, Mode::Seamless, State::Showing, { { ReportFailed, Role::Shown } } },

        { State::DarkWhileLoading,
          Event::StuckOnceMore,
          Mode::Any,
          State::DarkWhileLoading,
          { { AskAgain, Role::Loading } } },
        { State::LoadingInPlace,
          Event::StuckOnceMore,
          Mode::Any,
          State::LoadingInPlace,
          { { AskAgain, Role::Loading } } },
        { State::LoadingOutOfSight,
          Event::StuckOnceMore,
          Mode::Any,
          State::LoadingOutOfSight,
          { { AskAgain, Role::Loading } } },

        { State::Showing,
          Event::ShownRendererGone,
          Mode::AsLoaded,
          State::Showing,
          { { ReportRendererGone, Role::Shown } } },
        { State::LoadingInPlace,
          Event::ShownRendererGone,
          Mode::AsLoaded,
          State::Showing,
          { { ReportRendererGone, Role::Shown } } },
        // A curtain over the page goes with it, as if the page had been drawn.
        { State::Showing,
          Event::ShownRendererGone,
          Mode::Seamless,
          State::Dark,
          { { DropCurtain, Role::Shown }, { Hide, Role::Shown }, { ReportRendererGone, Role::Shown } } },
        { State::LoadingInPlace,
          Event::ShownRendererGone,
          Mode::Seamless,
          State::Dark,
          { { DropCurtain, Role::Shown }, { Hide, Role::Shown }, { ReportRendererGone, Role::Shown } } },
        { State::LoadingOutOfSight,
          Event::ShownRendererGone,
          Mode::Seamless,
          State::DarkWhileLoading,
          { { DropCurtain, Role::Shown }, { Hide, Role::Shown } } },
    };
    return rules;
}

PageChangeMachine::PageChangeMachine(int views) : m_views(std::clamp(views, 1, 2)) {}

void PageChangeMachine::SetSeamless(bool seamless) {
    m_seamless = seamless;
    m_state = seamless ? State::Dark : State::Showing;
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

bool PageChangeMachine::Holds(Mode mode, bool seamless, int views) {
    switch (mode) {
    case Mode::Any:
        return true;
    case Mode::AsLoaded:
        return !seamless;
    case Mode::Seamless:
        return seamless;
    case Mode::SeamlessInTwoViews:
        return seamless && views > 1;
    case Mode::SeamlessInOneView:
        return seamless && views == 1;
    }
    return false;
}

int PageChangeMachine::ViewOf(Role role) const {
    switch (role) {
    case Role::Shown:
        return m_shown;
    case Role::Loading:
        return m_loading;
    case Role::Next:
        return ViewForNextPage();
    }
    return -1;
}

// The views of a rule's steps are those of the moment the event came; what the steps do to the screen and
// the loads follows from them.
PageChangeSteps PageChangeMachine::Apply(Event event) {
    const auto& rules = Rules();
    const auto rule = std::ranges::find_if(rules, [&](const Rule& candidate) {
        return candidate.from == m_state && candidate.event == event && Holds(candidate.mode, m_seamless, m_views);
    });
    if (rule == rules.end())
        return {};
    PageChangeSteps steps;
    for (const RoleStep& step : rule->steps)
        steps.push_back({ step.step, ViewOf(step.role) });
    std::erase_if(steps, [this](const PageChangeStep& step) {
        return step.step == ViewStep::DropCurtain && step.view != m_curtainOver;
    });
    for (const PageChangeStep& step : steps) {
        switch (step.step) {
        case ViewStep::LoadOutOfSight:
        case ViewStep::LoadInPlace:
            m_loading = step.view;
            m_askedAgain = false;
            break;
        case ViewStep::AskAgain:
            m_askedAgain = true;
            break;
        case ViewStep::Show:
            m_shown = step.view;
            break;
        case ViewStep::Hide:
            if (step.view == m_shown)
                m_shown = -1;
            break;
        case ViewStep::RaiseCurtain:
            m_curtainOver = step.view;
            break;
        case ViewStep::DropCurtain:
            m_curtainOver = -1;
            break;
        default:
            break;
        }
    }
    m_state = rule->to;
    if (m_state == State::Dark || m_state == State::Showing)
        m_loading = -1;
    return steps;
}

PageChangeSteps PageChangeMachine::PageAsked() {
    return Apply(Event::Asked);
}

PageChangeSteps PageChangeMachine::PageLoaded(int view) {
    return view == m_loading ? Apply(Event::Loaded) : PageChangeSteps {};
}

PageChangeSteps PageChangeMachine::PageFailed(int view) {
    return view == m_loading ? Apply(Event::Failed) : PageChangeSteps {};
}

// A page whose view was stuck on the page before is asked for once more in a new renderer; a page out of sight
// that loses its renderer has failed.
PageChangeSteps PageChangeMachine::RendererGone(int view, bool stuckBefore) {
    if (view == m_loading && stuckBefore && !m_askedAgain)
        return Apply(Event::StuckOnceMore);
    if (view == m_loading && view != m_shown)
        return Apply(Event::Failed);
    return view == m_shown ? Apply(Event::ShownRendererGone) : PageChangeSteps {};
}

// The curtain lies outside the states: it goes with the first frame of the page under it, or when its time is up.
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
