// Paths and files as Windows has them: drive letters and network paths, names in the ANSI code page, and
// device names that must never be opened.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/settings/MediaListsFixture.h"
#include "platform/AtomicFileWrite.h"
#include "platform/FileQueries.h"
#include "platform/PathConventions.h"
#include "platform/RegularFile.h"

using namespace websaver;
using support::Entries;
using support::MediaListsTest;

namespace {

// A file whose name Windows would otherwise take for a device, made and removed through the "\\?\" form,
// which names the file itself. Such files come from other systems, archives and network shares; the
// temporary folder's clean-up could not remove them.
class FileNamedLikeADevice {
public:
    FileNamedLikeADevice(const std::string& folder, const std::string& name, const std::string& bytes) {
        m_path = "\\\\?\\" + AbsolutePath(folder) + name;
        // Windows passes a "\\?\" path on without turning slashes round, so each one has to be a
        // backslash already.
        for (char& c : m_path) {
            if (c == '/')
                c = '\\';
        }
        HANDLE file =
            ::CreateFileA(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return;
        DWORD written = 0;
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        ::CloseHandle(file);
        // A file written only in part does not count as made.
        m_made = written == bytes.size();
    }
    // Runs whatever Made() says, so that a file written only in part goes too.
    ~FileNamedLikeADevice() { ::DeleteFileA(m_path.c_str()); }
    // A copy's destructor would delete the file while the first object still stands for it.
    FileNamedLikeADevice(const FileNamedLikeADevice&) = delete;
    FileNamedLikeADevice& operator=(const FileNamedLikeADevice&) = delete;
    bool Made() const { return m_made; }

private:
    std::string m_path;
    bool m_made { false };
};

} // namespace

TEST(WindowsPaths, DriveLettersAndNetworkPathsAreAbsolute) {
    struct Case {
        const char* path;
        bool absolute;
    };
    // "D:a.html" counts as absolute because it names a drive, although Windows resolves it against
    // that drive's current folder. "\pages\a.html" starts at a root but names no drive, so it does
    // not count.
    const Case cases[] = {
        { "C:\\pages\\a.html", true },
        { "c:/pages/a.html", true },
        { "D:a.html", true },
        { "\\\\server\\share\\a.html", true },
        { "//server/share/a.html", true },
        { "a.html", false },
        { "pages\\a.html", false },
        { "\\pages\\a.html", false },
        { "", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << c.path;
    EXPECT_EQ(JoinPath("C:\\pages", "a.html"), "C:\\pages\\a.html");
    // A separator already at the end is not doubled.
    EXPECT_EQ(JoinPath("C:\\pages\\", "a.html"), "C:\\pages\\a.html");
    // Windows accepts both separators, so a mixed path stays as it is.
    EXPECT_EQ(WithNativeSeparators("sub\\deep/a.mp3"), "sub\\deep/a.mp3");
    EXPECT_EQ(AbsolutePath("C:\\pages\\a.html"), "C:\\pages\\a.html");
}

TEST_F(MediaListsTest, ShortcutNamesInTheAnsiCodePageAndDeviceNames) {
    Shortcut(Root("work/links/a.url"), "http://a/");
    // "café.url" in the Western code page that the program's paths use.
    const std::string ansiName = Root("work/links/caf\xE9.url");
    // CreateFileA reads the name in the ANSI code page, so the single byte E9 goes in as it
    // stands.
    HANDLE file =
        ::CreateFileA(ansiName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const std::string shortcut = "[InternetShortcut]\r\nURL=http://cafe/\r\n";
    DWORD written = 0;
    ::WriteFile(file, shortcut.data(), static_cast<DWORD>(shortcut.size()), &written, nullptr);
    ::CloseHandle(file);
    // A folder with a shortcut's name, which must not turn up as an entry.
    std::filesystem::create_directories(Root("work/links/folder.url"));
    // These two are destroyed at the end of the test body, before the fixture, so they are gone
    // when its folder is cleaned up.
    const FileNamedLikeADevice console(Root("work/links/"), "CON.url", shortcut);
    const FileNamedLikeADevice null(Root("work/links/"), "NUL.url", shortcut);
    ASSERT_TRUE(console.Made() && null.Made());

    EXPECT_EQ(Read(MediaListKind::Web, "[Web]\r\nlinks\\=1\r\n"), (Entries { "http://a/", "http://cafe/" }));
    EXPECT_TRUE(FileExists(ansiName));
    // The file does exist on the disk, but without the "\\?\" form its name means the console,
    // even with an extension.
    EXPECT_FALSE(RegularFileExists(Root("work/links/CON.url")));
    EXPECT_EQ(ReadRegularFile(Root("work/links/NUL.url")).state, FileRead::Refused);
}

TEST(WindowsFiles, ReadsAndAtomicWritesOfEachKindOfPath) {
    support::TempFolder folder;
    support::WriteBytes(folder / "s.002", "[Set]\r\nA=1\r\n");
    EXPECT_EQ(ReadRegularFile(folder / "s.002").state, FileRead::Whole);
    EXPECT_EQ(ReadRegularFile(folder / "missing.002").state, FileRead::Missing);
    // A missing folder on the way counts as Missing, just like a missing file.
    EXPECT_EQ(ReadRegularFile(folder / "missing\\s.002").state, FileRead::Missing);
    EXPECT_EQ(ReadRegularFile(folder.Path()).state, FileRead::Refused);
    // Four bytes end just before the closing bracket.
    const RegularFileContents partial = ReadRegularFile(folder / "s.002", 4);
    EXPECT_EQ(partial.state, FileRead::Partial);
    EXPECT_EQ(partial.bytes, "[Set");

    EXPECT_EQ(WriteFileAtomically(folder / "s.002", "[Set]\r\nA=2\r\n"), AtomicWriteResult::Written);
    EXPECT_EQ(support::ReadBytes(folder / "s.002"), "[Set]\r\nA=2\r\n");
    // The name alone in the folder shows that the write left no temporary file.
    EXPECT_EQ(FileNamesInFolder(folder.Path()), (std::vector<std::string> { "s.002" }));

    ASSERT_TRUE(::SetFileAttributesA((folder / "s.002").c_str(), FILE_ATTRIBUTE_READONLY));
    // A read-only target has a result of its own, apart from Failed.
    EXPECT_EQ(WriteFileAtomically(folder / "s.002", "lost"), AtomicWriteResult::ReadOnly);
    // The old contents must survive the refusal. The attribute comes off afterwards, because
    // Windows does not delete a read-only file and the temporary folder has to go.
    EXPECT_EQ(support::ReadBytes(folder / "s.002"), "[Set]\r\nA=2\r\n");
    ::SetFileAttributesA((folder / "s.002").c_str(), FILE_ATTRIBUTE_NORMAL);

    EXPECT_EQ(WriteFileAtomically(folder / "missing\\s.002", "x"), AtomicWriteResult::Failed);
    // NUL swallows what is written to it, so a plain write could seem to succeed while the bytes
    // are lost.
    EXPECT_EQ(WriteFileAtomically(folder / "NUL.002", "x"), AtomicWriteResult::Failed);
    // Neither failed write left a file behind.
    EXPECT_EQ(FileNamesInFolder(folder.Path()), (std::vector<std::string> { "s.002" }));
}
