#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/PasswordAuthentication.h"
#include "platform/pam/PamConversation.h"
#include "support/RunCommand.h"

using websaver::support::RunCommand;

// The real PAM stack of the machine: a password nobody has is refused, and the password given is wiped.
TEST(PamAuthentication, RefusesAWrongPasswordAndWipesIt) {
    std::string password = "certainly not the password of this user 7f3a";
    EXPECT_FALSE(websaver::AuthenticateCurrentUser(password));
    EXPECT_TRUE(password.empty());
    std::string empty;
    EXPECT_FALSE(websaver::AuthenticateCurrentUser(empty));
}

// A module that asks for the user's name in a visible prompt gets the name, never the password.
TEST(PamAuthentication, TheConversationGivesThePasswordToHiddenPromptsOnly) {
    const std::string password = "secret";
    websaver::PamAnswers given { "ann", password };
    const pam_message hidden { PAM_PROMPT_ECHO_OFF, "Password: " };
    const pam_message visible { PAM_PROMPT_ECHO_ON, "login: " };
    const pam_message information { PAM_TEXT_INFO, "Welcome" };
    const pam_message* messages[] = { &visible, &hidden, &information };
    pam_response* responses = nullptr;
    ASSERT_EQ(websaver::AnswerPamPrompts(3, messages, &responses, &given), PAM_SUCCESS);
    EXPECT_STREQ(responses[0].resp, "ann");
    EXPECT_STREQ(responses[1].resp, "secret");
    EXPECT_EQ(responses[2].resp, nullptr);
    for (int i = 0; i < 3; ++i)
        std::free(responses[i].resp);
    std::free(responses);
}

namespace {

// A user made for one test, with a password only the test knows; removed again at the end.
class TestUser {
public:
    TestUser(std::string name, const std::string& password) : m_name(std::move(name)) {
        RunCommand("userdel " + m_name + " >/dev/null 2>&1");
        m_made = RunCommand("useradd --no-create-home --shell /usr/sbin/nologin " + m_name).exitCode == 0 &&
                 RunCommand("echo '" + m_name + ":" + password + "' | chpasswd").exitCode == 0;
    }
    ~TestUser() { RunCommand("userdel " + m_name + " >/dev/null 2>&1"); }
    bool Made() const { return m_made; }

    // Checks the password in a child process that runs as this user, as a show of this user would.
    bool Authenticates(std::string password) const {
        const passwd* user = ::getpwnam(m_name.c_str());
        if (!user)
            return false;
        const uid_t uid = user->pw_uid;
        const gid_t gid = user->pw_gid;
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(2);
            ::_exit(websaver::AuthenticateCurrentUser(password) ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    std::string m_name;
    bool m_made { false };
};

} // namespace

// Making a user changes the system, so this runs only as root (CI).
TEST(PamAuthentication, AcceptsTheRightPasswordOfTheUserWhoRunsTheShow) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a user for the test needs root";
    const std::string password = "Right-" + std::to_string(::getpid()) + "-horse";
    TestUser user("websaver-pam-test", password);
    ASSERT_TRUE(user.Made());
    EXPECT_TRUE(user.Authenticates(password));
    EXPECT_FALSE(user.Authenticates(password + "x"));
    EXPECT_FALSE(user.Authenticates(""));
}

// A password that must be changed at the next login still opens the lock, and only when it is right.
TEST(PamAuthentication, AnExpiredPasswordThatIsRightOpensTheLock) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a user for the test needs root";
    const std::string password = "Expired-" + std::to_string(::getpid()) + "-horse";
    TestUser user("websaver-pam-expired", password);
    ASSERT_TRUE(user.Made());
    ASSERT_EQ(RunCommand("chage -d 0 websaver-pam-expired").exitCode, 0);
    EXPECT_TRUE(user.Authenticates(password));
    EXPECT_FALSE(user.Authenticates(password + "x"));
}
