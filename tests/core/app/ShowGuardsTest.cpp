/*
 * Checks what guards a running show: telling the system that a saver runs, hiding the cursor, and
 * asking for the password before the show may end. GuardsFixture wires SystemShowGuards to fakes
 * that append to one shared list of calls, so the tests can compare the order of events as well as
 * the results. The registry fake holds a single value that a test can swap between the start of a
 * show and its password check. The cursor's display count and the guards used under a host are
 * tested on their own.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "core/app/ShowGuards.h"

using namespace websaver;

namespace {

class OneValueRegistry final : public RegistryView {
public:
    std::optional<RegistryValue> value;
    bool KeyExists(std::string_view) const override { return value.has_value(); }
    // The expectations sit inside the fake, so a lookup of another key or name fails whichever
    // test is running.
    std::optional<RegistryValue> ReadValue(std::string_view key, std::string_view name) const override {
        EXPECT_EQ(key, "Control Panel\\desktop");
        EXPECT_EQ(name, "ScreenSaveUsePassword");
        return value;
    }
};

// Member order matters: the initialiser of guards uses cursor and registry, so both must be
// declared above it. The lambdas capture this, so a fixture must stay where it was built and not
// be copied.
struct GuardsFixture {
    std::vector<std::string> calls;
    CursorDisplayCount cursor { [this](bool visible) {
        calls.push_back(visible ? "cursor visible" : "cursor hidden");
    } };
    OneValueRegistry registry;
    // Kept as a replaceable member: the guards call it through a lambda that looks it up at the
    // time of the call, so a test can still swap it after construction.
    std::function<std::optional<bool>(WindowHandle)> check = [this](WindowHandle owner) -> std::optional<bool> {
        calls.push_back("dialog " + std::to_string(owner));
        return answer;
    };
    std::optional<bool> answer { true };
    SystemShowGuards guards { ScreensaverServices {
        [this](bool running) { calls.push_back(running ? "running" : "not running"); }, cursor, registry,
        [this](WindowHandle owner) { return check(owner); } } };
};

RegistryValue Dword(uint32_t value) {
    return { RegistryValue::Type::Dword, "", value };
}

} // namespace

TEST(ShowGuards, RunningStateAndCursorAcrossAShow) {
    GuardsFixture f;
    // A first argument of false marks the start of the show and true its end, which is why false
    // is recorded as "running".
    f.guards.SetSaverRunning(false, true);
    f.guards.SetSaverRunning(true, true);
    EXPECT_EQ(f.calls, (std::vector<std::string> { "running", "cursor hidden", "not running", "cursor visible" }));
    f.calls.clear();
    f.guards.SetSaverRunning(false, false);
    f.guards.SetSaverRunning(true, true); // the close asks for the cursor whatever the start did
    EXPECT_EQ(f.calls, (std::vector<std::string> { "running", "not running" }));
    EXPECT_TRUE(f.cursor.Visible());
}

TEST(ShowGuards, PasswordCheckByTheUsersSetting) {
    struct Case {
        const char* description;
        std::optional<RegistryValue> setting;
        std::optional<bool> answer;
        bool throws;
        bool result;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        { "no setting", std::nullopt, false, false, true, {} },
        { "setting 0", Dword(0), false, false, true, {} },
        { "setting of text", RegistryValue { RegistryValue::Type::Text, "1", 0 }, false, false, true, {} },
        { "right password", Dword(1), true, false, true, { "cursor visible", "dialog 9", "cursor hidden" } },
        { "wrong password", Dword(1), false, false, false, { "cursor visible", "dialog 9", "cursor hidden" } },
        { "no password check on the system",
          Dword(1),
          std::nullopt,
          false,
          true,
          { "cursor visible", "dialog 9", "cursor hidden" } },
        { "a check that breaks stays locked", Dword(1), true, true, false, { "cursor visible", "cursor hidden" } },
    };
    for (const Case& c : cases) {
        GuardsFixture f;
        // Takes the count from 0 to -1, as in a show with a hidden cursor. The dialog then has to
        // raise it to 0 to be seen and lower it again afterwards.
        f.cursor.ShowCursor(false);
        // Drops the "cursor hidden" that the line above recorded, so that the list holds only the
        // check's own calls.
        f.calls.clear();
        f.registry.value = c.setting;
        f.answer = c.answer;
        // The replacement throws without recording a dialog, so this row expects just the two
        // cursor calls. The cursor must be hidden again even when the check throws.
        if (c.throws)
            f.check = [](WindowHandle) -> std::optional<bool> { throw std::runtime_error("PAM broke"); };
        EXPECT_EQ(f.guards.VerifySaverPassword(9, true), c.result) << c.description;
        EXPECT_EQ(f.calls, c.calls) << c.description;
        EXPECT_FALSE(f.cursor.Visible()) << c.description;
    }
}

// A registry file made unreadable, or moved, while the lock runs leaves the lock as it was when it started.
TEST(ShowGuards, ThePasswordSettingIsReadOnceWhenTheShowStarts) {
    GuardsFixture f;
    f.registry.value = Dword(1);
    f.guards.SetSaverRunning(false, false);
    // The value is gone, yet the password is still asked for: a wrong answer keeps the show locked
    // and a right one ends it.
    f.registry.value = std::nullopt;
    f.answer = false;
    EXPECT_FALSE(f.guards.VerifySaverPassword(9, false));
    f.answer = true;
    EXPECT_TRUE(f.guards.VerifySaverPassword(9, false));

    // The reverse case: a password setting switched on during the show does not lock a show that
    // started without one.
    GuardsFixture unlocked;
    unlocked.registry.value = Dword(0);
    unlocked.guards.SetSaverRunning(false, false);
    unlocked.registry.value = Dword(1);
    unlocked.answer = false;
    EXPECT_TRUE(unlocked.guards.VerifySaverPassword(9, false));
}

TEST(CursorDisplayCount, VisibleWhileTheCountIsZeroOrMore) {
    std::vector<bool> changes;
    CursorDisplayCount cursor([&](bool visible) { changes.push_back(visible); });
    EXPECT_EQ(cursor.ShowCursor(true), 1);
    EXPECT_EQ(cursor.ShowCursor(false), 0);
    EXPECT_EQ(cursor.ShowCursor(false), -1);
    EXPECT_EQ(cursor.ShowCursor(false), -2);
    EXPECT_EQ(cursor.ShowCursor(true), -1);
    EXPECT_EQ(cursor.ShowCursor(true), 0);
    // Six calls take the count through 1, 0, -1, -2, -1 and 0, but the callback hears only the two
    // crossings between 0 and -1.
    EXPECT_EQ(changes, (std::vector<bool> { false, true }));
}

TEST(HostedShowGuards, TheHostOwnsTheEnd) {
    HostedShowGuards hosted;
    // The host decides when the show ends, so the check passes without any dialog or setting being
    // supplied.
    EXPECT_TRUE(hosted.VerifySaverPassword(9, true));
    EXPECT_FALSE(hosted.MayShowClosingMessage());
}
