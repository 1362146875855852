#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace websaver {

// Every setting of a saver, named after its key in the settings file. The defaults live in the table that
// SaverSettingTable() returns; a record fresh from ReadSaverSettings or ApplySettingDefaults holds them.
struct TSaverSetting {
    bool StetchImage {};
    bool RandomImage {};
    bool AllowReverseTransition {};
    bool ClearOldImage {};
    int32_t ImageInterval {};
    int32_t BackgroundColor {};
    std::string PicturePath {};
    std::vector<std::string> MusicList;
    bool PlayMusic {};
    bool RandomMusic {};
    bool LoopMusic {};
    std::string MusicPath {};
    int32_t EffectSpeed2 {};
    bool ForceHide {};
    uint8_t Position {};
    int32_t X {};
    int32_t Y {};
    std::string FontName {};
    int32_t FontSize {};
    int32_t FontColor {};
    bool FontBold {};
    bool FontItalic {};
    bool FontUnderline {};
    bool FontStrikeout {};
    bool MouseMove {};
    bool MousePress {};
    bool KeyboardPress {};
    bool ShowCursor {};
    bool OnlyEscKeyExit {};
    bool FlashRandom {};
    int32_t FlashSize {};
    int32_t FlashQuality {};
    int32_t FlashColor {};
    bool FlashMute {};
    int32_t FlashStopTime {};
    int32_t FlashDownloadTime {};
    bool FlashPreview {};
    bool VideoRandom {};
    int32_t VideoSize {};
    bool VideoMute {};
    int32_t VideoDownloadTime {};
    bool VideoShowStatus {};
    bool VideoPreview {};
    std::vector<std::string> WebList;
    bool WebRandom {};
    bool WebImage {};
    bool WebSound {};
    bool WebVideo {};
    bool WebScript {};
    bool WebActiveX {};
    bool WebOffline {};
    bool WebHideScrollBar {};
    bool WebFlatBorder {};
    bool WebStopPopup {};
    int32_t WebInterval {};
    int32_t WebMaxInterval {};
    bool WebShowStatus {};
    std::string ScrName {};
    bool RandomPosition {};
    bool resell {};
    std::string BuildName {};
    std::string BuildAuthor {};
    std::string BuildWebsite {};
    std::string BuildEmail {};
    std::string nagText {};
    std::string IconFile {};
    bool ImageEncrypt {};
    bool HidePalundoText {};
    bool Build_NotCreateIcons {};
    bool Build_DisableSetupPrompt {};
    bool Build_AddPassword {};
    bool Build_AddNagWindow {};
    bool NoUserSetting {};
    bool Back_Mode_UseColor {};
    bool Back_Image_UseTiled {};
    std::string Back_Image_Filename {};
    std::string Back_Image_Path {};
    std::string Author {};
    std::string Website {};
    std::string ScrEmail {};
    bool MediaPlayerMp3 {};
    bool TransparentMode {};
    int32_t TransparentModeColor {};
    bool ShowSplash {};
    std::string SplashImage {};
};

enum class SettingSection { Set, Caption };
enum class SettingType { Boolean, Integer, Colour, Text, Position };

using SettingField = std::variant<bool TSaverSetting::*, int32_t TSaverSetting::*, std::string TSaverSetting::*,
                                  uint8_t TSaverSetting::*>;
using SettingDefault = std::variant<bool, int32_t, std::string_view>;

// One key of the settings file. saveRank is the key's place in the order in which a save writes the
// keys, from 1; 0 for a key that is read but never written.
struct SettingRow {
    std::string_view key;
    SettingSection section;
    SettingType type;
    SettingDefault defaultValue;
    int saveRank;
    SettingField field;
};

// In the order of the record's fields.
const std::vector<SettingRow>& SaverSettingTable();
std::string_view SectionName(SettingSection section);

// Back_Image_Path has no fixed default: it is the "background/" folder of the installation.
std::string DefaultText(const SettingRow& row, std::string_view installFolder);
void ApplySettingDefaults(TSaverSetting& settings, std::string_view installFolder);

} // namespace websaver
