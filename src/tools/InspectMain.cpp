/*
 * Loads one saver and prints a report of its settings, its remote page list as last cached and its
 * browser engine. The report goes to stdout, while entries dropped in reading (with -v) and a
 * settings problem go to stderr, so the report can be piped by itself. A settings problem does not
 * stop the report or change the exit code of 0; wrong usage gives 2.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "core/inspect/InspectReport.h"
#include "platform/LocalTime.h"
#include "platform/PathConventions.h"
#include "platform/Registry.h"
#include "platform/RegularFile.h"
#include "platform/UserFolders.h"
#include "tools/EngineReport.h"
#include "util/TextEncoding.h"

using namespace websaver;

namespace {

int Usage() {
    std::fputs("usage: websaver-inspect [-v] SAVER_PATH\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool verbose = false;
    std::string saverPath;
    for (int i = 1; i < argc; ++i) {
        // A second -v, a second path, an empty argument and any other argument with a leading dash
        // all end in the usage text. A path that starts with a dash has to be written as ./-name.
        if (std::strcmp(argv[i], "-v") == 0 && !verbose)
            verbose = true;
        else if (saverPath.empty() && argv[i][0] != '\0' && argv[i][0] != '-')
            saverPath = argv[i];
        else
            return Usage();
    }
    if (saverPath.empty())
        return Usage();

    DroppedEntryReport report;
    if (verbose) {
        report = [](std::string_view section, std::string_view key, DroppedBecause reason) {
            std::fprintf(stderr, "%s\n", Printable(DescribeDroppedEntry(section, key, reason)).c_str());
        };
    }
    auto localMachine = OpenSystemRegistry(RegistryHive::LocalMachine);
    LoadedSaver saver = LoadSaver(AbsolutePath(saverPath), *localMachine, DefaultInstallFallbacks(), report);
    if (saver.SettingsProblem)
        std::fprintf(stderr, "websaver-inspect: %s\n", Printable(*saver.SettingsProblem).c_str());
    std::optional<CachedPageList> cached;
    // Without a remote address or a data folder, cached stays without a value, and the report is
    // still made.
    if (const std::string dataFolder = UserDataFolder(); !saver.PagesFrom.address.empty() && !dataFolder.empty())
        cached = ReadCachedPageList(ReadRegularFile(CachedPageListPath(saver.Paths, dataFolder)).bytes);
    // The report holds the settings' and the remote list's own text, which must not reach a terminal as controls.
    std::fputs(Printable(FormatInspection(saver, LocalHourNow()) + FormatRemoteList(saver.PagesFrom, cached) +
                             EngineReport(saver),
                         Newlines::Kept)
                   .c_str(),
               stdout);
    return 0;
}
