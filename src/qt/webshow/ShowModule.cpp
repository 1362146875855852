/*
 * Gives the show its Qt web browsers in one of two ways: as a factory that the show calls in its
 * own process, or as a separate process that draws pages into windows the show owns. In the
 * separate process, standard input feeds a receiver that opens, closes or addresses screens by
 * number, and events go back as lines on standard output. One set of switches serves all screens.
 * The event loop ends when the input ends or a closing leaves no screen.
 */
#include "qt/show/ShowModuleCall.h"
#include "websaver_show_export.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <cstdlib>
#include <map>
#include <memory>

#include "core/show/BrowserChannel.h"
#include "platform/ForeignWindow.h"
#include "platform/StandardStreams.h"
#include "qt/show/HostWindowFollower.h"
#include "qt/show/PageWindows.h"
#include "qt/show/ScreenCovers.h"
#include "qt/show/ShowRun.h"
#include "qt/toolkit/ToolkitReports.h"
#include "qt/web/WebEngineStart.h"
#include "qt/webshow/QtShowBrowser.h"

using namespace websaver;

namespace {

// A report that cannot reach the show has nobody left to show pages to.
void Report(const std::string& line) {
    if (!WriteToStandardOutput(line))
        std::_Exit(0);
}

} // namespace

extern "C" WEBSAVER_SHOW_EXPORT void WebShowBrowsers(FormBrowserFactory* browsers) {
    AllowTheWebEngineToStart();
    *browsers = [](QWidget* window, size_t, BrowserEvents events, const std::string& profileFolder) {
        return std::make_unique<QtShowBrowser>(window, std::move(events), profileFolder);
    };
}

extern "C" WEBSAVER_SHOW_EXPORT int RunWebShow(ShowModuleCall* call) {
    FormBrowserFactory browsers;
    WebShowBrowsers(&browsers);
    return RunShow(*call, std::move(browsers));
}

namespace {

// The browser process's pages: one browser for each of the show's screens, each in a window inside the window
// that the show gives it for that screen. The show's lines and the process's reports each name their screen.
class PageScreens {
public:
    explicit PageScreens(std::string profileFolder) : m_profileFolder(std::move(profileFolder)) {}

    // Asking again for the same host changes nothing, so the page stays; another host replaces the
    // screen's window and browser.
    void Open(size_t screen, WindowHandle host) {
        // This lookup inserts an empty entry for a new screen, so the failure path below must
        // erase it, or Close would never find the map empty.
        auto& open = m_screens[screen];
        if (open && open->host == host)
            return;
        open.reset();
        if (!ForeignWindowRectangle(host)) {
            m_screens.erase(screen);
            return;
        }
        open = std::make_unique<Screen>();
        open->host = host;
        FillBlack(open->window);
        QWidget* window = &open->window;
        open->browser = std::make_unique<QtShowBrowser>(
            window,
            ReportingBrowserEvents([this, screen](const std::string& line) { Report(screen, line); }, m_switches,
                                   [window](WindowHandle dialog) { CloseWindowOfThePage(dialog, window); }),
            m_profileFolder);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(open->browser->View());
        // Close destroys the follower that makes this call, so it is queued to run from the event
        // loop, after the follower's call has returned.
        open->follower = std::make_unique<HostWindowFollower>(*window, host, [this, screen] {
            QMetaObject::invokeMethod(
                qApp, [this, screen] { Close(screen); }, Qt::QueuedConnection);
        });
        open->follower->Follow();
        window->setCursor(m_switches.cursorHidden ? Qt::BlankCursor : Qt::ArrowCursor);
        window->show();
    }

    // The show's window of the screen is gone, or the show has closed the screen: when no screen is left,
    // neither is the reason for showing pages.
    void Close(size_t screen) {
        m_screens.erase(screen);
        if (m_screens.empty())
            QCoreApplication::exit(0);
    }

    void Receive(std::string_view bytes) { m_receiver.Receive(bytes); }

private:
    // A line for a screen that is not open is dropped.
    void Request(size_t screen, const std::string& line) {
        const auto found = m_screens.find(screen);
        if (found == m_screens.end() || !found->second)
            return;
        ApplyShowRequest(line, *found->second->browser, m_switches);
        found->second->window.setCursor(m_switches.cursorHidden ? Qt::BlankCursor : Qt::ArrowCursor);
    }

    // Members are destroyed in reverse order: the follower and the browser go while the window
    // they were given still exists.
    struct Screen {
        WindowHandle host { 0 };
        QWidget window;
        std::unique_ptr<QtShowBrowser> browser;
        std::unique_ptr<HostWindowFollower> follower;
    };

    void Report(size_t screen, const std::string& line) { ::Report(m_sending.TurnTo(screen) + line); }

    std::string m_profileFolder;
    BrowserSwitches m_switches;
    ChannelReceiver m_receiver { { [] { ::Report(AliveAnswerLine()); },
                                   [this](size_t screen, WindowHandle window) {
                                       if (window != 0)
                                           Open(screen, window);
                                   },
                                   [this](size_t screen) { Close(screen); },
                                   [this](size_t screen, const std::string& line) { Request(screen, line); } } };
    ChannelScreens m_sending;
    // Declared last and so destroyed first: a browser that reports while it goes still finds
    // m_sending and m_switches.
    std::map<size_t, std::unique_ptr<Screen>> m_screens;
};

} // namespace

extern "C" WEBSAVER_SHOW_EXPORT int RunPageBrowser(PageBrowserCall* call) {
    const PageBrowserArguments& arguments = *call->browser;
    if (!ForeignWindowRectangle(arguments.window))
        return 0;
    QuietenToolkitReports();
    AllowTheWebEngineToStart();
    // Qt takes this attribute only before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(*call->argc, call->argv);
    // Moving a screen to another host destroys its window before the next is made; with a single
    // screen, Qt could otherwise take that for the end of the program.
    application.setQuitOnLastWindowClosed(false);

    // Declared after the application, so that its widgets are destroyed before it.
    PageScreens screens(arguments.profileFolder);
    screens.Open(0, arguments.window);
    QSocketNotifier requests(static_cast<qintptr>(StandardInputHandle()), QSocketNotifier::Read);
    QObject::connect(&requests, &QSocketNotifier::activated, [&] {
        const std::optional<std::string> bytes = ReadStandardInput();
        if (!bytes)
            return;
        // The show is gone: so is the reason for showing pages.
        if (bytes->empty()) {
            // An input at its end stays readable, so the notifier would keep firing until the loop
            // has ended.
            requests.setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        screens.Receive(*bytes);
    });
    application.exec();
    return 0;
}
