#pragma once

#include <string>
#include <string_view>

#include "core/settings/IniFile.h"
#include "core/settings/SaverPaths.h"

namespace websaver {

// The section of the saver's own options, which the maker's product leaves alone, and their keys: the login
// kept across shows, the seamless page change, what the show puts on each screen, the Windows show's browser
// engine, and a list of pages kept at an address of its own (whether it replaces the [Web] list or extends it,
// and how often the show fetches it again).
constexpr std::string_view OwnSection = "websaver";
constexpr std::string_view KeepLoginKey = "KeepLogin";
constexpr std::string_view SeamlessKey = "Seamless";
constexpr std::string_view ScreensKey = "Screens";
constexpr std::string_view EngineKey = "Engine";
constexpr std::string_view PagesFromKey = "PagesFrom";
constexpr std::string_view PagesModeKey = "PagesMode";
constexpr std::string_view PagesRefreshKey = "PagesRefresh";
constexpr std::string_view LockerKey = "Locker";
constexpr std::string_view OwnOptionKeys[] = { KeepLoginKey, SeamlessKey,  ScreensKey,      EngineKey,
                                               PagesFromKey, PagesModeKey, PagesRefreshKey, LockerKey };

// Whether the saver keeps the browser's cookies and storage from one show to the next, so that a page
// signed into once stays signed in. Off unless its settings file says so.
bool KeepsLogin(IniFile& ini);

// Whether a show that asks for the password on X runs under the locker process, which holds the screen and
// the input with the saver and the password's check as its children. On unless its settings file says not.
bool UsesLocker(IniFile& ini);

// Whether the show keeps each page on the screen until the next has loaded and passes over pages that fail.
// On unless its settings file says otherwise: a machine short of memory turns it off.
bool ChangesPagesSeamlessly(IniFile& ini);

// A name of the saver that no other saver of the user has, even one of the same name, and that is the same
// however the saver's path was spelled: its readable part and a fingerprint of its settings file's path with
// the folder's links, "." and ".." resolved.
std::string SaverIdentity(const SaverPaths& paths);
// The name that earlier versions gave the saver: the fingerprint of its settings file's path as spelled.
std::string SpelledSaverIdentity(const SaverPaths& paths);

// The folder of a saver's browser profile under the user's data folder, named by the saver's identity, so
// that two savers never share one; and its path within that folder.
std::string SaverProfileFolder(const SaverPaths& paths, std::string_view userDataFolder);
std::string SaverProfileSubfolder(const SaverPaths& paths);
// The folder within a saver's profile that the system's Chromium keeps its data in: the rest is QtWebEngine's,
// of an older Chromium, whose files a newer one would convert for good.
std::string ChromiumProfileFolder(std::string_view saverProfileFolder);

} // namespace websaver
