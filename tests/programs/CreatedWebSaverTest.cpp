/*
 * Runs the built saver program as a child process under a saver's file name and checks its exit
 * status and what it prints when it cannot or must not show anything. The fixture points
 * XDG_RUNTIME_DIR at a fresh folder, which the test process and its children share, so a lock
 * taken in the test is seen by the program. A test calls MakeSaver first, then puts the command
 * together with Saver and hands it to RunCommand.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/app/SaverStartup.h"
#include "platform/InstanceLock.h"
#include "support/RunCommand.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

using namespace websaver;

namespace {

// Each test gets its own runtime folder, so that the lock it takes is not the one of a saver running
// on the machine.
class CreatedWebSaverTest : public ::testing::Test {
protected:
    // DISPLAY is removed so that the saver finds no X server, even on a desktop machine. The
    // arguments stay unquoted, so the shell splits "/p 1234" in two. MakeSaver must have filled in
    // the link.
    std::string Saver(const std::string& arguments) const {
        return "env -u DISPLAY '" + m_saverLink + "' " + arguments;
    }
    void MakeSaver() {
        m_saverLink = m_savers / "Ocean.scr";
        std::filesystem::create_symlink(WEBSAVER_PROGRAM, m_saverLink);
    }

    // Members are built in this order and destroyed in reverse: the folder must exist before its
    // path goes into the environment, and it outlasts that setting.
    support::TempFolder m_runtime;
    support::ScopedEnvironment m_runtimeFolder { "XDG_RUNTIME_DIR", m_runtime.Path() };
    support::TempFolder m_savers;
    std::string m_saverLink;
};

} // namespace

TEST_F(CreatedWebSaverTest, EachModeRunsItsFormOrSaysWhyNot) {
    MakeSaver();
    struct Case {
        const char* arguments;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        { "", 1, "no display to show on" },
        { "/c", 1, "no display to show on" },
        { "/s", 1, "no display to show on" },
        { "/p 1234", 1, "no display to show on" },
        { "/a 1234", 0, "" },
        { "/a abc", 0, "" },
    };
    for (const Case& c : cases) {
        support::CommandResult run = support::RunCommand(Saver(c.arguments) + " 2>&1");
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        // An empty text is found at the start of any output, so this check says nothing for the
        // "/a" cases; the next one demands real silence from them.
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << ": " << run.output;
        if (*c.says == '\0') {
            EXPECT_EQ(run.output, "") << c.arguments;
        }
    }
}

TEST_F(CreatedWebSaverTest, AHackWhoseXServerDoesNotAnswerSaysSo) {
    MakeSaver();
    support::CommandResult run = support::RunCommand("DISPLAY=:59999 '" + m_saverLink + "' -root 2>&1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("no display to show on"), std::string::npos) << run.output;
}

TEST_F(CreatedWebSaverTest, ASecondStartEndsAtOnceWithoutReadingAnything) {
    MakeSaver();
    // Held for the whole loop. Without it "/s" ends with 1 and a message about the display, as the
    // first test shows; with it the same call ends with 0 and prints nothing.
    InstanceLock running(SaverInstanceLockName);
    ASSERT_EQ(running.Result(), InstanceLock::Outcome::Acquired);
    for (const char* arguments : { "/s", "/c", "/p 1234", "" }) {
        support::CommandResult run = support::RunCommand(Saver(arguments) + " 2>&1");
        EXPECT_EQ(run.exitCode, 0) << arguments;
        EXPECT_EQ(run.output, "") << arguments;
    }
}

TEST_F(CreatedWebSaverTest, AShowWhoseModuleIsMissingSaysWhyAndWhereItLooked) {
    // A copy of the program and its core library where no show module lies: the module is looked for beside
    // the core, beside the program and in the library folders. The module is QtWebEngine's, which the saver
    // chooses.
    const std::string copy = m_savers / "Lonely.scr";
    std::filesystem::copy_file(WEBSAVER_PROGRAM, copy);
    support::WriteBytes(m_savers / "Lonely.002", "[websaver]\r\nEngine=qtwebengine\r\n");
    const std::filesystem::path libraries = std::filesystem::path(WEBSAVER_PROGRAM).parent_path();
    for (const char* library : { "libwebsaver-core.so", "libmpegdll.so" })
        std::filesystem::copy_file(libraries / library, m_savers / library);
    // The offscreen platform lets Qt start without a display. If the program hung, timeout would
    // end it with 124, which fails the check for 4.
    support::CommandResult run = support::RunCommand("QT_QPA_PLATFORM=offscreen LD_LIBRARY_PATH='" + m_savers.Path() +
                                                     "' timeout 20 '" + copy + "' /s 2>&1");
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_NE(run.output.find("libwebsaver-show.so cannot be loaded"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(m_savers / "libwebsaver-show.so: cannot open shared object file"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(m_savers / "../lib"), std::string::npos) << run.output;
}
