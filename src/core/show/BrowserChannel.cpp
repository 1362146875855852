#include "core/show/BrowserChannel.h"

#include <charconv>
#include <optional>

namespace websaver {

namespace {

std::string Escaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else
            escaped += c;
    }
    return escaped;
}

std::string Unescaped(std::string_view text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        const char next = text[++i];
        plain += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return plain;
}

std::string Line(std::string_view word, std::string_view text = {}) {
    return std::string(word) + " " + Escaped(text) + "\n";
}

struct Message {
    std::string_view word;
    std::string text;
};

Message Parse(std::string_view line) {
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return { line, {} };
    return { line.substr(0, blank), Unescaped(line.substr(blank + 1)) };
}

std::optional<uint32_t> Number(const std::string& text) {
    uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return number;
}

} // namespace

ChannelBrowser::ChannelBrowser(Send send, bool popupsStopped, bool cursorHidden)
    : m_send(std::move(send)), m_popupsStopped(popupsStopped), m_cursorHidden(cursorHidden) {}

void ChannelBrowser::SetDownloadOptions(uint32_t downloadControl) {
    m_downloadLine = Line("download", std::to_string(downloadControl));
    m_send(m_downloadLine);
}

void ChannelBrowser::SetUserInterfaceOptions(uint32_t hostFlags) {
    m_interfaceLine = Line("interface", std::to_string(hostFlags));
    m_send(m_interfaceLine);
}

void ChannelBrowser::SetOffline(bool offline) {
    m_offlineLine = Line("offline", offline ? "1" : "0");
    m_send(m_offlineLine);
}

void ChannelBrowser::Navigate(const std::string& address) {
    m_send(Line("navigate", address));
}

void ChannelBrowser::SetPageLook(int32_t zoomPercent, const std::string& hiddenElements) {
    m_send(Line("look", std::to_string(zoomPercent) + " " + hiddenElements));
}

void ChannelBrowser::SetSeamlessPageChange(bool seamless) {
    m_seamlessLine = Line("seamless", seamless ? "1" : "0");
    m_send(m_seamlessLine);
}

void ChannelBrowser::SetPageSoundMuted(bool muted) {
    m_mutedLine = Line("muted", muted ? "1" : "0");
    m_send(m_mutedLine);
}

std::string ChannelBrowser::SetupLines() const {
    return Line("popups", m_popupsStopped ? "stop" : "allow") + Line("cursor", m_cursorHidden ? "hide" : "show") +
           m_downloadLine + m_interfaceLine + m_offlineLine + m_seamlessLine + m_mutedLine;
}

std::string ChannelScreens::TurnTo(size_t screen, WindowHandle window) {
    if (screen == m_screen && window == m_window)
        return {};
    m_screen = screen;
    m_window = window;
    return Line("screen", std::to_string(screen) + " " + std::to_string(window));
}

bool ChannelScreens::TakeTurn(std::string_view line) {
    const Message message = Parse(line);
    if (message.word != "screen")
        return false;
    const size_t blank = message.text.find(' ');
    const auto screen = Number(message.text.substr(0, blank));
    const auto window =
        blank == std::string::npos ? std::optional<uint32_t>(0) : Number(message.text.substr(blank + 1));
    if (!screen || !window)
        return true;
    m_screen = *screen;
    m_window = *window;
    return true;
}

std::string CloseScreenLine(size_t screen) {
    return Line("close", std::to_string(screen));
}

std::optional<size_t> ClosedScreen(std::string_view line) {
    const Message message = Parse(line);
    if (message.word != "close")
        return std::nullopt;
    return Number(message.text);
}

std::string AliveQuestionLine() {
    return Line("alive?");
}

bool IsAliveQuestion(std::string_view line) {
    return Parse(line).word == "alive?";
}

std::string AliveAnswerLine() {
    return Line("alive");
}

bool IsAliveAnswer(std::string_view line) {
    return Parse(line).word == "alive";
}

void DeliverBrowserReport(std::string_view line, const BrowserEvents& events) {
    const Message message = Parse(line);
    if (message.word == "complete" && events.OnDocumentComplete)
        events.OnDocumentComplete();
    else if (message.word == "status" && events.OnStatusTextChange)
        events.OnStatusTextChange(message.text);
    else if (message.word == "title" && events.OnTitleChange)
        events.OnTitleChange(message.text);
    else if (message.word == "gone" && events.OnRenderProcessGone)
        events.OnRenderProcessGone();
    else if (message.word == "failed" && events.OnNavigateError)
        events.OnNavigateError();
}

bool ApplyShowRequest(std::string_view line, ShowBrowser& browser, BrowserSwitches& switches) {
    const Message message = Parse(line);
    if (message.word == "navigate") {
        browser.Navigate(message.text);
    } else if (message.word == "download" && Number(message.text)) {
        browser.SetDownloadOptions(*Number(message.text));
    } else if (message.word == "interface" && Number(message.text)) {
        browser.SetUserInterfaceOptions(*Number(message.text));
    } else if (message.word == "offline") {
        browser.SetOffline(message.text == "1");
    } else if (message.word == "look") {
        const size_t blank = message.text.find(' ');
        const auto zoom = Number(message.text.substr(0, blank));
        if (!zoom || blank == std::string::npos)
            return false;
        browser.SetPageLook(static_cast<int32_t>(*zoom), message.text.substr(blank + 1));
    } else if (message.word == "seamless") {
        browser.SetSeamlessPageChange(message.text == "1");
    } else if (message.word == "muted") {
        browser.SetPageSoundMuted(message.text == "1");
    } else if (message.word == "popups") {
        switches.popupsStopped = message.text != "allow";
    } else if (message.word == "cursor") {
        switches.cursorHidden = message.text == "hide";
    } else {
        return false;
    }
    return true;
}

BrowserEvents ReportingBrowserEvents(const ChannelBrowser::Send& send, const BrowserSwitches& switches,
                                     std::function<void(WindowHandle dialog)> closeDialog) {
    BrowserEvents events;
    events.OnNewWindow2 = [&switches](bool& cancel) { cancel = switches.popupsStopped; };
    events.OnDocumentComplete = [send] { send(Line("complete")); };
    events.OnStatusTextChange = [send](const std::string& text) { send(Line("status", text)); };
    events.OnTitleChange = [send](const std::string& text) { send(Line("title", text)); };
    events.OnRenderProcessGone = [send] { send(Line("gone")); };
    events.OnNavigateError = [send] { send(Line("failed")); };
    events.OnShowDialog = std::move(closeDialog);
    return events;
}

std::vector<std::string> TakeLines(std::string& buffer) {
    std::vector<std::string> lines;
    size_t begin = 0;
    for (size_t end = buffer.find('\n'); end != std::string::npos; end = buffer.find('\n', begin)) {
        lines.push_back(buffer.substr(begin, end - begin));
        begin = end + 1;
    }
    buffer.erase(0, begin);
    return lines;
}

} // namespace websaver
