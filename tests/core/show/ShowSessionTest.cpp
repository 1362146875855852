/*
 * Runs a show from its first page to its close, through a session alone and through
 * RunAssembledShow with a scripted toolkit. Ticks come from manual timers that the tests fire, and
 * the form is a fake one that asks CloseRequested for an answer whenever the view is told to
 * close. On CloseNow the form calls FormClose; on Refuse or Done it does nothing further. The
 * form's session pointer must be set before the show can close, so it is filled in before
 * FormShow.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/show/ShowAssembly.h"
#include "core/show/ShowFakes.h"
#include "core/show/ShowSession.h"
#include "support/ManualTimer.h"

using namespace websaver;
using namespace websaver::testing_fakes;

namespace {

using Calls = std::vector<std::string>;

// A form as thin as the real ones: it closes its window when the session says the close is the show's own.
struct FakeForm {
    // The hook captures this, so a form must stay where it was built. It uses session without a
    // check, and records the answer before acting on it, so answers also holds closes that were
    // not carried out.
    explicit FakeForm(ShowLog& log) : view(log) {
        view.onClose = [this] {
            const CloseAnswer answer = session->CloseRequested();
            answers.push_back(answer);
            if (answer == CloseAnswer::CloseNow)
                session->Show().FormClose();
        };
    }
    FakeShowView view;
    ShowSession* session { nullptr };
    std::vector<CloseAnswer> answers;
};

BrowserFactory FakeBrowsers(ShowLog& log) {
    return [&log](size_t) { return std::make_unique<FakeBrowser>(log); };
}

// Fires the page timer until the browser is asked for a page, at most a minute of ticks.
bool TickUntilNavigation(support::ManualTimer& pageTimer, const ShowLog& log) {
    const size_t before = log.navigations.size();
    for (int tick = 0; tick < 600 && log.navigations.size() == before; ++tick)
        pageTimer.Fire();
    return log.navigations.size() > before;
}

// The toolkit of a front end that runs its form by hand: the first page, then a key.
class ScriptedToolkit final : public ShowToolkit {
public:
    explicit ScriptedToolkit(ShowLog& log) : m_log(log) {}
    std::unique_ptr<Timer> MakeTimer() override { return timers.Factory()(); }
    std::unique_ptr<MediaControlPlayer> MakeMediaControlPlayer() override { return nullptr; }
    void SetCursorVisible(bool visible) override { m_log.calls.push_back(visible ? "cursor on" : "cursor off"); }
    std::optional<bool> VerifyPassword(WindowHandle) override { return std::nullopt; }
    int RunShowForm(const ShowParts& parts) override {
        // The form is declared before the session, so the view is still there while the session is
        // destroyed.
        FakeForm form(m_log);
        ShowSession session(parts.saver.SaverSettings, parts.state, form.view, FakeBrowsers(m_log), parts.music,
                            parts.guards, timers.Factory(), parts.own);
        form.session = &session;
        session.Show().FormShow();
        // The first timer created is taken as the page timer; at would throw if none had been
        // made.
        support::ManualTimer& pageTimer = *timers.created.at(0);
        seamless = m_log.seamless;
        pageTimerOnAfterShow = pageTimer.Enabled();
        firstPageAsked = TickUntilNavigation(pageTimer, m_log);
        session.Show().IE1DocumentComplete();
        bool handled = false;
        session.Show().ApplicationEvents1Message({ ShowMessageKind::KeyDown, 'A' }, handled);
        // The results are copied into members here, because the form and the session end with this
        // function and the test looks only after it has returned.
        closedByTheKey = session.Closed();
        timersStopped = std::none_of(timers.created.begin(), timers.created.end(),
                                     [](const support::ManualTimer* timer) { return timer->Enabled(); });
        return 0;
    }

    support::ManualTimers timers;
    bool seamless { false };
    bool pageTimerOnAfterShow { false };
    bool firstPageAsked { false };
    bool closedByTheKey { false };
    bool timersStopped { false };

private:
    ShowLog& m_log;
};

class ShowSessionTest : public ::testing::Test {
protected:
    ShowSessionTest() {
        // The session member is already built when this body runs. The list is filled in
        // afterwards, so the tests rely on the session reading its settings from m_settings rather
        // than from an earlier copy.
        ApplySettingDefaults(m_settings, "/");
        m_settings.WebList = { "a", "b" };
        m_settings.ShowCursor = true;
        m_form.session = &m_session;
    }

    TSaverSetting m_settings;
    ShowState m_state;
    ShowLog m_log;
    FakeShowMusic m_music { m_log };
    FakeShowGuards m_guards { m_log };
    FakeForm m_form { m_log };
    support::ManualTimers m_timers;
    ShowSession m_session { m_settings, m_state,  m_form.view,        FakeBrowsers(m_log),
                            m_music,    m_guards, m_timers.Factory(), {} };
};

} // namespace

TEST(AssembledShow, RunsFromItsFirstPageToTheKeyThatEndsIt) {
    LoadedSaver saver;
    ApplySettingDefaults(saver.SaverSettings, "/");
    saver.SaverSettings.WebList = { "https://example.org/" };
    saver.SeamlessPageChange = true;
    ShowLog log;
    ScriptedToolkit toolkit(log);

    EXPECT_EQ(RunAssembledShow(saver, ShowGuardKind::Host, toolkit), 0);
    EXPECT_TRUE(toolkit.seamless) << "the saver's own page change reaches the browser";
    EXPECT_TRUE(toolkit.pageTimerOnAfterShow);
    EXPECT_TRUE(toolkit.firstPageAsked);
    EXPECT_EQ(log.navigations, Calls { "https://example.org/" });
    EXPECT_TRUE(toolkit.closedByTheKey) << "a hosted show ends on a key without a password";
    EXPECT_TRUE(toolkit.timersStopped) << "no tick may reach a closed show";
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "close"), 1);
    // Counted after the run has returned, so a browser released by the session's own end would be
    // counted as well as one released at the close.
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "browser freed"), 1);
}

// Only the show's own close closes the form; a request from outside passes the password check first, and
// nothing reaches a show that has closed.
TEST_F(ShowSessionTest, ARequestFromOutsideClosesOnlyThroughThePasswordCheck) {
    m_session.Show().FormShow();
    // This asks the session directly and not through the view, so the refusal is not recorded in
    // answers, which holds just CloseNow further down.
    EXPECT_EQ(m_session.CloseRequested(), CloseAnswer::Refuse);
    EXPECT_EQ(m_session.Closing(), ShowClosing::Running);

    m_guards.passwordAnswer = false;
    m_session.CloseRequestedFromOutside();
    EXPECT_EQ(m_session.Closing(), ShowClosing::Running) << "a wrong password leaves the show up";

    m_guards.passwordAnswer = true;
    m_session.CloseRequestedFromOutside();
    EXPECT_TRUE(m_session.Closed());
    EXPECT_EQ(m_form.answers, std::vector<CloseAnswer> { CloseAnswer::CloseNow });
    EXPECT_EQ(m_session.CloseRequested(), CloseAnswer::Done);

    const auto passwordChecks = [this] {
        return std::count_if(m_log.calls.begin(), m_log.calls.end(),
                             [](const std::string& call) { return call.rfind("password", 0) == 0; });
    };
    const auto checksBefore = passwordChecks();
    m_session.CloseRequestedFromOutside();
    EXPECT_EQ(passwordChecks(), checksBefore) << "a closed show asked for the password";
}

TEST_F(ShowSessionTest, TicksHeldWhileTheFormIsBusyAreNotTaken) {
    m_session.Show().FormShow();
    support::ManualTimer& pageTimer = *m_timers.created.at(0);
    m_session.HoldTicks(true);
    // All 600 ticks are fired without a page request, though the first tick of a running show asks
    // for its first page.
    EXPECT_FALSE(TickUntilNavigation(pageTimer, m_log));
    m_session.HoldTicks(false);
    EXPECT_TRUE(TickUntilNavigation(pageTimer, m_log));
}

// The host's window went: the show ends at once, without a password, and the form's close is the show's own.
TEST_F(ShowSessionTest, AnEndWithoutAskingClosesTheFormOnce) {
    m_session.Show().FormShow();
    m_session.End();
    EXPECT_TRUE(m_session.Closed());
    // The second End still tells the form to close, but the session answers Done, so FormClose
    // does not run again and the music is stopped once.
    m_session.End();
    EXPECT_EQ(m_form.answers, (std::vector<CloseAnswer> { CloseAnswer::CloseNow, CloseAnswer::Done }));
    EXPECT_EQ(std::count(m_log.calls.begin(), m_log.calls.end(), "music stop"), 1);
}
