#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/show/PageLoadWatch.h"

using namespace websaver;

// A page takes the screen only once its main document answered below 400, its load event came and a frame was
// drawn after it; the browser's words come in any order, and those of an earlier navigation count for nothing.
TEST(PageLoadWatch, APageHasLoadedOnlyWhenItsOwnDocumentAnsweredLoadedAndDrew) {
    using Step = std::function<void(PageLoadWatch&)>;
    const Step answered = [](PageLoadWatch& w) { w.NavigationAnswered("F", "L2", ""); };
    const Step ok = [](PageLoadWatch& w) { w.DocumentAnswered("L2", 200); };
    const Step load = [](PageLoadWatch& w) { w.Lifecycle("F", "L2", "load"); };
    const Step drawn = [](PageLoadWatch& w) { w.FrameDrawn(); };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        PageLoadOutcome outcome;
    };
    const Case cases[] = {
        { "in the usual order", { answered, ok, load, drawn }, PageLoadOutcome::Loaded },
        { "the document's answer before the navigation's", { ok, answered, load, drawn }, PageLoadOutcome::Loaded },
        { "a file, without HTTP", { answered, load, drawn }, PageLoadOutcome::Loaded },
        { "no frame after the load event yet", { answered, ok, drawn, load }, PageLoadOutcome::Pending },
        { "no load event yet", { answered, ok, drawn }, PageLoadOutcome::Pending },
        { "an HTTP error page with a body",
          { answered, [](PageLoadWatch& w) { w.DocumentAnswered("L2", 500); }, load, drawn },
          PageLoadOutcome::Failed },
        { "a 404 known before the navigation's answer",
          { [](PageLoadWatch& w) { w.DocumentAnswered("L2", 404); }, answered },
          PageLoadOutcome::Failed },
        { "a network error",
          { [](PageLoadWatch& w) { w.NavigationAnswered("F", "L2", "net::ERR_CONNECTION_REFUSED"); } },
          PageLoadOutcome::Failed },
        { "the load event and the error status of an earlier loader",
          { answered, [](PageLoadWatch& w) { w.DocumentAnswered("L1", 500); },
            [](PageLoadWatch& w) { w.Lifecycle("F", "L1", "load"); }, drawn },
          PageLoadOutcome::Pending },
        { "the load event of a frame within the page",
          { answered, [](PageLoadWatch& w) { w.Lifecycle("sub", "L2", "load"); }, drawn },
          PageLoadOutcome::Pending },
        { "another lifecycle event",
          { answered, [](PageLoadWatch& w) { w.Lifecycle("F", "L2", "DOMContentLoaded"); }, drawn },
          PageLoadOutcome::Pending },
        { "a navigation within the document",
          { [](PageLoadWatch& w) { w.NavigationAnswered("F", "", ""); }, drawn },
          PageLoadOutcome::Loaded },
    };
    for (const Case& c : cases) {
        PageLoadWatch watch;
        watch.Asked();
        for (const Step& step : c.steps)
            step(watch);
        EXPECT_EQ(watch.Outcome(), c.outcome) << c.what;
    }
}

// The diagnostics name what went wrong: the network's error, or the status.
TEST(PageLoadWatch, AFailedPageSaysWhy) {
    PageLoadWatch watch;
    watch.Asked();
    watch.NavigationAnswered("F", "", "net::ERR_NAME_NOT_RESOLVED");
    EXPECT_EQ(watch.WhyFailed(), "net::ERR_NAME_NOT_RESOLVED");
    watch.Asked();
    watch.DocumentAnswered("L", 404);
    watch.NavigationAnswered("F", "L", "");
    EXPECT_EQ(watch.WhyFailed(), "HTTP status 404");
}

// A page asked for again starts from nothing; words that come while no page is asked for (a blank page that
// lets the last one go) are never a page's.
TEST(PageLoadWatch, EachPageAskedForStartsAfresh) {
    PageLoadWatch watch;
    watch.NavigationAnswered("F", "L1", "");
    watch.Lifecycle("F", "L1", "load");
    watch.FrameDrawn();
    EXPECT_EQ(watch.Outcome(), PageLoadOutcome::Pending);
    watch.Asked();
    watch.NavigationAnswered("F", "L1", "net::ERR_NAME_NOT_RESOLVED");
    EXPECT_EQ(watch.Outcome(), PageLoadOutcome::Failed);
    watch.Asked();
    EXPECT_EQ(watch.Outcome(), PageLoadOutcome::Pending);
    watch.NavigationAnswered("F", "L3", "");
    watch.Lifecycle("F", "L3", "load");
    watch.FrameDrawn();
    EXPECT_EQ(watch.Outcome(), PageLoadOutcome::Loaded);
}
