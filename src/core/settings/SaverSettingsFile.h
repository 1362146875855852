#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/settings/IniFile.h"
#include "core/settings/SaverSetting.h"

namespace websaver {

// Fills every field that has a section from the file; the media lists are left as they are.
void ReadSaverSettings(IniFile& ini, std::string_view installFolder, TSaverSetting& settings);

// Writes the saved keys in their fixed order. A save that cannot reach the disk changes nothing there
// and nothing in the record, and throws nothing: a running saver never stops for a settings file.
// Returns whether the file was written.
bool SaveSaverSettings(IniFile& ini, const TSaverSetting& settings);
// The same save; why the file could not be written, naming it, or nothing when it was.
std::optional<std::string> SaveSaverSettingsProblem(IniFile& ini, const TSaverSetting& settings);

} // namespace websaver
