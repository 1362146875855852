#pragma once

#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <functional>
#include <memory>

#include "core/show/ShowBrowser.h"
#include "platform/WindowHandle.h"
#include "qt/show/FormBrowser.h"

class QWebEngineProfile;

namespace websaver {

// The browser's events, as the show's rules take them.
// Blocks the requests that the download-control word forbids.
class ShowRequestInterceptor final : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    void SetDownloadControl(uint32_t word) { m_downloadControl = word; }

private:
    uint32_t m_downloadControl { 0 };
};

// A page that never shows a prompt of its own and never hands anything to another program.
class ShowPage final : public QWebEnginePage {
public:
    ShowPage(QWebEngineProfile* profile, BrowserEvents& events);

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& origin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                          QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;

private:
    BrowserEvents& m_events;
};

// The show's browser over QtWebEngine: a view that fills the form, on a profile that keeps nothing on
// disk, or, for a saver that keeps its login, on the saver's own profile in profileFolder.
class QtShowBrowser final : public QObject, public FormBrowser {
public:
    QtShowBrowser(QWidget* parent, BrowserEvents events, const std::string& profileFolder = {});
    ~QtShowBrowser() override;

    void SetDownloadOptions(uint32_t downloadControl) override;
    void SetUserInterfaceOptions(uint32_t hostFlags) override;
    void SetOffline(bool offline) override;
    void Navigate(const std::string& address) override;

    QWebEngineView* View() const override { return m_view; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WatchTheRenderer();
    void RendererAnswered();

    BrowserEvents m_events;
    QWebEngineProfile* m_profile;
    ShowRequestInterceptor m_interceptor;
    ShowPage* m_page;
    QWebEngineView* m_view;
    QTimer m_rendererWatch;
    // Whether the renderer has a question of the watch to answer, and for how many seconds it has had it.
    bool m_questionOpen { false };
    int m_unansweredSeconds { 0 };
    bool m_killedTheRenderer { false };
    std::string m_lastAddress;
};

// The address that a list entry stands for: addresses as written, files as file addresses.
QUrl AddressOfEntry(const std::string& entry);

} // namespace websaver
