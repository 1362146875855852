// websaver-locker: the lock of a show that asks for the password on X. It holds the screen and the input
// itself, on one X connection and with nothing from the network, and runs the saver and the password's check
// as children of its own, so that no crash or hang of theirs can open the lock.
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/lock/LockDecision.h"
#include "core/lock/LockerCommands.h"
#include "locker/LockScreen.h"
#include "locker/LockerChild.h"

using namespace websaver;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto PingInterval = 1s;
// A child that has not answered for this long hangs, or is stopped: it is ended and started anew.
constexpr auto HangLimit = 5s;
// A child that ends this soon after its start is started again only after the same time, so that one that
// cannot run does not take the machine.
constexpr auto QuickEnd = 1s;
// The prompt goes away when nobody types for this long.
constexpr auto PromptIdle = 30s;
constexpr auto SaverGrace = 3000ms;
// The locker could not hold the display: whoever started it then asks the session's locker to lock.
constexpr int ExitDisplayLost = 3;
constexpr int ExitUsage = 2;

// One child, restarted whenever the lock's decision says so.
struct Child {
    Child(LockChild role, bool speaks) : role(role), process(speaks) {}
    LockChild role;
    LockerChild process;
    ChildAnswers answers { HangLimit };
    Clock::time_point startNoEarlierThan {};
    Clock::time_point lastPing {};

    void StartAnewLater() {
        const bool quick = process.Running() && Clock::now() - process.StartedAt() < QuickEnd;
        process.Kill();
        answers.Forget();
        startNoEarlierThan = Clock::now() + (quick ? QuickEnd : 0s);
    }
};

class Locker {
public:
    Locker(LockScreen& screen, std::string program) : m_screen(screen), m_program(std::move(program)) {}

    int Run() {
        for (;;) {
            if (!m_screen.Connected()) {
                std::fprintf(stderr, "websaver: the lock lost its display\n");
                return ExitDisplayLost;
            }
            m_held = m_screen.HoldInput();
            StartWhatIsDue();
            Wait();
            const LockEvents events = m_screen.TakeEvents();
            if (events.saverWindowMade)
                m_saver.StartAnewLater();
            for (const LockInput& input : events.inputs)
                Take(input);
            if (HearAuthenticator())
                return 0;
            WatchChildren();
        }
    }

    void EndChildren() {
        m_authenticator.process.Kill();
        m_saver.process.End(SaverGrace);
    }

private:
    void StartWhatIsDue() {
        const auto now = Clock::now();
        if (!m_saver.process.Running() && now >= m_saver.startNoEarlierThan) {
            if (m_saver.process.Start(SaverCommand(m_program, m_screen.SaverWindow())))
                m_screen.SetSaverProcess(m_saver.process.Process());
            else
                m_saver.StartAnewLater();
        }
        if (!m_authenticator.process.Running() && now >= m_authenticator.startNoEarlierThan) {
            if (m_authenticator.process.Start(AuthenticatorCommand(m_program))) {
                // A new authenticator knows nothing typed before: the prompt starts empty.
                if (m_screen.PromptShown())
                    m_screen.ShowPrompt(0, PromptState::Asking);
            } else {
                m_authenticator.StartAnewLater();
            }
        }
    }

    void Wait() {
        if (m_screen.EventsQueued())
            return;
        std::vector<pollfd> waits { { m_screen.Descriptor(), POLLIN, 0 } };
        if (m_authenticator.process.Descriptor() >= 0)
            waits.push_back({ m_authenticator.process.Descriptor(), POLLIN, 0 });
        // Without both grabs the locker asks for them again soon.
        poll(waits.data(), waits.size(), m_held ? 200 : 50);
    }

    void Take(const LockInput& input) {
        m_lastKey = Clock::now();
        // The key that brings the prompt up types nothing.
        if (!m_screen.PromptShown()) {
            m_screen.ShowPrompt(0, m_lastOneWrong ? PromptState::Wrong : PromptState::Asking);
            return;
        }
        if (input.key == PromptKey::Character && input.character == 0)
            return;
        m_authenticator.process.Send({ LockMessageKind::Key, { static_cast<uint32_t>(input.key), input.character } });
        if (input.key == PromptKey::Cancel)
            m_screen.HidePrompt();
    }

    // True when the authenticator said yes.
    bool HearAuthenticator() {
        if (m_authenticator.process.Descriptor() < 0)
            return false;
        const auto messages = m_authenticator.process.Receive();
        if (!messages) {
            Apply(m_authenticator, LockEvent::ChannelBroken);
            return false;
        }
        for (const LockMessage& message : *messages) {
            switch (message.kind) {
            case LockMessageKind::Pong:
                m_authenticator.answers.Answered(message.values[0]);
                break;
            case LockMessageKind::Prompt:
                if (m_screen.PromptShown())
                    m_screen.ShowPrompt(message.values[0], static_cast<PromptState>(message.values[1]));
                break;
            case LockMessageKind::Verdict: {
                const auto event =
                    message.values[0] == static_cast<uint32_t>(Answer::Yes) ? LockEvent::SaysYes : LockEvent::SaysNo;
                if (Apply(m_authenticator, event))
                    return true;
                break;
            }
            default:
                // A message that only the locker sends is a fault of the child's.
                Apply(m_authenticator, LockEvent::ChannelBroken);
                return false;
            }
        }
        return false;
    }

    void WatchChildren() {
        const auto now = Clock::now();
        for (Child* child : { &m_saver, &m_authenticator }) {
            if (child->process.Running() && child->process.Ended())
                Apply(*child, LockEvent::Ended);
        }
        if (m_authenticator.process.Running()) {
            if (m_authenticator.answers.Silent(now)) {
                Apply(m_authenticator, LockEvent::Silent);
            } else if (now - m_authenticator.lastPing >= PingInterval) {
                m_authenticator.lastPing = now;
                m_authenticator.process.Send({ LockMessageKind::Ping, { m_authenticator.answers.Ping(now), 0 } });
            }
        }
        if (m_screen.PromptShown() && now - m_lastKey > PromptIdle) {
            m_authenticator.process.Send({ LockMessageKind::Key, { static_cast<uint32_t>(PromptKey::Cancel), 0 } });
            m_screen.HidePrompt();
        }
    }

    // True when the lock is to end.
    bool Apply(Child& child, LockEvent event) {
        switch (DecideLock(child.role, event)) {
        case LockStep::Unlock:
            return true;
        case LockStep::TellWrongPassword:
            m_lastOneWrong = true;
            m_screen.HidePrompt();
            break;
        case LockStep::StartChildAnew:
            child.StartAnewLater();
            break;
        case LockStep::KeepLock:
            break;
        }
        return false;
    }

    LockScreen& m_screen;
    std::string m_program;
    Child m_saver { LockChild::Saver, false };
    Child m_authenticator { LockChild::Authenticator, true };
    bool m_held { false };
    bool m_lastOneWrong { false };
    Clock::time_point m_lastKey {};
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: websaver-locker <saver program>\n");
        return ExitUsage;
    }
    // Only the password ends the lock: no signal that may be sent to end a program politely does.
    for (const int signal : { SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE })
        std::signal(signal, SIG_IGN);
    std::string whyNot;
    auto screen = LockScreen::Open(whyNot);
    if (!screen) {
        std::fprintf(stderr, "websaver: the screen cannot be locked: %s\n", whyNot.c_str());
        return ExitDisplayLost;
    }
    Locker locker(*screen, argv[1]);
    const int exitCode = locker.Run();
    locker.EndChildren();
    return exitCode;
}
