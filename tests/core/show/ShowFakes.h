/*
 * Stands in for the browser, form, music and guards of a show, so that a test can run the show
 * without a window and read afterwards what it asked for. The fakes write into a ShowLog that the
 * test owns and passes by reference; sharing one log puts calls to different parts into one order.
 * Tests steer the show through public members such as visible and passwordAnswer, and through
 * hooks that run in the middle of a call. The log must outlive the fakes, as a browser still
 * writes to it while being freed.
 */
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/app/ShowGuards.h"
#include "core/music/ShowMusic.h"
#include "core/show/ShowBrowser.h"
#include "core/show/ShowView.h"

namespace websaver::testing_fakes {

// One log of everything the show asks of the form, the browser, the music and the guards, in order.
struct ShowLog {
    std::vector<std::string> calls;
    std::vector<std::string> navigations;
    std::vector<uint32_t> downloadWords;
    std::vector<uint32_t> userInterfaceWords;
    bool offline { false };
    bool seamless { false };
    bool muted { false };
    std::vector<std::string> looks;
    // The looks and the navigations in the order the browser heard them.
    std::vector<std::string> pageRequests;
};

class FakeBrowser final : public ShowBrowser {
public:
    // onFreed: for a test that follows the order in which the browsers of several logs go.
    explicit FakeBrowser(ShowLog& log, std::function<void()> onFreed = {})
        : m_log(log), m_onFreed(std::move(onFreed)) {}
    // The entry is made before the hook runs, so a hook that reads the log finds this browser
    // already noted as freed.
    ~FakeBrowser() override {
        m_log.calls.push_back("browser freed");
        if (m_onFreed)
            m_onFreed();
    }
    void SetDownloadOptions(uint32_t word) override { m_log.downloadWords.push_back(word); }
    void SetUserInterfaceOptions(uint32_t word) override { m_log.userInterfaceWords.push_back(word); }
    void SetOffline(bool offline) override { m_log.offline = offline; }
    void Navigate(const std::string& address) override {
        m_log.navigations.push_back(address);
        m_log.pageRequests.push_back("go " + address);
    }
    void SetSeamlessPageChange(bool seamless) override { m_log.seamless = seamless; }
    // Zoom and elements are joined by one space, so a page that hides nothing is logged as 100 and
    // a trailing space, and expectations must carry that space.
    void SetPageLook(int32_t zoomPercent, const std::string& hiddenElements) override {
        m_log.looks.push_back(std::to_string(zoomPercent) + " " + hiddenElements);
        m_log.pageRequests.push_back("look " + m_log.looks.back());
    }
    void SetPageScroll(int32_t pixelsPerSecond, int32_t overSeconds) override {
        m_log.pageRequests.push_back("scroll " + std::to_string(pixelsPerSecond) + " " + std::to_string(overSeconds));
    }
    void SetPageSoundMuted(bool muted) override { m_log.muted = muted; }

private:
    ShowLog& m_log;
    std::function<void()> m_onFreed;
};

class FakeShowView final : public ShowView {
public:
    explicit FakeShowView(ShowLog& log) : m_log(log) {}
    bool IsVisible() const override { return visible; }
    WindowHandle Handle() const override { return 4242; }
    void SetStatusBarVisible(bool shown) override {
        m_log.calls.push_back(shown ? "status bar shown" : "status bar hidden");
    }
    void SetStatusText(const std::string& text) override { statusText = text; }
    void SetPageTimerEnabled(bool enabled) override {
        timerEnabled = enabled;
        m_log.calls.push_back(enabled ? "tick on" : "tick off");
    }
    // The close is logged before the hook runs, since the tests' hooks lead on to FormClose, whose
    // own steps then follow it in the log.
    void CloseForm() override {
        m_log.calls.push_back("close");
        if (onClose)
            onClose();
    }
    // Hiding also changes what IsVisible answers, so after a close the show sees its form as
    // hidden until a test sets visible again.
    void HideForm() override {
        visible = false;
        m_log.calls.push_back("hide");
    }
    void CloseDialogWindow(WindowHandle dialog) override {
        m_log.calls.push_back("close dialog " + std::to_string(dialog));
    }
    void ShowErrorMessage(const std::string& caption, const std::string& text) override {
        m_log.calls.push_back("message " + caption + ": " + text);
    }
    void ShowInformationMessage(const std::string& caption, const std::string& text) override {
        m_log.calls.push_back("message " + caption + ": " + text);
    }

    bool visible { true };
    bool timerEnabled { false };
    std::string statusText;
    std::function<void()> onClose;

private:
    ShowLog& m_log;
};

class FakeShowMusic final : public ShowMusic {
public:
    explicit FakeShowMusic(ShowLog& log) : m_log(log) {}
    void StartBackgroundMusic(const TSaverSetting&) override { m_log.calls.push_back("music start"); }
    void ClearMusic() override { m_log.calls.push_back("music clear"); }
    void StopMusic() override { m_log.calls.push_back("music stop"); }

private:
    ShowLog& m_log;
};

class FakeShowGuards final : public ShowGuards {
public:
    explicit FakeShowGuards(ShowLog& log) : m_log(log) {}
    // The first parameter is the stop flag: true is logged as running off, false as running on.
    void SetSaverRunning(bool stop, bool changeCursor) override {
        m_log.calls.push_back(std::string(stop ? "running off" : "running on") + (changeCursor ? " cursor" : ""));
    }
    // The hook stands for what happens while a password dialog is open: it may send more input
    // into the show or throw. The answer is read after it, so a hook can still change
    // passwordAnswer.
    bool VerifySaverPassword(WindowHandle owner, bool cursorHidden) override {
        m_log.calls.push_back("password " + std::to_string(owner) + (cursorHidden ? " hidden" : " shown"));
        if (duringCheck)
            duringCheck();
        return passwordAnswer;
    }
    bool MayShowClosingMessage() const override { return !hosted; }
    bool passwordAnswer { true };
    bool hosted { false };
    std::function<void()> duringCheck;

private:
    ShowLog& m_log;
};

} // namespace websaver::testing_fakes
