#include "qt/show/PageProcessBrowser.h"

#include <QEvent>
#include <QWidget>

#include "core/app/CommandLine.h"
#include "platform/ProgramPath.h"
#include "qt/show/ScreenCovers.h"
#include "qt/toolkit/QtText.h"
#include "util/Diagnostics.h"

namespace websaver {

namespace {

// A process that ends at once, again and again (a module that cannot load, a display that refuses it), is
// started at most this often.
constexpr int RestartMilliseconds = 1000;
constexpr int StartMilliseconds = 5000;
constexpr int EndMilliseconds = 500;
constexpr int AliveQuestionMilliseconds = 2000;
// Long enough for a process that starts its web engine on a busy machine.
constexpr qint64 AliveAnswerMilliseconds = 15000;

} // namespace

// The page area of a screen's window, which tells when Qt gives it a new native window.
class PageProcessBrowser::PageArea final : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> OnNewWindow;

protected:
    bool event(QEvent* event) override {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::WinIdChange && internalWinId() != 0 && OnNewWindow)
            OnNewWindow();
        return handled;
    }
};

PageProcess::PageProcess(std::string profileFolder)
    : m_profileFolder(std::move(profileFolder)),
      m_receiver({ [this] { m_sinceQuestion.invalidate(); },
                   {},
                   {},
                   // A screen's handler may free browsers of other screens, so each is looked up as it comes.
                   [this](size_t screen, const std::string& line) {
                       const auto found = m_screens.find(screen);
                       if (found != m_screens.end())
                           DeliverBrowserReport(line, *found->second.events);
                   } }) {
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] { ReadReports(); });
    connect(&m_process, &QProcess::finished, this, [this] { Ended(); });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Ended();
    });
    m_restart.setSingleShot(true);
    connect(&m_restart, &QTimer::timeout, this, [this] { Start(); });
    connect(&m_aliveWatch, &QTimer::timeout, this, [this] { AskWhetherAlive(); });
    m_aliveWatch.start(AliveQuestionMilliseconds);
}

PageProcess::~PageProcess() {
    m_stopping = true;
    m_process.kill();
    m_process.waitForFinished(EndMilliseconds);
}

void PageProcess::Add(size_t screen, const Screen& browser) {
    m_screens[screen] = browser;
}

void PageProcess::WindowMadeAnew(size_t screen, WindowHandle window) {
    const auto known = m_screens.find(screen);
    if (known == m_screens.end() || known->second.window == window)
        return;
    known->second.window = window;
    if (m_process.state() != QProcess::NotRunning)
        m_process.kill();
}

void PageProcess::AskWhetherAlive() {
    if (m_process.state() != QProcess::Running)
        return;
    if (!m_sinceQuestion.isValid()) {
        m_sinceQuestion.start();
        const std::string question = AliveQuestionLine();
        m_process.write(question.data(), static_cast<qint64>(question.size()));
    } else if (m_sinceQuestion.elapsed() > AliveAnswerMilliseconds) {
        Diagnose("the browser process does not answer; it is started anew");
        m_process.kill();
    }
}

void PageProcess::Remove(size_t screen) {
    m_screens.erase(screen);
    std::erase_if(m_unsent, [screen](const auto& line) { return line.first == screen; });
    if (m_process.state() == QProcess::Running)
        Send(screen, CloseScreenLine(screen));
}

// A request waits for a process to take it; a new process hears each screen's switches and options first.
void PageProcess::Send(size_t screen, const std::string& line) {
    m_unsent.emplace_back(screen, line);
    if (m_process.state() == QProcess::Running) {
        Write();
    } else if (m_process.state() == QProcess::NotRunning && !m_restart.isActive()) {
        const qint64 since = m_sinceStart.isValid() ? m_sinceStart.elapsed() : RestartMilliseconds;
        m_restart.start(static_cast<int>(std::max<qint64>(0, RestartMilliseconds - since)));
    }
}

void PageProcess::Write() {
    std::string bytes;
    for (const auto& [screen, line] : m_unsent) {
        const auto known = m_screens.find(screen);
        bytes += m_sending.TurnTo(screen, known == m_screens.end() ? 0 : known->second.window) + line;
    }
    m_unsent.clear();
    m_process.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void PageProcess::Start() {
    if (m_stopping || m_process.state() != QProcess::NotRunning || m_screens.empty())
        return;
    m_sinceStart.start();
    m_sinceQuestion.invalidate();
    m_sending.StartAgain();
    m_receiver.StartAgain();
    std::vector<std::pair<size_t, std::string>> setup;
    for (const auto& [screen, browser] : m_screens)
        setup.emplace_back(screen, browser.channel->SetupLines());
    m_unsent.insert(m_unsent.begin(), setup.begin(), setup.end());
    // The process starts with the first screen's window as screen 0's; each line of the show's is preceded by
    // the turn of its screen, which names the screen's window, so that the process hears of the others too.
    QStringList arguments;
    for (const std::string& argument : PageBrowserCommandLine({ m_screens.begin()->second.window, m_profileFolder }))
        arguments << FileNameToQString(argument);
    m_process.start(FileNameToQString(ProgramPath(nullptr)), arguments);
    if (m_process.waitForStarted(StartMilliseconds))
        Write();
}

void PageProcess::ReadReports() {
    const QByteArray bytes = m_process.readAllStandardOutput();
    m_receiver.Receive(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void PageProcess::Ended() {
    if (m_stopping)
        return;
    Diagnose("the browser process ended (" + std::to_string(m_process.exitCode()) + "); the show goes on");
    // A screen's handler may free browsers of other screens, so each is looked up as its turn comes.
    std::vector<size_t> screens;
    for (const auto& entry : m_screens)
        screens.push_back(entry.first);
    for (size_t screen : screens) {
        const auto found = m_screens.find(screen);
        if (found != m_screens.end() && found->second.events->OnRenderProcessGone)
            found->second.events->OnRenderProcessGone();
    }
}

PageProcessBrowser::PageProcessBrowser(QWidget* parent, size_t screen, BrowserEvents events,
                                       std::shared_ptr<PageProcess> process, bool cursorHidden)
    : m_screen(screen), m_events(std::move(events)), m_process(std::move(process)), m_view(new PageArea(parent)),
      m_channel([this](const std::string& line) { m_process->Send(m_screen, line); }, cursorHidden) {
    m_view->setAttribute(Qt::WA_NativeWindow);
    FillBlack(*m_view);
    m_process->Add(m_screen, { static_cast<WindowHandle>(m_view->winId()), &m_channel, &m_events });
    m_view->OnNewWindow = [this] { m_process->WindowMadeAnew(m_screen, static_cast<WindowHandle>(m_view->winId())); };
}

QWidget* PageProcessBrowser::View() const {
    return m_view;
}

PageProcessBrowser::~PageProcessBrowser() {
    m_process->Remove(m_screen);
    delete m_view;
}

FormBrowserFactory PageProcessBrowsers(bool cursorHidden) {
    return [cursorHidden, shared = std::weak_ptr<PageProcess>()](QWidget* window, size_t screen, BrowserEvents events,
                                                                 const std::string& profileFolder) mutable {
        std::shared_ptr<PageProcess> process = shared.lock();
        if (!process) {
            process = std::make_shared<PageProcess>(profileFolder);
            shared = process;
        }
        return std::make_unique<PageProcessBrowser>(window, screen, std::move(events), std::move(process),
                                                    cursorHidden);
    };
}

} // namespace websaver
