// websaver-make end to end on real files, read back by websaver-inspect.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "core/make/XscreensaverPrograms.h"
#include "core/settings/BrowserProfile.h"
#include "core/settings/PageOptions.h"
#include "core/settings/SaverPaths.h"
#include "platform/InstanceLock.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"
#include "util/TextReplace.h"

using namespace websaver;
using support::ReadBytes;
using support::TempFolder;
using support::WriteBytes;

namespace {

// Gives each test a folder that serves as working folder, home, data and configuration folder of
// the tool, so nothing of the user's is read or changed there. The savers lie in its "savers"
// folder.
class WebsaverMake : public ::testing::Test {
protected:
    // Runs the tool with HOME and the data folder in the test's folder; standard error goes to m_errors.
    // environment: further assignments, such as "XDG_CURRENT_DESKTOP=sway".
    support::CommandResult Make(const std::string& arguments, const std::string& environment = "") {
        // The arguments go to the shell unquoted, so a test quotes spaces and special characters
        // itself. The assignments hold for this one command. The shell empties the error file at
        // each start, so Errors() speaks of the latest Make alone; read it before the next one.
        return support::RunCommand("cd '" + m_root.Path() + "' && " + environment + " HOME='" + m_root.Path() +
                                   "home' XDG_DATA_HOME='" + m_root.Path() + "data' XDG_CONFIG_HOME='" + m_root.Path() +
                                   "home/.config' '" + WEBSAVER_MAKE_PROGRAM "' " + arguments + " 2>'" + m_root.Path() +
                                   "errors'");
    }
    std::string Errors() const { return ReadBytes(m_root / "errors"); }
    support::CommandResult Inspect(const std::string& saver) {
        return support::RunCommand("'" WEBSAVER_INSPECT_PROGRAM "' '" + m_root.Path() + saver + "'");
    }
    std::string Path(const std::string& name) const { return m_root / name; }

    // The tool does not make a missing target folder: "new missing/New" is one of the refused
    // commands below.
    void SetUp() override { std::filesystem::create_directories(m_root / "savers"); }

    TempFolder m_root;
};

// What lies in the folder: names and bytes, to show that a refused command touched nothing.
std::string FolderState(const std::string& folder) {
    std::string state;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        state += entry.path().string() + "\n";
        if (entry.is_regular_file())
            state += ReadBytes(entry.path().string()) + "\n";
    }
    return state;
}

} // namespace

TEST_F(WebsaverMake, ANewSaverIsReadWithExactlyThePagesAndOptionsGiven) {
    WriteBytes(Path("music/one.mp3"), "x");
    // The file holds a comment, an empty line and an address with spaces around it; two pages must
    // remain, which makes three with the one from --page.
    WriteBytes(Path("pages.txt"), "# dashboards\nhttp://dash.example/a?x=1\n\n  https://dash.example/b  \n");
    // The folder and a file inside it are both given as music, so the same song is expected twice
    // in the saver's list.
    auto made = Make("new savers/Dash --page file:///srv/welcome.html --pages-from pages.txt --music music "
                     "--music music/one.mp3 --interval 30 --max-load 20 --shuffle --status-bar");
    ASSERT_EQ(made.exitCode, 0) << Errors();
    // The saver runs the build's program, which it says.
    const std::string note = Errors();
    EXPECT_NE(note.find("stops working when that folder moves"), std::string::npos) << note;
    // One line break means one line: the note is all that the tool says on standard error.
    EXPECT_EQ(std::count(note.begin(), note.end(), '\n'), 1) << note;
    struct stat status {};
    ASSERT_EQ(::stat(Path("savers/Dash").c_str(), &status), 0);
    EXPECT_TRUE(status.st_mode & S_IXUSR);

    auto report = Inspect("savers/Dash");
    ASSERT_EQ(report.exitCode, 0);
    // The last text spans several lines and so fixes the order as well: the page from --page
    // first, then those of the file as they stand there.
    for (const std::string line : { "WebInterval=30", "WebMaxInterval=20", "WebRandom=1", "WebShowStatus=1",
                                    "[WebList]\nfile:///srv/welcome.html\nhttp://dash.example/a?x=1\n"
                                    "https://dash.example/b\n" }) {
        EXPECT_NE(report.output.find(line), std::string::npos) << line << "\n" << report.output;
    }
    // The folder plays its audio files; the saver and the tool say what it stands for.
    EXPECT_NE(report.output.find("[MusicList]\n" + Path("music/one.mp3") + "\n" + Path("music/one.mp3") + "\n"),
              std::string::npos)
        << report.output;
    // The tool counts entries and not audio files: one folder and one file make 2.
    EXPECT_NE(made.output.find("with 3 pages and 2 music entries;"), std::string::npos) << made.output;

    auto listed = Make("list savers/Dash");
    ASSERT_EQ(listed.exitCode, 0);
    EXPECT_NE(listed.output.find("[Web]\nfile:///srv/welcome.html\n"), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find("[Music]\n" + Path("music/") + "  (1 audio file)\n"), std::string::npos)
        << listed.output;
    EXPECT_NE(listed.output.find("WebInterval=30\n"), std::string::npos) << listed.output;

    // Music is removed by the path as the user gave it, the folder without its final "/" too.
    ASSERT_EQ(Make("remove-music savers/Dash music music/one.mp3").exitCode, 0) << Errors();
    // "[Options]" follows "[Music]" at once, so both entries are gone.
    EXPECT_NE(Make("list savers/Dash").output.find("[Music]\n[Options]"), std::string::npos);

    // A link instead of a copy, the pages in list order and no status bar.
    auto linked = Make("new savers/Linked --link --page http://a.example/ --order --no-status-bar");
    ASSERT_EQ(linked.exitCode, 0) << Errors();
    // is_symlink looks at the entry itself and not at its target, so a copy of the program would
    // fail here.
    EXPECT_TRUE(std::filesystem::is_symlink(Path("savers/Linked")));
    EXPECT_NE(linked.output.find("with 1 page and 0 music entries;"), std::string::npos) << linked.output;
    const std::string options = Make("list savers/Linked").output;
    EXPECT_NE(options.find("WebRandom=0\n"), std::string::npos) << options;
    EXPECT_NE(options.find("WebShowStatus=0\n"), std::string::npos) << options;

    // A saver without pages is made, with a word that it shows nothing.
    ASSERT_EQ(Make("new savers/Empty").exitCode, 0) << Errors();
    // The saver is made all the same; the word about it comes on standard error beside exit status
    // 0.
    EXPECT_NE(Errors().find("no pages"), std::string::npos) << Errors();
}

TEST_F(WebsaverMake, EditsKeepEveryOtherByteOfAMakersFile) {
    // Holds what a careless rewrite would lose: a comment, a quoted value with two spaces at its
    // end, an empty line and a section that the tool does not know.
    const std::string original = "; the maker's comment\r\n[Set]\r\nWebInterval=10\r\nScrName=\"Deep  \"\r\n"
                                 "[Web]\r\nhttp://a.example/=1\r\n\r\n[Other]\r\nMine=yes\r\n";
    WriteBytes(Path("savers/Sea"), "program");
    WriteBytes(Path("savers/Sea.002"), original);
    ASSERT_EQ(Make("add-page savers/Sea 'http://b.example/?q=1'").exitCode, 0) << Errors();
    ASSERT_EQ(Make("set savers/Sea WebInterval=25 KeepLogin=1 Seamless=0").exitCode, 0) << Errors();
    ASSERT_EQ(Make("remove-page savers/Sea http://a.example/").exitCode, 0) << Errors();
    // WebInterval changes in its place and the new page takes its place in [Web], while KeepLogin
    // and Seamless go into a [websaver] section added at the end. The "=" of the address is
    // written as "**", since a plain one would end the key: "?q=1" becomes "?q**1", and the last
    // "=1" switches the page on.
    EXPECT_EQ(ReadBytes(Path("savers/Sea.002")), "; the maker's comment\r\n[Set]\r\nWebInterval=25\r\n"
                                                 "ScrName=\"Deep  \"\r\n[Web]\r\nhttp://b.example/?q**1=1\r\n\r\n"
                                                 "[Other]\r\nMine=yes\r\n[websaver]\r\nKeepLogin=1\r\nSeamless=0\r\n");
}

// Options of a page of its own go into a section of the saver's own, which the maker's product leaves alone;
// the list shows them, and an empty value takes one away.
TEST_F(WebsaverMake, PagesGetOptionsOfTheirOwn) {
    WriteBytes(Path("savers/Sea"), "program");
    WriteBytes(Path("savers/Sea.002"), "[Set]\r\nWebInterval=10\r\n[Web]\r\nhttp://a.example/=1\r\n");
    // The address goes into [Web] as for any page; the two options go into a section named after
    // it.
    ASSERT_EQ(Make("add-page savers/Sea http://b.example/ --time 0 --hours 8-18").exitCode, 0) << Errors();
    ASSERT_EQ(Make("set-page savers/Sea http://a.example/ Zoom=150 'Hide=#cookies, .banner'").exitCode, 0) << Errors();
    ASSERT_EQ(Make("set-page savers/Sea http://b.example/ Hours=").exitCode, 0) << Errors();
    // The sections stand in the order in which the pages first got options. Hours is gone after
    // the empty value, while Time=0 stays, so a zero is a value and not an absence.
    EXPECT_EQ(ReadBytes(Path("savers/Sea.002")),
              "[Set]\r\nWebInterval=10\r\n[Web]\r\nhttp://a.example/=1\r\nhttp://b.example/=1\r\n"
              "[websaver page http://b.example/]\r\nTime=0\r\n"
              "[websaver page http://a.example/]\r\nZoom=150\r\nHide=#cookies, .banner\r\n");
    const std::string listed = Make("list savers/Sea").output;
    EXPECT_NE(listed.find("http://a.example/  (Zoom=150, Hide=#cookies, .banner)\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("http://b.example/  (Time=0)\n"), std::string::npos) << listed;
}

TEST_F(WebsaverMake, BadInputGivesOneLineAndStatusTwoAndTouchesNothing) {
    WriteBytes(Path("savers/Sea"), "program");
    WriteBytes(Path("savers/Sea.002"), "[Set]\r\nWebInterval=10\r\n[Web]\r\nhttp://a.example/=1\r\n");
    WriteBytes(Path("savers/Bin"), "program");
    // The length is given because the text holds a zero byte, where a plain literal would end: 7
    // characters of "[Set]\r\n" and 3 binary bytes make 10.
    WriteBytes(Path("savers/Bin.002"), std::string("[Set]\r\n\0\x01\x02", 10));
    WriteBytes(Path("readonly/Ro"), "program");
    WriteBytes(Path("readonly/Ro.002"), "[Set]\r\n");
    ::chmod(Path("readonly").c_str(), 0555);
    ::chmod(Path("readonly/Ro.002").c_str(), 0444);
    // Taken before the first Make, so the error file is not in it yet.
    const std::string before = FolderState(m_root.Path());

    const char* refused[] = {
        "frobnicate savers/Sea",
        "set savers/Sea NoSuchKey=1",
        "set savers/Sea WebInterval=0",
        "set savers/Sea WebInterval=20 WebRandom=7",
        "set savers/Sea Seamless=yes",
        "set-page savers/Sea http://not-listed.example/ Time=5",
        "set-page savers/Sea http://a.example/ Zoom=1000",
        "set-page savers/Sea http://a.example/ 'Hide=a{color:red}'",
        "set-page savers/Sea http://a.example/ 'Hide=@import url(\"http://127.0.0.1/evil.css\");'",
        "set-page savers/Sea http://a.example/ Hours=9-9",
        "set-page savers/Sea http://a.example/ Colour=red",
        "add-page savers/Sea http://c.example/ --time soon",
        "add-page savers/Sea ftp://files.example/",
        "add-page savers/Sea http://ok.example/ 'javascript:alert(1)'",
        "remove-page savers/Sea http://not-there.example/",
        "add-music savers/Sea missing.mp3",
        "add-music savers/Sea savers/Sea.002",
        "add-page savers/Sea \"$(printf 'http://x/\\001')\"",
        "set-page savers/Sea http://a.example/ \"$(printf 'Hide=#a\\001')\"",
        "list missing/Sea",
        "set missing/Sea WebInterval=20",
        "set savers/Bin WebInterval=20",
        "new savers/Sea --page http://a.example/",
        "new missing/New --page http://a.example/",
        "new savers/New --page gopher://a.example/",
        "new savers/New --interval 0",
        "new savers/New --unknown",
        "install savers/Missing",
        "",
        "set savers/Sea Foo=1",
    };
    for (const char* command : refused) {
        auto run = Make(command);
        EXPECT_EQ(run.exitCode, 2) << command;
        const std::string errors = Errors();
        // Exactly one line, which begins with the tool's name: neither a usage text nor a second
        // message may follow.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << command << ": " << errors;
        EXPECT_EQ(errors.rfind("websaver-make: ", 0), 0u) << command << ": " << errors;
    }
    // A read-only file or folder, for a user whom the modes bind (root ignores them).
    if (::geteuid() != 0) {
        EXPECT_EQ(Make("set readonly/Ro WebInterval=20").exitCode, 2);
    }
    // The shell made this file for Make's standard error; it would be a difference that the tool
    // did not cause.
    std::filesystem::remove(Path("errors"));
    EXPECT_EQ(FolderState(m_root.Path()), before);
    ::chmod(Path("readonly").c_str(), 0755);
}

TEST_F(WebsaverMake, TwoEditorsOfOneSaverNeverRunAtOnce) {
    WriteBytes(Path("savers/Sea"), "program");
    WriteBytes(Path("savers/Sea.002"), "[Set]\r\nWebInterval=10\r\n");
    // Just the name and the settings file are filled in here; the identity built from them has to
    // equal the one that the tool works out for itself.
    SaverPaths paths;
    paths.SaverName = "Sea";
    paths.SettingsFile = Path("savers/Sea.002");
    // The name must match the tool's lock letter for letter, or Make would get through and the
    // test would fail. Both look in the same place, because Make passes the runtime folder on
    // unchanged.
    InstanceLock editing("websaver-make-" + SaverIdentity(paths));
    ASSERT_EQ(editing.Result(), InstanceLock::Outcome::Acquired);
    // The second editor gives up with status 2 and names the reason; the file keeps its bytes.
    EXPECT_EQ(Make("set savers/Sea WebInterval=20").exitCode, 2);
    EXPECT_NE(Errors().find("another websaver-make"), std::string::npos) << Errors();
    EXPECT_EQ(ReadBytes(Path("savers/Sea.002")), "[Set]\r\nWebInterval=10\r\n");
}

TEST_F(WebsaverMake, InstallAddsTheSaverToXscreensaverOnceAndUninstallRemovesIt) {
    // In the programs list an entry ends with the two characters "\n", and a further backslash
    // carries the value on to the next line; the last entry has none. The uneven blanks and the
    // entry switched off with "-" must survive the edits.
    const std::string file = "# XScreenSaver Preferences File\n"
                             "timeout:\t0:10:00\n"
                             "programs:\t\t\t\t\t      \\\n"
                             "\t\t\t\tmaze -root\t\t\t    \\n\\\n"
                             "  -\t\t\"Qix\" \tqix -root -solid\t    \\n\\\n"
                             "\t\t\t\tdeco -root\t\t\t    \\n\n"
                             "\n"
                             "pointerPollTime:\t0:00:05\n";
    WriteBytes(Path("home/.xscreensaver"), file);
    ASSERT_EQ(Make("new savers/Dash --page http://a.example/").exitCode, 0) << Errors();

    auto installed = Make("install savers/Dash");
    ASSERT_EQ(installed.exitCode, 0) << Errors();
    const std::string line = "\t\t\"Dash\"  " + Path("savers/Dash") + " --root \\n\\\n";
    const std::string header = "programs:\t\t\t\t\t      \\\n";
    std::string expected = file;
    // The new entry belongs directly behind the header, before the first hack. Building the
    // expected text by insertion also shows that no other byte moves.
    expected.insert(expected.find(header) + header.size(), line);
    EXPECT_EQ(ReadBytes(Path("home/.xscreensaver")), expected);
    EXPECT_NE(installed.output.find("--root"), std::string::npos) << installed.output;

    // Installing again succeeds and changes nothing, so the saver is not listed twice.
    ASSERT_EQ(Make("install savers/Dash").exitCode, 0);
    EXPECT_EQ(ReadBytes(Path("home/.xscreensaver")), expected);
    ASSERT_EQ(Make("uninstall savers/Dash").exitCode, 0) << Errors();
    // Install followed by uninstall gives back the original file byte for byte.
    EXPECT_EQ(ReadBytes(Path("home/.xscreensaver")), file);
}

// autostart writes the entry that runs the idle watcher for the saver (one saver at a time), list shows it, and
// --off takes it away; nonsense minutes and an entry of another program's are refused, touching nothing.
TEST_F(WebsaverMake, AutostartWritesTheWatchersEntryAndOffRemovesIt) {
    ASSERT_EQ(Make("new savers/Dash --page http://a.example/").exitCode, 0) << Errors();
    ASSERT_EQ(Make("new 'savers/Sea Side' --page http://a.example/").exitCode, 0) << Errors();
    const std::string entry = Path("home/.config/autostart/websaver-idle.desktop");
    // Zero and 1441 lie outside the minutes taken; the others are a word, a missing number and an
    // unknown switch.
    for (const char* nonsense : { "--after 0", "--after 1441", "--after ten", "--after", "--later 5" }) {
        EXPECT_EQ(Make(std::string("autostart savers/Dash ") + nonsense).exitCode, 2) << nonsense;
        EXPECT_FALSE(std::filesystem::exists(entry)) << nonsense;
    }

    ASSERT_EQ(Make("autostart savers/Dash --after 5").exitCode, 0) << Errors();
    // The user gives minutes and the watcher takes seconds: 5 becomes 300.
    EXPECT_NE(
        ReadBytes(entry).find("\nExec=" + std::string(WEBSAVER_IDLE_PROGRAM) + " 300 " + Path("savers/Dash") + "\n"),
        std::string::npos)
        << ReadBytes(entry);
    EXPECT_NE(Make("list savers/Dash").output.find("Autostart=after 5 minutes"), std::string::npos);
    // Another saver takes the one watcher over; its path is quoted for the entry's Exec line.
    ASSERT_EQ(Make("autostart 'savers/Sea Side'").exitCode, 0) << Errors();
    // Without --after the watcher gets 600 seconds, ten minutes. The path has a space, so it
    // stands in double quotes; the one of "Dash" above has none.
    EXPECT_NE(ReadBytes(entry).find(" 600 \"" + Path("savers/Sea Side") + "\"\n"), std::string::npos)
        << ReadBytes(entry);
    // The single entry now names the other saver, so "Dash" no longer shows an Autostart line.
    EXPECT_EQ(Make("list savers/Dash").output.find("Autostart="), std::string::npos);
    ASSERT_EQ(Make("autostart savers/Dash --off").exitCode, 0) << Errors();
    EXPECT_FALSE(std::filesystem::exists(entry));

    // The file has the watcher's name but runs another program, so neither writing nor --off may
    // touch it.
    WriteBytes(entry, "[Desktop Entry]\nExec=other-watcher\n");
    EXPECT_EQ(Make("autostart savers/Dash").exitCode, 2);
    EXPECT_EQ(Make("autostart savers/Dash --off").exitCode, 2);
    EXPECT_EQ(ReadBytes(entry), "[Desktop Entry]\nExec=other-watcher\n");
}

// A folder of internet shortcuts is a page entry as the maker's product writes one: the folder's path, and the
// show takes the shortcuts' pages in name order.
TEST_F(WebsaverMake, AFolderOfShortcutsBecomesTheirPages) {
    // b.url is written before a.url, so the order expected below comes from the names and not from
    // the time of writing.
    WriteBytes(Path("links/b.url"), "[InternetShortcut]\r\nURL=https://b.example/\r\n");
    WriteBytes(Path("links/a.url"), "[InternetShortcut]\r\nURL=data:text/html,a\r\n");
    WriteBytes(Path("more links/c.url"), "[InternetShortcut]\r\nURL=https://c.example/\r\n");
    ASSERT_EQ(Make("new savers/Links --page links --order").exitCode, 0) << Errors();
    ASSERT_EQ(Make("add-page savers/Links 'more links' https://d.example/").exitCode, 0) << Errors();
    const std::string inspected = Inspect("savers/Links").output;
    // a and b come from the first folder in name order. Then follow c from the second folder and
    // d, in the order in which they were added.
    EXPECT_NE(
        inspected.find("[WebList]\ndata:text/html,a\nhttps://b.example/\nhttps://c.example/\nhttps://d.example/\n"),
        std::string::npos)
        << inspected;
    // The folder was given as a relative path; the file holds it in full with a final "/".
    EXPECT_NE(ReadBytes(Path("savers/Links.002")).find("\n" + Path("more links") + "/=1"), std::string::npos);
    // A text that is neither an address nor an existing folder is refused.
    EXPECT_EQ(Make("add-page savers/Links no-such-folder").exitCode, 2);
}

// sway and its kin never run the autostart folder's entries: autostart says so, with the line that their own
// configuration takes, quoted for the shell that runs it. The desktops that run the entries hear that they do.
TEST_F(WebsaverMake, AutostartTellsWhetherTheDesktopRunsItsEntry) {
    // The name has an apostrophe and a space, the two characters that make the quoting below
    // necessary.
    ASSERT_EQ(Make("new \"savers/Sea's Side\" --page http://a.example/").exitCode, 0) << Errors();
    const std::string watcher = std::filesystem::path(WEBSAVER_IDLE_PROGRAM).string();
    // Inside single quotes the shell cannot take an apostrophe, so the text is closed, the
    // apostrophe added in double quotes and the text opened again: Sea's becomes 'Sea'"'"'s'.
    const std::string quotedSaver = "'" + Path("savers/Sea") + "'\"'\"'s Side'";
    // The desktop variable may hold several names split by colons. "labwc:wlroots" is known by its
    // first name and "ubuntu:GNOME" by its second, so the whole list has to be searched. Each
    // window manager's line follows the syntax of its own configuration.
    const struct {
        const char* desktop;
        std::string line;
    } cases[] = {
        { "sway",
          "sway/config to start the watcher with each session:\n    exec " + watcher + " 60 " + quotedSaver + "\n" },
        { "i3", "i3/config to start the watcher with each session:\n    exec --no-startup-id " + watcher + " 60 " +
                    quotedSaver + "\n" },
        { "Hyprland", "hypr/hyprland.conf to start the watcher with each session:\n    exec-once = " + watcher +
                          " 60 " + quotedSaver + "\n" },
        { "labwc:wlroots",
          "labwc/autostart to start the watcher with each session:\n    " + watcher + " 60 " + quotedSaver + " &\n" },
        { "ubuntu:GNOME", "GNOME runs the entry from the next login on\n" },
        { "KDE", "KDE runs the entry from the next login on\n" },
    };
    for (const auto& c : cases) {
        const auto made =
            Make("autostart \"savers/Sea's Side\" --after 1", std::string("XDG_CURRENT_DESKTOP=") + c.desktop);
        ASSERT_EQ(made.exitCode, 0) << Errors();
        EXPECT_NE(made.output.find(c.line), std::string::npos) << c.desktop << ":\n" << made.output;
        EXPECT_NE(made.output.find("after 1 minute without input"), std::string::npos) << made.output;
        // The command for starting at once is given on every desktop in the table, also where the
        // entry will run later. One minute becomes 60 seconds.
        EXPECT_NE(made.output.find("to start watching now: " + watcher + " 60 " + quotedSaver + " &"),
                  std::string::npos)
            << made.output;
    }
    EXPECT_NE(Make("list \"savers/Sea's Side\"").output.find("Autostart=after 1 minute without"), std::string::npos);
}

// A desktop entry is UTF-8: a saver whose path is not cannot be started by one, and autostart refuses it rather
// than write an entry that the session would pass over in silence.
TEST_F(WebsaverMake, AutostartRefusesASaverWhosePathIsNotUtf8) {
    // The single byte 0xe9 is "é" in Latin-1, but in UTF-8 it would open a longer sequence that
    // the "/" behind it breaks off. The printf calls below write the same byte as octal 351.
    std::filesystem::create_directories(Path("caf\xe9"));
    // Making the saver works with such a path; the refusal belongs to autostart alone.
    ASSERT_EQ(Make("new \"$(printf 'caf\\351/Sea')\" --page http://a.example/").exitCode, 0) << Errors();
    EXPECT_EQ(Make("autostart \"$(printf 'caf\\351/Sea')\"").exitCode, 2);
    EXPECT_NE(Errors().find("is not UTF-8 text"), std::string::npos) << Errors();
    // The message shows the byte as the text "\xe9", so the message itself stays readable.
    EXPECT_NE(Errors().find("caf\\xe9/Sea"), std::string::npos) << Errors();
    EXPECT_FALSE(std::filesystem::exists(Path("home/.config/autostart/websaver-idle.desktop")));
}

// The help names every command, and set's help every key that set takes.
TEST_F(WebsaverMake, TheHelpNamesTheCommandsAndTheKeys) {
    const auto help = Make("--help");
    EXPECT_EQ(help.exitCode, 0);
    // The blanks around the name matter: with the one behind it, "set" is not found in "set-page".
    for (const char* command : { "new", "add-page", "set-page", "set", "install", "autostart", "login" })
        EXPECT_NE(help.output.find("  " + std::string(command) + " "), std::string::npos) << command;
    const auto set = Make("set --help");
    EXPECT_EQ(set.exitCode, 0);
    for (const char* key : { " WebInterval", " ScrName", " MouseMove", " KeepLogin", " Screens" })
        EXPECT_NE(set.output.find(key), std::string::npos) << key;
    // Every page option, in add-page's help as its switch and in set-page's as its key.
    const std::string addPage = Make("add-page --help").output;
    const std::string setPage = Make("set-page --help").output;
    // The loop follows the table, so an option added there fails here until both help texts name
    // it.
    for (const PageOptionRow& row : PageOptionTable) {
        EXPECT_NE(addPage.find(" " + std::string(row.makeSwitch) + " "), std::string::npos) << row.makeSwitch;
        EXPECT_NE(setPage.find(" " + std::string(row.key) + "="), std::string::npos) << row.key;
    }
    ASSERT_EQ(Make("new savers/Sea --page http://a.example/").exitCode, 0) << Errors();
    EXPECT_EQ(Make("set savers/Sea Foo=1").exitCode, 2);
    // An unknown key is answered with a pointer to the help that lists the known ones.
    EXPECT_NE(Errors().find("set --help"), std::string::npos) << Errors();
}

// A fresh account has no ~/.xscreensaver until xscreensaver's settings are changed: install writes one, with
// xscreensaver's own hacks and the saver first, and says which number selects it.
TEST_F(WebsaverMake, InstallOnAFreshAccountWritesTheProgramsList) {
    ASSERT_EQ(Make("new savers/Dash --page http://a.example/").exitCode, 0) << Errors();
    // The home folder exists and is empty, as the next check makes sure.
    std::filesystem::create_directories(Path("home"));
    ASSERT_FALSE(std::filesystem::exists(Path("home/.xscreensaver")));
    auto installed = Make("install savers/Dash");
    ASSERT_EQ(installed.exitCode, 0) << Errors();
    const std::string written = ReadBytes(Path("home/.xscreensaver"));
    EXPECT_NE(written.find("\nprograms:"), std::string::npos) << written;
    EXPECT_NE(written.find("\t\t\"Dash\"  " + Path("savers/Dash") + " --root \\n\\\n"), std::string::npos) << written;
    // The saver stands first in the list, and xscreensaver-command counts from 1.
    EXPECT_NE(installed.output.find("xscreensaver-command -select 1 "), std::string::npos) << installed.output;
    // xscreensaver's own hacks stay in the list, where its defaults can be read.
    const std::string defaults = ReadBytes("/etc/X11/app-defaults/XScreenSaver");
    // Checked just where the machine's own defaults list this hack.
    if (defaults.find("maze -root") != std::string::npos)
        EXPECT_NE(written.find("maze -root"), std::string::npos);
    ASSERT_EQ(Make("uninstall savers/Dash").exitCode, 0) << Errors();
    EXPECT_EQ(ReadBytes(Path("home/.xscreensaver")).find("Dash"), std::string::npos);
}

TEST_F(WebsaverMake, LogoutDeletesTheSaversProfileOnly) {
    ASSERT_EQ(Make("new savers/One --page http://a.example/").exitCode, 0) << Errors();
    ASSERT_EQ(Make("new savers/Two --page http://a.example/").exitCode, 0) << Errors();
    // The fields are the saver's folder, its name, its settings file and an empty last one. They
    // must describe the savers just as the tool sees them, since the profile folders are worked
    // out from them.
    SaverPaths one { Path("savers/"), "One", Path("savers/One.002"), "" };
    SaverPaths two { Path("savers/"), "Two", Path("savers/Two.002"), "" };
    const std::string oneFolder = SaverProfileFolder(one, Path("data"));
    const std::string twoFolder = SaverProfileFolder(two, Path("data"));
    // No browser runs here; a file in each folder stands in for a profile.
    WriteBytes(oneFolder + "/Cookies", "x");
    WriteBytes(twoFolder + "/Cookies", "x");
    ASSERT_EQ(Make("logout savers/One").exitCode, 0) << Errors();
    EXPECT_FALSE(std::filesystem::exists(oneFolder));
    // The other saver's profile lies in the same data folder and must keep its file.
    EXPECT_TRUE(std::filesystem::exists(twoFolder + "/Cookies"));
}

namespace {

const std::string XscreensaverFile = "programs:\t\t\\\n\t\t\t\tmaze -root\t\t\t    \\n\\\n"
                                     "\t\t\t\tdeco -root\t\t\t    \\n\n"
                                     "pointerPollTime:\t0:00:05\n";

// The command that the programs list holds for the saver, as xscreensaver hands it to /bin/sh.
std::string CommandOfInstalledLine(const std::string& file, const std::string& name) {
    // Finds the entry by its quoted name and returns what follows up to the end of the entry; an
    // unknown name gives an empty text. From a line holding "Dash", a path and --root it returns
    // the path and --root, with the blanks before them, which the shell skips.
    const size_t named = file.find("\"" + name + "\"");
    if (named == std::string::npos)
        return "";
    // The 2 counts the quotation marks around the name.
    const size_t begin = named + name.size() + 2;
    return file.substr(begin, file.find(" \\n\\\n", begin) - begin);
}

} // namespace

// Whatever the saver's name and folder hold, the line that install writes runs the saver's program, whole,
// with "--root", and nothing else; a name that the file cannot hold is refused.
TEST_F(WebsaverMake, TheInstalledLineRunsTheSaverAndNothingElse) {
    WriteBytes(Path("home/.xscreensaver"), XscreensaverFile);
    const std::string recorder = "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$RECORD\"\n";
    // Each name holds something that the shell would act on if it stood unquoted: a command in
    // "$()" or backticks, a space, both kinds of quotation mark, a semicolon.
    for (const std::string saver : { "savers/b$(cd;id>pwned)", "My Savers/Sea", "savers/ann's \"best\"",
                                     "savers/a`touch pwned`b", "savers/semi;touch pwned" }) {
        SCOPED_TRACE(saver);
        WriteBytes(Path(saver), recorder);
        ::chmod(Path(saver).c_str(), 0755);
        // ShellQuoted keeps the shell that starts the tool from acting on the name; the test is
        // about the shell that later runs the installed line.
        auto installed = Make("install " + ShellQuoted(saver));
        ASSERT_EQ(installed.exitCode, 0) << Errors();
        const std::string name = saver.substr(saver.find('/') + 1);
        // The list puts the name in double quotes, so double quotes inside it are written as
        // single ones: ann's "best" is looked up as ann's 'best'.
        const std::string command =
            CommandOfInstalledLine(ReadBytes(Path("home/.xscreensaver")), ReplaceEvery(name, "\"", "'"));
        ASSERT_NE(command, "");
        // The command runs in the home folder, so a stray "touch pwned" would leave its file where
        // the check below looks.
        const auto run =
            support::RunCommand("cd '" + m_root.Path() + "home' && HOME='" + m_root.Path() + "home' RECORD='" +
                                m_root.Path() + "record' /bin/sh -c " + ShellQuoted(command));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadBytes(Path("record")), Path(saver) + "\n--root\n");
        EXPECT_FALSE(std::filesystem::exists(Path("home/pwned")));
        ASSERT_EQ(Make("uninstall " + ShellQuoted(saver)).exitCode, 0) << Errors();
        // Uninstall must find the entry again by the same odd path; the file is then back at its
        // start for the next name.
        EXPECT_EQ(ReadBytes(Path("home/.xscreensaver")), XscreensaverFile);
    }
    // A line break in the folder or the name would end the line, and the two characters backslash
    // and "n" in the last one are the list's own end mark for an entry.
    for (const std::string saver : { "line\nbreak/Sea", "savers/Se\na", "savers/back\\nslash" }) {
        WriteBytes(Path(saver), recorder);
        EXPECT_EQ(Make("install " + ShellQuoted(saver)).exitCode, 2) << saver;
        EXPECT_EQ(ReadBytes(Path("home/.xscreensaver")), XscreensaverFile);
    }
}

// One saver is one entry however its path is written, and installs that run at once lose no entry.
TEST_F(WebsaverMake, InstallsAtOnceAndPathsWrittenOtherwiseKeepOneEntryEach) {
    WriteBytes(Path("home/.xscreensaver"), XscreensaverFile);
    std::string installAll;
    std::string uninstallAll;
    // Builds one shell line that starts all twelve tools in the background, so that they read and
    // write the same file at once.
    for (int i = 0; i < 12; ++i) {
        const std::string saver = "savers/S" + std::to_string(i);
        WriteBytes(Path(saver), "program");
        installAll += "'" WEBSAVER_MAKE_PROGRAM "' install " + saver + " >/dev/null & ";
        uninstallAll += "'" WEBSAVER_MAKE_PROGRAM "' uninstall " + saver + " >/dev/null & ";
    }
    // HOME is exported because it has to reach every tool that the line starts.
    const std::string inRoot = "cd '" + m_root.Path() + "' || exit 1; export HOME='" + m_root.Path() + "home'; ";
    // A plain "wait" returns 0 whatever the tools returned, so the proof lies in the file read
    // next: an entry overwritten by another tool would be missing.
    ASSERT_EQ(support::RunCommand(inRoot + installAll + "wait").exitCode, 0);
    std::string file = ReadBytes(Path("home/.xscreensaver"));
    // The search includes " --root", so that S1 is not found in the entry of S10 or S11.
    for (int i = 0; i < 12; ++i)
        EXPECT_NE(file.find(Path("savers/S" + std::to_string(i)) + " --root"), std::string::npos) << i;

    // The path takes a detour through ".." but leads to the same saver, so the tool reports it as
    // already there and leaves the file alone.
    auto again = Make("install savers/../savers/S3");
    EXPECT_EQ(again.exitCode, 0) << Errors();
    EXPECT_NE(again.output.find("already"), std::string::npos) << again.output;
    EXPECT_EQ(ReadBytes(Path("home/.xscreensaver")), file);

    ASSERT_EQ(support::RunCommand(inRoot + uninstallAll + "wait").exitCode, 0);
    // Had one of the removals at once been lost, an entry would be left over here.
    EXPECT_EQ(ReadBytes(Path("home/.xscreensaver")), XscreensaverFile);
    // Removing what is not installed is no error: the status is 0 and the output says so.
    auto gone = Make("uninstall savers/S3");
    EXPECT_EQ(gone.exitCode, 0);
    EXPECT_NE(gone.output.find("is not in"), std::string::npos) << gone.output;
}

// Where there is no runtime folder, the locks of websaver-make go to the temporary folder, and go again.
TEST_F(WebsaverMake, EditsLeaveNoLockFilesBehind) {
    ASSERT_EQ(Make("new savers/Sea --page http://a.example/").exitCode, 0) << Errors();
    WriteBytes(Path("home/.xscreensaver"), XscreensaverFile);
    std::filesystem::create_directories(Path("temporary"));
    // Without XDG_RUNTIME_DIR the lock files go below TMPDIR, which is a folder that the test can
    // look into.
    const std::string environment = "env -u XDG_RUNTIME_DIR TMPDIR='" + Path("temporary") + "' ";
    // These commands change the settings file and the list of xscreensaver, so the locks of both
    // kinds of edit are covered.
    for (const std::string command :
         { "set savers/Sea WebInterval=20", "install savers/Sea", "uninstall savers/Sea" }) {
        const auto run = support::RunCommand("cd '" + m_root.Path() + "' && HOME='" + Path("home") + "' " +
                                             environment + "'" WEBSAVER_MAKE_PROGRAM "' " + command);
        EXPECT_EQ(run.exitCode, 0) << command;
    }
    // Checked once after all three commands, so a lock file left by any of them is found.
    EXPECT_TRUE(std::filesystem::is_empty(Path("temporary")));
}
