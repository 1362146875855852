// websaver-locker: the lock of a show that asks for the password on X. It holds the screen and the input
// itself, on one X connection and with nothing from the network, and runs the saver and the password's check
// as children of its own, so that no crash or hang of theirs can open the lock.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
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
    explicit Child(LockChild role) : role(role) {}
    LockChild role;
    LockerChild process;
    ChildAnswers answers { HangLimit };
    Clock::time_point startNoEarlierThan {};
    Clock::time_point lastPing {};

    void StartAnewLater() {
        const bool quick = Clock::now() - process.StartedAt() < QuickEnd;
        process.Kill();
        answers.Forget();
        startNoEarlierThan = Clock::now() + (quick ? QuickEnd : 0s);
    }
};

class Locker {
public:
    Locker(LockScreen& screen, std::string program) : m_screen(screen), m_program(std::move(program)) { MakeSavers(); }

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
                MakeSavers();
            for (const LockInput& input : events.inputs)
                Take(input);
            HearSavers();
            if (HearAuthenticator())
                return 0;
            WatchChildren();
        }
    }

    // The savers end as the show does, with time to stop their music; the authenticator has nothing to keep.
    void EndChildren() {
        m_authenticator.process.Kill();
        for (auto& saver : m_savers)
            saver->process.AskToEnd();
        for (auto& saver : m_savers)
            saver->process.End(SaverGrace);
    }

private:
    // One saver for each of the lock's windows; those of windows that are gone end.
    void MakeSavers() {
        m_savers.clear();
        for (size_t screen = 0; screen < m_screen.SaverWindows().size(); ++screen)
            m_savers.push_back(std::make_unique<Child>(LockChild::Saver));
    }

    std::vector<Child*> Children() {
        std::vector<Child*> children { &m_authenticator };
        for (auto& saver : m_savers)
            children.push_back(saver.get());
        return children;
    }

    void StartWhatIsDue() {
        const auto now = Clock::now();
        const std::vector<uint32_t> windows = m_screen.SaverWindows();
        for (size_t screen = 0; screen < m_savers.size() && screen < windows.size(); ++screen) {
            Child& saver = *m_savers[screen];
            if (saver.process.Running() || now < saver.startNoEarlierThan)
                continue;
            if (saver.process.Start(SaverCommand(m_program, windows[screen], static_cast<uint32_t>(screen))))
                m_screen.SetSaverProcess(screen, saver.process.Process());
            else
                saver.StartAnewLater();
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
        for (Child* child : Children())
            if (child->process.Descriptor() >= 0)
                waits.push_back({ child->process.Descriptor(), POLLIN, 0 });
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

    // A saver says nothing but its answers to the pings.
    void HearSavers() {
        for (auto& saver : m_savers) {
            if (saver->process.Descriptor() < 0)
                continue;
            const auto messages = saver->process.Receive();
            const bool onlyAnswers = messages && std::ranges::all_of(*messages, [](const LockMessage& message) {
                                         return message.kind == LockMessageKind::Pong;
                                     });
            if (!onlyAnswers) {
                Apply(*saver, LockEvent::ChannelBroken);
                continue;
            }
            for (const LockMessage& message : *messages)
                saver->answers.Answered(message.values[0]);
        }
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
        for (Child* child : Children()) {
            if (!child->process.Running())
                continue;
            if (child->process.Ended()) {
                Apply(*child, LockEvent::Ended);
            } else if (child->answers.Silent(now)) {
                Apply(*child, LockEvent::Silent);
            } else if (now - child->lastPing >= PingInterval) {
                child->lastPing = now;
                child->process.Send({ LockMessageKind::Ping, { child->answers.Ping(now), 0 } });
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
    std::vector<std::unique_ptr<Child>> m_savers;
    Child m_authenticator { LockChild::Authenticator };
    bool m_held { false };
    bool m_lastOneWrong { false };
    Clock::time_point m_lastKey {};
};

} // namespace

int main(int argc, char** argv) {
    const auto layout = argc == 3 ? LockLayoutNamed(argv[2]) : std::nullopt;
    if (!layout) {
        std::fprintf(stderr, "usage: websaver-locker <saver program> whole|primary|monitors\n");
        return ExitUsage;
    }
    // Only the password ends the lock: no signal that may be sent to end a program politely does.
    for (const int signal : { SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE })
        std::signal(signal, SIG_IGN);
    std::string whyNot;
    auto screen = LockScreen::Open(*layout, whyNot);
    if (!screen) {
        std::fprintf(stderr, "websaver: the screen cannot be locked: %s\n", whyNot.c_str());
        return ExitDisplayLost;
    }
    Locker locker(*screen, argv[1]);
    const int exitCode = locker.Run();
    locker.EndChildren();
    return exitCode;
}
