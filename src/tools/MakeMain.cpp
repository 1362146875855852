// websaver-make: makes and edits savers, and adds them to xscreensaver, with the run time's own settings
// engine. Bad input gives one line on standard error and exit status 2, and changes no file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/make/SaverMaking.h"
#include "core/settings/BrowserProfile.h"
#include "core/settings/PageOptions.h"
#include "core/settings/SaverSetting.h"
#include "tools/MakeCommands.h"
#include "util/TextEncoding.h"

using namespace websaver;

namespace {

// What a command takes after its name.
enum class Arguments { New, NameAlone, NameAndMore };

// A command as it is called: the saver's paths (but for new), the arguments after NAME, and the whole
// command line for the login window's toolkit.
struct Call {
    // The name as the table has it, which Run uses to begin its own error messages.
    std::string command;
    // Empty until Run fills it from NAME; the handler of new is called before that and must not
    // read it.
    SaverPaths paths;
    // Begins as everything after the command's name. Run takes NAME off the front for every
    // command but new, whose handler finds it still among the arguments.
    std::vector<std::string> args;
    // These two stay as main received them, program and command names included, so their positions
    // do not match those in args.
    int argc;
    char** argv;
};

// Declared ahead of their definitions because the table below stores their addresses.
std::string SettingKeys();
std::string PageOptionSwitches();
std::string PageOptionKeys();

// The commands, from which both the dispatch and the help come: the help's first line is the synopsis, and
// more, where a command has it, adds the lines that come from the tables of settings and page options.
struct Command {
    std::string_view name;
    // Tells Run how far to go before the handler: whether to take NAME off, and whether to refuse
    // anything that follows it.
    Arguments arguments;
    // A plain function pointer, so the lambdas in the table can capture nothing and get all they
    // need through the Call. What it returns becomes the program's exit status.
    int (*handler)(const Call& call);
    // Needs a newline after its first line, since the list of commands prints the text up to and
    // including that newline.
    const char* help;
    // Called only when the help of this one command is printed, so the lines are built from the
    // tables on demand. Null means that the help text is complete.
    std::string (*more)() { nullptr };
};
// The order here is the order of the printed list; dispatch compares names one by one and does not
// depend on it. Names must differ, as the first match wins.
const Command Commands[] = {
    { "add-music", Arguments::NameAndMore, [](const Call& call) { return AddMusic(call.paths, call.args); },
      "add-music NAME PATH...\n  Adds music files or folders.\n" },
    { "add-page", Arguments::NameAndMore, [](const Call& call) { return AddPages(call.paths, call.args); },
      "add-page NAME ADDRESS... [--OPTION VALUE]...\n"
      "  Adds http, https or file addresses to the saver's pages, or folders of internet shortcuts\n"
      "  (.url files), whose pages the show takes in name order; with options of their own (as\n"
      "  set-page sets them):\n",
      PageOptionSwitches },
    { "autostart", Arguments::NameAndMore, [](const Call& call) { return Autostart(call.paths, call.args); },
      "autostart NAME [--after MINUTES | --off]\n  Starts the saver's show whenever the session has had no input for "
      "MINUTES (10 by default),\n  from the next login on, on X11 and Wayland alike: an entry in the XDG autostart "
      "folder\n  runs websaver-idle with the session. One saver has it at a time; --off removes it.\n" },
    { "install", Arguments::NameAlone, [](const Call& call) { return Install(call.paths, true); },
      "install NAME\n  Adds the saver to the programs list of ~/.xscreensaver (writing the file where it is "
      "missing)\n  and says which number xscreensaver-command -select takes for it.\n" },
    { "list", Arguments::NameAlone, [](const Call& call) { return List(call.paths); },
      "list NAME\n  Prints the saver's pages, music and options that differ from the defaults.\n" },
    { "login", Arguments::NameAndMore,
      [](const Call& call) { return Login(call.paths, call.args, call.argc, call.argv); },
      "login NAME [ADDRESS]\n  Opens a browser window on the saver's own profile (the first page by default), to\n"
      "  sign in once; with KeepLogin=1 every later show is signed in too.\n" },
    { "logout", Arguments::NameAlone, [](const Call& call) { return Logout(call.paths); },
      "logout NAME\n  Deletes the saver's browser profile with its sign-ins.\n" },
    { "new", Arguments::New, [](const Call& call) { return MakeNewSaver(call.args); },
      "new DIR/NAME [--page ADDRESS]... [--pages-from FILE] [--music PATH]... [--interval SECONDS]\n"
      "    [--max-load SECONDS] [--shuffle | --order] [--status-bar | --no-status-bar] [--link]\n"
      "  Makes the saver NAME in DIR: a copy of the program (a symbolic link with --link) and NAME.002\n"
      "  with every option at its default but those given. Pages are http, https or file addresses,\n"
      "  or folders of internet shortcuts (.url files);\n"
      "  --pages-from reads one a line (blank lines and lines starting with # are skipped). Music is\n"
      "  files, and folders whose audio files play in name order. --interval is how long a page stays\n"
      "  (WebInterval), --max-load how long it may load (WebMaxInterval). The pages come in random\n"
      "  order and the status bar shows, unless --order and --no-status-bar say otherwise.\n" },
    { "remove-music", Arguments::NameAndMore, [](const Call& call) { return RemoveMusic(call.paths, call.args); },
      "remove-music NAME PATH...\n  Removes music files or folders, named as list prints them or as added.\n" },
    { "remove-page", Arguments::NameAndMore, [](const Call& call) { return RemovePages(call.paths, call.args); },
      "remove-page NAME ADDRESS...\n  Removes addresses from the saver's pages.\n" },
    { "set", Arguments::NameAndMore, [](const Call& call) { return SetOptions(call.paths, call.args); },
      "set NAME KEY=VALUE...\n  Sets options of the settings file (booleans are 0 or 1), KeepLogin=1 to keep the\n"
      "  pages' sign-ins from one show to the next, Seamless=0 to show each page as it loads\n"
      "  (less memory; by default a page stays until the next has loaded, and pages that fail are\n"
      "  passed over), or Screens=separate, mirror or span for a page of its own on each monitor,\n"
      "  the same page on each, or one page across all (primary, the default: the page on the\n"
      "  primary monitor, the others black), or Engine=qtwebengine on Linux for QtWebEngine (auto,\n"
      "  the default: the system's Chromium where one is found), or on Windows Engine=webview2 or\n"
      "  webbrowser (auto, the default: WebView2 where its runtime is installed).\n",
      SettingKeys },
    { "set-page", Arguments::NameAndMore, [](const Call& call) { return SetPageOptions(call.paths, call.args); },
      "set-page NAME ADDRESS KEY=VALUE...\n"
      "  Sets options of one of the saver's pages; KEY= takes one away:\n",
      PageOptionKeys },
    { "uninstall", Arguments::NameAlone, [](const Call& call) { return Install(call.paths, false); },
      "uninstall NAME\n  Removes the saver from the programs list of ~/.xscreensaver.\n" },
};

// Takes the whole name in its exact case: "add" does not find add-page. The pointer leads into the
// constant table, so it stays valid for the whole run; null means that there is no such command.
const Command* CommandNamed(std::string_view name) {
    for (const Command& command : Commands) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

// The keys that set takes, the settings file's and the saver's own, as lines of the help.
std::string SettingKeys() {
    std::string keys = "  Keys:";
    // The width of the line so far. It starts at 7, the length of "  Keys:", and returns to 7
    // after the indent of a continuation line, so keys line up under each other.
    size_t column = keys.size();
    const auto add = [&](std::string_view key) {
        // The 1 counts the space before the key. At column 90 a key of 9 characters just fits, 90
        // + 1 + 9 = 100, while one of 10 moves to the next line. Keys are never split, so a very
        // long one would run past 100 on a line of its own.
        if (column + 1 + key.size() > 100) {
            keys += "\n       ";
            column = 7;
        }
        keys += " ";
        keys += key;
        column += 1 + key.size();
    };
    for (const SettingRow& row : SaverSettingTable())
        add(row.key);
    for (const std::string_view own : OwnOptionKeys)
        add(own);
    return keys + "\n";
}

// The page options, each on a line: as add-page's switch or as set-page's key, what it does and what it takes.
std::string PageOptionLines(bool asSwitches) {
    std::string lines;
    for (const PageOptionRow& row : PageOptionTable) {
        std::string name = asSwitches ? std::string(row.makeSwitch) + " " + std::string(row.placeholder)
                                      : std::string(row.key) + "=" + std::string(row.placeholder);
        // Pads with spaces to 20 characters so that the meanings line up. The max keeps resize
        // from cutting a longer name: one of 14 characters gets 6 spaces, one of 25 stays whole
        // and pushes its meaning to the right.
        name.resize(std::max<size_t>(name.size(), 20), ' ');
        lines += "    " + name + "  " + std::string(row.meaning) + ": " + std::string(row.expected) + "\n";
    }
    return lines;
}
// The more field takes a function without parameters, so this and the next function each fix the
// flag for one form of the list.
std::string PageOptionSwitches() {
    return PageOptionLines(true);
}
std::string PageOptionKeys() {
    return PageOptionLines(false);
}

// With a command, prints its full help and the lines of its more function; with null, prints the
// list of all commands. Both go to standard output and return 0, as asked-for help is a success.
int Help(const Command* command) {
    if (command) {
        std::printf("usage: websaver-make %s", command->help);
        if (command->more)
            std::printf("%s", command->more().c_str());
        return 0;
    }
    std::puts("usage: websaver-make COMMAND NAME [ARGUMENTS]\n"
              "Makes and edits web savers. NAME is the path of the saver program; its settings are NAME.002\n"
              "beside it. Commands (websaver-make COMMAND --help tells more):");
    for (const Command& command : Commands) {
        const std::string_view help = command.help;
        // The + 1 keeps the newline, so each synopsis ends its own line. The copy into a string is
        // there because %s needs a terminating null, which a string_view cut from the middle of a
        // text does not give.
        std::printf("  %s", std::string(help.substr(0, help.find('\n') + 1)).c_str());
    }
    return 0;
}

// Goes from the command line to a handler in a fixed order: general help, the command's name, the
// command's help, then NAME and the arguments. Errors found on the way are thrown for main to
// print, except for an empty command line, which gets its usage line here.
int Run(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("websaver-make: usage: websaver-make COMMAND NAME [ARGUMENTS] (websaver-make --help lists the "
                   "commands)\n",
                   stderr);
        return 2;
    }
    // Has to come before the lookup, which would report --help as an unknown command.
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)
        return Help(nullptr);
    const Command* command = CommandNamed(argv[1]);
    if (!command)
        throw MakeError("unknown command \"" + std::string(argv[1]) + "\" (websaver-make --help lists them)");
    // Since argc is at least 2 here, argv + 2 is at most the end of the arguments, and a command
    // given alone gets an empty list.
    Call call { std::string(command->name), {}, std::vector<std::string>(argv + 2, argv + argc), argc, argv };
    // Help asked for at any position wins over the checks below, so "list --help" works without a
    // NAME and nothing is carried out. It also means that no argument of a command can itself be
    // -h or --help.
    for (const std::string& arg : call.args) {
        if (arg == "--help" || arg == "-h")
            return Help(command);
    }
    // Leaves before NAME is taken off, because new reads its DIR/NAME from the arguments itself.
    if (command->arguments == Arguments::New)
        return command->handler(call);
    // Guards the front() below, which must not be called on an empty vector.
    if (call.args.empty())
        throw MakeError(call.command + " needs the saver's NAME");
    // The paths are made before the erase, which removes the very string they are made from.
    call.paths = PathsOf(call.args.front());
    call.args.erase(call.args.begin());
    // NAME is already gone, so anything left is too much: "list saver extra" leaves "extra" and is
    // refused. A NameAndMore command with nothing left still reaches its handler, which gets an
    // empty list.
    if (command->arguments == Arguments::NameAlone && !call.args.empty())
        throw MakeError(call.command + " takes NAME alone");
    return command->handler(call);
}

} // namespace

// The one place where errors become output: an exception from Run or a handler ends as a single
// message and status 2, the status Run also returns for an empty command line. Otherwise the
// handler's own result is the exit status.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "websaver-make: %s\n", Printable(error.what()).c_str());
        return 2;
    }
}
