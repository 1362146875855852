#include "qt/show/PageProcessBrowser.h"

#include <QWidget>

#include "core/app/CommandLine.h"
#include "platform/ProgramPath.h"
#include "qt/show/ScreenCovers.h"
#include "util/Diagnostics.h"

namespace websaver {

namespace {

// A process that ends at once, again and again (a module that cannot load, a display that refuses it), is
// started at most this often.
constexpr int RestartMilliseconds = 1000;
constexpr int StartMilliseconds = 5000;
constexpr int EndMilliseconds = 500;

} // namespace

PageProcessBrowser::PageProcessBrowser(QWidget* form, BrowserEvents events, std::string profileFolder,
                                       bool cursorHidden)
    : m_events(std::move(events)), m_profileFolder(std::move(profileFolder)), m_view(new QWidget(form)),
      m_channel([this](const std::string& line) { Send(line); },
                [this] {
                    bool cancel = false;
                    if (m_events.OnNewWindow2)
                        m_events.OnNewWindow2(cancel);
                    return cancel;
                }(),
                cursorHidden) {
    m_view->setAttribute(Qt::WA_NativeWindow);
    FillBlack(*m_view);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] { ReadReports(); });
    connect(&m_process, &QProcess::finished, this, [this] { Ended(); });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Ended();
    });
    m_restart.setSingleShot(true);
    connect(&m_restart, &QTimer::timeout, this, [this] { Start(); });
}

PageProcessBrowser::~PageProcessBrowser() {
    m_stopping = true;
    m_process.kill();
    m_process.waitForFinished(EndMilliseconds);
}

// A request waits for a process to take it; a new process hears the show's switches and options first.
void PageProcessBrowser::Send(const std::string& line) {
    m_unsent += line;
    if (m_process.state() == QProcess::Running) {
        m_process.write(m_unsent.data(), static_cast<qint64>(m_unsent.size()));
        m_unsent.clear();
    } else if (m_process.state() == QProcess::NotRunning && !m_restart.isActive()) {
        const qint64 since = m_sinceStart.isValid() ? m_sinceStart.elapsed() : RestartMilliseconds;
        m_restart.start(static_cast<int>(std::max<qint64>(0, RestartMilliseconds - since)));
    }
}

void PageProcessBrowser::Start() {
    if (m_stopping || m_process.state() != QProcess::NotRunning)
        return;
    m_sinceStart.start();
    m_received.clear();
    m_unsent = m_channel.SetupLines() + m_unsent;
    QStringList arguments;
    for (const std::string& argument :
         PageBrowserCommandLine({ static_cast<WindowHandle>(m_view->winId()), m_profileFolder }))
        arguments << QString::fromStdString(argument);
    m_process.start(QString::fromStdString(ProgramPath(nullptr)), arguments);
    if (m_process.waitForStarted(StartMilliseconds)) {
        m_process.write(m_unsent.data(), static_cast<qint64>(m_unsent.size()));
        m_unsent.clear();
    }
}

void PageProcessBrowser::ReadReports() {
    const QByteArray bytes = m_process.readAllStandardOutput();
    m_received.append(bytes.constData(), static_cast<size_t>(bytes.size()));
    for (const std::string& line : TakeLines(m_received))
        DeliverBrowserReport(line, m_events);
}

void PageProcessBrowser::Ended() {
    if (m_stopping)
        return;
    Diagnose("the browser process ended (" + std::to_string(m_process.exitCode()) + "); the show goes on");
    if (m_events.OnRenderProcessGone)
        m_events.OnRenderProcessGone();
}

} // namespace websaver
