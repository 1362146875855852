#pragma once

#include <QImage>
#include <QSinglePointEvent>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/show/PageChangeMachine.h"
#include "core/show/PageLoadWatch.h"
#include "qt/chromium/ChromiumProcess.h"
#include "qt/show/FormBrowser.h"

namespace websaver {

// The area of the show's window that the page's frames fill: the last frame of the page on the screen, drawn
// as Chromium drew it, or black.
class FrameArea final : public QWidget {
public:
    explicit FrameArea(QWidget* parent);
    void Show(const QImage& frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_frame;
};

// A screen's browser on the show's Chromium: two page targets at the screen's size, whose frames the show
// draws itself. Each page loads in the target that is not on the screen and takes the screen only once its
// main document answered below 400, its load event came and it drew a frame after that; until then the page
// before keeps moving, and a page that fails never reaches the screen. With the seamless change off, each page
// loads in the one target and shows as it loads.
class ChromiumBrowser final : public QObject, public FormBrowser {
public:
    ChromiumBrowser(QWidget* parent, BrowserEvents events, std::shared_ptr<ChromiumProcess> chromium);
    ~ChromiumBrowser() override;

    void SetDownloadOptions(uint32_t downloadControl) override;
    void SetUserInterfaceOptions(uint32_t) override {}
    void SetOffline(bool offline) override;
    void Navigate(const std::string& address) override;
    void SetSeamlessPageChange(bool seamless) override;
    void SetPageLook(int32_t zoomPercent, const std::string& hiddenElements) override;
    void SetPageScroll(int32_t pixelsPerSecond, int32_t overSeconds) override;
    void SetPopupsStopped(bool) override {}
    void SetPageSoundMuted(bool muted) override;

    QWidget* View() const override { return m_area; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One page target and what the show knows of it.
    struct Target {
        std::string targetId;
        std::string session;
        PageLoadWatch watch;
        // Whether the page asked for last has been reported to the machine, as loaded or failed.
        bool settled { true };
        // Whether the target's renderer may be stuck: a page was sent to it and never settled, or it crashed.
        // Such a target is replaced before it takes another page.
        bool doubtful { false };
        // The loads asked of the target, so that the answer to an earlier one is told apart.
        int loads { 0 };
        // Whether the target is being made: the second is made when its first page comes.
        bool making { false };
        // The page's address as asked for and how it looks, for a load asked for again.
        std::string address;
        double zoom { 1.0 };
        std::string hiddenElements;
        std::string hidingScriptId;
        // The show's world in the target's document; 0 before it is made.
        int showContext { 0 };
        std::vector<std::string> mutingScriptIds;
        // The muting scripts asked for and not yet answered: Chromium may load a document before it has taken
        // up a script that was asked for before the load, so the target's first page waits for them.
        int mutingUnanswered { 0 };
        // Whether the target's first page waits for its set-up.
        bool firstLoadWaits { false };
        bool screencasting { false };
        std::string scrollScript;
        std::string title;
        QImage frame;
        // When the picture that the page took the screen with came (seconds since the epoch, as Chromium stamps
        // its frames): a frame of the screencast stamped before it may have been drawn before the load, and a
        // busy machine delivers such a frame after the picture.
        double pictureCameAt { 0 };
    };

    void MakeTarget(int index);
    void AttachTo(int index, const std::string& targetId);
    void ReplaceTarget(int index);
    void ForgetTarget(int index);
    void Attached(int index, const std::string& session);
    void LoadOnceSetUp(int index);
    void Event(int index, const std::string& method, const ChromiumProcess::Json& params);
    void BrowserEvent(const std::string& method, const ChromiumProcess::Json& params);
    DevToolsConnection::Reply WhileAlive(DevToolsConnection::Reply reply) const;
    void Send(int index, std::string_view method, ChromiumProcess::Json params = ChromiumProcess::Json::object(),
              DevToolsConnection::Reply reply = {});
    void TakeTheFrameAfterTheLoad(int index);
    void TakeTheTitleAndThePicture(int index);
    void InTheShowsWorld(int index, std::function<void(int context)> then);
    void AskForTheLinkAt(int index, int x, int y);
    void Settle(int index);
    void Do(const PageChangeSteps& steps);
    void Do(const PageChangeStep& step);
    void Load(int index);
    void SizeTarget(int index);
    void MuteTarget(int index);
    void PassToThePage(const QSinglePointEvent& event);
    void ChromiumGone();

    // Gone with the browser, so that answers that come later are let go.
    std::shared_ptr<char> m_alive { std::make_shared<char>() };
    BrowserEvents m_events;
    std::shared_ptr<ChromiumProcess> m_chromium;
    FrameArea* m_area;
    PageChangeMachine m_change;
    std::array<Target, 2> m_targets;
    int m_browserListener { 0 };
    int m_restartListener { 0 };
    uint32_t m_downloadControl { 0 };
    bool m_soundMuted { false };
    bool m_linkAsked { false };
    std::optional<std::pair<int, int>> m_nextLinkPlace;
    std::string m_linkUnderThePointer;
    std::string m_nextAddress;
    double m_nextZoom { 1.0 };
    std::string m_nextHiddenElements;
    std::string m_nextScrollScript;
};

} // namespace websaver
