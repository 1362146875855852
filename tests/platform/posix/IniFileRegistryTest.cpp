/*
 * Writes one small ini file to a temporary folder, opens a registry on it and checks key lookup,
 * text and dword values, and the cases that give no result.
 */
#include <gtest/gtest.h>

#include "platform/posix/IniFileRegistry.h"
#include "support/TempFolder.h"

using namespace websaver;

TEST(IniFileRegistry, ReadsKeysDefaultValuesAndDwords) {
    support::TempFolder folder;
    support::WriteBytes(folder / "registry.ini", "[Software\\Orvindale\\TamselPro]\n@=\"/opt/maker\"\n"
                                                 "[Control Panel\\desktop]\nScreenSaveUsePassword=dword:00000001\n"
                                                 "Text=plain\n[Software\\Orvindale\\Empty]\n");
    IniFileRegistry registry(folder / "registry.ini");

    // Keys are found with or without the leading backslash, and in another letter case than the
    // file has.
    EXPECT_TRUE(registry.KeyExists("\\Software\\Orvindale\\TamselPro"));
    EXPECT_TRUE(registry.KeyExists("software\\orvindale\\empty"));
    EXPECT_FALSE(registry.KeyExists("\\Software\\Orvindale\\Other"));

    // An empty value name asks for the key's default value, which the file writes as @.
    auto folderValue = registry.ReadValue("\\Software\\Orvindale\\TamselPro", "");
    ASSERT_TRUE(folderValue);
    EXPECT_EQ(folderValue->type, RegistryValue::Type::Text);
    EXPECT_EQ(folderValue->text, "/opt/maker");

    auto password = registry.ReadValue("Control Panel\\desktop", "ScreenSaveUsePassword");
    ASSERT_TRUE(password);
    EXPECT_EQ(password->type, RegistryValue::Type::Dword);
    EXPECT_EQ(password->dword, 1u);

    // The key exists, as checked above, but it has no @ line.
    EXPECT_FALSE(registry.ReadValue("\\Software\\Orvindale\\Empty", ""));
    EXPECT_FALSE(IniFileRegistry(folder / "none.ini").KeyExists("\\Software"));
}
