/*
 * Checks how the settings record travels between memory and its ini file. Reading starts from
 * defaults and replaces those that the file overrides with a usable value; saving puts the
 * record's values back into the same file while leaving foreign lines alone. The tests write a
 * file as raw bytes, run it through IniFile and the read or save function, then compare either the
 * record or the bytes. The settings table drives the comparisons of whole records, so a field
 * added there is covered without a new line here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <sys/stat.h>

#include "core/settings/SaverSettingsFile.h"
#include "platform/PathConventions.h"
#include "support/TempFolder.h"

using namespace websaver;
using support::ReadBytes;
using support::TempFolder;
using support::WriteBytes;

namespace {

// These lists spell out the file format by hand instead of deriving it from the settings table, so
// a renamed or reordered row makes the save test fail. Spellings such as StetchImage are part of
// the format: correcting one would orphan the value in existing files.
const std::vector<std::string> SetKeysInSaveOrderBeforeCaption = {
    "StetchImage", "RandomImage",   "AllowReverseTransition", "ClearOldImage", "PlayMusic",   "RandomMusic",
    "LoopMusic",   "ImageInterval", "BackgroundColor",        "EffectSpeed2",  "PicturePath", "MusicPath",
};
// These keys belong to the [Caption] section. In a new file they follow both lists of [Set] keys,
// although the save order places them between the two.
const std::vector<std::string> CaptionKeysInSaveOrder = {
    "ForceHide",     "Position",      "X", "Y", "FontName", "FontSize", "FontColor", "FontBold", "FontItalic",
    "FontUnderline", "FontStrikeout",
};
const std::vector<std::string> SetKeysInSaveOrderAfterCaption = {
    "MouseMove",
    "MousePress",
    "KeyboardPress",
    "ShowCursor",
    "OnlyEscKeyExit",
    "FlashRandom",
    "FlashMute",
    "FlashSize",
    "FlashQuality",
    "FlashColor",
    "FlashStopTime",
    "FlashDownloadTime",
    "VideoRandom",
    "VideoMute",
    "VideoSize",
    "VideoDownloadTime",
    "VideoShowStatus",
    "VideoPreview",
    "FlashPreview",
    "WebRandom",
    "WebImage",
    "WebSound",
    "WebVideo",
    "WebScript",
    "WebActiveX",
    "WebOffline",
    "WebHideScrollBar",
    "WebFlatBorder",
    "WebStopPopup",
    "WebInterval",
    "WebMaxInterval",
    "WebShowStatus",
    "RandomPosition",
    "ScrName",
    "BuildName",
    "BuildAuthor",
    "BuildWebsite",
    "BuildEmail",
    "nagText",
    "IconFile",
    "ImageEncrypt",
    "HidePalundoText",
    "Build_NotCreateIcons",
    "Build_DisableSetupPrompt",
    "Build_AddPassword",
    "Build_AddNagWindow",
    "NoUserSetting",
    "Back_Mode_UseColor",
    "Back_Image_UseTiled",
    "Back_Image_Filename",
    "Back_Image_Path",
    "MediaPlayerMp3",
    "TransparentMode",
    "TransparentModeColor",
    "ShowSplash",
    "SplashImage",
};

// Collects the key names in file order across all sections, and the section lines with their
// brackets when the caller passes a list. A line with neither a leading bracket nor an equals sign
// is skipped.
std::vector<std::string> KeysOfFile(const std::string& text, std::vector<std::string>* sections = nullptr) {
    std::vector<std::string> keys;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // getline splits at the line feed only, so the carriage return of a CRLF file would
        // otherwise stay on the section names.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[') {
            if (sections)
                sections->push_back(line);
        } else if (line.find('=') != std::string::npos) {
            // The cut is at the first equals sign, so a value may contain more of them.
            keys.push_back(line.substr(0, line.find('=')));
        }
    }
    return keys;
}

// Reads with a fresh IniFile and a fresh record on each call, so nothing cached by an earlier save
// can hide what is really in the file.
TSaverSetting Read(const std::string& path, const std::string& installFolder = "/opt/maker/") {
    IniFile ini(path);
    TSaverSetting settings;
    ReadSaverSettings(ini, installFolder, settings);
    return settings;
}

} // namespace

TEST(SaverSettingsFile, MissingFileGivesEveryDefault) {
    TempFolder folder;
    TSaverSetting read = Read(folder / "none.002");
    TSaverSetting defaults;
    ApplySettingDefaults(defaults, "/opt/maker/");

    // The literal values pin the defaults themselves. The loop further down compares two results
    // that both rest on the default rules, so it could not notice a default that changed in both.
    EXPECT_TRUE(read.RandomImage);
    EXPECT_EQ(read.ImageInterval, 3);
    EXPECT_EQ(read.FontName, "MS Sans Serif");
    EXPECT_EQ(read.FontColor, 16777215);
    EXPECT_EQ(read.X, 10);
    EXPECT_TRUE(read.MousePress);
    EXPECT_FALSE(read.MouseMove);
    EXPECT_EQ(read.WebInterval, 10);
    EXPECT_EQ(read.WebMaxInterval, 15);
    EXPECT_TRUE(read.WebRandom);
    EXPECT_FALSE(read.WebOffline);
    EXPECT_EQ(read.ScrName, "Screensaver Setting");
    EXPECT_EQ(read.Back_Image_Path, "/opt/maker/background/");
    EXPECT_EQ(read.Back_Image_Filename, "");
    EXPECT_EQ(read.FlashQuality, 1);

    for (const SettingRow& row : SaverSettingTable()) {
        // Each row holds a pointer to a member of one of several types. visit instantiates the
        // lambda for the type at hand, so one line compares flags, numbers and texts alike.
        std::visit([&](auto field) { EXPECT_EQ(read.*field, defaults.*field) << row.key; }, row.field);
    }
}

TEST(SaverSettingsFile, ReadingRulesOfSingleKeys) {
    TempFolder folder;
    // Which paths count as absolute depends on the platform. The string is static because the
    // check that uses it is a lambda without captures.
    static const std::string absoluteImage = FolderSeparator == '/' ? "/pics/bg.jpg" : "C:\\pics\\bg.jpg";
    struct Case {
        std::string file;
        std::function<void(const TSaverSetting&)> check;
    };
    // Position accepts 5 but reads 7, -1 and 257 as 0. The last would become 1 if it were narrowed
    // to a byte before the range check. Section and key names ignore case, and the first of two
    // equal keys wins, so 25 beats the later 3. A key in the wrong section, or ahead of any
    // section, is not seen and its default of 10 stands.
    const Case cases[] = {
        { "[Caption]\nPosition=7\n", [](auto& s) { EXPECT_EQ(s.Position, 0); } },
        { "[Caption]\nPosition=5\n", [](auto& s) { EXPECT_EQ(s.Position, 5); } },
        { "[Caption]\nPosition=-1\n", [](auto& s) { EXPECT_EQ(s.Position, 0); } },
        { "[Caption]\nPosition=257\n", [](auto& s) { EXPECT_EQ(s.Position, 0); } },
        { "[Set]\nWebImage=yes\nWebOffline=yes\n",
          [](auto& s) {
              // The same word gives opposite results because text that is no number leaves each
              // key at its own default.
              EXPECT_TRUE(s.WebImage);
              EXPECT_FALSE(s.WebOffline);
          } },
        { "[Set]\nWebOffline=2\nMouseMove=-1\nWebImage=0x0\n",
          [](auto& s) {
              // Any number other than zero counts as true, negative ones included, and hexadecimal
              // is understood, so 0x0 is false.
              EXPECT_TRUE(s.WebOffline);
              EXPECT_TRUE(s.MouseMove);
              EXPECT_FALSE(s.WebImage);
          } },
        { "[Set]\nBackgroundColor=0x1F\n", [](auto& s) { EXPECT_EQ(s.BackgroundColor, 31); } },
        { "[Set]\nBack_Image_Filename=bg.jpg\n",
          [](auto& s) { EXPECT_EQ(s.Back_Image_Filename, "/opt/maker/bg.jpg"); } },
        { "[Set]\nBack_Image_Filename=" + absoluteImage + "\n",
          [](auto& s) { EXPECT_EQ(s.Back_Image_Filename, absoluteImage); } },
        { "[Set]\nBack_Image_Path=/pics/\n", [](auto& s) { EXPECT_EQ(s.Back_Image_Path, "/pics/"); } },
        { "[Set]\nScrName=\"  Ocean  \"\n", [](auto& s) { EXPECT_EQ(s.ScrName, "  Ocean  "); } },
        { "[set]\nwebinterval=25\n[Set]\nWebInterval=3\n", [](auto& s) { EXPECT_EQ(s.WebInterval, 25); } },
        { "[Caption]\nWebInterval=3\n", [](auto& s) { EXPECT_EQ(s.WebInterval, 10); } },
        { "WebInterval=3\n[Set]\n", [](auto& s) { EXPECT_EQ(s.WebInterval, 10); } },
        // Intervals below a second read as one second.
        { "[Set]\nWebInterval=-1\nWebMaxInterval=0\n",
          [](auto& s) {
              EXPECT_EQ(s.WebInterval, 1);
              EXPECT_EQ(s.WebMaxInterval, 1);
          } },
    };
    // All cases reuse one file name; each write replaces the previous content, and the trace
    // prints that content when a check fails.
    for (const Case& c : cases) {
        WriteBytes(folder / "s.002", c.file);
        SCOPED_TRACE(c.file);
        c.check(Read(folder / "s.002"));
    }
}

TEST(SaverSettingsFile, SaveCreatesSetThenCaptionWithAllKeysInOrder) {
    TempFolder folder;
    IniFile ini(folder / "new.002");
    TSaverSetting settings;
    ApplySettingDefaults(settings, "/opt/maker/");
    ASSERT_TRUE(SaveSaverSettings(ini, settings));

    std::vector<std::string> sections;
    // The order of the sections and the order of the keys are checked separately, because the keys
    // of both sections land in one list.
    std::vector<std::string> keys = KeysOfFile(ReadBytes(folder / "new.002"), &sections);
    EXPECT_EQ(sections, (std::vector<std::string> { "[Set]", "[Caption]" }));

    std::vector<std::string> expected = SetKeysInSaveOrderBeforeCaption;
    expected.insert(expected.end(), SetKeysInSaveOrderAfterCaption.begin(), SetKeysInSaveOrderAfterCaption.end());
    expected.insert(expected.end(), CaptionKeysInSaveOrder.begin(), CaptionKeysInSaveOrder.end());
    EXPECT_EQ(keys, expected);
    // 12 and 56 keys in [Set] and 11 in [Caption] make 79. The fixed number also catches a key
    // dropped from a list above and from the table at the same time.
    EXPECT_EQ(keys.size(), 79u);
    // What the save writes reads back as the same record.
    TSaverSetting reread = Read(folder / "new.002");
    for (const SettingRow& row : SaverSettingTable())
        std::visit([&](auto field) { EXPECT_EQ(reread.*field, settings.*field) << row.key; }, row.field);
}

// A save must touch its own keys only. The file mixes in unknown keys, foreign sections, a
// comment, odd spacing and names containing equals signs or backslashes, and the result is
// compared byte by byte.
TEST(SaverSettingsFile, SaveKeepsEverythingItDoesNotOwn) {
    TempFolder folder;
    const std::string path = folder / "Ocean.002";
    // The \xE9 bytes are not valid UTF-8, so the comparison also fails if the text is converted on
    // its way through the record. The page address in a section name and the keys with special
    // characters would trip a parser that rewrites what it does not understand.
    const std::string before = "; Made with the saver maker\r\n"
                               "[Set]\r\n"
                               "ScrName=Ocean \xE9t\xE9\r\n"
                               "Author=Ann\r\n"
                               "resell=1\r\n"
                               "  webinterval = 0x1F \r\n"
                               "Unknown Key=keep me\r\n"
                               "Position=3\r\n"
                               "\r\n"
                               "[Web]\r\n"
                               "http://example.org/?a**b=1\r\n"
                               "pages\\=1\r\n"
                               "\r\n"
                               "[Music]\r\n"
                               "song.mp3=0\r\n"
                               "[Extra]\r\n"
                               "Whatever=\"x\"\r\n"
                               "[websaver page http://example.org/?a=b]\r\n"
                               "Time=0\r\nZoom=150\r\nHide=#cookies, .banner\r\nHours=22-6\r\nFuture=kept\r\n";
    WriteBytes(path, before);

    IniFile ini(path);
    TSaverSetting settings;
    ReadSaverSettings(ini, "/opt/maker/", settings);
    // 0x1F is 16 + 15 = 31, found despite the lower-case key and the spaces around it.
    EXPECT_EQ(settings.WebInterval, 31);
    settings.WebInterval = 20;
    ASSERT_TRUE(SaveSaverSettings(ini, settings));

    const std::string after = ReadBytes(path);
    // The lines before the first key the save adds are the old ones, apart from the one value it changed.
    std::string expectedStart = before.substr(0, before.find("\r\n\r\n[Web]"));
    // The old text is 21 characters long. A changed value rewrites its whole line without the
    // spaces, but keeps the key as the file spelled it.
    expectedStart.replace(expectedStart.find("  webinterval = 0x1F "), 21, "webinterval=20");
    EXPECT_EQ(after.substr(0, expectedStart.size()), expectedStart);
    // Every section it does not own comes back unchanged, and the keys it does not save stay out.
    EXPECT_NE(after.find("\r\n\r\n[Web]\r\nhttp://example.org/?a**b=1\r\npages\\=1\r\n\r\n[Music]\r\nsong.mp3=0\r\n"
                         "[Extra]\r\nWhatever=\"x\"\r\n[websaver page http://example.org/?a=b]\r\nTime=0\r\n"
                         "Zoom=150\r\nHide=#cookies, .banner\r\nHours=22-6\r\nFuture=kept\r\n"),
              std::string::npos);
    // The leading line feed ties the match to the start of a line; without it, the saved key
    // BuildWebsite would match as well.
    EXPECT_EQ(after.find("\nWebsite="), std::string::npos);
    EXPECT_EQ(after.find("\nScrEmail="), std::string::npos);
    EXPECT_NE(after.find("resell=1\r\n"), std::string::npos);
    // Position is a key of Caption: the one in Set is someone else's and stays.
    EXPECT_NE(after.find("Position=3\r\nStetchImage=0\r\n"), std::string::npos);
    // The file had no [Caption] section, so the save has to create it, and its Position comes from
    // the record, not from the 3 in [Set].
    EXPECT_NE(after.find("[Caption]\r\nForceHide=0\r\nPosition=0\r\n"), std::string::npos);
    for (const char* line : { "StetchImage=0\r\n", "Back_Image_Path=/opt/maker/background/\r\n", "SplashImage=\r\n" })
        EXPECT_NE(after.find(line), std::string::npos) << line;
    // Every line the save adds ends as the file's lines do.
    size_t lineFeeds = std::count(after.begin(), after.end(), '\n');
    size_t carriageReturns = std::count(after.begin(), after.end(), '\r');
    // Equal counts mean that no added line ends in a bare line feed.
    EXPECT_EQ(lineFeeds, carriageReturns);
}

// Reading already turns file text into final values, and the save writes those. A relative image
// name therefore comes back as a full path under the install folder, and 0x1F comes back as 31.
TEST(SaverSettingsFile, SaveWritesValuesAsTheRecordHoldsThem) {
    TempFolder folder;
    WriteBytes(folder / "s.002", "[Set]\r\nBack_Image_Filename=bg.jpg\r\nBackgroundColor=0x1F\r\n"
                                 "[Caption]\r\nPosition=7\r\n");
    IniFile ini(folder / "s.002");
    TSaverSetting settings;
    ReadSaverSettings(ini, "/opt/maker/", settings);
    ASSERT_TRUE(SaveSaverSettings(ini, settings));
    const std::string after = ReadBytes(folder / "s.002");
    EXPECT_NE(after.find("Back_Image_Filename=/opt/maker/bg.jpg\r\n"), std::string::npos);
    EXPECT_NE(after.find("BackgroundColor=31\r\n"), std::string::npos);
    EXPECT_NE(after.find("Position=0\r\n"), std::string::npos);
}

// Saving to a file that cannot be written reports false and throws nothing. The caller's record
// keeps its new value, so memory and file may differ afterwards.
TEST(SaverSettingsFile, ReadOnlyFileIsLeftAsItWasWithoutAnError) {
    TempFolder folder;
    const std::string path = folder / "s.002";
    WriteBytes(path, "[Set]\r\nWebInterval=5\r\n");
    ::chmod(path.c_str(), 0444);
    IniFile ini(path);
    TSaverSetting settings;
    ReadSaverSettings(ini, "/opt/maker/", settings);
    settings.WebInterval = 99;
    EXPECT_FALSE(SaveSaverSettings(ini, settings));
    EXPECT_EQ(ReadBytes(path), "[Set]\r\nWebInterval=5\r\n");
    EXPECT_EQ(settings.WebInterval, 99);
}
