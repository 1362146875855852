/*
 * Checks ProfileFile on real files in a temporary folder: when it looks at the disk again, how it
 * shapes values to a caller's buffer size, and how writes reach the disk. Most tests write the
 * bytes directly, behind the object's back, and then ask it for values. Writes through the object
 * are queued by WriteString and tested after Flush, which is where a failure shows.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ProfileFile.h"
#include "support/TempFolder.h"

using namespace websaver;
using support::ReadBytes;
using support::TempFolder;
using support::WriteBytes;

TEST(ProfileFile, EveryReadSeesTheFileAsItIsNow) {
    TempFolder folder;
    const std::string path = folder / "s.002";
    // One object lives through the file being absent, created, rewritten and removed, so anything
    // it remembers from an earlier read would show.
    ProfileFile profile(path);
    EXPECT_EQ(profile.GetString("Set", "A", "default", 2048), "default");

    WriteBytes(path, "[Set]\r\nA=first\r\n");
    EXPECT_EQ(profile.GetString("Set", "A", "default", 2048), "first");

    // Same size, so only the time stamp or the inode tells the change.
    WriteBytes(path, "[Set]\r\nA=again\r\n");
    EXPECT_EQ(profile.GetString("Set", "A", "default", 2048), "again");

    std::filesystem::remove(path);
    EXPECT_EQ(profile.GetString("Set", "A", "default", 2048), "default");
}

TEST(ProfileFile, HeldReadsAreOneReadingOfTheFileAsTheFirstOfThemFoundIt) {
    TempFolder folder;
    const std::string path = folder / "s.002";
    WriteBytes(path, "[Set]\r\nA=first\r\n");
    ProfileFile profile(path);
    EXPECT_EQ(profile.GetString("Set", "A", "default", 2048), "first");

    // The file changed before the hold: its first read looks at the disk.
    WriteBytes(path, "[Set]\r\nA=again\r\n");
    // Holds are counted. The first read after this one fixes the contents, and they stay until as
    // many releases have been made as holds.
    profile.HoldReads();
    EXPECT_EQ(profile.GetString("Set", "A", "default", 2048), "again");
    WriteBytes(path, "[Set]\r\nA=third\r\nB=new\r\n");
    // A second hold joins the first and doesn't read again, so the third version stays unseen.
    profile.HoldReads();
    EXPECT_EQ(profile.GetString("Set", "A", "default", 2048), "again");
    profile.ReleaseReads();
    // One hold is left, so the key B, already on the disk, must not be listed yet.
    EXPECT_EQ(profile.GetKeyNames("Set", 16384), std::vector<std::string> { "A" }) << "released while still held";
    profile.ReleaseReads();
    EXPECT_EQ(profile.GetString("Set", "A", "default", 2048), "third");
    EXPECT_EQ(profile.GetString("Set", "B", "default", 2048), "new");
}

TEST(ProfileFile, RemovesOnePairOfQuotesAndCutsToTheBuffer) {
    TempFolder folder;
    // Quotes go only as a matching pair, and only one pair: Mixed keeps both of its marks, Two
    // keeps the inner pair, and One is a single mark that pairs with nothing.
    WriteBytes(folder / "s.002", "[Set]\r\nD=\"quoted text\"\r\nS='single'\r\nMixed=\"x'\r\nTwo=\"\"a\"\"\r\n"
                                 "Long=" +
                                     std::string(3000, 'x') + "\r\nOne=\"\r\n");
    ProfileFile profile(folder / "s.002");
    EXPECT_EQ(profile.GetString("Set", "D", "", 2048), "quoted text");
    EXPECT_EQ(profile.GetString("Set", "S", "", 2048), "single");
    EXPECT_EQ(profile.GetString("Set", "Mixed", "", 2048), "\"x'");
    EXPECT_EQ(profile.GetString("Set", "Two", "", 2048), "\"a\"");
    EXPECT_EQ(profile.GetString("Set", "One", "", 2048), "\"");
    // The size counts the closing zero, so 2048 leaves room for 2047 characters of the 3000.
    EXPECT_EQ(profile.GetString("Set", "Long", "", 2048), std::string(2047, 'x'));
    // A default loses its trailing blanks too.
    EXPECT_EQ(profile.GetString("Set", "Missing", "default  ", 2048), "default");
    EXPECT_EQ(profile.GetString("Set", "", "default", 2048), "default");
}

TEST(ProfileFile, KeyNamesStopWhereTheBufferIsFull) {
    TempFolder folder;
    // Ten names of 9 bytes take 10 bytes each with their zero; with the final zero, 101 bytes.
    std::string file = "[Web]\r\n";
    for (int i = 0; i < 10; ++i)
        file += "page" + std::to_string(i) + ".htm=1\r\n";
    WriteBytes(folder / "s.002", file);
    ProfileFile profile(folder / "s.002");
    EXPECT_EQ(profile.GetKeyNames("Web", 101).size(), 10u);
    // Nine names and the final zero take 91 bytes, and the tenth would need 101. It is dropped
    // whole, not cut short.
    EXPECT_EQ(profile.GetKeyNames("Web", 100).size(), 9u);
    EXPECT_EQ(profile.GetKeyNames("Web", 100).back(), "page8.htm");
    EXPECT_EQ(profile.GetKeyNames("Web", 5).size(), 0u);
}

TEST(ProfileFile, MissingFolderFailsWithoutCreatingAnything) {
    TempFolder folder;
    ProfileFile profile(folder / "missing/s.002");
    profile.WriteString("Set", "A", "1");
    // WriteString itself reports nothing; the missing folder is noticed only when the change is
    // flushed.
    EXPECT_THROW(profile.Flush(), ProfileWriteError);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST(ProfileFile, UnreadableOrNonTextFilesReadAsEmpty) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "folder.002");
    ProfileFile asFolder(folder / "folder.002");
    EXPECT_EQ(asFolder.GetString("Set", "A", "d", 2048), "d");

    std::string binary;
    // 7919 is odd, so every 256 bytes in a row hold each byte value once, zeros and line breaks
    // among them.
    for (int i = 0; i < 200000; ++i)
        binary += static_cast<char>((i * 7919) % 256);
    WriteBytes(folder / "binary.002", binary);
    ProfileFile asBinary(folder / "binary.002");
    EXPECT_EQ(asBinary.GetString("Set", "WebInterval", "d", 2048), "d");
    asBinary.WriteString("Set", "WebInterval", "5");
    asBinary.Flush();
    std::string after = ReadBytes(folder / "binary.002");
    // The new section has to follow the old bytes, all 200000 of which must be unchanged.
    EXPECT_EQ(after.substr(0, binary.size()), binary);
    EXPECT_EQ(asBinary.GetString("Set", "WebInterval", "d", 2048), "5");
}
