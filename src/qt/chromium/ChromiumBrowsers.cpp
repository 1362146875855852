/*
 * Builds the factory that gives each screen its browser while it is still open whether Chromium
 * works. The factory's calls share one choice, and each call returns a wrapper with a view of its
 * own at once. A wrapper made before the decision registers with the Chromium process and queues
 * requests. The first callback to arrive settles the choice, then each surviving wrapper makes its
 * real browser and replays its queue. Wrappers made later skip the wait.
 */
#include "qt/chromium/ChromiumBrowsers.h"

#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <utility>
#include <vector>

#include "qt/chromium/ChromiumBrowser.h"
#include "util/Diagnostics.h"

namespace websaver {

namespace {

// Which engine the show's browsers are on, decided once for every screen by Chromium's first answer.
struct EngineChoice {
    // Null once Chromium has failed to answer; MakeTheBrowser tells the two engines apart by this.
    std::shared_ptr<ChromiumProcess> chromium;
    // Called only when Chromium fails, and then once, so the other engine is not set up
    // needlessly.
    std::function<FormBrowserFactory()> otherwise;
    FormBrowserFactory other;
    bool decided { false };
};

// A screen's browser until the engine is decided: the show's requests wait, in their order, and then go to the
// browser on the engine, whose view fills this one's.
class BrowserOnceDecided final : public FormBrowser {
public:
    BrowserOnceDecided(QWidget* window, size_t screen, BrowserEvents events, std::string profileFolder,
                       std::shared_ptr<EngineChoice> choice)
        : m_area(new QWidget(window)), m_screen(screen), m_events(std::move(events)),
          m_profileFolder(std::move(profileFolder)), m_choice(std::move(choice)) {
        auto* layout = new QVBoxLayout(m_area);
        layout->setContentsMargins(0, 0, 0, 0);
        m_area->setAutoFillBackground(true);
        m_area->setPalette(QPalette(Qt::black));
        if (m_choice->decided) {
            MakeTheBrowser();
            return;
        }
        // The process calls back from the event loop, never from within this call, so construction
        // finishes first. The callback holds the choice by itself and touches this object only
        // while m_alive exists, since a screen may close before the answer.
        m_choice->chromium->WhenItFirstAnswers(
            [choice = m_choice, alive = std::weak_ptr<char>(m_alive), this](bool answered, const std::string& whyNot) {
                Decide(*choice, answered, whyNot);
                if (!alive.expired())
                    MakeTheBrowser();
            });
    }
    ~BrowserOnceDecided() override {
        // The order matters: the browser's view sits inside m_area, so the browser goes while its
        // view still stands.
        m_alive.reset();
        m_browser.reset();
        delete m_area;
    }

    void SetDownloadOptions(uint32_t downloadControl) override {
        Pass([=](FormBrowser& browser) { browser.SetDownloadOptions(downloadControl); });
    }
    void SetUserInterfaceOptions(uint32_t hostFlags) override {
        Pass([=](FormBrowser& browser) { browser.SetUserInterfaceOptions(hostFlags); });
    }
    void SetOffline(bool offline) override {
        Pass([=](FormBrowser& browser) { browser.SetOffline(offline); });
    }
    void Navigate(const std::string& address) override {
        // The capture copies the address, as the request may run long after the caller's string
        // has gone.
        Pass([=](FormBrowser& browser) { browser.Navigate(address); });
    }
    void SetSeamlessPageChange(bool seamless) override {
        Pass([=](FormBrowser& browser) { browser.SetSeamlessPageChange(seamless); });
    }
    void SetPageLook(int32_t zoomPercent, const std::string& hiddenElements) override {
        Pass([=](FormBrowser& browser) { browser.SetPageLook(zoomPercent, hiddenElements); });
    }
    void SetPageScroll(int32_t pixelsPerSecond, int32_t overSeconds) override {
        Pass([=](FormBrowser& browser) { browser.SetPageScroll(pixelsPerSecond, overSeconds); });
    }
    void SetPageSoundMuted(bool muted) override {
        Pass([=](FormBrowser& browser) { browser.SetPageSoundMuted(muted); });
    }
    void SetPopupsStopped(bool stopped) override {
        Pass([=](FormBrowser& browser) { browser.SetPopupsStopped(stopped); });
    }
    QWidget* View() const override { return m_area; }

private:
    // Static, because the wrapper whose callback comes first may already be destroyed. With three
    // screens waiting, the first callback decides and the other two return at the top.
    static void Decide(EngineChoice& choice, bool answered, const std::string& whyNot) {
        if (choice.decided)
            return;
        choice.decided = true;
        if (answered)
            return;
        // Chromium's name has to be read here, before the pointer is moved away below.
        Diagnose("the system's Chromium " + choice.chromium->Program() + " did not start: " + whyNot +
                 "; the show runs on QtWebEngine");
        // The process goes once it has told everyone who waits.
        QTimer::singleShot(0, [gone = std::move(choice.chromium)] {});
        choice.other = choice.otherwise();
    }

    // Runs at most once for each wrapper, as it moves m_events out. Both the chosen factory being
    // empty and its returning null end in the message below.
    void MakeTheBrowser() {
        if (m_choice->chromium)
            m_browser = std::make_unique<ChromiumBrowser>(m_area, std::move(m_events), m_choice->chromium);
        else if (m_choice->other)
            m_browser = m_choice->other(m_area, m_screen, std::move(m_events), m_profileFolder);
        if (!m_browser) {
            Diagnose("the screen " + std::to_string(m_screen) + " of the show has no browser");
            return;
        }
        QWidget* view = m_browser->View();
        m_area->layout()->addWidget(view);
        m_area->setFocusProxy(view);
        view->show();
        // The keys that the show lets through go to the page, as they would had the view been there at once.
        if (!m_area->window()->focusWidget() || m_area->hasFocus())
            view->setFocus();
        // Replayed only after the view is in place. SetOffline followed by Navigate reaches the
        // browser in that order, and a request made during the replay goes straight to m_browser.
        for (const auto& request : std::exchange(m_waiting, {}))
            request(*m_browser);
    }

    // A screen left without a browser stays black, and what the show asks of it goes nowhere.
    void Pass(std::function<void(FormBrowser&)> request) {
        // Three cases: with a browser the request runs now, before the decision it is queued, and
        // after a decision that gave no browser it is dropped.
        if (m_browser)
            request(*m_browser);
        else if (!m_choice->decided)
            m_waiting.push_back(std::move(request));
    }

    // Holds no data; its lifetime alone tells the pending callback whether this object still
    // exists.
    std::shared_ptr<char> m_alive { std::make_shared<char>() };
    QWidget* m_area;
    size_t m_screen;
    BrowserEvents m_events;
    std::string m_profileFolder;
    std::shared_ptr<EngineChoice> m_choice;
    std::unique_ptr<FormBrowser> m_browser;
    std::vector<std::function<void(FormBrowser&)>> m_waiting;
};

} // namespace

FormBrowserFactory ChromiumBrowsers(std::shared_ptr<ChromiumProcess> chromium,
                                    std::function<FormBrowserFactory()> otherwise) {
    // Made once per factory, not per screen, which is what keeps the factory's screens on the same
    // engine.
    auto choice = std::make_shared<EngineChoice>(EngineChoice { std::move(chromium), std::move(otherwise), {} });
    return [choice](QWidget* window, size_t screen, BrowserEvents events, const std::string& profileFolder) {
        return std::make_unique<BrowserOnceDecided>(window, screen, std::move(events), profileFolder, choice);
    };
}

} // namespace websaver
