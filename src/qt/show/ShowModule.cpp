/*
 * Holds the module's two exported entry points: one runs a whole show with the pages in its own
 * process, the other is a browser process that serves a show through pipes or the like. The latter
 * follows a window it is given, takes requests as lines from standard input and writes reports to
 * standard output. Both prepare the web engine before a QApplication exists.
 */
#include "qt/show/ShowModule.h"
#include "websaver_show_export.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "core/show/BrowserChannel.h"
#include "platform/ForeignWindow.h"
#include "qt/app/ToolkitReports.h"
#include "qt/show/HostWindowFollower.h"
#include "qt/show/PageWindows.h"
#include "qt/show/QtShowBrowser.h"
#include "qt/show/ScreenCovers.h"
#include "qt/show/ShowRun.h"
#include "qt/web/WebEngineStart.h"

using namespace websaver;

namespace {

void PrepareTheWebEngine() {
    QuietenToolkitReports();
    AllowTheWebEngineToStart();
    // Qt heeds this attribute only if it is set before the application object is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// A report that cannot reach the show has nobody left to show pages to.
void Report(const std::string& line) {
    size_t written = 0;
    while (written < line.size()) {
        // A write may take only part of the line: after 100 of 250 bytes, the next one starts at
        // byte 100.
        const ssize_t count = ::write(STDOUT_FILENO, line.data() + written, line.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            std::_Exit(0);
        written += static_cast<size_t>(count);
    }
}

} // namespace

extern "C" WEBSAVER_SHOW_EXPORT int RunWebShow(ShowModuleCall* call) {
    PrepareTheWebEngine();
    return RunShow(*call, [](QWidget* form, BrowserEvents events, const std::string& profileFolder) {
        return std::make_unique<QtShowBrowser>(form, std::move(events), profileFolder);
    });
}

extern "C" WEBSAVER_SHOW_EXPORT int RunPageBrowser(PageBrowserCall* call) {
    const PageBrowserArguments& arguments = *call->browser;
    if (!ForeignWindowRectangle(arguments.window))
        return 0;
    PrepareTheWebEngine();
    QApplication application(*call->argc, call->argv);
    // The end comes from the follower or from standard input, not from a closed window.
    application.setQuitOnLastWindowClosed(false);

    QWidget window;
    FillBlack(window);
    BrowserSwitches switches;
    QtShowBrowser browser(
        &window,
        ReportingBrowserEvents(Report, switches,
                               [&window](WindowHandle dialog) { CloseWindowOfThePage(dialog, &window); }),
        arguments.profileFolder);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser.View());
    HostWindowFollower follower(window, arguments.window, [] { QCoreApplication::exit(0); });

    std::string received;
    QSocketNotifier requests(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&requests, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            return;
        // The show is gone: so is the reason for showing pages.
        if (count <= 0) {
            // An input at its end stays readable, so the notifier would fire again and again until
            // the loop ends.
            requests.setEnabled(false);
            QCoreApplication::exit(0);
        }
        // After a failed read count is -1, which as a size would be enormous; clamped to 0 it
        // appends nothing.
        received.append(buffer, static_cast<size_t>(std::max<ssize_t>(count, 0)));
        // One read can bring several lines or stop inside one, which is why received outlives the
        // call.
        for (const std::string& line : TakeLines(received))
            ApplyShowRequest(line, browser, switches);
        window.setCursor(switches.cursorHidden ? Qt::BlankCursor : Qt::ArrowCursor);
    });
    follower.Follow();
    window.show();
    application.exec();
    return 0;
}
