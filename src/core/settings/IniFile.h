#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ProfileFile.h"

namespace websaver {

// The settings object over one INI file, with the value conventions every saver file is written in:
// text of at most 2047 characters, integers in decimal, "$" hexadecimal or "0x" hexadecimal, booleans as
// integers where anything but 0 is true, and key lists read through one 16,384-byte buffer.
class IniFile {
public:
    static constexpr size_t TextBufferSize = 2048;
    static constexpr size_t KeyListBufferSize = 16384;
    // A saver's settings are a few kilobytes; a file this large is not one, and reading it would cost many
    // times its size in memory.
    static constexpr size_t LargestFile = 8 << 20;

    explicit IniFile(std::string path) : m_profile(std::move(path), LargestFile) {}

    const std::string& FileName() const { return m_profile.Path(); }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue);
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue);
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue);
    std::vector<std::string> ReadSection(std::string_view section);
    // Every key of the section, however long the list: what an editor must see before it adds one.
    std::vector<std::string> ReadEveryKey(std::string_view section);
    std::vector<std::string> ReadSectionNames() { return m_profile.GetSectionNames(); }

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    bool DeleteKey(std::string_view section, std::string_view key) { return m_profile.DeleteKey(section, key); }
    // Puts the written keys on disk; throws ProfileWriteError when that fails.
    void UpdateFile() { m_profile.Flush(); }
    void DiscardWrites() { m_profile.DiscardWrites(); }
    // Why the file gives only defaults and is never written, when it is larger than LargestFile, not a
    // regular file, or unreadable; nothing when it was read whole or does not exist.
    std::optional<std::string> ReadProblem();

    // While one lives, the file's reads are one consistent reading of it, as the first of them found it.
    class ConsistentReads {
    public:
        explicit ConsistentReads(IniFile& ini) : m_profile(ini.m_profile) { m_profile.HoldReads(); }
        ~ConsistentReads() { m_profile.ReleaseReads(); }
        ConsistentReads(const ConsistentReads&) = delete;
        ConsistentReads& operator=(const ConsistentReads&) = delete;

    private:
        ProfileFile& m_profile;
    };

private:
    ProfileFile m_profile;
};

// The integer rule of settings files: "0x" or "0X" in front of at least one more character means
// hexadecimal; anything else goes through the general conversion.
std::optional<int32_t> ParseSettingInteger(std::string_view text);

} // namespace websaver
