#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/show/ShowBrowser.h"

namespace websaver {

// The show's browser in a process of its own, so that whatever the web engine does (a crash, a hang at a
// screen change) never reaches the process that holds the lock. The two speak one message a line: a word,
// a blank and a text in which backslash, line feed and carriage return are escaped.

// The show's side: each operation goes to the browser process as a line. A new process is set up with
// SetupLines before the show's next request reaches it.
class ChannelBrowser final : public ShowBrowser {
public:
    using Send = std::function<void(const std::string& line)>;
    // cursorHidden: the browser's window hides the pointer, as the show's do.
    ChannelBrowser(Send send, bool cursorHidden);

    void SetDownloadOptions(uint32_t downloadControl) override;
    void SetUserInterfaceOptions(uint32_t hostFlags) override;
    void SetOffline(bool offline) override;
    void Navigate(const std::string& address) override;
    void SetSeamlessPageChange(bool seamless) override;
    void SetPageLook(int32_t zoomPercent, const std::string& hiddenElements) override;
    void SetPageScroll(int32_t pixelsPerSecond, int32_t overSeconds) override;
    void SetPageSoundMuted(bool muted) override;
    void SetPopupsStopped(bool stopped) override;

    // What a new browser process must hear first: the switches and the options as last sent.
    std::string SetupLines() const;

private:
    Send m_send;
    bool m_popupsStopped { true };
    bool m_cursorHidden;
    std::string m_downloadLine;
    std::string m_interfaceLine;
    std::string m_offlineLine;
    std::string m_seamlessLine;
    std::string m_mutedLine;
};

// One channel for the browsers of several screens. A line "screen N WINDOW" turns the channel to screen N,
// whose browser shows in WINDOW (the browser process's reports name no window): the lines after it are that
// screen's, until the next turn. A channel starts on screen 0. Each side keeps one of these for what it
// sends and one for what it receives.
class ChannelScreens {
public:
    // What goes before a line of the screen: its turn, when the line before was another screen's.
    std::string TurnTo(size_t screen, WindowHandle window = 0);
    // True for a line that turns the channel; any other line belongs to Screen().
    bool TakeTurn(std::string_view line);
    size_t Screen() const { return m_screen; }
    WindowHandle Window() const { return m_window; }
    // A new browser process: the channel starts on screen 0 again.
    void StartAgain() { *this = {}; }

private:
    size_t m_screen { 0 };
    WindowHandle m_window { 0 };
};

// The show no longer has the screen: its browser goes.
std::string CloseScreenLine(size_t screen);
std::optional<size_t> ClosedScreen(std::string_view line);

// The show asks the browser process now and then whether it still answers, since a process that is stopped
// or hangs would leave the pages frozen for good; the process answers each question at once, on no screen.
std::string AliveQuestionLine();
bool IsAliveQuestion(std::string_view line);
std::string AliveAnswerLine();
bool IsAliveAnswer(std::string_view line);

// The show's side: a line from the browser process, handed to the show's handler. Unknown lines are passed
// over, so that nothing the process prints can do more than a report can.
void DeliverBrowserReport(std::string_view line, const BrowserEvents& events);

// The browser process's side: what the show has asked for so far, beyond the browser's own options.
struct BrowserSwitches {
    bool popupsStopped { true };
    bool cursorHidden { false };
};
// A line from the show, carried out on the browser; false for a line that it does not know.
bool ApplyShowRequest(std::string_view line, ShowBrowser& browser, BrowserSwitches& switches);
// The lines that report the browser's events to the show; new windows and the page's own dialogs are
// answered in the browser process.
BrowserEvents ReportingBrowserEvents(const ChannelBrowser::Send& send, const BrowserSwitches& switches,
                                     std::function<void(WindowHandle dialog)> closeDialog);

// Takes the complete lines off the front of buffer, without their line feeds.
std::vector<std::string> TakeLines(std::string& buffer);

// Either end of the channel as it hears it: bytes come in as they arrive, and each whole line goes to its
// handler, the screen turns followed.
class ChannelReceiver {
public:
    struct Handlers {
        // The question "alive?" at the browser process, its answer at the show.
        std::function<void()> alive;
        // The channel turned to a screen, with its window (0 where the line names none).
        std::function<void(size_t screen, WindowHandle window)> turned;
        // The show closed a screen.
        std::function<void(size_t screen)> closed;
        // Any other line, which belongs to the screen that the channel is turned to.
        std::function<void(size_t screen, const std::string& line)> line;
    };
    explicit ChannelReceiver(Handlers handlers) : m_handlers(std::move(handlers)) {}

    void Receive(std::string_view bytes);
    // A new process at the other end: what was half received goes, and the channel starts on screen 0.
    void StartAgain();

private:
    Handlers m_handlers;
    std::string m_buffer;
    ChannelScreens m_screens;
};

} // namespace websaver
