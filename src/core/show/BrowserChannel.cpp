/*
 * Turns browser calls and browser events into lines of text and back, for a show and a browser
 * that run in two processes. ChannelBrowser writes a line for each request, and ApplyShowRequest
 * looks its word up in one table and carries it out; events travel the other way, from
 * ReportingBrowserEvents to DeliverBrowserReport, through a second table. ChannelReceiver joins
 * the arriving bytes into lines, answers to the channel's own words itself and passes the rest on
 * with the current screen. That screen is state which both ends must change in step, so the order
 * of the lines matters.
 */
#include "core/show/BrowserChannel.h"

#include <charconv>
#include <optional>

namespace websaver {

namespace {

// Keeps a text on one line, since a raw line feed would end the message early. The backslash is
// doubled so that the result can be read back: a line feed goes out as \n, but a backslash
// followed by the letter n as \\n.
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

// Reads from left to right and takes each backslash together with the character after it, so \\n
// gives a backslash and the letter n, not a line feed. A character with no special meaning stands
// for itself, which also covers the doubled backslash; a lone backslash at the end is kept.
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

// The blank is written even when there is no text, so a bare word goes out as "complete " and a
// line feed. Parse takes the word with or without it.
std::string Line(std::string_view word, std::string_view text = {}) {
    return std::string(word) + " " + Escaped(text) + "\n";
}

// The word is a view into the parsed line, so that line must outlive the message; the text is a
// copy of its own.
struct Message {
    std::string_view word;
    std::string text;
};

// Splits at the first blank alone, so further blanks stay in the text, as a status text or the
// hidden elements of a page need.
Message Parse(std::string_view line) {
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return { line, {} };
    return { line.substr(0, blank), Unescaped(line.substr(blank + 1)) };
}

// The whole text must be one decimal number that fits 32 bits: "12a", "-1", an empty text and
// 4294967296 all give nothing.
std::optional<uint32_t> Number(const std::string& text) {
    uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return number;
}

// The words of the channel, each written once: the show's requests, the browser process's reports and the
// channel's own lines.
namespace word {
constexpr std::string_view Navigate = "navigate";
constexpr std::string_view Download = "download";
constexpr std::string_view Interface = "interface";
constexpr std::string_view Offline = "offline";
constexpr std::string_view Look = "look";
constexpr std::string_view Scroll = "scroll";
constexpr std::string_view Seamless = "seamless";
constexpr std::string_view Muted = "muted";
constexpr std::string_view Popups = "popups";
constexpr std::string_view Cursor = "cursor";
constexpr std::string_view Complete = "complete";
constexpr std::string_view Status = "status";
constexpr std::string_view Title = "title";
constexpr std::string_view Gone = "gone";
constexpr std::string_view Failed = "failed";
constexpr std::string_view Screen = "screen";
constexpr std::string_view Close = "close";
constexpr std::string_view AliveQuestion = "alive?";
constexpr std::string_view AliveAnswer = "alive";
} // namespace word

std::string Flag(bool on) {
    return on ? "1" : "0";
}

// The two numbers of a line's text, "FIRST SECOND", where the second may be missing.
std::optional<std::pair<uint32_t, std::string>> NumberAndRest(const std::string& text) {
    // Without a blank the position is npos, so substr takes the whole text as the number and the
    // rest comes back empty. The rest is not checked here; a caller that needs a second number
    // reads it with Number.
    const size_t blank = text.find(' ');
    const auto number = Number(text.substr(0, blank));
    if (!number)
        return std::nullopt;
    return std::pair { *number, blank == std::string::npos ? std::string() : text.substr(blank + 1) };
}

// The show's requests as the browser process carries them out; false for a text that does not fit.
struct RequestRow {
    std::string_view word;
    bool (*apply)(const std::string& text, ShowBrowser& browser, BrowserSwitches& switches);
};

// The setter is a template argument, so each use makes a plain function that fits the row's
// pointer. A text that is no number leaves the browser untouched.
template <void (ShowBrowser::*Set)(uint32_t)>
bool ApplyNumber(const std::string& text, ShowBrowser& browser, BrowserSwitches&) {
    const auto number = Number(text);
    if (number)
        (browser.*Set)(*number);
    return number.has_value();
}

// Any text other than "1" switches the flag off, and the line still counts as understood.
template <void (ShowBrowser::*Set)(bool)>
bool ApplyFlag(const std::string& text, ShowBrowser& browser, BrowserSwitches&) {
    (browser.*Set)(text == "1");
    return true;
}

const RequestRow Requests[] = {
    { word::Navigate,
      [](const std::string& text, ShowBrowser& browser, BrowserSwitches&) {
          browser.Navigate(text);
          return true;
      } },
    { word::Download, ApplyNumber<&ShowBrowser::SetDownloadOptions> },
    { word::Interface, ApplyNumber<&ShowBrowser::SetUserInterfaceOptions> },
    { word::Offline, ApplyFlag<&ShowBrowser::SetOffline> },
    { word::Look,
      [](const std::string& text, ShowBrowser& browser, BrowserSwitches&) {
          const auto look = NumberAndRest(text);
          // The blank must be there even when nothing is hidden: "100 " is a zoom of 100 with no
          // hidden elements, while "100" is refused.
          if (!look || text.find(' ') == std::string::npos)
              return false;
          browser.SetPageLook(static_cast<int32_t>(look->first), look->second);
          return true;
      } },
    { word::Scroll,
      [](const std::string& text, ShowBrowser& browser, BrowserSwitches&) {
          const auto speed = NumberAndRest(text);
          // Both numbers are required: a missing second one is an empty text, which Number
          // refuses, so "30" alone sets no scroll.
          const auto seconds = speed ? Number(speed->second) : std::nullopt;
          if (!seconds)
              return false;
          browser.SetPageScroll(static_cast<int32_t>(speed->first), static_cast<int32_t>(*seconds));
          return true;
      } },
    { word::Seamless, ApplyFlag<&ShowBrowser::SetSeamlessPageChange> },
    { word::Muted, ApplyFlag<&ShowBrowser::SetPageSoundMuted> },
    { word::Popups,
      [](const std::string& text, ShowBrowser&, BrowserSwitches& switches) {
          // An unexpected text leaves popups stopped, since nothing but "allow" lets them through.
          // The cursor below works the other way: it is hidden for "hide" alone.
          switches.popupsStopped = text != "allow";
          return true;
      } },
    { word::Cursor,
      [](const std::string& text, ShowBrowser&, BrowserSwitches& switches) {
          switches.cursorHidden = text == "hide";
          return true;
      } },
};

// The browser process's reports as the show hears them.
struct ReportRow {
    std::string_view word;
    void (*deliver)(const std::string& text, const BrowserEvents& events);
};
const ReportRow Reports[] = {
    { word::Complete,
      [](const std::string&, const BrowserEvents& events) {
          // The show may leave a handler unset, and calling an empty std::function would throw, so
          // each report tests its handler first.
          if (events.OnDocumentComplete)
              events.OnDocumentComplete();
      } },
    { word::Status,
      [](const std::string& text, const BrowserEvents& events) {
          if (events.OnStatusTextChange)
              events.OnStatusTextChange(text);
      } },
    { word::Title,
      [](const std::string& text, const BrowserEvents& events) {
          if (events.OnTitleChange)
              events.OnTitleChange(text);
      } },
    { word::Gone,
      [](const std::string&, const BrowserEvents& events) {
          if (events.OnRenderProcessGone)
              events.OnRenderProcessGone();
      } },
    { word::Failed,
      [](const std::string&, const BrowserEvents& events) {
          if (events.OnNavigateError)
              events.OnNavigateError();
      } },
};

} // namespace

ChannelBrowser::ChannelBrowser(Send send, bool cursorHidden) : m_send(std::move(send)), m_cursorHidden(cursorHidden) {}

void ChannelBrowser::SetDownloadOptions(uint32_t downloadControl) {
    // The line is kept before it is sent, so SetupLines can repeat it to a new process. Each call
    // replaces the one before; of several steps, the last word of flags is what a new process
    // hears.
    m_downloadLine = Line(word::Download, std::to_string(downloadControl));
    m_send(m_downloadLine);
}

void ChannelBrowser::SetUserInterfaceOptions(uint32_t hostFlags) {
    m_interfaceLine = Line(word::Interface, std::to_string(hostFlags));
    m_send(m_interfaceLine);
}

void ChannelBrowser::SetOffline(bool offline) {
    m_offlineLine = Line(word::Offline, Flag(offline));
    m_send(m_offlineLine);
}

void ChannelBrowser::Navigate(const std::string& address) {
    // A page is sent but not kept, and so are its look and its scroll: SetupLines does not bring
    // them back, and a new process needs them requested again.
    m_send(Line(word::Navigate, address));
}

void ChannelBrowser::SetPageLook(int32_t zoomPercent, const std::string& hiddenElements) {
    m_send(Line(word::Look, std::to_string(zoomPercent) + " " + hiddenElements));
}

void ChannelBrowser::SetPageScroll(int32_t pixelsPerSecond, int32_t overSeconds) {
    m_send(Line(word::Scroll, std::to_string(pixelsPerSecond) + " " + std::to_string(overSeconds)));
}

void ChannelBrowser::SetSeamlessPageChange(bool seamless) {
    m_seamlessLine = Line(word::Seamless, Flag(seamless));
    m_send(m_seamlessLine);
}

void ChannelBrowser::SetPageSoundMuted(bool muted) {
    m_mutedLine = Line(word::Muted, Flag(muted));
    m_send(m_mutedLine);
}

void ChannelBrowser::SetPopupsStopped(bool stopped) {
    m_popupsStopped = stopped;
    m_send(Line(word::Popups, stopped ? "stop" : "allow"));
}

// Popups and cursor are written out every time, as they have a value from the start. An option
// that was never set is still an empty string here and adds no line, which leaves the new browser
// its own default.
std::string ChannelBrowser::SetupLines() const {
    return Line(word::Popups, m_popupsStopped ? "stop" : "allow") +
           Line(word::Cursor, m_cursorHidden ? "hide" : "show") + m_downloadLine + m_interfaceLine + m_offlineLine +
           m_seamlessLine + m_mutedLine;
}

// The turn is recorded as soon as it is returned, so the caller must send the line, or the two
// ends disagree about the screen. From the start, screen 0 without a window gives nothing, screen
// 1 with window 500 gives "screen 1 500", and asking for the same again gives nothing. A new
// window on the same screen is a turn too.
std::string ChannelScreens::TurnTo(size_t screen, WindowHandle window) {
    if (screen == m_screen && window == m_window)
        return {};
    m_screen = screen;
    m_window = window;
    return Line(word::Screen, std::to_string(screen) + " " + std::to_string(window));
}

bool ChannelScreens::TakeTurn(std::string_view line) {
    const Message message = Parse(line);
    if (message.word != word::Screen)
        return false;
    const auto turn = NumberAndRest(message.text);
    // Tells a missing window from an unreadable one: "screen 2" turns to screen 2 with window 0,
    // while "screen 2 x" gives nothing.
    const auto window = !turn ? std::nullopt : turn->second.empty() ? std::optional<uint32_t>(0) : Number(turn->second);
    // A malformed turn is still taken as the channel's own line, so it reaches no browser, and
    // screen and window stay as they were.
    if (!turn || !window)
        return true;
    m_screen = turn->first;
    m_window = *window;
    return true;
}

std::string CloseScreenLine(size_t screen) {
    return Line(word::Close, std::to_string(screen));
}

std::optional<size_t> ClosedScreen(std::string_view line) {
    const Message message = Parse(line);
    if (message.word != word::Close)
        return std::nullopt;
    // A close line without a proper number also gives nothing, so a caller cannot tell it from a
    // line with another word.
    return Number(message.text);
}

std::string AliveQuestionLine() {
    return Line(word::AliveQuestion);
}

bool IsAliveQuestion(std::string_view line) {
    return Parse(line).word == word::AliveQuestion;
}

std::string AliveAnswerLine() {
    return Line(word::AliveAnswer);
}

bool IsAliveAnswer(std::string_view line) {
    return Parse(line).word == word::AliveAnswer;
}

void DeliverBrowserReport(std::string_view line, const BrowserEvents& events) {
    const Message message = Parse(line);
    for (const ReportRow& report : Reports) {
        if (report.word == message.word) {
            report.deliver(message.text, events);
            return;
        }
    }
}

// False covers two cases: a word that is not in the table and a text that its row refuses.
bool ApplyShowRequest(std::string_view line, ShowBrowser& browser, BrowserSwitches& switches) {
    const Message message = Parse(line);
    for (const RequestRow& request : Requests) {
        if (request.word == message.word)
            return request.apply(message.text, browser, switches);
    }
    return false;
}

// The switches are held by reference, so they must outlive the returned events; in return, a later
// popups request takes effect at the next new window. The send function is copied into each event.
BrowserEvents ReportingBrowserEvents(const ChannelBrowser::Send& send, const BrowserSwitches& switches,
                                     std::function<void(WindowHandle dialog)> closeDialog) {
    BrowserEvents events;
    // Answered here without asking the show, because the browser needs cancel set by the time the
    // handler returns.
    events.OnNewWindow2 = [&switches](bool& cancel) { cancel = switches.popupsStopped; };
    events.OnDocumentComplete = [send] { send(Line(word::Complete)); };
    events.OnStatusTextChange = [send](const std::string& text) { send(Line(word::Status, text)); };
    events.OnTitleChange = [send](const std::string& text) { send(Line(word::Title, text)); };
    events.OnRenderProcessGone = [send] { send(Line(word::Gone)); };
    events.OnNavigateError = [send] { send(Line(word::Failed)); };
    events.OnShowDialog = std::move(closeDialog);
    return events;
}

// Bytes may break anywhere: "scre" and then "en 1" with its line feed make one turn. The channel's
// own words are tried first, so the line handler sees what is left, with the screen of the last
// turn before it. A line whose handler is unset is dropped.
void ChannelReceiver::Receive(std::string_view bytes) {
    m_buffer += bytes;
    for (const std::string& line : TakeLines(m_buffer)) {
        if (IsAliveQuestion(line) || IsAliveAnswer(line)) {
            if (m_handlers.alive)
                m_handlers.alive();
        } else if (m_screens.TakeTurn(line)) {
            if (m_handlers.turned)
                m_handlers.turned(m_screens.Screen(), m_screens.Window());
        } else if (const auto closed = ClosedScreen(line)) {
            if (m_handlers.closed)
                m_handlers.closed(*closed);
        } else if (m_handlers.line) {
            m_handlers.line(m_screens.Screen(), line);
        }
    }
}

void ChannelReceiver::StartAgain() {
    // Half a line from the old process would otherwise be joined to the first line of the new one
    // and spoil it.
    m_buffer.clear();
    m_screens.StartAgain();
}

// From "a", "b" and "c" with a line feed after the first two, it returns "a" and "b" and leaves
// "c" in the buffer for the next bytes. The buffer is cut once, after the last line.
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
