/*
 * Gives settings out of an INI file and writes changes back in one go. Reads and edits pass
 * through Current, which parses the file again when its stamp has changed. Edits touch only the
 * document in memory and mark it pending; until Flush or DiscardWrites, reads then see those edits
 * and not the disk. After either, the next access loads the file anew. ProfileStringIn does
 * without this state and searches contents already read.
 */
#include "platform/ProfileFile.h"

#include <optional>

#include "platform/AtomicFileWrite.h"
#include "platform/RegularFile.h"
#include "platform/ini/IniDocument.h"
#include "util/Diagnostics.h"

namespace websaver {

namespace {

// One pair of matching quotes around a value is removed, unless the buffer cuts the closing one off.
std::string CopyEntry(std::string_view value, size_t bufferSize) {
    // The size counts a terminating zero, as for a C buffer. The value "abc" in quotes gives abc
    // with size 5; with size 3 it gives ab, and nothing more is taken off.
    if (bufferSize == 0)
        return {};
    const size_t room = bufferSize - 1;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        std::string_view afterQuote = value.substr(1);
        std::string copied(afterQuote.substr(0, room));
        // With size 1 nothing was copied, and pop_back on an empty string is undefined.
        if (afterQuote.size() <= bufferSize && !copied.empty())
            copied.pop_back();
        return copied;
    }
    return std::string(value.substr(0, room));
}

// Used for default values and takes off spaces only, not tabs.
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
    std::optional<FileStamp> loadedStamp;
    FileRead loadedState { FileRead::Missing };
    bool loaded { false };
    bool pendingWrites { false };
    int readHolds { 0 };
    // Set by the first read of a hold, which looked at the disk.
    bool heldReadDone { false };

    // The order of the tests matters: pending edits come first, since loading again would lose
    // them, then a hold, and only then the disk. Views into the document are good until the next
    // call, so callers copy what they return.
    const IniDocument& Current() {
        if (pendingWrites)
            return document;
        if (loaded && readHolds > 0 && heldReadDone)
            return document;
        heldReadDone = readHolds > 0;
        if (loaded && StampOfRegularFile(path) == loadedStamp)
            return document;
        RegularFileContents contents = ReadRegularFile(path, largestFile);
        // A file that could not be read whole reads as empty rather than cut.
        if (contents.state != FileRead::Whole)
            contents.bytes.clear();
        document = IniDocument::Parse(std::move(contents.bytes));
        loadedStamp = contents.stamp;
        // Kept although the bytes were cleared, so that Flush can tell an unreadable file from an
        // empty or missing one.
        loadedState = contents.state;
        loaded = true;
        return document;
    }
};

ProfileFile::ProfileFile(std::string path, size_t largestFile) : m_impl(std::make_unique<Impl>()) {
    m_impl->path = std::move(path);
    m_impl->largestFile = largestFile;
}

ProfileFile::~ProfileFile() {
    // An exception leaving a destructor would end the program. Whoever needs to know of a failed
    // write calls Flush before this.
    try {
        Flush();
    } catch (...) {
        DiagnoseSwallowedError("writing the settings file when it was closed");
    }
}

const std::string& ProfileFile::Path() const {
    return m_impl->path;
}

std::string ProfileFile::GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                   size_t bufferSize) {
    auto value = m_impl->Current().FindValue(section, key);
    // The default stands in only for a missing key or one without "="; "a=" gives an empty string.
    // A default loses its quotes like a stored value.
    return CopyEntry(value ? *value : WithoutTrailingBlanks(defaultValue), bufferSize);
}

std::vector<std::string> ProfileFile::GetKeyNames(std::string_view section, size_t bufferSize) {
    std::vector<std::string> names;
    size_t used = 1; // the zero that ends the list
    for (std::string_view name : m_impl->Current().KeyNames(section)) {
        // Each name costs its length plus a zero. "ab" and "cd" need 1 + 3 + 3 = 7; with 6 only
        // "ab" is returned. The first name that does not fit ends the list.
        if (used + name.size() + 1 > bufferSize)
            break;
        used += name.size() + 1;
        names.emplace_back(name);
    }
    return names;
}

std::vector<std::string> ProfileFile::GetSectionNames() {
    std::vector<std::string> names;
    for (std::string_view name : m_impl->Current().SectionNames())
        names.emplace_back(name);
    return names;
}

void ProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // Brings the document up to date first, so that the edit lands on the file's present text.
    m_impl->Current();
    // Setting a value that is already there leaves nothing to write.
    if (m_impl->document.SetValue(section, key, value))
        m_impl->pendingWrites = true;
}

bool ProfileFile::DeleteKey(std::string_view section, std::string_view key) {
    m_impl->Current();
    if (!m_impl->document.RemoveKey(section, key))
        return false;
    m_impl->pendingWrites = true;
    return true;
}

FileRead ProfileFile::ReadState() {
    m_impl->Current();
    return m_impl->loadedState;
}

void ProfileFile::HoldReads() {
    // Holds nest; only the outermost one makes the next read look at the disk again.
    if (m_impl->readHolds++ == 0)
        m_impl->heldReadDone = false;
}

void ProfileFile::ReleaseReads() {
    if (m_impl->readHolds > 0)
        --m_impl->readHolds;
}

// A file that was not read whole is never written: its new text would lose whatever was not read.
void ProfileFile::Flush() {
    if (!m_impl->pendingWrites)
        return;
    // Cleared before anything can throw, so a failed write is reported once and not tried again by
    // the destructor.
    m_impl->pendingWrites = false;
    const FileRead read = m_impl->loadedState;
    // A missing file passes this test, so writing can create it.
    if (read == FileRead::Partial || read == FileRead::Refused) {
        m_impl->loaded = false;
        throw ProfileWriteError("The settings file could not be read whole, so it is not written: " + m_impl->path);
    }
    AtomicWriteResult result = WriteFileAtomically(m_impl->path, m_impl->document.Serialize());
    // The stamp is out of date after a write, and after a failure the document holds edits that
    // the disk lacks; both call for a new load.
    m_impl->loaded = false;
    if (result == AtomicWriteResult::ReadOnly)
        throw ProfileWriteError("The settings file is read-only: " + m_impl->path);
    if (result == AtomicWriteResult::Failed)
        throw ProfileWriteError("The settings file could not be written: " + m_impl->path);
}

void ProfileFile::DiscardWrites() {
    m_impl->pendingWrites = false;
    // The document still contains the dropped edits, and an unchanged stamp would let them be read
    // as the file's.
    m_impl->loaded = false;
}

std::string ProfileStringIn(const RegularFileContents& file, std::string_view section, std::string_view key,
                            size_t bufferSize) {
    // There is no default here: an incomplete file, a missing key and an empty value all give an
    // empty string.
    if (file.state != FileRead::Whole)
        return {};
    const auto value = IniDocument::FindValueIn(file.bytes, section, key);
    return value ? CopyEntry(*value, bufferSize) : std::string();
}

} // namespace websaver
