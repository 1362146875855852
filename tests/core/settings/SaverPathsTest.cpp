/*
 * Checks how a program's path becomes a saver name, a settings file path and an install folder. An
 * in-memory registry replaces the system's, so each case decides which keys exist and what their
 * default values are. The name has to be known first, because the registry key searched for the
 * install folder ends in it. The fallback folders are tried against the real file system, which is
 * why one test creates a temporary folder.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/settings/SaverPaths.h"
#include "platform/PathConventions.h"
#include "support/TempFolder.h"

using namespace websaver;

namespace {

// The separator that the saver appends to the registry's folder.
const std::string Separator(1, FolderSeparator);

// A registry whose keys hold only default values; nullopt marks a key without one.
class FakeRegistry final : public RegistryView {
public:
    std::map<std::string, std::optional<RegistryValue>> keys;

    bool KeyExists(std::string_view keyPath) const override { return keys.count(std::string(keyPath)) > 0; }
    // A missing key, a key that holds nullopt and a value asked for by name all read as nullopt
    // here. KeyExists is what tells the first two apart.
    std::optional<RegistryValue> ReadValue(std::string_view keyPath, std::string_view valueName) const override {
        auto found = keys.find(std::string(keyPath));
        if (found == keys.end() || !valueName.empty())
            return std::nullopt;
        return found->second;
    }
    void SetText(const std::string& key, const std::string& text) {
        keys[key] = RegistryValue { RegistryValue::Type::Text, text, 0 };
    }
};

} // namespace

// The extension starts at the last dot of the file name, and the name is cut where that text first
// occurs. In a.scr.scr the text .scr occurs first at index 1, which leaves "a". The search heeds
// case, so Case.SCR.scr loses only its end. Dots in folder names do not count, and .hidden is all
// extension, which leaves an empty name.
TEST(SaverPaths, NameWithoutExtCutsAtTheFirstPlaceTheExtensionOccurs) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        { "/savers/My.Saver.scr", "My.Saver" },
        { "/savers/a.scr.scr", "a" },
        { "/savers/My.Saver", "My" },
        { "/savers/plain", "plain" },
        { "/sav.ers/plain", "plain" },
        { "/savers/Case.SCR.scr", "Case.SCR" },
        { "relative/x.y", "x" },
        { "C:\\Savers\\Win.scr", "Win" },
        { "/savers/.hidden", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameWithoutExt(c.path), c.expected) << c.path;
}

TEST(SaverPaths, InitSaverPathsPutsTheSettingsFileBesideTheProgram) {
    FakeRegistry registry;
    // The last part of this key equals the saver name cut from the path, space included, so a
    // wrong name would miss it and give a fallback folder.
    registry.SetText("\\Software\\Orvindale\\Ocean Waves", "/opt/maker");
    SaverPaths paths = InitSaverPaths("/home/ann/savers/Ocean Waves.scr", registry, { "/no/pro/", "/no/plain/" });
    EXPECT_EQ(paths.ExeFolder, "/home/ann/savers/");
    EXPECT_EQ(paths.SaverName, "Ocean Waves");
    EXPECT_EQ(paths.SettingsFile, "/home/ann/savers/Ocean Waves.002");
    EXPECT_EQ(paths.InstallFolder, "/opt/maker" + Separator);
}

TEST(SaverPaths, InstallFolderComesFromTheSaverKeyTheMakerKeyOrTheFallbacks) {
    support::TempFolder folder;
    const std::string existingPro = folder / "pro/";
    std::filesystem::create_directories(existingPro);
    const InstallFallbacks withPro { existingPro, "/no/plain/" };
    // The last fallback is returned without having to exist.
    const InstallFallbacks withoutPro { "/no/pro/", "/no/plain/" };
    const std::string saverKey = "\\Software\\Orvindale\\Saver";
    const std::string makerKey = "\\Software\\Orvindale\\TamselPro";

    struct Case {
        const char* description;
        std::function<void(FakeRegistry&)> setUp;
        const InstallFallbacks* fallbacks;
        std::string expected;
    };
    // Counting the separator that is appended, a folder needs at least three characters: "/a"
    // becomes three and is taken, "/" becomes two and is refused.
    const Case cases[] = {
        { "saver key wins",
          [&](FakeRegistry& r) {
              r.SetText(saverKey, "/a");
              r.SetText(makerKey, "/b");
          },
          &withoutPro, "/a" + Separator },
        { "maker key next", [&](FakeRegistry& r) { r.SetText(makerKey, "/b"); }, &withoutPro, "/b" + Separator },
        { "a value ending in a separator gets another", [&](FakeRegistry& r) { r.SetText(saverKey, "/a/"); },
          &withoutPro, "/a/" + Separator },
        { "an empty default value leads to the fallbacks",
          [&](FakeRegistry& r) {
              // An existing saver key ends the search even when its value is empty, so "/b" under
              // the maker key is not used.
              r.SetText(saverKey, "");
              r.SetText(makerKey, "/b");
          },
          &withoutPro, "/no/plain/" },
        { "a key without a default value reads as empty", [&](FakeRegistry& r) { r.keys[saverKey] = std::nullopt; },
          &withPro, existingPro },
        { "a value that is not text reads as empty",
          [&](FakeRegistry& r) {
              r.keys[saverKey] = RegistryValue { RegistryValue::Type::Dword, "", 5 };
          },
          &withoutPro, "/no/plain/" },
        { "no key: the first fallback when it exists", [](FakeRegistry&) {}, &withPro, existingPro },
        { "no key: else the last fallback", [](FakeRegistry&) {}, &withoutPro, "/no/plain/" },
        { "two characters are too short", [&](FakeRegistry& r) { r.SetText(saverKey, "/"); }, &withoutPro,
          "/no/plain/" },
    };
    for (const Case& c : cases) {
        FakeRegistry registry;
        c.setUp(registry);
        EXPECT_EQ(FindInstallFolder(registry, "Saver", *c.fallbacks), c.expected) << c.description;
    }
}

TEST(SaverPaths, ShortNamesTakeTheDisplayName) {
    support::TempFolder folder;
    // The file's real name is the short-looking one, so its display name is the same text.
    support::WriteBytes(folder / "LONGNA~1.SCR", "");
    EXPECT_EQ(SaverNameFromProgramPath(folder / "LONGNA~1.SCR"), "LONGNA~1");
    // A short name that the system cannot show stays as it is.
    EXPECT_EQ(SaverNameFromProgramPath("/nowhere/MISSIN~1.scr"), "MISSIN~1");
}
