/*
 * Exercises the rules behind the settings dialog without a window. Dialog joins the settings, a
 * fake view of plain maps and sets, and the ConfigDialogRules that work on both: FormShow carries
 * the settings into the view, clicks on the exit checks run the enabling rule, and BtnOKClick
 * carries the view back into the settings and hands them to a save function. Tests change the
 * settings first, call FormShow, then read the view's fields. The smaller helpers for the
 * interval, links, dragging and the preview's placement are tested directly with worked values.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/forms/ConfigDialogLayout.h"
#include "core/forms/ConfigDialogRules.h"

using namespace websaver;

namespace {

// The dialog's controls as plain values, in their initial states.
class FakeDialogView final : public DialogView {
public:
    // Writes the map directly instead of calling SetChecked, so no click is reported while the
    // view is being built. A control that is not named here counts as unchecked.
    FakeDialogView() {
        for (const char* name : { "WebNormalizeRadio", "WebHideScrollBarCheck", "WebFlatBorderCheck",
                                  "WebStopPopupCheck", "WebStatusCheck", "PlayMusicCheck" })
            checked[name] = true;
    }
    bool Checked(const std::string& c) const override { return checked.count(c) && checked.at(c); }
    void SetChecked(const std::string& c, bool value) override {
        // Must be worked out before the new value is stored; afterwards the two would always be
        // equal and no click would be reported.
        const bool changed = Checked(c) != value;
        checked[c] = value;
        // The two radio buttons exclude each other, so setting one gives the other the opposite
        // value. Setting WebShuffleRadio to false therefore checks WebNormalizeRadio.
        if (c == "WebShuffleRadio" || c == "WebNormalizeRadio")
            checked[c == "WebShuffleRadio" ? "WebNormalizeRadio" : "WebShuffleRadio"] = !value;
        // Reported only on a real change, and after the value is stored, so that the rule which
        // runs in the callback reads the new state.
        if (changed && exitChecks.count(c) && onExitCheckChanged)
            onExitCheckChanged();
    }
    // The sets hold the exceptions: a control is enabled and visible until a rule says otherwise,
    // even if its name was never mentioned.
    bool Enabled(const std::string& c) const override { return !disabled.count(c); }
    void SetEnabled(const std::string& c, bool value) override {
        if (value)
            disabled.erase(c);
        else
            disabled.insert(c);
    }
    bool Visible(const std::string& c) const override { return !hidden.count(c); }
    void SetVisible(const std::string& c, bool value) override {
        if (value)
            hidden.erase(c);
        else
            hidden.insert(c);
    }
    // Looks before reading, since at() would throw for a control whose caption was never set.
    std::string Caption(const std::string& c) const override { return captions.count(c) ? captions.at(c) : ""; }
    void SetCaption(const std::string& c, const std::string& value) override { captions[c] = value; }
    void SetHint(const std::string& c, const std::string& value) override { hints[c] = value; }
    void SetTop(const std::string& c, int value) override { tops[c] = value; }
    void MakeLink(const std::string& c) override { links.insert(c); }
    std::string WindowCaption() const override { return windowCaption; }
    void SetWindowCaption(const std::string& value) override { windowCaption = value; }
    int IntervalValue() const override { return interval; }
    void SetIntervalValue(int value) override { interval = value; }
    void SetReadmeText(const std::string& text) override { readme = text; }
    bool ReadmeEmpty() const override { return readme.empty(); }
    void SetActivePage(int page) override { activePage = page; }
    void SetTabVisible(int page, bool visible) override { tabVisible[page] = visible; }
    void SetHintDelay(int value) override { hintDelay = value; }
    void CloseDialog() override { closed = true; }
    void ShowSaveProblem(const std::string& text) override { saveProblems.push_back(text); }

    std::map<std::string, bool> checked;
    std::set<std::string> disabled, hidden, links;
    std::map<std::string, std::string> captions, hints;
    std::map<std::string, int> tops;
    std::map<int, bool> tabVisible { { 0, true }, { 1, true }, { 2, true } };
    std::string windowCaption { "Web Saver Setting" };
    std::string readme;
    int interval { 10 };
    // No page has this number, so a test can tell that a rule really chose a page.
    int activePage { -1 };
    int hintDelay { 500 };
    bool closed { false };
    std::vector<std::string> saveProblems;
    // The check boxes whose clicks the enabling rule follows, as the dialog's table marks them.
    const std::set<std::string> exitChecks = [] {
        std::set<std::string> names;
        for (const ControlRow& row : ConfigDialogControls) {
            if (row.look & ExitCheck)
                names.insert(row.name);
        }
        return names;
    }();
    // Empty until Dialog assigns it, which is why SetChecked tests it first; a bare FakeDialogView
    // can be used without any rules.
    std::function<void()> onExitCheckChanged;
};

// The settings and the view come before the rules, which are built from them. Tests change
// settings after construction and FormShow sees the change, so the rules work on this very object
// and not on a copy. The callback captures this, so a Dialog must not be copied or moved.
struct Dialog {
    Dialog() {
        ApplySettingDefaults(settings, "/opt/maker/");
        view.onExitCheckChanged = [this] { rules.ShowCursorCheckClick(); };
    }
    TSaverSetting settings;
    FakeDialogView view;
    ConfigDialogRules rules { view, settings };
};

} // namespace

TEST(ConfigDialogRules, FormShowFillsTheControlsFromTheSettings) {
    Dialog d;
    d.settings.ScrName = "Ocean";
    d.settings.Author = "Ann";
    d.settings.WebRandom = false;
    d.settings.WebOffline = true;
    d.settings.WebInterval = 25;
    // With a song in the list the music check is shown and follows the setting. Without one it
    // would be hidden and left in its initial state.
    d.settings.MusicList = { "a.mp3" };
    d.settings.PlayMusic = false;
    d.rules.FormShow(std::string("Read me"));
    EXPECT_EQ(d.view.windowCaption, "Web Saver Setting - Ocean");
    EXPECT_EQ(d.view.captions["title_label"], "Ocean");
    EXPECT_EQ(d.view.captions["AuthorLabel"], "Ann");
    EXPECT_TRUE(d.view.Checked("WebNormalizeRadio"));
    EXPECT_FALSE(d.view.Checked("WebShuffleRadio"));
    EXPECT_TRUE(d.view.Checked("WebOfflineCheck"));
    EXPECT_EQ(d.view.interval, 25);
    EXPECT_FALSE(d.view.Checked("PlayMusicCheck"));
    EXPECT_EQ(d.view.readme, "Read me");
    EXPECT_EQ(d.view.activePage, 0);
    EXPECT_EQ(d.view.hintDelay, 100);
    EXPECT_TRUE(d.view.Visible("CaptionLabel"));
}

TEST(ConfigDialogRules, WebsiteLabelAndTheFourLabelRules) {
    struct Case {
        const char* email;
        const char* website;
        std::string websiteCaption;
        std::string websiteHint;
        bool authorLink;
        std::string authorHint;
        int authorTop;
    };
    // After the scheme is dropped 150 letters remain, and the caption keeps the first 100 of them
    // while the hint keeps the whole address.
    const std::string longSite = "http://" + std::string(150, 'w');
    const Case cases[] = {
        { "ann@example.org", "http://ann.example.org", "ann.example.org", "http://ann.example.org", true,
          "mailto:ann@example.org", -1 },
        { "ann@example.org", "", "ann@example.org", "mailto:ann@example.org", false, "", -1 },
        { "", "", "", "", false, "", 63 },
        { "", "HTTP://Caps.example.org", "Caps.example.org", "HTTP://Caps.example.org", false, "", -1 },
        { "", "https://secure.example.org", "https://secure.example.org", "https://secure.example.org", false, "", -1 },
        { "", longSite.c_str(), std::string(100, 'w'), longSite, false, "", -1 },
    };
    for (const Case& c : cases) {
        // A new dialog for each row, so that a link, hint or position set by one row cannot show
        // up in the next.
        Dialog d;
        d.settings.ScrEmail = c.email;
        d.settings.Website = c.website;
        d.rules.FormShow(std::nullopt);
        EXPECT_EQ(d.view.captions["WebsiteLabel"], c.websiteCaption) << c.website;
        EXPECT_EQ(d.view.hints["WebsiteLabel"], c.websiteHint) << c.website;
        EXPECT_EQ(d.view.links.count("AuthorLabel") == 1, c.authorLink) << c.website;
        EXPECT_EQ(d.view.hints.count("AuthorLabel") ? d.view.hints["AuthorLabel"] : "", c.authorHint) << c.website;
        // Here -1 means that the rules never moved the label, so its designed position stands.
        EXPECT_EQ(d.view.tops.count("AuthorLabel") ? d.view.tops["AuthorLabel"] : -1, c.authorTop) << c.website;
    }
}

TEST(ConfigDialogRules, TabRuleWithAndWithoutAReadme) {
    for (bool withReadme : { true, false }) {
        Dialog d;
        // Hides the two settings tabs, 0 and 1, which leaves the Readme tab, 2, as the only one
        // that can show.
        d.settings.NoUserSetting = true;
        d.rules.FormShow(withReadme ? std::optional<std::string>("text") : std::nullopt, "looked in /a");
        EXPECT_FALSE(d.view.tabVisible[0]);
        EXPECT_FALSE(d.view.tabVisible[1]);
        EXPECT_EQ(d.view.tabVisible[2], withReadme);
        EXPECT_EQ(d.view.activePage, 2);
        // Without a read-me this tab is hidden as well, so the note of where it was looked for is
        // not filled in.
        EXPECT_EQ(d.view.readme, withReadme ? "text" : "");
    }
    // Where every tab shows, the Readme tab says where the read-me was looked for.
    Dialog d;
    d.rules.FormShow(std::nullopt, "looked in /a");
    EXPECT_EQ(d.view.readme, "looked in /a");
    EXPECT_TRUE(d.view.tabVisible[2]);
}

TEST(ConfigDialogRules, TheTableMarksTheFiveExitConditions) {
    EXPECT_EQ(FakeDialogView().exitChecks,
              (std::set<std::string> { "MouseMoveCheck", "MousePressCheck", "KeyboardCheck", "ShowCursorCheck",
                                       "EscKeyCheck" }));
}

TEST(ConfigDialogRules, TheExitChecksFollowTheEnablingRule) {
    Dialog d;
    d.settings.MouseMove = true;
    d.settings.ShowCursor = true;
    d.rules.FormShow(std::nullopt);
    // A shown cursor rules out leaving by mouse or keyboard, so these three checks are disabled as
    // soon as the form is filled.
    for (const char* name : { "MouseMoveCheck", "MousePressCheck", "KeyboardCheck" })
        EXPECT_FALSE(d.view.Enabled(name)) << name;
    // Disabling leaves the tick alone, so the user's choice is still there when the check is
    // enabled again.
    EXPECT_TRUE(d.view.Checked("MouseMoveCheck"));

    // Goes through the view's callback into ShowCursorCheckClick, the same path as a user's click.
    d.view.SetChecked("ShowCursorCheck", false);
    EXPECT_TRUE(d.view.Enabled("KeyboardCheck"));
    d.view.SetChecked("EscKeyCheck", true);
    EXPECT_FALSE(d.view.Enabled("MousePressCheck"));
    // The two checks that drive the rule stay enabled themselves; otherwise a user could not undo
    // the choice that disabled the others.
    EXPECT_TRUE(d.view.Enabled("EscKeyCheck"));
    EXPECT_TRUE(d.view.Enabled("ShowCursorCheck"));
}

TEST(ConfigDialogRules, OkStoresEveryCheckHiddenOrDisabledAndSavesAndCloses) {
    Dialog d;
    // Disables the three mouse and keyboard checks. MousePress and KeyboardPress get different
    // values, so that OK has to store what each disabled check holds and not one fixed value.
    d.settings.OnlyEscKeyExit = true;
    d.settings.MousePress = true;
    d.settings.KeyboardPress = false;
    d.settings.PlayMusic = false; // no music: the check is hidden and keeps its initial state
    d.settings.WebInterval = 0;
    d.rules.FormShow(std::nullopt);
    EXPECT_FALSE(d.view.Visible("PlayMusicCheck"));
    // FormShow already raises the stored 0 to the lowest allowed interval, so OK later saves 1
    // without the user touching the field.
    EXPECT_EQ(d.view.interval, 1);
    int saves = 0;
    d.rules.BtnOKClick([&](const TSaverSetting& saved) {
        ++saves;
        // The setting was false, but the hidden check kept its initial tick and OK stores every
        // check, so true is saved.
        EXPECT_TRUE(saved.PlayMusic);
        EXPECT_TRUE(saved.MousePress);
        EXPECT_FALSE(saved.KeyboardPress);
        EXPECT_TRUE(saved.OnlyEscKeyExit);
        EXPECT_EQ(saved.WebInterval, 1);
        // An empty optional means that the save worked; a text would be the reason why it failed.
        return std::optional<std::string>();
    });
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(d.view.closed);
    EXPECT_TRUE(d.view.saveProblems.empty());

    // A save that fails says why before the dialog closes.
    Dialog readOnly;
    readOnly.rules.FormShow(std::nullopt);
    readOnly.rules.BtnOKClick(
        [](const TSaverSetting&) { return std::optional<std::string>("The settings file is read-only: /s/O.002"); });
    EXPECT_EQ(readOnly.view.saveProblems,
              std::vector<std::string> { "The settings were not saved. The settings file is read-only: /s/O.002" });
    // A failed save is reported but does not hold the dialog open.
    EXPECT_TRUE(readOnly.view.closed);

    Dialog cancelled;
    cancelled.rules.FormShow(std::nullopt);
    cancelled.view.SetChecked("WebOfflineCheck", true);
    cancelled.rules.Button1Click();
    EXPECT_TRUE(cancelled.view.closed);
    // The tick was changed only in the view. Button1Click closes without copying the view back, so
    // the settings keep their old value.
    EXPECT_FALSE(cancelled.settings.WebOffline);
}

TEST(ConfigDialogRules, IntervalRangeAndText) {
    // Intervals are held between 1 and 10000, both included; values outside move to the nearer
    // end.
    EXPECT_EQ(ClampInterval(0), 1);
    EXPECT_EQ(ClampInterval(-7), 1);
    EXPECT_EQ(ClampInterval(20000), 10000);
    EXPECT_EQ(ClampInterval(42), 42);
    EXPECT_EQ(IntervalFromText("12"), 12);
    // Reading stops at the first character that cannot belong to a whole number, so "1.5" gives 1.
    // Empty text has no number and gives the lowest interval.
    EXPECT_EQ(IntervalFromText("1.5"), 1);
    EXPECT_EQ(IntervalFromText(""), 1);
    EXPECT_EQ(IntervalFromText("+7"), 7);
}

// A click on a link hands its hint to the desktop's opener; the hint comes from the settings file.
TEST(ConfigDialogRules, LinksOpenWebAndMailAddressesOnly) {
    struct Case {
        const char* hint;
        std::optional<std::string> opened;
    };
    const Case cases[] = {
        { "http://www.example.org/saver", "http://www.example.org/saver" },
        { "HTTPS://example.org", "HTTPS://example.org" },
        { "mailto:author@example.org", "mailto:author@example.org" },
        { "www.example.org", "http://www.example.org" },
        { "example.org/a?b=c", "http://example.org/a?b=c" },
        { "", std::nullopt },
        { "http://", std::nullopt },
        { "file:///usr/bin/xterm", std::nullopt },
        { "/usr/bin/xterm", std::nullopt },
        { "../../bin/sh", std::nullopt },
        { "~/script.sh", std::nullopt },
        { "javascript:alert(1)", std::nullopt },
        { "C:\\Windows\\system32\\cmd.exe", std::nullopt },
        { "\\\\server\\share\\run.exe", std::nullopt },
        { "smb://server/share", std::nullopt },
        { "xterm -e sh", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkAddressOf(c.hint), c.opened) << c.hint;
}

TEST(ConfigDialogRules, DraggingKeepsTheGrabPointUnderThePointer) {
    WindowDrag drag;
    // Without a button press there is no grab point, so a move gives no new place. The same holds
    // again after MouseUp.
    EXPECT_FALSE(drag.MouseMove(50, 50, 100, 100));
    drag.MouseDown(10, 20);
    auto place = drag.MouseMove(15, 18, 100, 100);
    ASSERT_TRUE(place);
    // The window moves by the pointer's distance from the grab point: 100 + 15 - 10 = 105 across
    // and 100 + 18 - 20 = 98 down.
    EXPECT_EQ(*place, std::make_pair(105, 98));
    drag.MouseUp();
    EXPECT_FALSE(drag.MouseMove(30, 30, 105, 98));
}

TEST(PreviewPlacement, TheClientAreaCoversTheHostWithTenPixelsToSpare) {
    // A host area of 152 x 112 and a frame of 4 pixels on each side below a title bar of 20.
    const int frame = 4;
    const int title = 20;
    const int clientWidth = 509;
    const int clientHeight = 360;
    // The window size passed in is 517 x 388. Its excess over the client size, 8 across and 28
    // down, tells the function how much room the frame and title bar take.
    PreviewGeometry place = PreviewPlacement(clientWidth, clientHeight, clientWidth + 2 * frame,
                                             clientHeight + title + 2 * frame, 152, 112);
    const int clientLeft = place.left + frame;
    const int clientTop = place.top + title + frame;
    // The expected place is left -8 and top -28 with a size of 170 x 150, which puts the frame and
    // title bar outside the host area.
    EXPECT_EQ(clientLeft, -4);
    EXPECT_EQ(clientTop, -4);
    // From -4 to 158 the client area is 162 wide, ten more than the host's 152; from -4 to 118 it
    // is 122 high, ten more than 112.
    EXPECT_EQ(clientLeft + place.width - 2 * frame, 158);
    EXPECT_EQ(clientTop + place.height - title - 2 * frame, 118);
}

TEST(PreviewPlacement, BrandingShowsOnlyWhenNeitherSettingHidesIt) {
    TSaverSetting settings;
    // Covers all four combinations, since either setting is enough to hide the branding and one
    // must not cancel the other.
    for (auto [resell, hide, visible] : { std::tuple { false, false, true }, std::tuple { true, false, false },
                                          std::tuple { false, true, false }, std::tuple { true, true, false } }) {
        settings.resell = resell;
        settings.HidePalundoText = hide;
        EXPECT_EQ(PreviewBrandingVisible(settings), visible);
    }
}
