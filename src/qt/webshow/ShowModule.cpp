#include "qt/show/ShowModuleCall.h"
#include "websaver_show_export.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <cstdlib>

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

void PrepareTheWebEngine() {
    QuietenToolkitReports();
    AllowTheWebEngineToStart();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// A report that cannot reach the show has nobody left to show pages to.
void Report(const std::string& line) {
    if (!WriteToStandardOutput(line))
        std::_Exit(0);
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
    QSocketNotifier requests(static_cast<qintptr>(StandardInputHandle()), QSocketNotifier::Read);
    QObject::connect(&requests, &QSocketNotifier::activated, [&] {
        const std::optional<std::string> bytes = ReadStandardInput();
        if (!bytes)
            return;
        // The show is gone: so is the reason for showing pages.
        if (bytes->empty()) {
            requests.setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        received += *bytes;
        for (const std::string& line : TakeLines(received))
            ApplyShowRequest(line, browser, switches);
        window.setCursor(switches.cursorHidden ? Qt::BlankCursor : Qt::ArrowCursor);
    });
    follower.Follow();
    window.show();
    application.exec();
    return 0;
}
