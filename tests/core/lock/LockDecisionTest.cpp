/*
 * Follows the lock's logic from the decision table down to the authenticator child: which step an
 * event leads to, when unanswered pings make a child silent, how keys build a password, and how
 * the authenticator's loop replies. The loop runs on a thread of the test, with two pipes standing
 * where the locker would be, so a test sends lines and reads the replies in order. Closing the
 * sending pipe lets the loop end, and its exit code is valid once the thread has been joined.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

#include "core/lock/Authenticator.h"
#include "core/lock/LockDecision.h"

using namespace websaver;
using namespace std::chrono_literals;

// Every fault of either child keeps the lock and starts that child anew; only the authenticator's yes opens it.
TEST(LockDecisionTest, OnlyTheAuthenticatorsYesOpensTheLock) {
    struct Row {
        LockChild child;
        LockEvent event;
        LockStep step;
    };
    using enum LockEvent;
    // Two children by six events. A verdict from the saver gets the same step as a crash, so the
    // decision has to look at who spoke before it looks at what was said.
    const Row rows[] = {
        { LockChild::Authenticator, SaysYes, LockStep::Unlock },
        { LockChild::Authenticator, SaysNo, LockStep::TellWrongPassword },
        { LockChild::Authenticator, Ended, LockStep::StartChildAnew },
        { LockChild::Authenticator, Silent, LockStep::StartChildAnew },
        { LockChild::Authenticator, ChannelBroken, LockStep::StartChildAnew },
        { LockChild::Authenticator, StartFailed, LockStep::StartChildAnew },
        { LockChild::Saver, SaysYes, LockStep::StartChildAnew },
        { LockChild::Saver, SaysNo, LockStep::StartChildAnew },
        { LockChild::Saver, Ended, LockStep::StartChildAnew },
        { LockChild::Saver, Silent, LockStep::StartChildAnew },
        { LockChild::Saver, ChannelBroken, LockStep::StartChildAnew },
        { LockChild::Saver, StartFailed, LockStep::StartChildAnew },
    };
    for (const Row& row : rows)
        EXPECT_EQ(DecideLock(row.child, row.event), row.step)
            << static_cast<int>(row.child) << " " << static_cast<int>(row.event);
}

TEST(LockDecisionTest, AChildIsSilentOnlyWhenItsOldestPingWentUnansweredTooLong) {
    // With a limit of 5 s and a first ping at 0 s, a wait of exactly 5 s is still allowed and 6 s
    // is not.
    ChildAnswers answers(5s);
    const auto start = ChildAnswers::Clock::now();
    const uint32_t first = answers.Ping(start);
    // A later ping must not restart the wait: at 6 s this one has waited just 5 s, so the child
    // counts as silent on account of the first.
    answers.Ping(start + 1s);
    EXPECT_FALSE(answers.Silent(start + 5s));
    EXPECT_TRUE(answers.Silent(start + 6s));
    answers.Answered(first + 100);
    EXPECT_TRUE(answers.Silent(start + 6s)) << "an answer to no ping of ours counted";
    // Answering the first ping also ends the wait for the second, sent at 1 s, or the child would
    // be silent at 60 s.
    answers.Answered(first);
    EXPECT_FALSE(answers.Silent(start + 60s));
    answers.Ping(start + 61s);
    EXPECT_TRUE(answers.Silent(start + 67s));
    // Forget() drops the ping of 61 s, so the same moment that counted as silent a line earlier no
    // longer does.
    answers.Forget();
    EXPECT_FALSE(answers.Silent(start + 67s));
}

TEST(PasswordEntryTest, KeysMakeThePasswordAndEveryWayOutWipesIt) {
    PasswordEntry entry;
    // The first four take one, two, three and four bytes in UTF-8. The bell, the delete character
    // and the lone surrogate must add nothing, which leaves a count of 4.
    for (const uint32_t character : { 0x70u, 0xE9u, 0x20ACu, 0x1F600u, 0x07u, 0x7Fu, 0xD800u })
        entry.Take(PromptKey::Character, character);
    EXPECT_EQ(entry.Characters(), 4u) << "control characters and surrogates are typed";
    // Erase removes a whole character, not a byte: the four bytes of 0x1F600 go together, leaving
    // three characters in six bytes.
    entry.Take(PromptKey::Erase, 0);
    EXPECT_EQ(entry.Characters(), 3u);
    EXPECT_EQ(entry.TakePassword(), "p\xC3\xA9\xE2\x82\xAC");
    // Taking the password also empties the entry, so the next one starts from nothing.
    EXPECT_EQ(entry.Characters(), 0u);
    entry.Take(PromptKey::Character, 'a');
    entry.Take(PromptKey::Cancel, 0);
    EXPECT_EQ(entry.TakePassword(), "");
}

namespace {

// The authenticator's loop over a pair of pipes, as the locker speaks to it.
class AuthenticatorOverPipes {
public:
    // Of each pair from pipe(), index 0 is the reading end and index 1 the writing end: in carries
    // lines to the child, out carries its replies back.
    explicit AuthenticatorOverPipes(PasswordCheck check) {
        int in[2];
        int out[2];
        EXPECT_EQ(pipe(in), 0);
        EXPECT_EQ(pipe(out), 0);
        m_toChild = fdopen(in[1], "w");
        m_fromChild = fdopen(out[0], "r");
        FILE* childIn = fdopen(in[0], "r");
        FILE* childOut = fdopen(out[1], "w");
        // The streams and the check are captured by copy, since they are locals that end with the
        // constructor. The object itself is captured by pointer, so it must stay in place until
        // the thread is joined.
        m_thread = std::thread([=, this] {
            m_exitCode = RunAuthenticator(childIn, childOut, check);
            std::fclose(childIn);
            // Closing the child's writing end gives the test an end of file, so Line() returns an
            // empty string instead of blocking once the loop is over.
            std::fclose(childOut);
        });
    }
    // The thread is joined before the reading end is closed, because a reply written to a pipe
    // without a reader would raise SIGPIPE.
    ~AuthenticatorOverPipes() {
        Close();
        std::fclose(m_fromChild);
    }
    void Send(const std::string& lines) {
        std::fputs(lines.c_str(), m_toChild);
        // Without the flush the lines could stay in the stdio buffer, and the test would then wait
        // in Line() for a reply to something the child never got.
        std::fflush(m_toChild);
    }
    // Blocks until a whole line, 127 bytes or the end of the stream has come; the end of the
    // stream gives "".
    std::string Line() {
        char buffer[128] = {};
        return std::fgets(buffer, sizeof buffer, m_fromChild) ? buffer : "";
    }
    // May be called again, as the destructor does after a test has called it: the stream is closed
    // once and the thread joined once. The join comes before m_exitCode is read because the thread
    // writes it.
    int Close() {
        if (m_toChild) {
            std::fclose(m_toChild);
            m_toChild = nullptr;
        }
        if (m_thread.joinable())
            m_thread.join();
        return m_exitCode;
    }

private:
    FILE* m_toChild { nullptr };
    FILE* m_fromChild { nullptr };
    std::thread m_thread;
    int m_exitCode { -1 };
};

} // namespace

// The fault table of the check: a throw or a missing PAM service is a no; a check that takes its time still
// answers the locker's pings, so that the locker does not take it for hung.
TEST(AuthenticatorTest, TheCheckAnswersOnlyForTheRightPasswordAndPingsGoOnMeanwhile) {
    struct Row {
        const char* name;
        PasswordCheck check;
        const char* verdict;
    };
    const Row rows[] = {
        { "right", [](std::string& password) { return password == "ab"; }, "verdict yes\n" },
        { "wrong", [](std::string& password) { return password == "other"; }, "verdict no\n" },
        { "throws", [](std::string&) -> bool { throw std::runtime_error("PAM went away"); }, "verdict no\n" },
        { "no service", [](std::string&) { return false; }, "verdict no\n" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared ahead of the authenticator so that it outlives the thread that writes to it.
        std::string seen;
        // The pause keeps the check running while the ping and the extra key arrive. The wrapper
        // also records the password that the loop passed on.
        AuthenticatorOverPipes authenticator([&](std::string& password) {
            seen = password;
            std::this_thread::sleep_for(300ms);
            return row.check(password);
        });
        authenticator.Send("key character 97\nkey character 98\n");
        EXPECT_EQ(authenticator.Line(), "prompt 1 asking\n");
        EXPECT_EQ(authenticator.Line(), "prompt 2 asking\n");
        // All three lines go out at once, so the ping and the key 120 come in during the check.
        // The next replies are the empty prompt, the pong and the verdict, with no prompt for that
        // key.
        authenticator.Send("key submit 0\nping 4\nkey character 120\n");
        EXPECT_EQ(authenticator.Line(), "prompt 0 checking\n");
        EXPECT_EQ(authenticator.Line(), "pong 4\n") << "a ping waited for the check";
        EXPECT_EQ(authenticator.Line(), row.verdict);
        EXPECT_EQ(seen, "ab") << "a key typed during the check counted";
        EXPECT_EQ(authenticator.Close(), 0);
    }
}

TEST(AuthenticatorTest, AMessageOnlyTheLockerSendsEndsTheChannel) {
    // This check accepts every password, so the missing verdict below cannot come from a failed
    // check.
    AuthenticatorOverPipes authenticator([](std::string&) { return true; });
    // The first line is well formed and would decode; it is refused because it travels in the
    // wrong direction. The submit after it must then have no effect.
    authenticator.Send("verdict yes\nkey submit 0\n");
    EXPECT_EQ(authenticator.Close(), 2);
    // What a closed pipe still holds can be read after the writer is gone, so an empty line here
    // means the loop wrote nothing at all.
    EXPECT_EQ(authenticator.Line(), "");
}
