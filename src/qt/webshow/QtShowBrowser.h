#pragma once

#include <QImage>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>
#include <memory>

#include "core/show/PageChangeMachine.h"
#include "core/show/ShowBrowser.h"
#include "platform/WindowHandle.h"
#include "qt/show/FormBrowser.h"
#include "qt/webshow/RendererWatch.h"
#include "qt/webshow/ScreenCurtain.h"
#include "qt/webshow/ShowProfile.h"

class QWebEngineLoadingInfo;
class QWebEngineProfile;

namespace websaver {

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

// The show's browser over QtWebEngine, on the show's profile: one that keeps nothing on disk, or, for a saver
// that keeps its login, the saver's own in profileFolder. Its view is an area that holds a page view; a
// seamless page change adds a second view on the same profile, in which each next page loads out of sight,
// to take the place of the page on the screen once it has loaded.
class QtShowBrowser final : public QObject, public FormBrowser {
public:
    QtShowBrowser(QWidget* parent, BrowserEvents events, const std::string& profileFolder = {});
    ~QtShowBrowser() override;

    void SetDownloadOptions(uint32_t downloadControl) override;
    void SetUserInterfaceOptions(uint32_t hostFlags) override;
    void SetOffline(bool offline) override;
    void Navigate(const std::string& address) override;
    void SetSeamlessPageChange(bool seamless) override;
    void SetPageLook(int32_t zoomPercent, const std::string& hiddenElements) override;
    void SetPageScroll(int32_t pixelsPerSecond, int32_t overSeconds) override;
    void SetPageSoundMuted(bool muted) override;

    QWidget* View() const override { return m_area; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One page and its view.
    struct PageSlot {
        ShowPage* page { nullptr };
        QWebEngineView* view { nullptr };
        std::string lastAddress;
        double zoomFactor { 1.0 };
        // The script that scrolls the page once it is on the screen; empty for a page that stays still.
        std::string scrollScript;
        // What the view showed when its page was asked for, which must not come on the screen as that page.
        QImage staleFrame;
    };

    PageSlot& Slot(int index);
    int SlotOf(const QObject* pageOrView) const;
    void ListenTo(int index);
    void Load(int index);
    void Do(const PageChangeSteps& steps);
    void Do(const PageChangeStep& step);
    void PageLoading(int index, const QWebEngineLoadingInfo& loading);
    void RendererEnded(int index);
    void PlaceViews();
    QPixmap PictureOfTheScreen() const;

    BrowserEvents m_events;
    std::shared_ptr<ShowProfile> m_profile;
    QWidget* m_area;
    PageChangeMachine m_change;
    RendererWatch m_rendererWatch;
    std::unique_ptr<ScreenCurtain> m_curtain;
    PageSlot m_slots[2];
    int m_slotCount { 0 };
    // The view that fills the area; the other lies just beyond its edge. -1 for none: the area is black.
    int m_onScreen { 0 };
    // The page asked for next, and how it looks.
    std::string m_nextAddress;
    double m_nextZoomFactor { 1.0 };
    std::string m_nextHiddenElements;
    std::string m_nextScrollScript;
    uint32_t m_downloadControl { 0 };
    uint32_t m_hostFlags { 0 };
    bool m_optionsSet { false };
    bool m_soundMuted { false };
};

} // namespace websaver
