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
    using S = PageChangeState;
    using E = Event;
    using M = Mode;
    constexpr Role Shown = Role::Shown;
    constexpr Role Loading = Role::Loading;
    constexpr Role Next = Role::Next;
    // clang-format off
    static const std::vector<Rule> rules {
        // from, on, in mode, to; then the steps
        { S::Dark,              E::Asked,             M::Seamless,           S::DarkWhileLoading,
          { { LoadOutOfSight, Next } } },
        { S::DarkWhileLoading,  E::Asked,             M::Any,                S::DarkWhileLoading,
          { { LoadOutOfSight, Loading } } },
        { S::Showing,           E::Asked,             M::AsLoaded,           S::LoadingInPlace,
          { { LoadInPlace, Shown } } },
        { S::Showing,           E::Asked,             M::SeamlessInOneView,  S::LoadingInPlace,
          { { LoadInPlace, Shown } } },
        { S::Showing,           E::Asked,             M::SeamlessInTwoViews, S::LoadingOutOfSight,
          { { LoadOutOfSight, Next } } },
        { S::LoadingInPlace,    E::Asked,             M::Any,                S::LoadingInPlace,
          { { LoadInPlace, Shown } } },
        { S::LoadingOutOfSight, E::Asked,             M::Any,                S::LoadingOutOfSight,
          { { LoadOutOfSight, Loading } } },

        { S::DarkWhileLoading,  E::Loaded,            M::Any,                S::Showing,
          { { RaiseCurtain, Loading }, { Show, Loading }, { ReportTitle, Loading }, { ReportComplete, Loading } } },
        { S::LoadingOutOfSight, E::Loaded,            M::Any,                S::Showing,
          { { RaiseCurtain, Loading }, { Show, Loading }, { Hide, Shown }, { Blank, Shown }, { ReportTitle, Loading },
            { ReportComplete, Loading } } },
        { S::LoadingInPlace,    E::Loaded,            M::Any,                S::Showing,
          { { ReportComplete, Shown } } },

        { S::DarkWhileLoading,  E::Failed,            M::Any,                S::Dark,
          { { Blank, Loading }, { ReportFailed, Loading } } },
        { S::LoadingOutOfSight, E::Failed,            M::Any,                S::Showing,
          { { Blank, Loading }, { ReportFailed, Loading } } },
        { S::LoadingInPlace,    E::Failed,            M::AsLoaded,           S::Showing,
          { { ReportFailed, Shown }, { ReportComplete, Shown } } },
        { S::LoadingInPlace,    E::Failed,            M::Seamless,           S::Showing,
          { { ReportFailed, Shown } } },

        { S::DarkWhileLoading,  E::StuckOnceMore,     M::Any,                S::DarkWhileLoading,
          { { AskAgain, Loading } } },
        { S::LoadingInPlace,    E::StuckOnceMore,     M::Any,                S::LoadingInPlace,
          { { AskAgain, Loading } } },
        { S::LoadingOutOfSight, E::StuckOnceMore,     M::Any,                S::LoadingOutOfSight,
          { { AskAgain, Loading } } },

        { S::Showing,           E::ShownRendererGone, M::AsLoaded,           S::Showing,
          { { ReportRendererGone, Shown } } },
        { S::LoadingInPlace,    E::ShownRendererGone, M::AsLoaded,           S::Showing,
          { { ReportRendererGone, Shown } } },
        // A curtain over the page goes with it, as if the page had been drawn.
        { S::Showing,           E::ShownRendererGone, M::Seamless,           S::Dark,
          { { DropCurtain, Shown }, { Hide, Shown }, { ReportRendererGone, Shown } } },
        { S::LoadingInPlace,    E::ShownRendererGone, M::Seamless,           S::Dark,
          { { DropCurtain, Shown }, { Hide, Shown }, { ReportRendererGone, Shown } } },
        { S::LoadingOutOfSight, E::ShownRendererGone, M::Seamless,           S::DarkWhileLoading,
          { { DropCurtain, Shown }, { Hide, Shown } } },
    };
    // clang-format on
    return rules;
}

PageChangeMachine::PageChangeMachine(int views) : m_views(std::clamp(views, 1, 2)) {}

void PageChangeMachine::SetSeamless(bool seamless) {
    m_seamless = seamless;
    m_state = seamless ? State::Dark : State::Showing;
    m_shown = seamless ? -1 : 0;
    m_loading = -1;
    m_curtainOver = -1;
    m_lostRenderer = -1;
}

// A page asked for while another still loads out of sight takes that one's view: the page on the screen stays.
// With nothing on the screen, the next page loads in the view whose renderer did not fail, since a renderer
// that stopped answering may still hold its view.
int PageChangeMachine::ViewForNextPage() const {
    if (!m_seamless)
        return 0;
    if (m_loading >= 0)
        return m_loading;
    if (m_shown < 0)
        return m_views > 1 && m_lostRenderer == 0 ? 1 : 0;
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
    if (view != m_loading)
        return {};
    m_lostRenderer = -1;
    return Apply(Event::Loaded);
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
    if (view != m_shown)
        return {};
    m_lostRenderer = view;
    return Apply(Event::ShownRendererGone);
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
