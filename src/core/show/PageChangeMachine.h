#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/show/ShowBrowser.h"

namespace websaver {

// What a browser host does on the machine's word, in the order given. The host translates each into its
// engine's calls; a step that its engine does not need (the curtain, where views swap without a gap) it
// leaves out.
enum class ViewStep {
    // Load the page asked for in the view, where it is not seen.
    LoadOutOfSight,
    // Load the page asked for in the view, on the screen.
    LoadInPlace,
    // Load the page asked for once more: the view's renderer was ended while it was stuck on the page before.
    AskAgain,
    // The view comes on the screen, above any other.
    Show,
    // The view leaves the screen.
    Hide,
    // The view lets its page go (no sound, no scripts, its memory given back).
    Blank,
    // A picture of the screen as it is lies over the view that comes, until the view has drawn its page.
    RaiseCurtain,
    DropCurtain,
    // What the show hears: the view's title, and the page asked for loaded, failed, or lost its renderer.
    ReportTitle,
    ReportComplete,
    ReportFailed,
    ReportRendererGone,
};

struct PageChangeStep {
    ViewStep step;
    int view;
    bool operator==(const PageChangeStep&) const = default;
};

using PageChangeSteps = std::vector<PageChangeStep>;

// Tells the show what a report step says, the title as the view has it; false for a step that is no report.
bool ReportToTheShow(ViewStep step, const BrowserEvents& events, const std::function<std::string()>& title);

// Where a browser's page change stands.
enum class PageChangeState {
    // Nothing on the screen and nothing loading: before the first page, or after the page on the screen lost
    // its renderer.
    Dark,
    // Nothing on the screen yet, and a page loading out of sight.
    DarkWhileLoading,
    // A page on the screen, and nothing loading.
    Showing,
    // A page on the screen gives way to the next as that one loads in its view.
    LoadingInPlace,
    // A page on the screen stays while the next loads out of sight, in the other view.
    LoadingOutOfSight,
};

// The page change of one browser, free of any engine: which view the next page loads in, when it comes on the
// screen, what the show hears. As loaded, the one view shows each page as it loads, and a page that fails
// shows what the engine makes of it. Seamless, each page loads out of sight in the view that is not on the
// screen and takes the place of the page there only when it has loaded; a page that fails is never shown,
// and nothing shows before the first page has loaded. What each state does on each event is a table, the one
// place of these rules for every host.
class PageChangeMachine {
public:
    // views: how many views the host can give the page change, one or two; with one, a seamless change loads
    // each page after the first in place.
    explicit PageChangeMachine(int views = 2);

    void SetSeamless(bool seamless);
    bool Seamless() const { return m_seamless; }

    PageChangeState State() const { return m_state; }
    // The view whose page is on the screen; -1 for none.
    int Shown() const { return m_shown; }
    // The view that the next page will load in.
    int ViewForNextPage() const;
    // Whether what the view's page says (its title, its status text) is the show's to hear.
    bool Reports(int view) const { return view == m_shown; }

    PageChangeSteps PageAsked();
    PageChangeSteps PageLoaded(int view);
    // The page did not load: no connection, a refused certificate, an HTTP error status.
    PageChangeSteps PageFailed(int view);
    // stuckBefore: the host ended the renderer while the view had not yet left the page before the one asked.
    PageChangeSteps RendererGone(int view, bool stuckBefore);
    PageChangeSteps FrameDrawn(int view);
    // The curtain has lain long enough: the page may look just like the picture.
    PageChangeSteps CurtainTimeUp();

    // What can happen to a page change, as its table knows it.
    enum class Event {
        Asked,
        Loaded,
        // The page did not load, or its view lost its renderer while it loaded out of sight.
        Failed,
        // The renderer was ended while stuck on the page before, the first time for this page.
        StuckOnceMore,
        // The renderer of the page on the screen is gone.
        ShownRendererGone,
    };
    // The modes that a rule of the table holds in.
    enum class Mode { Any, AsLoaded, Seamless, SeamlessInTwoViews, SeamlessInOneView };
    // The view that a step of a rule is for: the one on the screen, the one whose page loads, or the one that
    // the next page will load in.
    enum class Role { Shown, Loading, Next };
    struct RoleStep {
        ViewStep step;
        Role role;
    };
    struct Rule {
        PageChangeState from;
        Event event;
        Mode mode;
        PageChangeState to;
        std::vector<RoleStep> steps;
    };
    static const std::vector<Rule>& Rules();
    static bool Holds(Mode mode, bool seamless, int views);

private:
    PageChangeSteps Apply(Event event);
    int ViewOf(Role role) const;

    int m_views;
    bool m_seamless { false };
    PageChangeState m_state { PageChangeState::Showing };
    int m_shown { 0 };
    int m_loading { -1 };
    bool m_askedAgain { false };
    int m_curtainOver { -1 };
    // The view whose page lost its renderer on the screen, until a page has loaded since.
    int m_lostRenderer { -1 };
};

} // namespace websaver
