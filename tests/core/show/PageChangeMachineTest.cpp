/*
 * These tests drive the PageChangeMachine with sequences of browser events and compare the steps
 * it returns, and the state it ends in, with a table. Feed turns an event into a call on the
 * machine, and Describe turns the returned steps into a line of words, so that a table row reads
 * as a script and its expected answer. Two further tests look at the machine from other sides: its
 * rule table must not hold two answers to one question, and its queries must name the view that is
 * heard and the view that loads next. No browser or clock takes part; even the end of the
 * curtain's time is an event that a row feeds in.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>

#include "core/show/PageChangeMachine.h"

using namespace websaver;

namespace {

// The test's own list of events, separate from PageChangeMachine::Event, by which the rule table
// is keyed. Two of these, RendererGone and StuckRendererEnded, reach the same method and differ
// only in its flag.
enum class Event { Asked, Loaded, Failed, RendererGone, StuckRendererEnded, Drawn, CurtainTimeUp };

struct Happening {
    Event event;
    // Counts from 0. It stays 0 and is not read for Asked and CurtainTimeUp, whose methods take no
    // view.
    int view { 0 };
};

// Returns only the steps that this one event caused; the caller joins them. A new Event needs a
// case here, or it falls through to the empty result and looks like an event that the machine
// ignores.
PageChangeSteps Feed(PageChangeMachine& machine, const Happening& happening) {
    switch (happening.event) {
    case Event::Asked:
        return machine.PageAsked();
    case Event::Loaded:
        return machine.PageLoaded(happening.view);
    case Event::Failed:
        return machine.PageFailed(happening.view);
    case Event::RendererGone:
        // The flag tells whether the renderer was ended because it was stuck. With false no row
        // expects the page to be asked for again; with true the first end gives ask-again and a
        // second one gives up.
        return machine.RendererGone(happening.view, false);
    case Event::StuckRendererEnded:
        return machine.RendererGone(happening.view, true);
    case Event::Drawn:
        return machine.FrameDrawn(happening.view);
    case Event::CurtainTimeUp:
        return machine.CurtainTimeUp();
    }
    return {};
}

// Writes each step as its word with the view's number attached, parted by single spaces: a load in
// place in view 0 followed by its completion gives "load-in-place0 complete0". No steps give an
// empty string.
std::string Describe(const PageChangeSteps& steps) {
    // Indexed by the numeric value of the step, so the words must stand in the order of the step
    // enumeration, with one word for each value. A step added there without a word here would read
    // the wrong word or run past the end of the array.
    static const char* const names[] = { "load-hidden", "load-in-place", "ask-again", "show",
                                         "hide",        "blank",         "curtain",   "drop-curtain",
                                         "title",       "complete",      "failed",    "renderer-gone" };
    std::string text;
    for (const PageChangeStep& step : steps)
        text += std::string(text.empty() ? "" : " ") + names[static_cast<int>(step.step)] + std::to_string(step.view);
    return text;
}

// A constant rather than a function, because the machine itself picks the view for a page that is
// asked for.
constexpr Happening Asked { Event::Asked };
constexpr Happening Loaded(int view) {
    return { Event::Loaded, view };
}
constexpr Happening Failed(int view) {
    return { Event::Failed, view };
}
constexpr Happening Gone(int view) {
    return { Event::RendererGone, view };
}
constexpr Happening Stuck(int view) {
    return { Event::StuckRendererEnded, view };
}
constexpr Happening Drawn(int view) {
    return { Event::Drawn, view };
}

// The first page, seamless, up to the moment it is drawn on the screen.
const std::string FirstPageShown = "load-hidden0 curtain0 show0 title0 complete0 drop-curtain0";

} // namespace

TEST(PageChangeMachine, EachSequenceOfEventsGivesItsSteps) {
    struct Case {
        const char* what;
        bool seamless;
        int views;
        // The list only refers to its elements. They live as long as the cases array because each
        // row is initialised in place with braces; a Case copied to outlive that array would point
        // at elements that are gone.
        std::initializer_list<Happening> events;
        std::string steps;
        // Showing also covers a page still under its curtain, and an earlier page that stayed
        // after the next one failed, so only rows that end otherwise name a state.
        PageChangeState after { PageChangeState::Showing };
    };
    // In seamless rows with two views the pages alternate: the first loads in view 0, the next in
    // view 1, then view 0 again. FirstPageShown covers the steps of Asked, Loaded(0), Drawn(0),
    // and the text after it belongs to the later events. An event that must be ignored shows up as
    // nothing added: after CurtainTimeUp has given drop-curtain0, Drawn(0) adds no second one.
    const Case cases[] = {
        { "as loaded, a page", false, 2, { Asked, Loaded(0) }, "load-in-place0 complete0" },
        { "as loaded, an HTTP error page shows and its time runs",
          false,
          2,
          { Asked, Failed(0) },
          "load-in-place0 failed0 complete0" },
        { "as loaded, a renderer ended while stuck on the page before is asked once more, then the page comes",
          false,
          2,
          { Asked, Stuck(0), Loaded(0) },
          "load-in-place0 ask-again0 complete0" },
        { "as loaded, a renderer ended twice while stuck on the page before is gone, and a late word of its load "
          "is let go",
          false,
          2,
          { Asked, Stuck(0), Stuck(0), Loaded(0), Gone(0) },
          "load-in-place0 ask-again0 renderer-gone0 renderer-gone0" },
        { "seamless, nothing shows before the first page has loaded",
          true,
          2,
          { Asked, Loaded(0), Drawn(0) },
          FirstPageShown },
        { "seamless, the next page swaps in and the one that left lets go",
          true,
          2,
          { Asked, Loaded(0), Drawn(0), Asked, Loaded(1), Drawn(1) },
          FirstPageShown + " load-hidden1 curtain1 show1 hide0 blank0 title1 complete1 drop-curtain1" },
        { "seamless, the same page again loads in the other view all the same",
          true,
          2,
          { Asked, Loaded(0), Drawn(0), Asked, Loaded(1), Drawn(1), Asked, Loaded(0) },
          FirstPageShown + " load-hidden1 curtain1 show1 hide0 blank0 title1 complete1 drop-curtain1"
                           " load-hidden0 curtain0 show0 hide1 blank1 title0 complete0" },
        { "seamless, a failed page is blanked unseen and the change after it swaps as any",
          true,
          2,
          { Asked, Loaded(0), Drawn(0), Asked, Failed(1), Asked, Loaded(1) },
          FirstPageShown + " load-hidden1 blank1 failed1 load-hidden1 curtain1 show1 hide0 blank0 title1 complete1" },
        { "seamless, a failed first page leaves the screen black",
          true,
          2,
          { Asked, Failed(0) },
          "load-hidden0 blank0 failed0",
          PageChangeState::Dark },
        { "seamless, the end of the left page and a late word of a failed one are nobody's",
          true,
          2,
          { Asked, Loaded(0), Drawn(0), Asked, Loaded(1), Loaded(0), Failed(0), Loaded(1) },
          FirstPageShown + " load-hidden1 curtain1 show1 hide0 blank0 title1 complete1" },
        { "seamless, a page asked while another loads takes its view",
          true,
          2,
          { Asked, Loaded(0), Drawn(0), Asked, Asked, Loaded(1) },
          FirstPageShown + " load-hidden1 load-hidden1 curtain1 show1 hide0 blank0 title1 complete1" },
        { "seamless, the page on the screen stays while the next loads out of sight",
          true,
          2,
          { Asked, Loaded(0), Drawn(0), Asked },
          FirstPageShown + " load-hidden1",
          PageChangeState::LoadingOutOfSight },
        { "as loaded, the page on the screen gives way to the next as it loads",
          false,
          2,
          { Asked, Loaded(0), Asked },
          "load-in-place0 complete0 load-in-place0",
          PageChangeState::LoadingInPlace },
        { "seamless, a hidden page stuck on the one before is asked once more, then fails",
          true,
          2,
          { Asked, Loaded(0), Drawn(0), Asked, Stuck(1), Stuck(1) },
          FirstPageShown + " load-hidden1 ask-again1 blank1 failed1" },
        { "seamless, the renderer of the page on the screen ends: black, and the next page loads in the other view",
          true,
          2,
          { Asked, Loaded(0), Drawn(0), Gone(0), Asked },
          FirstPageShown + " hide0 renderer-gone0 load-hidden1",
          PageChangeState::DarkWhileLoading },
        { "seamless, after a page came in the view that did not fail, the views take turns again",
          true,
          2,
          { Asked, Loaded(0), Drawn(0), Gone(0), Asked, Failed(1), Asked, Loaded(1), Drawn(1), Asked },
          FirstPageShown + " hide0 renderer-gone0 load-hidden1 blank1 failed1 load-hidden1 curtain1 show1 title1"
                           " complete1 drop-curtain1 load-hidden0",
          PageChangeState::LoadingOutOfSight },
        { "seamless, a renderer that both views shared ends: black, and the page under way fails",
          true,
          2,
          { Asked, Loaded(0), Drawn(0), Asked, Gone(0), Gone(1) },
          FirstPageShown + " load-hidden1 hide0 blank1 failed1",
          PageChangeState::Dark },
        { "seamless, the curtain goes at the most after a while, and only once",
          true,
          2,
          { Asked, Loaded(0), { Event::CurtainTimeUp }, Drawn(0) },
          "load-hidden0 curtain0 show0 title0 complete0 drop-curtain0" },
        { "seamless, a renderer gone under the curtain takes the curtain with it",
          true,
          2,
          { Asked, Loaded(0), Gone(0), Drawn(0) },
          "load-hidden0 curtain0 show0 title0 complete0 drop-curtain0 hide0 renderer-gone0",
          PageChangeState::Dark },
        { "seamless with one view, the pages after the first load in place and a failure stays",
          true,
          1,
          { Asked, Loaded(0), Drawn(0), Asked, Failed(0), Asked, Loaded(0) },
          FirstPageShown + " load-in-place0 failed0 load-in-place0 complete0" },
    };
    for (const Case& c : cases) {
        // A fresh machine for each row, with its mode set before the first event, so no row
        // depends on another.
        PageChangeMachine machine(c.views);
        machine.SetSeamless(c.seamless);
        PageChangeSteps steps;
        for (const Happening& happening : c.events) {
            const PageChangeSteps more = Feed(machine, happening);
            // Joining the steps checks their order across the whole row, but not which event gave
            // which step.
            steps.insert(steps.end(), more.begin(), more.end());
        }
        EXPECT_EQ(Describe(steps), c.steps) << c.what;
        EXPECT_EQ(machine.State(), c.after) << c.what;
    }
}

// In each mode the table answers each state and event once at the most, so that a rule added for another host
// cannot hide one that is there.
TEST(PageChangeMachine, EachStateAnswersEachEventOnceInEachMode) {
    for (const bool seamless : { false, true }) {
        for (const int views : { 1, 2 }) {
            // Made anew for each of the four combinations, since two rules may share a state and
            // event as long as their modes never hold together.
            std::map<std::pair<PageChangeState, PageChangeMachine::Event>, int> answers;
            for (const PageChangeMachine::Rule& rule : PageChangeMachine::Rules()) {
                if (PageChangeMachine::Holds(rule.mode, seamless, views))
                    ++answers[{ rule.from, rule.event }];
            }
            // Only pairs that some rule answers are in the map, so a state that leaves an event
            // unanswered passes.
            for (const auto& [question, count] : answers)
                EXPECT_EQ(count, 1) << "seamless " << seamless << ", " << views << " views: state "
                                    << static_cast<int>(question.first) << ", event "
                                    << static_cast<int>(question.second);
        }
    }
}

TEST(PageChangeMachine, OnlyThePageOnTheScreenIsHeard) {
    PageChangeMachine machine;
    EXPECT_TRUE(machine.Reports(0)) << "as loaded, the one view is always heard";
    machine.SetSeamless(true);
    EXPECT_FALSE(machine.Reports(0)) << "nothing is on the screen yet";
    machine.PageAsked();
    machine.PageLoaded(0);
    // View 0 is on the screen now and view 1 takes this page; being asked for does not yet move
    // the hearing from one to the other.
    machine.PageAsked();
    EXPECT_TRUE(machine.Reports(0));
    EXPECT_FALSE(machine.Reports(1)) << "the page that loads out of sight";
    EXPECT_EQ(machine.ViewForNextPage(), 1);
    // The load swaps the roles at once, without waiting for FrameDrawn: view 1 is heard, and view
    // 0 is free for the next page.
    machine.PageLoaded(1);
    EXPECT_TRUE(machine.Reports(1));
    EXPECT_FALSE(machine.Reports(0));
    EXPECT_EQ(machine.ViewForNextPage(), 0);
}
