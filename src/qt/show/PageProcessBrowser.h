#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <string>

#include "core/show/BrowserChannel.h"
#include "qt/show/FormBrowser.h"

namespace websaver {

// The show's browser in a process of its own, drawing into a window in the form's page area. Whatever
// happens to that process, the show's own process goes on: a process that ends is reported as a renderer
// gone, so that the show goes on with its next page, which a new process shows.
class PageProcessBrowser final : public QObject, public FormBrowser {
public:
    PageProcessBrowser(QWidget* form, BrowserEvents events, std::string profileFolder, bool cursorHidden);
    ~PageProcessBrowser() override;

    void SetDownloadOptions(uint32_t downloadControl) override { m_channel.SetDownloadOptions(downloadControl); }
    void SetUserInterfaceOptions(uint32_t hostFlags) override { m_channel.SetUserInterfaceOptions(hostFlags); }
    void SetOffline(bool offline) override { m_channel.SetOffline(offline); }
    void Navigate(const std::string& address) override { m_channel.Navigate(address); }
    void SetSeamlessPageChange(bool seamless) override { m_channel.SetSeamlessPageChange(seamless); }
    void SetPageLook(int32_t zoomPercent, const std::string& hiddenElements) override {
        m_channel.SetPageLook(zoomPercent, hiddenElements);
    }
    QWidget* View() const override { return m_view; }

    // The process that shows the pages now; 0 while there is none.
    qint64 ProcessId() const { return m_process.processId(); }

private:
    void Send(const std::string& line);
    void Start();
    void ReadReports();
    void Ended();

    BrowserEvents m_events;
    std::string m_profileFolder;
    QWidget* m_view;
    QProcess m_process;
    ChannelBrowser m_channel;
    // What waits for a process to be started, and what the process has said short of a whole line.
    std::string m_unsent;
    std::string m_received;
    QElapsedTimer m_sinceStart;
    QTimer m_restart;
    bool m_stopping { false };
};

} // namespace websaver
