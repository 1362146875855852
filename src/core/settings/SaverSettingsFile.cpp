/*
 * Moves a TSaverSetting to and from an IniFile by walking the setting table. Reading takes the
 * table's order, falls back to each row's default, and then corrects values the show cannot use.
 * Saving writes the ranked rows in rank order, then updates the file, and reports a failure as
 * text.
 */
#include "core/settings/SaverSettingsFile.h"

#include <algorithm>

#include "platform/PathConventions.h"
#include "util/PathText.h"

namespace websaver {

namespace {

// Only 1 to 5 are kept; anything else becomes 0. The check comes before the narrowing, as 257
// would otherwise wrap to 1.
uint8_t PositionFrom(int32_t value) {
    return (value >= 1 && value <= 5) ? static_cast<uint8_t>(value) : 0;
}

void ReadRow(IniFile& ini, const SettingRow& row, std::string_view installFolder, TSaverSetting& settings) {
    std::string_view section = SectionName(row.section);
    switch (row.type) {
    case SettingType::Boolean:
        settings.*std::get<bool TSaverSetting::*>(row.field) =
            ini.ReadBool(section, row.key, std::get<bool>(row.defaultValue));
        break;
    case SettingType::Integer:
    case SettingType::Colour:
        settings.*std::get<int32_t TSaverSetting::*>(row.field) =
            ini.ReadInteger(section, row.key, std::get<int32_t>(row.defaultValue));
        break;
    case SettingType::Position:
        settings.*std::get<uint8_t TSaverSetting::*>(row.field) =
            PositionFrom(ini.ReadInteger(section, row.key, std::get<int32_t>(row.defaultValue)));
        break;
    case SettingType::Text:
        // The default is completed with the installation folder before the read, so a missing
        // Back_Image_Path still yields a full path.
        settings.*std::get<std::string TSaverSetting::*>(row.field) =
            ini.ReadString(section, row.key, DefaultText(row, installFolder));
        break;
    }
}

void WriteRow(IniFile& ini, const SettingRow& row, const TSaverSetting& settings) {
    std::string_view section = SectionName(row.section);
    switch (row.type) {
    case SettingType::Boolean:
        ini.WriteBool(section, row.key, settings.*std::get<bool TSaverSetting::*>(row.field));
        break;
    case SettingType::Integer:
    case SettingType::Colour:
        ini.WriteInteger(section, row.key, settings.*std::get<int32_t TSaverSetting::*>(row.field));
        break;
    case SettingType::Position:
        ini.WriteInteger(section, row.key, settings.*std::get<uint8_t TSaverSetting::*>(row.field));
        break;
    case SettingType::Text:
        ini.WriteString(section, row.key, settings.*std::get<std::string TSaverSetting::*>(row.field));
        break;
    }
}

std::vector<const SettingRow*> RowsInSaveOrder() {
    std::vector<const SettingRow*> rows;
    for (const SettingRow& row : SaverSettingTable()) {
        if (row.saveRank > 0)
            rows.push_back(&row);
    }
    // The ranks differ from one another, so the unstable sort still gives one fixed order.
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->saveRank < b->saveRank; });
    return rows;
}

} // namespace

void ReadSaverSettings(IniFile& ini, std::string_view installFolder, TSaverSetting& settings) {
    for (const SettingRow& row : SaverSettingTable())
        ReadRow(ini, row, installFolder, settings);
    // Below a second, the show would change pages on every tick of its timer: the dialog's least value
    // holds.
    settings.WebInterval = std::max(settings.WebInterval, 1);
    settings.WebMaxInterval = std::max(settings.WebMaxInterval, 1);
    // A relative name is taken from the installation folder: "sky.jpg" becomes
    // "C:\Savers\sky.jpg". An empty name stays empty, since it would otherwise turn into the
    // folder itself.
    std::string& imageFile = settings.Back_Image_Filename;
    if (!imageFile.empty() && !IsAbsolutePath(imageFile))
        imageFile.insert(0, installFolder);
}

bool SaveSaverSettings(IniFile& ini, const TSaverSetting& settings) {
    return !SaveSaverSettingsProblem(ini, settings);
}

// Returns nothing on success, otherwise the exception's message.
std::optional<std::string> SaveSaverSettingsProblem(IniFile& ini, const TSaverSetting& settings) {
    // Sorted once and kept; the pointers refer to the static table.
    static const std::vector<const SettingRow*> rows = RowsInSaveOrder();
    try {
        for (const SettingRow* row : rows)
            WriteRow(ini, *row, settings);
        // Reached only when every row was written; an exception before it skips the update.
        ini.UpdateFile();
        return std::nullopt;
    } catch (const std::exception& failure) {
        return std::string(failure.what());
    }
}

} // namespace websaver
