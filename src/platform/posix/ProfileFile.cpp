/*
 * Reads and changes a settings file through a parsed copy kept in memory. Each access goes through
 * Impl::Current, which parses the file again when its identity on disk has changed. Once a write
 * has changed the copy, the copy is what counts and the disk is not looked at until Flush writes
 * it out and has the next access load afresh. Nothing here locks, so threads sharing an object
 * have to take turns.
 */
#include "platform/ProfileFile.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/AtomicFileWrite.h"
#include "platform/posix/IniDocument.h"

namespace websaver {

namespace {

// What tells one state of a file on disk from another without reading it.
struct FileIdentity {
    dev_t device { 0 };
    // A file replaced by renaming another over it gets a new inode, even if size and times agree.
    ino_t inode { 0 };
    off_t size { -1 };
    timespec modified {};
    // A program can set the modification time back, but doing so moves the change time.
    timespec changed {};

    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

std::optional<FileIdentity> IdentityFromStatus(const struct stat& status) {
    if (!S_ISREG(status.st_mode))
        return std::nullopt;
    return FileIdentity { status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim };
}

// stat follows symbolic links, as the open in ReadRegularFile does, so both speak of the same
// file.
std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return IdentityFromStatus(status);
}

struct FileContents {
    std::optional<FileIdentity> identity;
    std::string bytes;
};

// The identity comes from the open file, so that it belongs to exactly the bytes read.
FileContents ReadRegularFile(const std::string& path, size_t largestFile) {
    FileContents contents;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return contents;
    struct stat status {};
    if (::fstat(fd, &status) == 0)
        contents.identity = IdentityFromStatus(status);
    // A file above the limit keeps its identity but gives no bytes, so it is parsed as empty and
    // not opened again until it changes.
    if (contents.identity && static_cast<uintmax_t>(status.st_size) <= largestFile) {
        contents.bytes.reserve(static_cast<size_t>(status.st_size));
        char chunk[65536];
        for (;;) {
            ssize_t count = ::read(fd, chunk, sizeof chunk);
            if (count < 0 && errno == EINTR)
                continue;
            // The file may grow after fstat, so the limit is checked for each chunk as well.
            if (count <= 0 || contents.bytes.size() + static_cast<size_t>(count) > largestFile)
                break;
            contents.bytes.append(chunk, static_cast<size_t>(count));
        }
    }
    ::close(fd);
    return contents;
}

// One pair of matching quotes around a value is removed, unless the buffer cuts the closing one off.
std::string CopyEntry(std::string_view value, size_t bufferSize) {
    if (bufferSize == 0)
        return {};
    // One place of the buffer is kept for an ending zero: with a size of 5, the unquoted value
    // abcdef becomes abcd.
    const size_t room = bufferSize - 1;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        std::string_view afterQuote = value.substr(1);
        std::string copied(afterQuote.substr(0, room));
        if (afterQuote.size() <= bufferSize && !copied.empty())
            copied.pop_back();
        return copied;
    }
    return std::string(value.substr(0, room));
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

struct ProfileFile::Impl {
    std::string path;
    size_t largestFile { NoSizeLimit };
    IniDocument document;
    std::optional<FileIdentity> loadedIdentity;
    bool loaded { false };
    bool pendingWrites { false };

    const IniDocument& Current() {
        // Loading again here would throw away changes that are not yet written.
        if (pendingWrites)
            return document;
        // Two empty identities are equal, so a missing file is also remembered, as an empty
        // document, until one appears.
        if (loaded && IdentityOf(path) == loadedIdentity)
            return document;
        FileContents contents = ReadRegularFile(path, largestFile);
        document = IniDocument::Parse(contents.bytes);
        loadedIdentity = contents.identity;
        loaded = true;
        return document;
    }
};

ProfileFile::ProfileFile(std::string path, size_t largestFile) : m_impl(std::make_unique<Impl>()) {
    m_impl->path = std::move(path);
    m_impl->largestFile = largestFile;
}

// An exception leaving a destructor would end the program, so a failed write goes unnoticed here.
// Whoever needs to know calls Flush first.
ProfileFile::~ProfileFile() {
    try {
        Flush();
    } catch (...) {
    }
}

const std::string& ProfileFile::Path() const {
    return m_impl->path;
}

std::string ProfileFile::GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                   size_t bufferSize) {
    auto value = m_impl->Current().FindValue(section, key);
    // The default loses its trailing blanks, then goes through the same quote removal and cutting
    // as a value from the file.
    return CopyEntry(value ? *value : WithoutTrailingBlanks(defaultValue), bufferSize);
}

std::vector<std::string> ProfileFile::GetKeyNames(std::string_view section, size_t bufferSize) {
    std::vector<std::string> names;
    size_t used = 1; // the zero that ends the list
    for (std::string_view name : m_impl->Current().KeyNames(section)) {
        // Each name takes its length and a zero. For ab and cde that makes 1 + 3 + 4 = 8, so a
        // size of 7 gives ab alone; names are never cut.
        if (used + name.size() + 1 > bufferSize)
            break;
        used += name.size() + 1;
        names.emplace_back(name);
    }
    return names;
}

void ProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // Loads the newest state first, so that the change is made on top of what others have written
    // to the file.
    m_impl->Current();
    // SetValue tells whether there is anything to write; if not, Flush leaves the file untouched.
    if (m_impl->document.SetValue(section, key, value))
        m_impl->pendingWrites = true;
}

void ProfileFile::Flush() {
    if (!m_impl->pendingWrites)
        return;
    // Both flags are cleared before the result is judged. After a failed write the changes are
    // therefore given up, and the next access shows what the file holds.
    m_impl->pendingWrites = false;
    AtomicWriteResult result = WriteFileAtomically(m_impl->path, m_impl->document.Serialize());
    m_impl->loaded = false;
    if (result == AtomicWriteResult::ReadOnly)
        throw ProfileWriteError("The settings file is read-only: " + m_impl->path);
    if (result == AtomicWriteResult::Failed)
        throw ProfileWriteError("The settings file could not be written: " + m_impl->path);
}

} // namespace websaver
