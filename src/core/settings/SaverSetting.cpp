/*
 * Describes the saver's scalar and text settings in one table, so that defaults, reading and
 * saving follow the same rows. Each row ties a key and its section to a member of TSaverSetting
 * through a member pointer, with a type tag that tells which variant alternatives to take out.
 * ApplySettingDefaults walks the table and fills a record without touching a settings file, while
 * the settings file's reader and writer walk the same rows. A new setting therefore needs a field
 * and a row whose tag, default and field agree.
 */
#include "core/settings/SaverSetting.h"

namespace websaver {

namespace {

// Builds one row. Field is deduced from the member pointer, so bool, int32_t, std::string and
// uint8_t members all go through this one helper. A member of another type does not compile, since
// SettingField has no alternative for it. That the type tag fits the field is not checked here; a
// mismatch shows up as std::bad_variant_access when the row is used.
template <typename Field>
SettingRow Row(std::string_view key, SettingSection section, SettingType type, SettingDefault value, int saveRank,
               Field field) {
    return SettingRow { key, section, type, value, saveRank, SettingField(field) };
}

} // namespace

// The rows follow the record's fields, while saveRank gives the separate order of a save:
// ImageInterval is the fifth row but has rank 8, after the music switches with 5 to 7. The ranks
// above 0 run from 1 to 79 without a repeat, so a new saved key needs a rank of its own. Rank 0
// keeps resell, Author, Website and ScrEmail out of a save. MusicList and WebList have no row, so
// nothing that walks this table fills or clears them.
const std::vector<SettingRow>& SaverSettingTable() {
    // Built once, on the first call, and unchanged afterwards. The keys and text defaults are
    // views of string literals, which live as long as the program, so the rows own no text. Text
    // defaults name std::string_view outright to select that alternative of SettingDefault,
    // because under older variant rules a bare literal could turn into a bool. Whole numbers
    // become int32_t, for Position as well, although its field is a uint8_t.
    static const std::vector<SettingRow> table = {
        Row("StetchImage", SettingSection::Set, SettingType::Boolean, false, 1, &TSaverSetting::StetchImage),
        Row("RandomImage", SettingSection::Set, SettingType::Boolean, true, 2, &TSaverSetting::RandomImage),
        Row("AllowReverseTransition", SettingSection::Set, SettingType::Boolean, false, 3,
            &TSaverSetting::AllowReverseTransition),
        Row("ClearOldImage", SettingSection::Set, SettingType::Boolean, false, 4, &TSaverSetting::ClearOldImage),
        Row("ImageInterval", SettingSection::Set, SettingType::Integer, 3, 8, &TSaverSetting::ImageInterval),
        Row("BackgroundColor", SettingSection::Set, SettingType::Colour, 0, 9, &TSaverSetting::BackgroundColor),
        Row("PicturePath", SettingSection::Set, SettingType::Text, std::string_view(""), 11,
            &TSaverSetting::PicturePath),
        Row("PlayMusic", SettingSection::Set, SettingType::Boolean, true, 5, &TSaverSetting::PlayMusic),
        Row("RandomMusic", SettingSection::Set, SettingType::Boolean, false, 6, &TSaverSetting::RandomMusic),
        Row("LoopMusic", SettingSection::Set, SettingType::Boolean, true, 7, &TSaverSetting::LoopMusic),
        Row("MusicPath", SettingSection::Set, SettingType::Text, std::string_view(""), 12, &TSaverSetting::MusicPath),
        Row("EffectSpeed2", SettingSection::Set, SettingType::Integer, 3, 10, &TSaverSetting::EffectSpeed2),
        Row("ForceHide", SettingSection::Caption, SettingType::Boolean, false, 13, &TSaverSetting::ForceHide),
        Row("Position", SettingSection::Caption, SettingType::Position, 0, 14, &TSaverSetting::Position),
        Row("X", SettingSection::Caption, SettingType::Integer, 10, 15, &TSaverSetting::X),
        Row("Y", SettingSection::Caption, SettingType::Integer, 10, 16, &TSaverSetting::Y),
        Row("FontName", SettingSection::Caption, SettingType::Text, std::string_view("MS Sans Serif"), 17,
            &TSaverSetting::FontName),
        Row("FontSize", SettingSection::Caption, SettingType::Integer, 9, 18, &TSaverSetting::FontSize),
        Row("FontColor", SettingSection::Caption, SettingType::Colour, 16777215, 19, &TSaverSetting::FontColor),
        Row("FontBold", SettingSection::Caption, SettingType::Boolean, false, 20, &TSaverSetting::FontBold),
        Row("FontItalic", SettingSection::Caption, SettingType::Boolean, false, 21, &TSaverSetting::FontItalic),
        Row("FontUnderline", SettingSection::Caption, SettingType::Boolean, false, 22, &TSaverSetting::FontUnderline),
        Row("FontStrikeout", SettingSection::Caption, SettingType::Boolean, false, 23, &TSaverSetting::FontStrikeout),
        Row("MouseMove", SettingSection::Set, SettingType::Boolean, false, 24, &TSaverSetting::MouseMove),
        Row("MousePress", SettingSection::Set, SettingType::Boolean, true, 25, &TSaverSetting::MousePress),
        Row("KeyboardPress", SettingSection::Set, SettingType::Boolean, true, 26, &TSaverSetting::KeyboardPress),
        Row("ShowCursor", SettingSection::Set, SettingType::Boolean, false, 27, &TSaverSetting::ShowCursor),
        Row("OnlyEscKeyExit", SettingSection::Set, SettingType::Boolean, false, 28, &TSaverSetting::OnlyEscKeyExit),
        Row("FlashRandom", SettingSection::Set, SettingType::Boolean, false, 29, &TSaverSetting::FlashRandom),
        Row("FlashSize", SettingSection::Set, SettingType::Integer, 0, 31, &TSaverSetting::FlashSize),
        Row("FlashQuality", SettingSection::Set, SettingType::Integer, 1, 32, &TSaverSetting::FlashQuality),
        Row("FlashColor", SettingSection::Set, SettingType::Colour, 0, 33, &TSaverSetting::FlashColor),
        Row("FlashMute", SettingSection::Set, SettingType::Boolean, false, 30, &TSaverSetting::FlashMute),
        Row("FlashStopTime", SettingSection::Set, SettingType::Integer, 10, 34, &TSaverSetting::FlashStopTime),
        Row("FlashDownloadTime", SettingSection::Set, SettingType::Integer, 20, 35, &TSaverSetting::FlashDownloadTime),
        Row("FlashPreview", SettingSection::Set, SettingType::Boolean, true, 42, &TSaverSetting::FlashPreview),
        Row("VideoRandom", SettingSection::Set, SettingType::Boolean, false, 36, &TSaverSetting::VideoRandom),
        Row("VideoSize", SettingSection::Set, SettingType::Integer, 0, 38, &TSaverSetting::VideoSize),
        Row("VideoMute", SettingSection::Set, SettingType::Boolean, false, 37, &TSaverSetting::VideoMute),
        Row("VideoDownloadTime", SettingSection::Set, SettingType::Integer, 20, 39, &TSaverSetting::VideoDownloadTime),
        Row("VideoShowStatus", SettingSection::Set, SettingType::Boolean, true, 40, &TSaverSetting::VideoShowStatus),
        Row("VideoPreview", SettingSection::Set, SettingType::Boolean, false, 41, &TSaverSetting::VideoPreview),
        Row("WebRandom", SettingSection::Set, SettingType::Boolean, true, 43, &TSaverSetting::WebRandom),
        Row("WebImage", SettingSection::Set, SettingType::Boolean, true, 44, &TSaverSetting::WebImage),
        Row("WebSound", SettingSection::Set, SettingType::Boolean, true, 45, &TSaverSetting::WebSound),
        Row("WebVideo", SettingSection::Set, SettingType::Boolean, true, 46, &TSaverSetting::WebVideo),
        Row("WebScript", SettingSection::Set, SettingType::Boolean, true, 47, &TSaverSetting::WebScript),
        Row("WebActiveX", SettingSection::Set, SettingType::Boolean, true, 48, &TSaverSetting::WebActiveX),
        Row("WebOffline", SettingSection::Set, SettingType::Boolean, false, 49, &TSaverSetting::WebOffline),
        Row("WebHideScrollBar", SettingSection::Set, SettingType::Boolean, true, 50, &TSaverSetting::WebHideScrollBar),
        Row("WebFlatBorder", SettingSection::Set, SettingType::Boolean, true, 51, &TSaverSetting::WebFlatBorder),
        Row("WebStopPopup", SettingSection::Set, SettingType::Boolean, true, 52, &TSaverSetting::WebStopPopup),
        Row("WebInterval", SettingSection::Set, SettingType::Integer, 10, 53, &TSaverSetting::WebInterval),
        Row("WebMaxInterval", SettingSection::Set, SettingType::Integer, 15, 54, &TSaverSetting::WebMaxInterval),
        Row("WebShowStatus", SettingSection::Set, SettingType::Boolean, true, 55, &TSaverSetting::WebShowStatus),
        Row("ScrName", SettingSection::Set, SettingType::Text, std::string_view("Screensaver Setting"), 57,
            &TSaverSetting::ScrName),
        Row("RandomPosition", SettingSection::Set, SettingType::Boolean, false, 56, &TSaverSetting::RandomPosition),
        Row("resell", SettingSection::Set, SettingType::Boolean, false, 0, &TSaverSetting::resell),
        Row("BuildName", SettingSection::Set, SettingType::Text, std::string_view(""), 58, &TSaverSetting::BuildName),
        Row("BuildAuthor", SettingSection::Set, SettingType::Text, std::string_view(""), 59,
            &TSaverSetting::BuildAuthor),
        Row("BuildWebsite", SettingSection::Set, SettingType::Text, std::string_view(""), 60,
            &TSaverSetting::BuildWebsite),
        Row("BuildEmail", SettingSection::Set, SettingType::Text, std::string_view(""), 61, &TSaverSetting::BuildEmail),
        Row("nagText", SettingSection::Set, SettingType::Text, std::string_view(""), 62, &TSaverSetting::nagText),
        Row("IconFile", SettingSection::Set, SettingType::Text, std::string_view(""), 63, &TSaverSetting::IconFile),
        Row("ImageEncrypt", SettingSection::Set, SettingType::Boolean, false, 64, &TSaverSetting::ImageEncrypt),
        Row("HidePalundoText", SettingSection::Set, SettingType::Boolean, false, 65, &TSaverSetting::HidePalundoText),
        Row("Build_NotCreateIcons", SettingSection::Set, SettingType::Boolean, false, 66,
            &TSaverSetting::Build_NotCreateIcons),
        Row("Build_DisableSetupPrompt", SettingSection::Set, SettingType::Boolean, false, 67,
            &TSaverSetting::Build_DisableSetupPrompt),
        Row("Build_AddPassword", SettingSection::Set, SettingType::Boolean, false, 68,
            &TSaverSetting::Build_AddPassword),
        Row("Build_AddNagWindow", SettingSection::Set, SettingType::Boolean, false, 69,
            &TSaverSetting::Build_AddNagWindow),
        Row("NoUserSetting", SettingSection::Set, SettingType::Boolean, false, 70, &TSaverSetting::NoUserSetting),
        Row("Back_Mode_UseColor", SettingSection::Set, SettingType::Boolean, true, 71,
            &TSaverSetting::Back_Mode_UseColor),
        Row("Back_Image_UseTiled", SettingSection::Set, SettingType::Boolean, true, 72,
            &TSaverSetting::Back_Image_UseTiled),
        Row("Back_Image_Filename", SettingSection::Set, SettingType::Text, std::string_view(""), 73,
            &TSaverSetting::Back_Image_Filename),
        Row("Back_Image_Path", SettingSection::Set, SettingType::Text, std::string_view("background/"), 74,
            &TSaverSetting::Back_Image_Path),
        Row("Author", SettingSection::Set, SettingType::Text, std::string_view(""), 0, &TSaverSetting::Author),
        Row("Website", SettingSection::Set, SettingType::Text, std::string_view(""), 0, &TSaverSetting::Website),
        Row("ScrEmail", SettingSection::Set, SettingType::Text, std::string_view(""), 0, &TSaverSetting::ScrEmail),
        Row("MediaPlayerMp3", SettingSection::Set, SettingType::Boolean, false, 75, &TSaverSetting::MediaPlayerMp3),
        Row("TransparentMode", SettingSection::Set, SettingType::Boolean, false, 76, &TSaverSetting::TransparentMode),
        Row("TransparentModeColor", SettingSection::Set, SettingType::Colour, 0, 77,
            &TSaverSetting::TransparentModeColor),
        Row("ShowSplash", SettingSection::Set, SettingType::Boolean, false, 78, &TSaverSetting::ShowSplash),
        Row("SplashImage", SettingSection::Set, SettingType::Text, std::string_view(""), 79,
            &TSaverSetting::SplashImage),
    };
    // Handed out by reference to the one static table, so pointers to its rows stay valid; the
    // save order relies on that.
    return table;
}

// Gives the section name as it is written in the settings file. Anything other than Set counts as
// Caption, so a third section would need its own case here.
std::string_view SectionName(SettingSection section) {
    return section == SettingSection::Set ? "Set" : "Caption";
}

// Gives the default of a Text row, for ApplySettingDefaults and for reading a key that may be
// missing. The row must hold a text default; for another type std::get throws
// std::bad_variant_access.
std::string DefaultText(const SettingRow& row, std::string_view installFolder) {
    std::string text(std::get<std::string_view>(row.defaultValue));
    // The one default that depends on where the saver is installed, so it is completed here and
    // not in the static table. No separator is added, so installFolder has to end with one:
    // "C:\Savers\" gives "C:\Savers\background/".
    if (row.key == "Back_Image_Path")
        text.insert(0, installFolder);
    return text;
}

// Sets each field that has a row to its default, overwriting what the record held. The two lists
// keep their contents, so a caller that reuses a record has to clear them itself.
void ApplySettingDefaults(TSaverSetting& settings, std::string_view installFolder) {
    for (const SettingRow& row : SaverSettingTable()) {
        // The type tag picks both the member pointer and the default to take out of the variants.
        // The two need not have the same type: Position and Text convert on the way.
        switch (row.type) {
        case SettingType::Boolean:
            settings.*std::get<bool TSaverSetting::*>(row.field) = std::get<bool>(row.defaultValue);
            break;
        case SettingType::Integer:
        // A colour is kept as a plain int32_t, so it shares the integer path. FontColor's default
        // 16777215 is 0xFFFFFF, which is white.
        case SettingType::Colour:
            settings.*std::get<int32_t TSaverSetting::*>(row.field) = std::get<int32_t>(row.defaultValue);
            break;
        case SettingType::Position:
            // The default is stored as an int32_t and narrowed to the one-byte field. No range
            // check is made here, so a default in the table must itself be a valid position; the
            // present one is 0.
            settings.*std::get<uint8_t TSaverSetting::*>(row.field) =
                static_cast<uint8_t>(std::get<int32_t>(row.defaultValue));
            break;
        case SettingType::Text:
            // Goes through DefaultText, not straight to the row's default, so that Back_Image_Path
            // gets its installation folder, the same as when the key is missing from a settings
            // file.
            settings.*std::get<std::string TSaverSetting::*>(row.field) = DefaultText(row, installFolder);
            break;
        }
    }
}

} // namespace websaver
