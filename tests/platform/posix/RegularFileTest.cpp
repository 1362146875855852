// Reading whole regular files: sizes at and around the limit, files whose size the system does not know
// in advance, and files that are not regular.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sys/stat.h>

#include "platform/RegularFile.h"
#include "support/TempFolder.h"

using namespace websaver;
using support::TempFolder;
using support::WriteBytes;

TEST(ReadRegularFile, ReadsUpToTheLimitAndSaysWhenItCut) {
    struct Case {
        const char* description;
        size_t size;
        size_t largest;
        FileRead state;
        size_t read;
    };
    // The limit itself still counts as Whole. With 100 bytes allowed, a file of 101 gives its
    // first 100 and the state Partial.
    const Case cases[] = {
        { "empty", 0, 100, FileRead::Whole, 0 },
        { "small", 46, 1 << 20, FileRead::Whole, 46 },
        { "exactly the limit", 100, 100, FileRead::Whole, 100 },
        { "one byte over the limit", 101, 100, FileRead::Partial, 100 },
        { "several chunks", 300'000, NoSizeLimit, FileRead::Whole, 300'000 },
        { "several chunks, cut", 300'000, 200'000, FileRead::Partial, 200'000 },
    };
    for (const Case& c : cases) {
        TempFolder folder;
        std::string bytes(c.size, '\0');
        // A repeating alphabet, unlike one repeated letter, shows chunks joined in the wrong
        // order: after a length that is no multiple of 26 the letters no longer line up.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>('a' + i % 26);
        WriteBytes(folder / "f", bytes);
        const RegularFileContents contents = ReadRegularFile(folder / "f", c.largest);
        EXPECT_EQ(contents.state, c.state) << c.description;
        EXPECT_EQ(contents.bytes, bytes.substr(0, c.read)) << c.description;
        // The stamp must be there before the next check reads through it. It holds the full size
        // even when the contents were cut: 101 in the case that reads 100.
        ASSERT_TRUE(contents.stamp) << c.description;
        EXPECT_EQ(contents.stamp->size, c.size) << c.description;
    }
}

TEST(ReadRegularFile, ReadsAFileLongerThanItsReportedSize) {
    // The system reports a size of 0 for its own status files, which still have contents.
    const RegularFileContents contents = ReadRegularFile("/proc/self/status");
    EXPECT_EQ(contents.state, FileRead::Whole);
    // Finding a known line proves that bytes were read although the reported size promised none.
    EXPECT_NE(contents.bytes.find("Pid:"), std::string::npos);
}

TEST(ReadRegularFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
    TempFolder folder;
    // Opening a pipe to read normally waits for a writer, and this one never gets any, so a
    // blocking open would hang the test. Reading /dev/zero would not end either.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    for (const std::string path : { folder / "pipe", folder.Path(), std::string("/dev/zero") })
        EXPECT_EQ(ReadRegularFile(path).state, FileRead::Refused) << path;
    EXPECT_EQ(ReadRegularFile(folder / "missing").state, FileRead::Missing);
}

TEST(ReadRegularFilesInFolder, ReadsTheWantedFilesAndRefusesWhatIsNotRegular) {
    TempFolder folder;
    WriteBytes(folder / "links/a.url", "[InternetShortcut]\r\nURL=http://a/\r\n");
    WriteBytes(folder / "links/B.URL", "[InternetShortcut]\r\nURL=http://b/\r\n");
    WriteBytes(folder / "links/big.url", std::string(200, 'x'));
    WriteBytes(folder / "links/other.txt", "not wanted");
    std::filesystem::create_directories(folder / "links/sub.url");
    ASSERT_EQ(::mkfifo((folder / "links/pipe.url").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder / "links/a.url", folder / "links/link.url");

    std::map<std::string, RegularFileContents> read;
    // The results go into a map by name, so the checks do not depend on the order in which the
    // folder lists its files.
    for (FileInFolder& file : ReadRegularFilesInFolder(
             folder / "links", [](std::string_view name) { return !name.ends_with(".txt"); }, 100))
        read[file.name] = std::move(file.contents);

    // The five are a.url, B.URL, big.url, pipe.url and link.url. The filter drops other.txt, and
    // the folder sub.url gets no entry, while the pipe gets one that says Refused. The count comes
    // first because read[...] adds an entry for a name that is not there.
    EXPECT_EQ(read.size(), 5u);
    EXPECT_EQ(read["a.url"].state, FileRead::Whole);
    EXPECT_EQ(read["a.url"].bytes, "[InternetShortcut]\r\nURL=http://a/\r\n");
    EXPECT_EQ(read["B.URL"].bytes, "[InternetShortcut]\r\nURL=http://b/\r\n");
    EXPECT_EQ(read["link.url"].bytes, read["a.url"].bytes);
    EXPECT_EQ(read["big.url"].state, FileRead::Partial);
    EXPECT_EQ(read["pipe.url"].state, FileRead::Refused);
    // Asked with count, as the index operator would create the entry it looks for.
    EXPECT_EQ(read.count("sub.url"), 0u);
    EXPECT_TRUE(ReadRegularFilesInFolder(folder / "missing", [](std::string_view) { return true; }).empty());
}
