#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/show/BrowserChannel.h"
#include "qt/show/FormBrowser.h"

namespace websaver {

// One browser process for the pages of every screen of a show: whatever happens to that process, the show's
// own process goes on. A process that ends is reported to each screen as a renderer gone, so that the show
// goes on with its next pages, which a new process shows.
class PageProcess final : public QObject {
public:
    // What the process must know of a screen's browser: the window it draws into, how to set a new process up
    // for it, and where its reports go.
    struct Screen {
        WindowHandle window { 0 };
        const ChannelBrowser* channel { nullptr };
        const BrowserEvents* events { nullptr };
    };

    explicit PageProcess(std::string profileFolder);
    ~PageProcess() override;

    void Add(size_t screen, const Screen& browser);
    void Remove(size_t screen);
    // The screen's window was made anew: the process, whose window went with the old one, is started anew.
    void WindowMadeAnew(size_t screen, WindowHandle window);
    void Send(size_t screen, const std::string& line);
    // The process that shows the pages now; 0 while there is none.
    qint64 ProcessId() const { return m_process.processId(); }

private:
    void Start();
    void Write();
    void ReadReports();
    void Ended();
    void AskWhetherAlive();

    std::string m_profileFolder;
    QProcess m_process;
    std::map<size_t, Screen> m_screens;
    // What waits for a process to take it, by screen.
    std::vector<std::pair<size_t, std::string>> m_unsent;
    ChannelScreens m_sending;
    ChannelReceiver m_receiver;
    QElapsedTimer m_sinceStart;
    QTimer m_restart;
    // A process that does not answer the show's question in time (stopped, or hanging) is ended and started
    // anew, as one that ended by itself.
    QTimer m_aliveWatch;
    QElapsedTimer m_sinceQuestion;
    bool m_stopping { false };
};

// The show's browser of one screen in the show's browser process, drawing into a window in the page area of
// the screen's window.
class PageProcessBrowser final : public FormBrowser {
public:
    PageProcessBrowser(QWidget* parent, size_t screen, BrowserEvents events, std::shared_ptr<PageProcess> process,
                       bool cursorHidden);
    ~PageProcessBrowser() override;

    void SetDownloadOptions(uint32_t downloadControl) override { m_channel.SetDownloadOptions(downloadControl); }
    void SetUserInterfaceOptions(uint32_t hostFlags) override { m_channel.SetUserInterfaceOptions(hostFlags); }
    void SetOffline(bool offline) override { m_channel.SetOffline(offline); }
    void Navigate(const std::string& address) override { m_channel.Navigate(address); }
    void SetSeamlessPageChange(bool seamless) override { m_channel.SetSeamlessPageChange(seamless); }
    void SetPageLook(int32_t zoomPercent, const std::string& hiddenElements) override {
        m_channel.SetPageLook(zoomPercent, hiddenElements);
    }
    void SetPageScroll(int32_t pixelsPerSecond, int32_t overSeconds) override {
        m_channel.SetPageScroll(pixelsPerSecond, overSeconds);
    }
    void SetPageSoundMuted(bool muted) override { m_channel.SetPageSoundMuted(muted); }
    QWidget* View() const override;

private:
    class PageArea;

    size_t m_screen;
    BrowserEvents m_events;
    std::shared_ptr<PageProcess> m_process;
    PageArea* m_view;
    ChannelBrowser m_channel;
};

// Makes the browsers of a show's screens, all in one browser process, which ends with the last of them.
FormBrowserFactory PageProcessBrowsers(bool cursorHidden);

} // namespace websaver
