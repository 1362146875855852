/*
 * Runs the whole saver start-up through RunSaver with a front end that opens no window and only
 * records what it was asked to show. The fixture supplies the saver path and points the runtime
 * and configuration folders into a temporary folder, then each test varies the command line, the
 * display, the instance lock or the settings file. The outcome is read from two sides: the
 * SaverRun that comes back, and the values that RunForm stored.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "core/app/SaverStartup.h"
#include "support/LockHolder.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

using namespace websaver;

namespace {

// A front end that records the form that start-up asks it for.
class RecordingFrontEnd final : public SaverFrontEnd {
public:
    bool canShow { true };
    std::vector<StartupAction> forms;
    std::string loadedName;
    std::optional<uint32_t> lockedSaverScreen;
    bool playsMusic { false };

    bool CanShowWindows() const override { return canShow; }
    bool RunsAsHack() const override { return true; }
    int RunForm(const StartupPlan& plan, LoadedSaver& saver) override {
        forms.push_back(plan.action);
        loadedName = saver.Paths.SaverName;
        lockedSaverScreen = saver.LockedSaverScreen;
        playsMusic = saver.SaverSettings.PlayMusic;
        // An exit code that start-up would hardly produce itself, so a 7 in SaverRun shows that
        // the form's result was passed through.
        return 7;
    }
};

class SaverStartupTest : public ::testing::Test {
protected:
    SaverRun Run(const std::vector<std::string>& arguments) {
        return RunSaver(arguments, (m_runtime / "Ocean.scr").c_str(), m_frontEnd);
    }

    // Declared before the two environment overrides because their initialisers take its path;
    // members are destroyed in reverse order, so the overrides end before the folder does.
    support::TempFolder m_runtime;
    support::ScopedEnvironment m_runtimeFolder { "XDG_RUNTIME_DIR", m_runtime.Path() };
    support::ScopedEnvironment m_configFolder { "XDG_CONFIG_HOME", m_runtime / "config" };
    RecordingFrontEnd m_frontEnd;
};

} // namespace

TEST_F(SaverStartupTest, TheCommandLineChoosesTheFormOfTheLoadedSaver) {
    EXPECT_EQ(Run({ "/c" }).exitCode, 7);
    EXPECT_EQ(Run({ "/p", "1234" }).exitCode, 7);
    EXPECT_EQ(m_frontEnd.forms, (std::vector { StartupAction::ConfigurationDialog, StartupAction::Preview }));
    EXPECT_EQ(m_frontEnd.loadedName, "Ocean");
    // The password change with no window to own it shows nothing.
    EXPECT_EQ(Run({ "/a", "0" }).exitCode, 0);
    // The list still holds the two forms from the runs above, so a size of 2 means that this run
    // opened none.
    EXPECT_EQ(m_frontEnd.forms.size(), 2u);
}

TEST_F(SaverStartupTest, WithoutADisplayItSaysSoAndShowsNothing) {
    m_frontEnd.canShow = false;
    const SaverRun run = Run({ "/c" });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.action, StartupAction::NoDisplay);
    EXPECT_TRUE(m_frontEnd.forms.empty());
}

// While another saver runs, a start in any mode ends at once; a hack takes no lock.
TEST_F(SaverStartupTest, ASecondStartEndsAtOnceButAHackRuns) {
    support::LockHolder other(SaverInstanceLockName);
    for (const char* mode : { "/c", "/s", "/p" })
        EXPECT_EQ(Run({ mode, "1234" }).action, StartupAction::Nothing) << mode;
    EXPECT_TRUE(m_frontEnd.forms.empty());
    EXPECT_EQ(Run({ "--window-id", "4242" }).action, StartupAction::WebShow);
}

// A lock's saver knows its screen; only the primary screen's plays the music, so that the lock is heard once.
TEST_F(SaverStartupTest, ALocksSaverKnowsItsScreenAndOnlyThePrimaryOnePlaysTheMusic) {
    // The file turns music on, so a false further down can come only from the screen rule.
    support::WriteBytes(m_runtime / "Ocean.002", "[Set]\r\nPlayMusic=1\r\n");
    struct Case {
        std::vector<std::string> arguments;
        std::optional<uint32_t> screen;
        bool music;
    };
    // Without a readable screen number the saver counts as standing alone and keeps its music, as
    // with "x". Screen 0 keeps it too, and screen 1 loses it.
    const Case cases[] = {
        { { "--window-id", "4242" }, std::nullopt, true },
        { { "--window-id", "4242", "--websaver-saver-of-lock", "0" }, 0u, true },
        { { "--window-id", "4242", "--websaver-saver-of-lock", "1" }, 1u, false },
        { { "--window-id", "4242", "--websaver-saver-of-lock", "x" }, std::nullopt, true },
        { { "/s", "--websaver-saver-of-lock", "1", "x" }, std::nullopt, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        Run(c.arguments);
        EXPECT_EQ(m_frontEnd.lockedSaverScreen, c.screen);
        EXPECT_EQ(m_frontEnd.playsMusic, c.music);
    }
}
