#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RegularFile.h"

namespace websaver {

class ProfileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One INI file read and written by the rules of the system's profile-string functions. Every read looks
// at the file as it is on disk now. Writes collect in memory and reach the disk on Flush, as one
// replacement of the whole file, so that a failed flush leaves the old file as it was.
class ProfileFile {
public:
    // A file larger than largestFile bytes reads as empty, and is never written.
    explicit ProfileFile(std::string path, size_t largestFile = NoSizeLimit);
    ~ProfileFile();
    ProfileFile(const ProfileFile&) = delete;
    ProfileFile& operator=(const ProfileFile&) = delete;

    const std::string& Path() const;

    // The value of the key with one pair of surrounding quotes removed, cut to bufferSize - 1
    // characters; defaultValue, treated the same way, when the section or the key is missing.
    std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          size_t bufferSize);

    // The names of the keys of the section, in file order, as many as fit whole into a buffer of
    // bufferSize bytes that holds each name with a terminating zero and a final zero.
    std::vector<std::string> GetKeyNames(std::string_view section, size_t bufferSize);
    // The names of the file's sections, in file order.
    std::vector<std::string> GetSectionNames();

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Removes the first key of that name, as writing no value at all does with the system's functions;
    // false when there is none.
    bool DeleteKey(std::string_view section, std::string_view key);

    // How the file read as it is on disk now: a file larger than the limit, or one that could not be read
    // whole, reads as empty.
    FileRead ReadState();

    // Between these, every read takes the file as the first of them found it: many keys read as one
    // consistent reading, with the disk asked once instead of once for each key. Holds may nest.
    void HoldReads();
    void ReleaseReads();

    // Throws ProfileWriteError when the file cannot be replaced, or was not read whole, so that writing it
    // would lose what was not read; the pending writes are then dropped and the file stays as it was.
    void Flush();
    // Drops the writes not yet flushed: an edit that was refused halfway never reaches the disk.
    void DiscardWrites();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// One value of a file that is read for nothing else, such as a shortcut's address, by the rules of
// ProfileFile::GetString, without making a document of it: a file not read whole has none.
std::string ProfileStringIn(const RegularFileContents& file, std::string_view section, std::string_view key,
                            size_t bufferSize);

} // namespace websaver
