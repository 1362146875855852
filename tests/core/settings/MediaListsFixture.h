/*
 * Gives the media list tests a folder tree of their own and a short way from ini text to the list
 * read from it. SetUp builds the tree and makes work/ the current folder, and TearDown goes back;
 * in between, Read writes a settings file and hands it to ReadMediaSection. The current folder
 * belongs to the whole process, so these tests cannot run side by side in threads of one process.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/MediaLists.h"
#include "support/TempFolder.h"

namespace websaver::support {

// A saver in <root>/saver/, the maker's installation in <root>/maker/, and <root>/work/ as the current
// folder, since relative entries are looked for there first.
class MediaListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_root / "work");
        std::filesystem::create_directories(m_root / "saver");
        std::filesystem::create_directories(m_root / "maker/sample");
        // Must be taken before the change below, or TearDown would have no way out of m_root
        // before the fixture is destroyed.
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_root / "work");
    }
    void TearDown() override { std::filesystem::current_path(m_previousFolder); }

    std::string Root(std::string_view name) const { return m_root / name; }
    MediaFolders Folders() const { return { Root("saver/"), Root("maker/") }; }

    std::vector<std::string> Read(MediaListKind kind, const std::string& file,
                                  std::vector<std::string>* dropped = nullptr) {
        WriteBytes(Root("saver/s.002"), file);
        IniFile ini(Root("saver/s.002"));
        std::vector<std::string> list;
        // Only the key is kept, not the reason, so a switched-off entry and a missing file look
        // alike in dropped.
        ReadMediaSection(ini, kind, Folders(), list, [&](auto, std::string_view key, DroppedBecause) {
            if (dropped)
                dropped->emplace_back(key);
        });
        return list;
    }

    static void Shortcut(const std::string& path, const std::string& address) {
        WriteBytes(path, "[InternetShortcut]\r\nURL=" + address + "\r\n");
    }

    TempFolder m_root;
    std::filesystem::path m_previousFolder;
};

using Entries = std::vector<std::string>;

} // namespace websaver::support
