/*
 * Checks how settings turn from ini text into numbers and switches, and back into text. Reading
 * goes from bytes on disk through an IniFile to ReadInteger and ReadBool, both of which take a
 * default for keys they cannot use. Writing goes the other way and is compared as exact bytes,
 * after UpdateFile has put the values on disk. Each test has its own TempFolder, so the two share
 * no state.
 */
#include <gtest/gtest.h>

#include "core/settings/IniFile.h"
#include "support/TempFolder.h"

using namespace websaver;
using websaver::support::TempFolder;
using websaver::support::WriteBytes;

TEST(IniFile, ReadsIntegersAndBooleansByTheSettingsRules) {
    TempFolder folder;
    WriteBytes(folder / "s.002", "[Set]\r\n"
                                 "Hex=0x1F\r\nHexUpper=0X1f\r\nHexZero=0x0\r\nDollar=$20\r\nBareZeroX=0x\r\n"
                                 "Word=yes\r\nTwo=2\r\nMinusOne=-1\r\nZero=0\r\nEmpty=\r\nSpaced=  12  \r\n"
                                 "Quoted=\"7\"\r\nHexNegative=0xFFFFFFFF\r\nHexTooLong=0x1FFFFFFFF\r\n");
    IniFile ini(folder / "s.002");

    struct Case {
        const char* key;
        int32_t expected;
    };
    // The default is -5, which no key holds, so a result of -5 means that the text was refused.
    // 0xFFFFFFFF fills all 32 bits and comes out as -1, while a ninth hex digit no longer fits.
    const Case integers[] = {
        { "Hex", 31 },   { "HexUpper", 31 },    { "HexZero", 0 },     { "Dollar", 32 },  { "BareZeroX", -5 },
        { "Word", -5 },  { "Two", 2 },          { "MinusOne", -1 },   { "Empty", -5 },   { "Spaced", 12 },
        { "Quoted", 7 }, { "HexNegative", -1 }, { "HexTooLong", -5 }, { "Missing", -5 },
    };
    for (const Case& c : integers)
        EXPECT_EQ(ini.ReadInteger("Set", c.key, -5), c.expected) << c.key;

    struct BoolCase {
        const char* key;
        bool defaultValue;
        bool expected;
    };
    // Text that is no integer gives the default, which is why Word is asked with both. Any other
    // value is true unless it is zero, so 2 and -1 are true.
    const BoolCase booleans[] = {
        { "Word", true, true },     { "Word", false, false }, { "Two", false, true },  { "MinusOne", false, true },
        { "HexZero", true, false }, { "Zero", true, false },  { "Empty", true, true }, { "Missing", false, false },
    };
    for (const BoolCase& c : booleans)
        EXPECT_EQ(ini.ReadBool("Set", c.key, c.defaultValue), c.expected) << c.key;
}

TEST(IniFile, WritesIntegersAsDecimalAndBooleansAsOneOrZero) {
    TempFolder folder;
    IniFile ini(folder / "s.002");
    ini.WriteInteger("Set", "Number", -31);
    ini.WriteBool("Set", "Yes", true);
    ini.WriteBool("Set", "No", false);
    ini.UpdateFile();
    EXPECT_EQ(support::ReadBytes(folder / "s.002"), "[Set]\r\nNumber=-31\r\nYes=1\r\nNo=0\r\n");
}
