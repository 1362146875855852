// The commands of websaver-make: each checks everything before it writes anything, and throws MakeError
// with the reason when it refuses.
#include "tools/MakeCommands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/app/LoadSaver.h"
#include "core/make/IdleAutostart.h"
#include "core/make/SaverMaking.h"
#include "core/make/XscreensaverPrograms.h"
#include "core/settings/BrowserEngine.h"
#include "core/settings/BrowserProfile.h"
#include "core/settings/MediaLists.h"
#include "core/settings/PageOptions.h"
#include "core/settings/SaverPaths.h"
#include "core/settings/SaverSettingsFile.h"
#include "core/show/ChromiumSearch.h"
#include "platform/AtomicFileWrite.h"
#include "platform/FileQueries.h"
#include "platform/InstanceLock.h"
#include "platform/PathConventions.h"
#include "platform/ProgramPath.h"
#include "platform/Registry.h"
#include "platform/RegularFile.h"
#include "platform/UserFolders.h"
#include "qt/web/LoginBrowser.h"
#include "tools/ChromiumLogin.h"
#include "util/PathText.h"
#include "util/TextEncoding.h"

namespace websaver {

// The saver program by its path with every link in its folder resolved, as lists of programs name it.
std::string CanonicalProgram(const SaverPaths& paths);

namespace {

// One editor of a saver's settings at a time, so that two never write over each other's changes.
class EditLock {
public:
    // Refuses at once instead of waiting for the other editor. The lock's name comes from the
    // saver's identity, so edits of different savers do not hold each other up. The lock lasts as
    // long as this object, so a command must keep it until its settings are saved.
    explicit EditLock(const SaverPaths& paths)
        : m_lock("websaver-make-" + SaverIdentity(paths), InstanceLock::Waiting::No, InstanceLock::LockFile::Removed) {
        if (m_lock.Result() == InstanceLock::Outcome::HeldByAnother)
            throw MakeError("another websaver-make is editing " + paths.SettingsFile + " now");
    }

private:
    InstanceLock m_lock;
};

// The settings file of an existing saver, read whole and as text, or MakeError.
std::unique_ptr<IniFile> OpenSettings(const SaverPaths& paths) {
    // The checks run from the folder down to the text, so that each failure gets a message of its
    // own. An edit saves the file whole, so one that can be read only in part is refused here
    // rather than written back without the rest.
    if (!FolderExists(paths.ExeFolder))
        throw MakeError("the folder " + paths.ExeFolder + " does not exist");
    const RegularFileContents contents = ReadRegularFile(paths.SettingsFile, IniFile::LargestFile);
    if (contents.state == FileRead::Missing)
        throw MakeError("there is no settings file " + paths.SettingsFile);
    if (contents.state != FileRead::Whole)
        throw MakeError(paths.SettingsFile + " is not a settings file that can be read whole");
    if (contents.bytes.find('\0') != std::string::npos)
        throw MakeError(paths.SettingsFile + " is not a text file");
    // IniFile gets the path and not the bytes read above, which serve the checks alone. It can
    // therefore still report a problem of its own.
    auto ini = std::make_unique<IniFile>(paths.SettingsFile);
    if (auto problem = ini->ReadProblem())
        throw MakeError(*problem);
    return ini;
}

// Turns a failed write into MakeError, the one exception that the commands use to refuse. Other
// exceptions pass through as they are.
void Save(IniFile& ini) {
    try {
        ini.UpdateFile();
    } catch (const ProfileWriteError& error) {
        throw MakeError(error.what());
    }
}

// A page is an address; a folder stands for the internet shortcuts (.url files) in it, as the maker's product
// lists such a folder: by its path, ending with a separator.
std::string PageEntryOf(const std::string& argument) {
    // An address is taken as such even if a folder has the same name. Text that is neither an
    // address nor an existing folder goes to the address check too, so a mistyped folder is judged
    // as an address and not listed as a folder.
    if (IsAddressEntry(argument) || !FolderExists(argument)) {
        CheckPageAddress(argument);
        return argument;
    }
    // The entry must not depend on the folder in which the command was run: shots, given in
    // /home/user, is listed as /home/user/shots/.
    std::string folder = AbsolutePath(argument);
    if (HasControlCharacters(folder))
        throw MakeError("the folder's path has control characters, which the list cannot hold: " + Printable(folder));
    if (!EndsWithSeparator(folder))
        folder += FolderSeparator;
    return folder;
}

// The first entry that is refused throws, so a caller gets the whole list or nothing, and no list
// is half added.
std::vector<std::string> CheckedPages(const std::vector<std::string>& arguments) {
    std::vector<std::string> pages;
    for (const std::string& argument : arguments)
        pages.push_back(PageEntryOf(argument));
    return pages;
}

// Reads one page per line from a file, with a limit of 1 << 20 bytes (1 MiB). Blank lines are
// skipped, and so are lines whose first visible character is #. A # further on stays, because it
// may begin an address's fragment. The entries then pass the same checks as pages given on the
// command line.
std::vector<std::string> PagesFromFile(const std::string& path) {
    const RegularFileContents contents = ReadRegularFile(path, 1 << 20);
    if (contents.state != FileRead::Whole)
        throw MakeError("cannot read the pages file " + path);
    std::vector<std::string> pages;
    size_t begin = 0;
    // For the four bytes of "a\r\nb" the first round finds the newline at 2, takes "a\r", trims it
    // to "a" and goes on at 3. The second finds none, so end becomes 4 and begin 5, which ends the
    // loop. A last line without a newline is thus read like the others.
    while (begin < contents.bytes.size()) {
        size_t end = contents.bytes.find('\n', begin);
        if (end == std::string::npos)
            end = contents.bytes.size();
        std::string line = contents.bytes.substr(begin, end - begin);
        begin = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        pages.push_back(line.substr(first));
    }
    return CheckedPages(pages);
}

// Only a count of 1 takes the singular: "1 page", but "0 pages" and "2 pages".
std::string Counted(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Where xscreensaver keeps its defaults, among them the hacks of a fresh account.
constexpr const char* XscreensaverDefaultsFile = "/etc/X11/app-defaults/XScreenSaver";

// HOME has to be an absolute path. A relative one would place the file in whatever folder the
// command was run from.
std::string XscreensaverFile() {
    const char* home = std::getenv("HOME");
    if (!home || *home != '/')
        throw MakeError("HOME does not name the home folder");
    return std::string(home) + "/.xscreensaver";
}

// The user's XDG autostart folder's entry of the idle watcher.
std::string AutostartFile() {
    const std::string config = UserConfigFolder();
    if (config.empty())
        throw MakeError("neither XDG_CONFIG_HOME nor HOME names the folder of the autostart entries");
    return JoinPath(JoinPath(config, "autostart"), AutostartEntryName);
}

// What the autostart entry starts, where websaver-make wrote it.
std::optional<AutostartState> CurrentAutostart() {
    // A missing file, an unreadable one and an entry that AutostartStateOf does not recognise all
    // give no value, so a caller cannot tell them apart. Autostart needs that difference and reads
    // the file itself.
    const RegularFileContents entry = ReadRegularFile(AutostartFile(), 1 << 16);
    return entry.state == FileRead::Whole ? AutostartStateOf(entry.bytes) : std::nullopt;
}

std::string ProfileFolderOf(const SaverPaths& paths) {
    const std::string data = UserDataFolder();
    if (data.empty())
        throw MakeError("neither XDG_DATA_HOME nor HOME names a folder for the saver's profile");
    // The move comes before the folder is named, because the callers go on to test, create or
    // delete that folder and must see it as the move has left it.
    MoveKeptDataToTheSaversName(paths, data);
    return SaverProfileFolder(paths, data);
}

// Pages and the options given for them, from add-page's arguments.
std::pair<std::vector<std::string>, std::vector<std::string>> PagesAndOptions(const std::vector<std::string>& values) {
    // Sorts the arguments into pages and KEY=value texts. An option's place does not matter: with
    // A, a switch, its value and B, the pages are A and B, and the option counts for both. An
    // argument that matches no switch is taken as a page, so a misspelt switch ends up in the page
    // check.
    std::vector<std::string> pages;
    std::vector<std::string> options;
    for (size_t i = 0; i < values.size(); ++i) {
        const auto option = std::find_if(std::begin(PageOptionTable), std::end(PageOptionTable),
                                         [&](const PageOptionRow& row) { return row.makeSwitch == values[i]; });
        if (option == std::end(PageOptionTable)) {
            pages.push_back(values[i]);
            continue;
        }
        if (i + 1 >= values.size())
            throw MakeError(values[i] + " needs a value");
        // The increment steps over the value, which would otherwise be read as a page in the next
        // round. A value is taken as it stands, even when it looks like a switch.
        options.push_back(std::string(option->key) + "=" + values[++i]);
    }
    return { CheckedPages(pages), options };
}

// An empty value deletes the key instead of storing an empty one, which is how an option is taken
// back from a page. The options must have been parsed by now, since nothing is checked here.
void WritePageOptions(IniFile& ini, const std::vector<OptionAssignment>& options) {
    for (const OptionAssignment& option : options) {
        if (option.value.empty())
            ini.DeleteKey(option.section, option.key);
        else
            ini.WriteString(option.section, option.key, option.value);
    }
}

// The first option found opens the bracket and later ones add a comma, so two options give "
// (a=1, b=2)". A page without options gives an empty text, with no lone bracket.
std::string PageOptionsText(IniFile& ini, const std::string& page) {
    std::string text;
    for (const PageOptionRow& row : PageOptionTable) {
        const std::string value = ini.ReadString(PageOptionsSection(page), row.key, "");
        if (!value.empty())
            text += (text.empty() ? "  (" : ", ") + std::string(row.key) + "=" + value;
    }
    return text.empty() ? text : text + ")";
}

} // namespace

// The name is made absolute first, so that the paths, and the lock name derived from them, are the
// same from whichever folder the command is run.
SaverPaths PathsOf(const std::string& name) {
    return InitSaverPaths(AbsolutePath(name), *OpenSystemRegistry(RegistryHive::LocalMachine),
                          DefaultInstallFallbacks());
}

namespace {

// What the arguments of new ask for, before anything is on disk. program is the absolute path of
// the file to make, and link asks for a symbolic link in place of a copy. The saver's name is
// filled in later, by MakeSaverFiles.
struct NewSaverRequest {
    std::string program;
    NewSaver saver;
    bool link { false };
};

// Options of `new` that stand for a setting, without a value of their own or with one.
const std::map<std::string_view, std::string_view> SettingSwitches = {
    { "--shuffle", "WebRandom=1" },
    { "--order", "WebRandom=0" },
    { "--status-bar", "WebShowStatus=1" },
    { "--no-status-bar", "WebShowStatus=0" },
};
// Each text ends with the equals sign, so that the given value can be appended: --interval 30
// becomes WebInterval=30 and passes through the same parser as an assignment given to set.
const std::map<std::string_view, std::string_view> SettingOptions = {
    { "--interval", "WebInterval=" },
    { "--max-load", "WebMaxInterval=" },
};

// Only reads and checks, so any refusal leaves the disk untouched. The first argument is the
// saver's path, and the rest are options in any order. Pages from --page and --pages-from land in
// one list, in the order given.
NewSaverRequest ParseNewSaver(const std::vector<std::string>& args) {
    if (args.empty())
        throw MakeError("new needs DIR/NAME");
    NewSaverRequest request { AbsolutePath(args[0]), {}, false };
    NewSaver& saver = request.saver;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Takes the next argument and moves i past it, so a branch may call it only once for its
        // option. option refers to the element and not to the index, so it still names the switch
        // after the step.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw MakeError(option + " needs a value");
            return args[++i];
        };
        if (auto setting = SettingSwitches.find(option); setting != SettingSwitches.end())
            saver.options.push_back(ParseOptionAssignment(std::string(setting->second)));
        else if (auto valued = SettingOptions.find(option); valued != SettingOptions.end())
            saver.options.push_back(ParseOptionAssignment(std::string(valued->second) + value()));
        else if (option == "--page")
            saver.pages.push_back(CheckedPages({ value() }).front());
        else if (option == "--pages-from")
            for (std::string& page : PagesFromFile(value()))
                saver.pages.push_back(std::move(page));
        else if (option == "--music")
            saver.music.push_back(MusicEntryOf(value()));
        else if (option == "--link")
            request.link = true;
        else
            throw MakeError("unknown option " + option);
    }
    return request;
}

// The program's copy (or link) and its settings file, both or neither.
void MakeSaverFiles(const NewSaverRequest& request, const SaverPaths& paths, const std::string& source) {
    namespace fs = std::filesystem;
    // Neither call replaces a file that is already there: both report an error instead. That error
    // is thrown before the try block, so the clean-up below cannot delete a program that this call
    // did not make.
    std::error_code error;
    if (request.link)
        fs::create_symlink(source, request.program, error);
    else
        fs::copy_file(source, request.program, error);
    if (error)
        throw MakeError("cannot make " + request.program + ": " + error.message());
    try {
        IniFile ini(paths.SettingsFile);
        NewSaver saver = request.saver;
        saver.name = paths.SaverName;
        WriteNewSaver(ini, paths.InstallFolder, saver);
    } catch (const std::exception& failure) {
        // The removals report into error instead of throwing, so a failed clean-up does not hide
        // the failure that led to it. MakeNewSaver has refused an existing settings file before
        // this, so the one removed here is the new saver's.
        fs::remove(request.program, error);
        fs::remove(paths.SettingsFile, error);
        throw MakeError(failure.what());
    }
}

} // namespace

// Parses the arguments, checks the target and the source program, and only then takes the lock and
// makes the files. The notes at the end go to stderr and leave the exit code at 0, because the
// saver has been made by then.
int MakeNewSaver(const std::vector<std::string>& args) {
    const NewSaverRequest request = ParseNewSaver(args);
    const std::string& program = request.program;
    const SaverPaths paths = PathsOf(program);
    if (!FolderExists(paths.ExeFolder))
        throw MakeError("the folder " + paths.ExeFolder + " does not exist");
    // A settings file alone counts as an existing saver too, so a new saver does not take over the
    // settings left behind by a program that was deleted.
    if (FileExists(program) || FolderExists(program) || FileExists(paths.SettingsFile))
        throw MakeError(program + " exists already");
    const std::string source = JoinPath(FolderPart(ProgramPath(nullptr)), "websaver");
    if (!RegularFileExists(source))
        throw MakeError("the websaver program is not beside websaver-make: " + source);

    EditLock lock(paths);
    MakeSaverFiles(request, paths, source);
    std::printf("made %s with %s and %s; its settings are %s\n", program.c_str(),
                Counted(request.saver.pages.size(), "page", "pages").c_str(),
                Counted(request.saver.music.size(), "music entry", "music entries").c_str(),
                paths.SettingsFile.c_str());
    if (request.saver.pages.empty())
        std::fprintf(stderr,
                     "websaver-make: note: the saver has no pages and shows black; add some with "
                     "websaver-make add-page %s ADDRESS\n",
                     program.c_str());
    // A program of the build finds its libraries in the build's folder only.
    if (FolderPart(source) == WEBSAVER_BUILD_PROGRAM_FOLDER)
        std::fprintf(stderr,
                     "websaver-make: note: the saver runs the build in %s and stops working when that folder moves "
                     "or goes; savers made by an installed websaver-make (cmake --install, or the package that "
                     "scripts/package makes) keep working\n",
                     WEBSAVER_BUILD_PROGRAM_FOLDER);
    return 0;
}

// Prints the lists and options in sections like those of the settings file, with remarks in
// brackets that are not part of the entries. It changes nothing and so takes no edit lock.
int List(const SaverPaths& paths) {
    auto ini = OpenSettings(paths);
    for (const MediaListKind list : { MediaListKind::Web, MediaListKind::Music }) {
        std::printf("[%s]\n", std::string(SectionOf(list)).c_str());
        for (const ListedEntry& listed : ListEntries(*ini, list)) {
            // A music folder plays the audio files in it.
            std::string tracks;
            if (list == MediaListKind::Music && FolderExists(listed.entry)) {
                std::vector<std::string> files;
                AddAudioFolder(listed.entry, files);
                tracks = "  (" + Counted(files.size(), "audio file", "audio files") + ")";
            }
            const std::string pageOptions = list == MediaListKind::Web ? PageOptionsText(*ini, listed.entry) : "";
            std::printf("%s%s%s%s\n", Printable(listed.entry).c_str(), listed.on ? "" : "  (off)", tracks.c_str(),
                        Printable(pageOptions).c_str());
        }
    }
    std::puts("[Options]");
    // The user has one autostart entry for all savers, so the line appears only when the entry
    // starts this one. The entry was written with the canonical path, and only that form compares
    // equal.
    if (const auto autostart = CurrentAutostart(); autostart && autostart->saver == CanonicalProgram(paths))
        std::printf("Autostart=after %s without input\n", Counted(autostart->minutes, "minute", "minutes").c_str());
    // These options are shown whenever they have a value, without the comparison with defaults
    // that is made for the table's settings below.
    for (std::string_view own : OwnOptionKeys) {
        const std::string value = ini->ReadString(OwnSection, own, "");
        if (!value.empty())
            std::printf("%s=%s\n", std::string(own).c_str(), value.c_str());
    }
    // An option is listed when what the saver reads from it differs from the default.
    TSaverSetting defaults;
    ApplySettingDefaults(defaults, paths.InstallFolder);
    TSaverSetting read;
    ReadSaverSettings(*ini, paths.InstallFolder, read);
    for (const SettingRow& row : SaverSettingTable()) {
        // A row holds a pointer to a member of one of several types. The visitor gets it with its
        // real type and compares that member in both structures. What is printed is the file's own
        // text, not the value read from it.
        const bool differs = std::visit([&](auto field) { return read.*field != defaults.*field; }, row.field);
        if (differs)
            std::printf("%s=%s\n", std::string(row.key).c_str(),
                        ini->ReadString(SectionName(row.section), row.key, "").c_str());
    }
    return 0;
}

// The first value names the page and the others are its options. The page must equal a listed
// entry letter for letter, and an entry that is switched off counts as well. All options are
// parsed before the first is written, so one bad KEY=VALUE refuses the whole command.
int SetPageOptions(const SaverPaths& paths, const std::vector<std::string>& values) {
    if (values.size() < 2)
        throw MakeError("set-page needs an ADDRESS of the saver's pages and KEY=VALUE");
    EditLock lock(paths);
    auto ini = OpenSettings(paths);
    const std::string& page = values.front();
    const std::vector<ListedEntry> listed = ListEntries(*ini, MediaListKind::Web);
    if (std::none_of(listed.begin(), listed.end(), [&](const ListedEntry& entry) { return entry.entry == page; }))
        throw MakeError(page + " is not one of the saver's pages");
    std::vector<OptionAssignment> options;
    for (size_t i = 1; i < values.size(); ++i)
        options.push_back(ParsePageOption(page, values[i]));
    WritePageOptions(*ini, options);
    Save(*ini);
    return 0;
}

namespace {

// Every edit of a saver's lists and options: under the saver's edit lock, on the file as it is now, saved whole.
int EditSettings(const SaverPaths& paths, const std::string& command, const std::vector<std::string>& values,
                 const std::function<void(IniFile&)>& edit) {
    if (values.empty())
        throw MakeError(command + " needs at least one entry");
    // The lock comes before the reading. In the other order, a change saved by another editor
    // between the two steps would be overwritten by this one. If edit throws, Save is not reached.
    EditLock lock(paths);
    auto ini = OpenSettings(paths);
    edit(*ini);
    Save(*ini);
    return 0;
}

} // namespace

int AddPages(const SaverPaths& paths, const std::vector<std::string>& values) {
    return EditSettings(paths, "add-page", values, [&values](IniFile& ini) {
        const auto [pages, optionTexts] = PagesAndOptions(values);
        if (pages.empty())
            throw MakeError("add-page needs at least one ADDRESS");
        std::vector<OptionAssignment> options;
        // Options are stored per page, so each page gets its own copy of each option: two pages
        // with three options make six assignments. All of them are parsed before AddEntries
        // changes the list.
        for (const std::string& page : pages) {
            for (const std::string& text : optionTexts)
                options.push_back(ParsePageOption(page, text));
        }
        AddEntries(ini, MediaListKind::Web, pages);
        WritePageOptions(ini, options);
    });
}

// The values are compared as given, without the checks and the rewriting of add-page. A folder
// therefore has to be named as list shows it, absolute and with its final separator, and one that
// no longer exists on disk can still be removed.
int RemovePages(const SaverPaths& paths, const std::vector<std::string>& values) {
    return EditSettings(paths, "remove-page", values,
                        [&values](IniFile& ini) { RemoveEntries(ini, MediaListKind::Web, values); });
}

// Every path is turned into a list entry before the list is touched, so one refused path keeps the
// others out as well.
int AddMusic(const SaverPaths& paths, const std::vector<std::string>& values) {
    return EditSettings(paths, "add-music", values, [&values](IniFile& ini) {
        std::vector<std::string> entries;
        for (const std::string& path : values)
            entries.push_back(MusicEntryOf(path));
        AddEntries(ini, MediaListKind::Music, entries);
    });
}

// An entry as the list holds it, or the file or folder as the user names it now.
int RemoveMusic(const SaverPaths& paths, const std::vector<std::string>& values) {
    return EditSettings(paths, "remove-music", values, [&values](IniFile& ini) {
        const std::vector<ListedEntry> listed = ListEntries(ini, MediaListKind::Music);
        std::vector<std::string> entries;
        for (const std::string& value : values) {
            // The listed text is tried first, which also serves entries whose file has gone. A
            // value that is not listed but exists on disk is converted as add-music converts it.
            // One that is neither goes to RemoveEntries unchanged.
            const bool asListed = std::any_of(listed.begin(), listed.end(),
                                              [&](const ListedEntry& entry) { return entry.entry == value; });
            entries.push_back(asListed || (!FileExists(value) && !FolderExists(value)) ? value : MusicEntryOf(value));
        }
        RemoveEntries(ini, MediaListKind::Music, entries);
    });
}

// Parses all assignments before writing the first, so a bad one refuses the whole command. Unlike
// WritePageOptions, it writes an empty value as it stands and does not delete the key.
int SetOptions(const SaverPaths& paths, const std::vector<std::string>& values) {
    return EditSettings(paths, "set", values, [&values](IniFile& ini) {
        std::vector<OptionAssignment> options;
        for (const std::string& assignment : values)
            options.push_back(ParseOptionAssignment(assignment));
        for (const OptionAssignment& option : options)
            ini.WriteString(option.section, option.key, option.value);
    });
}

// The saver's program as the programs list names it: its folder with every link and ".." resolved, so that
// one saver is one entry however its path was written.
std::string CanonicalProgram(const SaverPaths& paths) {
    // weakly_canonical also accepts a path whose last parts do not exist, so the saver of a
    // deleted folder can still be named. Only the folder is resolved and not the program itself: a
    // saver made with --link would otherwise turn into the websaver program that it points to.
    std::error_code error;
    std::string folder = std::filesystem::weakly_canonical(paths.ExeFolder, error).string();
    if (error)
        throw MakeError("cannot resolve the folder " + paths.ExeFolder + ": " + error.message());
    // The root folder already ends with a slash and must not get a second one.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder + paths.SaverName;
}

// Adds the saver to the programs list in the user's xscreensaver file, or takes it out when
// install is false. Only installing needs the program to exist, so the entry of a deleted saver
// can still be removed. Either way the new text is worked out whole in changed and then compared
// with the old, which decides both whether to write and what to report.
int Install(const SaverPaths& paths, bool install) {
    const std::string file = XscreensaverFile();
    const std::string program = CanonicalProgram(paths);
    if (auto problem = ProgramsListProblem(paths.SaverName, program))
        throw MakeError(*problem + ": " + program);
    if (install && !FileExists(program))
        throw MakeError("there is no saver " + program);
    // Two editors of the list at once would each write over the other's change.
    InstanceLock listLock("websaver-make-xscreensaver", InstanceLock::Waiting::UntilFree,
                          InstanceLock::LockFile::Removed);
    // Read only once the lock is held, so that the text includes what the previous editor wrote. A
    // file that is there but cannot be read whole must not pass for a missing one: the write below
    // would replace the user's settings with a fresh file.
    const RegularFileContents contents = ReadRegularFile(file, 1 << 20);
    if (contents.state != FileRead::Whole && contents.state != FileRead::Missing)
        throw MakeError(file + " cannot be read");
    std::string changed;
    if (!install) {
        changed = WithSaverUninstalled(contents.bytes, program);
    } else if (contents.state == FileRead::Missing) {
        // A fresh account: xscreensaver writes no file of its own until a setting is changed.
        changed = NewFileWithSaverInstalled(ReadRegularFile(XscreensaverDefaultsFile, 1 << 20).bytes, paths.SaverName,
                                            program);
    } else {
        auto added = WithSaverInstalled(contents.bytes, paths.SaverName, program);
        if (!added)
            throw MakeError(file + " has no programs list; remove the file, or let xscreensaver-settings write it " +
                            "anew, and install again");
        changed = *added;
    }
    // Unchanged text is not written, so repeating the command leaves the file alone.
    if (changed != contents.bytes && WriteFileAtomically(file, changed) != AtomicWriteResult::Written)
        throw MakeError("cannot write " + file);
    if (!install) {
        std::printf(changed == contents.bytes ? "%s is not in %s already\n" : "removed %s from %s\n", program.c_str(),
                    file.c_str());
        return 0;
    }
    if (changed == contents.bytes)
        std::printf("%s is in %s already\n", program.c_str(), file.c_str());
    else
        std::printf("added to %s: %s\n", file.c_str(), XscreensaverProgramLine(paths.SaverName, program).c_str());
    // The place is looked up in the changed text, so the number printed already counts the new
    // entry.
    if (const auto place = ProgramsListPlace(changed, program))
        std::printf("xscreensaver-command -select %zu starts it\n", *place);
    return 0;
}

// Picks the page to sign in on, prepares the profile folder and opens a browser on it. An address
// named by the user need not be among the saver's pages, but passes the same check as one that is
// added.
int Login(const SaverPaths& paths, const std::vector<std::string>& args, int argc, char** argv) {
    auto ini = OpenSettings(paths);
    std::string address;
    if (!args.empty()) {
        address = CheckedPages({ args.front() }).front();
    } else {
        // Takes the first entry that is switched on and is an address. Folders of shortcuts are
        // passed over, since they are not pages that can be opened.
        for (const ListedEntry& listed : ListEntries(*ini, MediaListKind::Web)) {
            if (listed.on && IsAddressEntry(listed.entry)) {
                address = listed.entry;
                break;
            }
        }
    }
    if (address.empty())
        throw MakeError("the saver has no page to sign in on; name one after NAME");
    const std::string folder = ProfileFolderOf(paths);
    if (!MakePrivateFolder(folder))
        throw MakeError("cannot make the profile folder " + folder);
    // Only a note: the sign-in goes ahead and is there once the option is set.
    if (!KeepsLogin(*ini))
        std::printf("note: the saver's shows use this sign-in only with KeepLogin=1 (websaver-make set %s "
                    "KeepLogin=1)\n",
                    (paths.ExeFolder + paths.SaverName).c_str());
    // A saver shown on the system's Chromium signs in with it, on the profile that its shows use.
    if (LooksForChromium(EngineChoiceOf(*ini))) {
        // When no Chromium is found, the login falls through to the browser below. The two are
        // given different profile folders, so which one is used decides where the sign-in is kept.
        if (const auto chromium = FindInstalledChromium())
            return RunChromiumLogin(*chromium, ChromiumProfileFolder(folder), address);
    }
    return RunLoginBrowser(argc, argv, folder, address);
}

// Deletes the whole profile folder, so whatever else the browser kept there goes with the
// sign-ins. A folder that is not there counts as success, and the command can be repeated.
int Logout(const SaverPaths& paths) {
    const std::string folder = ProfileFolderOf(paths);
    if (!FolderExists(folder)) {
        std::printf("%s has no saved sign-ins\n", (paths.ExeFolder + paths.SaverName).c_str());
        return 0;
    }
    if (!RemoveFolderTree(folder))
        throw MakeError("cannot remove " + folder);
    std::printf("removed the saver's browser profile %s\n", folder.c_str());
    return 0;
}

// Writes or removes the user's one autostart entry for the idle watcher. The file's name does not
// depend on the saver, so naming a second saver replaces the first. The existing entry is examined
// before the arguments, so a foreign file is refused whichever form of the command was used.
int Autostart(const SaverPaths& paths, const std::vector<std::string>& values) {
    const std::string file = AutostartFile();
    const RegularFileContents entry = ReadRegularFile(file, 1 << 16);
    if (entry.state != FileRead::Whole && entry.state != FileRead::Missing)
        throw MakeError(file + " cannot be read");
    // A missing file may be created. An existing one counts as ours only when AutostartStateOf can
    // read a state from it, which keeps an entry made by the user or another program from being
    // overwritten or deleted.
    const bool ours = entry.state == FileRead::Missing || AutostartStateOf(entry.bytes);
    if (!ours)
        throw MakeError(file + " is not an entry that websaver-make wrote; it stays as it is");
    // The entry is removed whichever saver it starts; the given name is not compared with it.
    if (values.size() == 1 && values.front() == "--off") {
        if (entry.state == FileRead::Missing) {
            std::printf("no saver starts when the session is idle (%s is not there)\n", file.c_str());
            return 0;
        }
        std::error_code error;
        if (!std::filesystem::remove(file, error))
            throw MakeError("cannot remove " + file + ": " + error.message());
        std::printf("removed %s: from the next login no saver starts when the session is idle\n", file.c_str());
        return 0;
    }
    int minutes = DefaultIdleMinutes;
    if (values.size() == 2 && values.front() == "--after") {
        const auto after = IdleMinutesOf(values.back());
        if (!after)
            throw MakeError("--after takes whole minutes from 1 to 1440, not \"" + values.back() + "\"");
        minutes = *after;
    } else if (!values.empty()) {
        throw MakeError("autostart takes NAME, NAME --after MINUTES or NAME --off");
    }
    const std::string program = CanonicalProgram(paths);
    if (!FileExists(program))
        throw MakeError("there is no saver " + program);
    if (HasControlCharacters(program))
        throw MakeError("the saver's path has control characters, which an autostart entry cannot hold: " +
                        Printable(program));
    // Desktop entries are UTF-8: the session's reader refuses an entry whose Exec line is not.
    if (!IsUtf8(program))
        throw MakeError("the saver's path is not UTF-8 text, which an autostart entry cannot hold: " +
                        Printable(program) + "; rename its folder or the saver");
    // The watcher is named by its full path beside websaver-make, so the entry does not depend on
    // the session's PATH.
    const std::string watcher = JoinPath(FolderPart(ProgramPath(nullptr)), "websaver-idle");
    std::error_code error;
    // The error is not looked at here: without the folder the write that follows fails, and that
    // is reported.
    std::filesystem::create_directories(FolderPart(file), error);
    if (WriteFileAtomically(file, AutostartEntry(paths.SaverName, watcher, program, minutes)) !=
        AtomicWriteResult::Written)
        throw MakeError("cannot write " + file);
    // The watcher takes seconds: 10 minutes become 600, and the longest time of 1440 minutes
    // becomes 86400, which is just the most that websaver-idle accepts. The paths are quoted so
    // that one with spaces stays a single word when the line is pasted into a shell or a
    // configuration file.
    const std::string command = ShellQuoted(watcher) + " " + std::to_string(minutes * 60) + " " + ShellQuoted(program);
    const char* desktopVariable = std::getenv("XDG_CURRENT_DESKTOP");
    const std::string desktop = desktopVariable ? desktopVariable : "";
    const SessionStartup startup = SessionStartupOf(desktop);
    std::printf("wrote %s: %s runs %s after %s without input\n", file.c_str(), watcher.c_str(), program.c_str(),
                MinutesText(minutes).c_str());
    // The entry has been written by now, whatever the desktop. This only chooses the advice:
    // nothing more to do, a line for the desktop's own configuration, or both possibilities when
    // the desktop is not known.
    switch (startup.entries) {
    case AutostartEntries::Run:
        std::printf("%s runs the entry from the next login on\n", std::string(startup.desktop).c_str());
        break;
    case AutostartEntries::NotRun:
        std::printf("%s does not run the entries of the autostart folder: add this line to %s to start the watcher "
                    "with each session:\n    %s\n",
                    std::string(startup.desktop).c_str(),
                    JoinPath(UserConfigFolder(), std::string(startup.configFile)).c_str(),
                    SessionStartupLine(startup, command).c_str());
        break;
    case AutostartEntries::Unknown:
        // The desktop's name comes from the environment, so it passes through Printable before it
        // reaches the terminal. An unset variable gives the neutral words instead.
        std::printf("desktops such as GNOME, KDE and Xfce run the entry from the next login on; where %s starts "
                    "programs by a line of its own configuration instead (as sway, i3 and Hyprland do), this is the "
                    "command:\n    %s\n",
                    desktop.empty() ? "the desktop" : Printable(desktop).c_str(), command.c_str());
        break;
    }
    std::printf("to start watching now: %s &\n", command.c_str());
    return 0;
}

} // namespace websaver
