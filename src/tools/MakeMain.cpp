// websaver-make: makes and edits savers, and adds them to xscreensaver, with the run time's own settings
// engine. Bad input gives one line on standard error and exit status 2, and changes no file.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/make/SaverMaking.h"
#include "core/settings/BrowserProfile.h"
#include "core/settings/SaverSetting.h"
#include "tools/MakeCommands.h"

using namespace websaver;

namespace {

const std::map<std::string, std::string> CommandHelp = {
    { "new", "new DIR/NAME [--page ADDRESS]... [--pages-from FILE] [--music PATH]... [--interval SECONDS]\n"
             "    [--max-load SECONDS] [--shuffle | --order] [--status-bar | --no-status-bar] [--link]\n"
             "  Makes the saver NAME in DIR: a copy of the program (a symbolic link with --link) and NAME.002\n"
             "  with every option at its default but those given. Pages are http, https or file addresses;\n"
             "  --pages-from reads one a line (blank lines and lines starting with # are skipped). Music is\n"
             "  files, and folders whose audio files play in name order. --interval is how long a page stays\n"
             "  (WebInterval), --max-load how long it may load (WebMaxInterval). The pages come in random\n"
             "  order and the status bar shows, unless --order and --no-status-bar say otherwise.\n" },
    { "list", "list NAME\n  Prints the saver's pages, music and options that differ from the defaults.\n" },
    { "add-page", "add-page NAME ADDRESS... [--time SECONDS] [--zoom PERCENT] [--hide SELECTORS] [--hours FROM-TO]\n"
                  "  Adds http, https or file addresses to the saver's pages, with options of their own (as\n"
                  "  set-page sets them).\n" },
    { "set-page", "set-page NAME ADDRESS KEY=VALUE...\n"
                  "  Sets options of one of the saver's pages: Time (seconds it stays; 0: until the show\n"
                  "  ends), Zoom (percent), Hide (CSS selectors of elements never shown), Hours (FROM-TO,\n"
                  "  the hours of the day in which it is shown, such as 8-18 or 22-6). KEY= takes one away.\n" },
    { "remove-page", "remove-page NAME ADDRESS...\n  Removes addresses from the saver's pages.\n" },
    { "add-music", "add-music NAME PATH...\n  Adds music files or folders.\n" },
    { "remove-music",
      "remove-music NAME PATH...\n  Removes music files or folders, named as list prints them or as added.\n" },
    { "set",
      "set NAME KEY=VALUE...\n  Sets options of the settings file (booleans are 0 or 1), KeepLogin=1 to keep the\n"
      "  pages' sign-ins from one show to the next, Seamless=0 to show each page as it loads\n"
      "  (less memory; by default a page stays until the next has loaded, and pages that fail are\n"
      "  passed over), or Screens=separate, mirror or span for a page of its own on each monitor,\n"
      "  the same page on each, or one page across all (primary, the default: the page on the\n"
      "  primary monitor, the others black), or on Windows Engine=webview2 or webbrowser (auto, the\n"
      "  default: WebView2 where its runtime is installed).\n" },
    { "install", "install NAME\n  Adds the saver to the programs list of ~/.xscreensaver (writing the file where it is "
                 "missing)\n  and says which number xscreensaver-command -select takes for it.\n" },
    { "uninstall", "uninstall NAME\n  Removes the saver from the programs list of ~/.xscreensaver.\n" },
    { "autostart",
      "autostart NAME [--after MINUTES | --off]\n  Starts the saver's show whenever the session has had no input for "
      "MINUTES (10 by default),\n  from the next login on, on X11 and Wayland alike: an entry in the XDG autostart "
      "folder\n  runs websaver-idle with the session. One saver has it at a time; --off removes it.\n" },
    { "login",
      "login NAME [ADDRESS]\n  Opens a browser window on the saver's own profile (the first page by default), to\n"
      "  sign in once; with KeepLogin=1 every later show is signed in too.\n" },
    { "logout", "logout NAME\n  Deletes the saver's browser profile with its sign-ins.\n" },
};

// The keys that set takes, the settings file's and the saver's own, as lines of the help.
std::string SettingKeys() {
    std::string keys = "  Keys:";
    size_t column = keys.size();
    const auto add = [&](std::string_view key) {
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

int Help(const char* command) {
    if (command) {
        std::printf("usage: websaver-make %s", CommandHelp.at(command).c_str());
        if (std::strcmp(command, "set") == 0)
            std::printf("%s", SettingKeys().c_str());
        return 0;
    }
    std::puts("usage: websaver-make COMMAND NAME [ARGUMENTS]\n"
              "Makes and edits web savers. NAME is the path of the saver program; its settings are NAME.002\n"
              "beside it. Commands (websaver-make COMMAND --help tells more):");
    for (const auto& [name, help] : CommandHelp)
        std::printf("  %s", help.substr(0, help.find('\n') + 1).c_str());
    return 0;
}

int Run(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("websaver-make: usage: websaver-make COMMAND NAME [ARGUMENTS] (websaver-make --help lists the "
                   "commands)\n",
                   stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)
        return Help(nullptr);
    const std::string command = argv[1];
    if (!CommandHelp.count(command))
        throw MakeError("unknown command \"" + command + "\" (websaver-make --help lists them)");
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h")
            return Help(command.c_str());
    }
    if (command == "new")
        return MakeNewSaver(args);
    if (args.empty())
        throw MakeError(command + " needs the saver's NAME");
    const SaverPaths paths = PathsOf(args.front());
    args.erase(args.begin());
    if (command == "list" || command == "install" || command == "uninstall" || command == "logout") {
        if (!args.empty())
            throw MakeError(command + " takes NAME alone");
    }
    if (command == "list")
        return List(paths);
    if (command == "install" || command == "uninstall")
        return Install(paths, command == "install");
    if (command == "autostart")
        return Autostart(paths, args);
    if (command == "login")
        return Login(paths, args, argc, argv);
    if (command == "logout")
        return Logout(paths);
    if (command == "set-page")
        return SetPageOptions(paths, args);
    return EditLists(paths, command, args);
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "websaver-make: %s\n", error.what());
        return 2;
    }
}
