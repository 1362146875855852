/*
 * Runs the websaver-inspect program on savers laid out in temporary folders and compares its
 * printed report with what their settings files, lists and environment should give. The tests
 * write the input files, start the program through a shell with the XDG folders pointed into the
 * temporary folder, and split the output into lines to compare. Where the program's own library
 * knows the answer, such as the settings table, the defaults or the path of a kept list, the
 * expected value is taken from it and not written out here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "core/settings/BrowserProfile.h"
#include "core/settings/RemotePageList.h"
#include "core/settings/SaverSetting.h"
#include "platform/LocalTime.h"
#include "platform/PathConventions.h"
#include "platform/Registry.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"
#include "util/PathText.h"

using namespace websaver;
using support::TempFolder;
using support::WriteBytes;

namespace {

// Splits at "\n" and gives no empty last line for a final line break: "a\nb\n" becomes "a" and
// "b". A "\r" would stay in its line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(WebsaverInspect, PrintsWhatTheSaverWouldLoad) {
    TempFolder root;
    // The registry is read from a file below XDG_CONFIG_DIRS here. "@" is the key's default value
    // and gives the install folder; it is written without a final slash, which the report adds.
    WriteBytes(root / "registry/orvindale/registry.ini", "[Software\\Orvindale\\Ocean]\n@=" + root.Path() + "maker\n");
    // The entries cover the reading rules: 0x1F is 31, "**1" in a key stands for "=1" so that
    // "?x**1=1" is the address "?x=1" switched on, and "=0" switches an entry off. Zoom=9 is not
    // among the page options expected below.
    WriteBytes(root / "savers/Ocean.002",
               "[Set]\r\nWebInterval=0x1F\r\nScrName=Deep Blue\r\nShowCursor=1\r\n"
               "[Web]\r\nhttp://a/?x**1=1\r\nlinks\\=1\r\nmissing.html=1\r\n"
               "(Resource) page.html=1\r\n"
               "[Music]\r\nsong.mp3=1\r\noff.mp3=0\r\n"
               "[websaver page http://one/]\r\nTime=0\r\nHide=#ad\r\nHours=22-6\r\nZoom=9\r\n"
               "[websaver]\r\nScreens=Mirror\r\nEngine=WebBrowser\r\n");
    // The page exists, so the "(Resource)" entry is dropped for its prefix and not for a missing
    // file.
    WriteBytes(root / "savers/page.html", "x");
    WriteBytes(root / "savers/links/one.url", "[InternetShortcut]\r\nURL=http://one/\r\n");
    // The song lies in the install folder's sample folder and not beside the saver, so finding it
    // shows that this folder is searched too. off.mp3 does lie beside the saver, which leaves its
    // "=0" as the reason to drop it.
    WriteBytes(root / "maker/sample/song.mp3", "x");
    WriteBytes(root / "savers/off.mp3", "x");

    // The saver file itself need not exist; a relative path is taken from the current folder.
    support::CommandResult run =
        support::RunCommand("cd '" + root.Path() + "savers' && XDG_CONFIG_DIRS='" + root.Path() +
                            "registry' '" WEBSAVER_INSPECT_PROGRAM "' -v Ocean.scr 2>'" + root.Path() + "stderr'");
    ASSERT_EQ(run.exitCode, 0);
    std::vector<std::string> lines = Lines(run.output);

    const std::vector<std::string> paths {
        "[Paths]",
        "ExeFolder=" + root.Path() + "savers/",
        "SaverName=Ocean",
        "SettingsFile=" + root.Path() + "savers/Ocean.002",
        "InstallFolder=" + root.Path() + "maker/",
        "[Settings]",
    };
    ASSERT_GT(lines.size(), paths.size());
    // The 6 is the size of paths; the settings begin right after the "[Settings]" line.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), paths);

    size_t settingsCount = 0;
    // The report must give one line for each row of the table, in the table's order. The count
    // then tells where the remaining sections start, so a new setting needs no change here.
    for (const SettingRow& row : SaverSettingTable()) {
        ASSERT_LT(6 + settingsCount, lines.size());
        EXPECT_EQ(lines[6 + settingsCount].substr(0, row.key.size() + 1), std::string(row.key) + "=");
        ++settingsCount;
    }
    const std::vector<std::string> rest(lines.begin() + 6 + static_cast<long>(settingsCount), lines.end());
    const int32_t hour = LocalHourNow();
    // The hours 22-6 run across midnight, so the page is shown from 22 on or before 6: at 23 or 3
    // the report says 1, at 12 it says 0.
    const std::string shownNow = hour >= 22 || hour < 6 ? "  ShownNow=1" : "  ShownNow=0";
    // The whole remainder is compared, so an extra or misplaced line fails as well. Engine shows
    // the saver's choice in small letters, EngineUsed the engine that results from it.
    EXPECT_EQ(rest,
              (std::vector<std::string> { "[MusicList]", root.Path() + "maker/sample/song.mp3", "[WebList]",
                                          "http://a/?x=1", "http://one/", "[PageOptions]", "http://one/", "  Time=0",
                                          "  Hide=#ad", "  Hours=22-6", shownNow, "[Show]", "Seamless=1",
                                          "Screens=mirror", "Engine=webbrowser", "EngineUsed=qtwebengine" }));
    // The first three come from the file, the hexadecimal number printed as a decimal one; the
    // other four are not set there and show defaults.
    for (const char* line : { "WebInterval=31", "ScrName=Deep Blue", "ShowCursor=1", "WebRandom=1",
                              "FontColor=16777215", "resell=0", "Author=" })
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;

    EXPECT_EQ(Lines(support::ReadBytes(root / "stderr")),
              (std::vector<std::string> {
                  "Music: dropped \"off.mp3\": switched off",
                  "Web: dropped \"missing.html\": no such address, folder or file",
                  "Web: dropped \"(Resource) page.html\": resource entries cannot be shown as pages",
              }));
}

TEST(WebsaverInspect, RefusesBadArgumentsWithAUsageLine) {
    // In turn: no path, an unknown switch, two paths, the switch without a path, and the switch
    // given twice.
    for (const char* arguments : { "", "-x saver", "a b", "-v", "-v -v saver" }) {
        support::CommandResult run =
            support::RunCommand("'" WEBSAVER_INSPECT_PROGRAM "' " + std::string(arguments) + " 2>&1");
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_EQ(run.output, "usage: websaver-inspect [-v] SAVER_PATH\n") << arguments;
    }
}

// A file far larger than any saver's settings is not read: the saver runs on its defaults and says why.
TEST(WebsaverInspect, ASettingsFileTooLargeToBeOneGivesDefaultsAndSaysSo) {
    TempFolder root;
    // The setting stands at the very start, so a program that read even the first part of the file
    // would report 77.
    std::string huge = "[Set]\r\nWebInterval=77\r\n";
    // Each round adds 1004 bytes, so the loop ends at 8389447 bytes, 839 above the limit of
    // 8388608.
    while (huge.size() <= (8u << 20))
        huge += "; " + std::string(1000, 'x') + "\r\n";
    WriteBytes(root / "Ocean.002", huge);
    support::CommandResult run = support::RunCommand(
        "XDG_CONFIG_DIRS='" + root.Path() + "none' " WEBSAVER_INSPECT_PROGRAM " '" + root.Path() + "Ocean' 2>&1");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("websaver-inspect: the settings file " + root.Path() + "Ocean.002 is larger than 8 MiB"),
              std::string::npos)
        << run.output.substr(0, 500);
    const auto lines = Lines(run.output);
    TSaverSetting defaults;
    ApplySettingDefaults(defaults, "");
    // The expected number comes from ApplySettingDefaults, so the test holds when the default
    // changes.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "WebInterval=" + std::to_string(defaults.WebInterval)),
              lines.end());
}

// The demo saver that the README starts: every page and its music are found, and the music is a track.
TEST(WebsaverInspect, TheDemoSaverFindsEveryEntryOfItsLists) {
    TempFolder root;
    // The steps are joined with "&&", so a failed copy or link shows as a bad exit status. The
    // demo is copied because the link and the error file are written next to it.
    const support::CommandResult run = support::RunCommand(
        "cp -r '" WEBSAVER_SOURCE_DIR "/examples/demo' '" + root.Path() + "demo' && cd '" + root.Path() +
        "demo' && ln -sfn '" WEBSAVER_PROGRAM "' Demo && '" WEBSAVER_INSPECT_PROGRAM "' -v Demo 2>'" + root.Path() +
        "stderr'");
    ASSERT_EQ(run.exitCode, 0);
    // With -v each dropped entry is reported on standard error, so an empty file means that none
    // was.
    EXPECT_EQ(support::ReadBytes(root / "stderr"), "") << "the demo drops entries of its lists";
    const std::vector<std::string> lines = Lines(run.output);
    const auto music = std::find(lines.begin(), lines.end(), "[MusicList]");
    // Both checks must stop the test, because the line after the heading is read next.
    ASSERT_NE(music, lines.end());
    ASSERT_NE(music + 1, lines.end());
    EXPECT_EQ(*(music + 1), "chime.mp3");
    // mpg123 with -t decodes the file without playing it, so no sound device is needed.
    EXPECT_EQ(support::RunCommand("mpg123 -q -t '" + root.Path() + "demo/chime.mp3'").exitCode, 0)
        << "the demo's music is no MP3 track";
}

// A saver may come from anyone, and its list from a shortcut or a server: what inspect prints of it, on standard
// output and on standard error, has its controls escaped, so that it can neither retitle the terminal nor clear it.
TEST(WebsaverInspect, ControlCharactersOfTheListsAreEscaped) {
    TempFolder root;
    // The sequences arrive by three ways: in an address, in the name of a missing file, which is
    // repeated in a message, and in a shortcut's address.
    WriteBytes(root / "Sea.002", "[Web]\r\nhttp://a/\x1b]0;owned\x07=1\r\nlinks\\=1\r\nmissing\x1b[2J.html=1\r\n");
    // 0x9b is a control of its own, the one-byte form of ESC and "[", so escaping ESC alone would
    // not be enough.
    WriteBytes(root / "links/one.url", "[InternetShortcut]\r\nURL=http://b/\x1b[2J\x9b\r\n");
    const support::CommandResult run =
        support::RunCommand("cd '" + root.Path() + "' && XDG_CONFIG_DIRS='" + root.Path() +
                            "none' '" WEBSAVER_INSPECT_PROGRAM "' -v Sea 2>&1");
    EXPECT_EQ(run.exitCode, 0);
    // Standard error was joined to the output above, so this one search covers both streams.
    EXPECT_EQ(run.output.find_first_of("\x1b\x07\x9b"), std::string::npos) << run.output;
    const auto lines = Lines(run.output);
    for (const char* line : { "http://a/\\x1b]0;owned\\x07", "http://b/\\x1b[2J\\x9b",
                              "Web: dropped \"missing\\x1b[2J.html\": no such address, folder or file" })
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << " in\n" << run.output;
}

// One saver is one saver however its path is spelled: each spelling finds the list's last good copy that the
// show kept, and a copy kept under the name that an earlier version gave one spelling is moved to the saver's
// one name, so that none is lost.
TEST(WebsaverInspect, EverySpellingOfTheSaversPathFindsTheSameKeptList) {
    TempFolder root;
    WriteBytes(root / "savers/Sea.002", "[websaver]\r\nPagesFrom=http://lists.example/pages.txt\r\n");
    std::filesystem::create_symlink(root / "savers", root / "linked");
    // The list is marked as fetched 86400 seconds after the epoch, exactly one day, which the
    // report must show as 1970-01-02T00:00:00Z.
    const std::string kept = CachedPageListFile({ "http://lists.example/pages.txt", 86400, "http://a.example/\n" });
    // Runs the program from a folder below the root, because a relative spelling has a meaning
    // only there. The spelling goes to the shell as it is, so the caller quotes it where needed.
    const auto inspect = [&](const std::string& folder, const std::string& spelling) {
        return support::RunCommand("cd '" + root.Path() + folder + "' && XDG_DATA_HOME='" + root.Path() +
                                   "data' XDG_CONFIG_DIRS='" + root.Path() + "none' '" WEBSAVER_INSPECT_PROGRAM "' " +
                                   spelling)
            .output;
    };
    // Where the show keeps the list: under the name of the saver's canonical path.
    const SaverPaths canonical = InitSaverPaths(
        root.Path() + "savers/Sea", *OpenSystemRegistry(RegistryHive::LocalMachine), DefaultInstallFallbacks());
    // The data folder must be the same text as XDG_DATA_HOME above, or the program would look
    // elsewhere.
    const std::string keptFile = CachedPageListPath(canonical, root.Path() + "data");
    WriteBytes(keptFile, kept);
    for (const auto& [folder, spelling] :
         std::vector<std::pair<std::string, std::string>> { { "savers", "Sea" },
                                                            { "savers", "./Sea" },
                                                            { "savers", "../savers/./Sea" },
                                                            { "", "linked/Sea" },
                                                            { "", "'" + root.Path() + "savers/Sea'" } }) {
        const std::string output = inspect(folder, spelling);
        EXPECT_NE(output.find("Fetched=1970-01-02T00:00:00Z\nPage=http://a.example/\n"), std::string::npos)
            << spelling << ":\n"
            << output;
    }

    // A copy that an earlier version kept under the name of "./Sea" as spelled in the folder.
    std::filesystem::remove(keptFile);
    const SaverPaths spelled = InitSaverPaths(
        root.Path() + "savers/./Sea", *OpenSystemRegistry(RegistryHive::LocalMachine), DefaultInstallFallbacks());
    // If both names were equal, the move checked below would prove nothing.
    ASSERT_NE(SpelledSaverIdentity(spelled), SaverIdentity(spelled));
    const std::string oldFile = JoinPath(std::string(FolderPart(keptFile)), SpelledSaverIdentity(spelled) + ".txt");
    WriteBytes(oldFile, kept);
    EXPECT_NE(inspect("savers", "./Sea").find("Fetched=1970-01-02"), std::string::npos);
    // The copy has moved with its bytes unchanged and the old file is gone, so the next spelling
    // finds it under the one name.
    EXPECT_EQ(support::ReadBytes(keptFile), kept);
    EXPECT_FALSE(std::filesystem::exists(oldFile));
    EXPECT_NE(inspect("", "savers/Sea").find("Fetched=1970-01-02"), std::string::npos);
}

// The engine that the show would use, with the Chromium it would start and that Chromium's own word of its
// version; QtWebEngine, and why, where none is found or the saver chooses it.
TEST(WebsaverInspect, TellsTheEngineAndTheChromiumItWouldStart) {
    TempFolder root;
    // A script stands in for Chromium and answers with a version that no real one has. It needs
    // nothing from PATH, since /bin/sh is named in full and echo is built into the shell.
    WriteBytes(root / "bin/chromium", "#!/bin/sh\necho 'Chromium 999.0.1.2 built for the test'\n");
    std::filesystem::permissions(root / "bin/chromium", std::filesystem::perms::owner_all);
    // Rewrites the settings file for each call. "env -i" empties the environment, so a Chromium on
    // the machine's own PATH cannot change the result. EngineUsed is the last line, hence back()
    // below.
    const auto inspect = [&](const std::string& ownSection, const std::string& environment) {
        WriteBytes(root / "Sea.002", "[websaver]\r\n" + ownSection);
        return Lines(support::RunCommand("env -i " + environment + " XDG_CONFIG_DIRS='" + root.Path() + "none' '" +
                                         WEBSAVER_INSPECT_PROGRAM "' '" + root.Path() + "Sea'")
                         .output);
    };
    const std::string chromium =
        "EngineUsed=chromium (" + root.Path() + "bin/chromium, Chromium 999.0.1.2 built for the test)";
    const std::string onPath = "PATH='" + root.Path() + "bin'";
    EXPECT_EQ(inspect("Engine=chromium\r\n", onPath).back(), chromium);
    EXPECT_EQ(inspect("", onPath).back(), chromium) << "auto, the default, did not take Chromium";
    EXPECT_EQ(inspect("Engine=qtwebengine\r\n", onPath).back(), "EngineUsed=qtwebengine");
    // PATH leads nowhere here, so the program can be found through WEBSAVER_CHROMIUM alone.
    EXPECT_EQ(
        inspect("Engine=chromium\r\n", "PATH=/nowhere WEBSAVER_CHROMIUM='" + root.Path() + "bin/chromium'").back(),
        chromium);
    const auto none = inspect("Engine=auto\r\n", "PATH=/nowhere");
    // rfind with position 0 tests for a beginning: the rest of the reason may differ, the engine
    // and the start of the reason may not.
    EXPECT_EQ(none.back().rfind("EngineUsed=qtwebengine (no Chromium was found", 0), 0u) << none.back();
}
