// Saves on a POSIX system: modes, owners, links, pipes and devices.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ProfileFile.h"
#include "support/TempFolder.h"

using namespace websaver;
using support::ReadBytes;
using support::TempFolder;
using support::WriteBytes;

TEST(ProfileFile, FlushReplacesTheFileAndKeepsItsPermissions) {
    TempFolder folder;
    const std::string path = folder / "s.002";
    WriteBytes(path, "; saver\r\n[Set]\r\nA=1\r\n");
    ::chmod(path.c_str(), 0640);
    ProfileFile profile(path);
    profile.WriteString("Set", "A", "2");
    // Nothing reaches the disk before the flush.
    EXPECT_EQ(ReadBytes(path), "; saver\r\n[Set]\r\nA=1\r\n");
    EXPECT_EQ(profile.GetString("Set", "A", "", 2048), "2");
    profile.Flush();
    EXPECT_EQ(ReadBytes(path), "; saver\r\n[Set]\r\nA=2\r\n");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(ProfileFile, FlushThroughASymbolicLinkWritesTheTargetAndKeepsTheLink) {
    TempFolder folder;
    WriteBytes(folder / "real/s.002", "[Set]\r\nA=1\r\n");
    std::filesystem::create_symlink(folder / "real/s.002", folder / "link.002");
    ProfileFile profile(folder / "link.002");
    profile.WriteString("Set", "A", "2");
    profile.Flush();
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.002"));
    EXPECT_EQ(ReadBytes(folder / "real/s.002"), "[Set]\r\nA=2\r\n");
}

TEST(ProfileFile, ReadOnlyFileOrFolderStaysUnchanged) {
    for (bool readOnlyFolder : { false, true }) {
        TempFolder folder;
        const std::string path = folder / "s.002";
        const std::string original = "[Set]\r\nA=1\r\n";
        WriteBytes(path, original);
        ::chmod(readOnlyFolder ? folder.Path().c_str() : path.c_str(), readOnlyFolder ? 0555 : 0444);

        ProfileFile profile(path);
        profile.WriteString("Set", "A", "2");
        EXPECT_THROW(profile.Flush(), ProfileWriteError);
        EXPECT_EQ(ReadBytes(path), original);
        // The dropped write is not seen by later reads either.
        EXPECT_EQ(profile.GetString("Set", "A", "", 2048), "1");
    }
}

namespace {

// Runs the check as a user who is not root, where root reads and writes everything whatever the modes;
// true when the check passed.
bool AsOrdinaryUser(const std::function<bool()>& check) {
    if (::geteuid() != 0)
        return check();
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t Nobody = 65534;
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// Writing a file that was read only in part, or not at all, would lose what was not read: the save fails
// and the file stays as it was.
TEST(ProfileFile, AFileNotReadWholeIsNeverWritten) {
    const std::string original = "; the maker's comment\r\n[Set]\r\nA=1\r\n[Web]\r\nhttp://example.org/=1\r\n";
    {
        TempFolder folder;
        WriteBytes(folder / "large.002", original);
        ProfileFile tooLarge(folder / "large.002", original.size() - 1);
        EXPECT_EQ(tooLarge.ReadState(), FileRead::Partial);
        EXPECT_EQ(tooLarge.GetString("Set", "A", "d", 2048), "d");
        tooLarge.WriteString("Set", "A", "2");
        EXPECT_THROW(tooLarge.Flush(), ProfileWriteError);
        EXPECT_EQ(ReadBytes(folder / "large.002"), original);
    }
    {
        TempFolder folder;
        ::chmod(folder.Path().c_str(), 0777);
        const std::string path = folder / "writeonly.002";
        WriteBytes(path, original);
        ASSERT_EQ(::chown(path.c_str(), ::geteuid() == 0 ? 65534 : ::geteuid(), -1), 0);
        ::chmod(path.c_str(), 0200);
        EXPECT_TRUE(AsOrdinaryUser([&] {
            ProfileFile writeOnly(path);
            if (writeOnly.ReadState() != FileRead::Refused)
                return false;
            writeOnly.WriteString("Set", "A", "2");
            try {
                writeOnly.Flush();
                return false;
            } catch (const ProfileWriteError&) {
                return true;
            }
        }));
        ::chmod(path.c_str(), 0600);
        EXPECT_EQ(ReadBytes(path), original);
    }
    {
        TempFolder folder;
        const std::string path = folder / "pipe.002";
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        ProfileFile pipe(path);
        EXPECT_EQ(pipe.GetString("Set", "A", "d", 2048), "d");
        pipe.WriteString("Set", "A", "2");
        EXPECT_THROW(pipe.Flush(), ProfileWriteError);
        EXPECT_TRUE(std::filesystem::is_fifo(path));
    }
}

// Through a link only a regular file is written; a device stays a device, and a link to nowhere stays one.
TEST(ProfileFile, ALinkIsWrittenThroughToARegularFileOnly) {
    TempFolder folder;
    std::filesystem::create_symlink("/dev/null", folder / "device.002");
    std::filesystem::create_symlink(folder / "nowhere/s.002", folder / "dangling.002");
    for (const char* name : { "device.002", "dangling.002" }) {
        ProfileFile profile(folder / name);
        profile.WriteString("Set", "A", "2");
        EXPECT_THROW(profile.Flush(), ProfileWriteError) << name;
        EXPECT_TRUE(std::filesystem::is_symlink(folder / name)) << name;
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
}

// A save that was killed leaves its temporary file; the next save removes it, and nothing else.
TEST(ProfileFile, TemporaryFilesOfKilledSavesAreRemoved) {
    TempFolder folder;
    const std::string path = folder / "s.002";
    WriteBytes(path, "[Set]\r\nA=1\r\n");
    WriteBytes(folder / ".s.002.websaver-Ab12Cd", "left by a killed save");
    WriteBytes(folder / ".s.002.websaver-Ef34Gh", "a save under way in another process");
    WriteBytes(folder / ".s.002.backup", "the user's own");
    const std::filesystem::path stale = folder / ".s.002.websaver-Ab12Cd";
    std::filesystem::last_write_time(stale, std::filesystem::last_write_time(stale) - std::chrono::hours(1));
    ProfileFile profile(path);
    profile.WriteString("Set", "A", "2");
    profile.Flush();
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(folder / ".s.002.websaver-Ef34Gh"));
    EXPECT_TRUE(std::filesystem::exists(folder / ".s.002.backup"));
    EXPECT_EQ(ReadBytes(path), "[Set]\r\nA=2\r\n");
}
