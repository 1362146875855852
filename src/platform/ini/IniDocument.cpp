/*
 * Splits the bytes of an INI text into lines, sorts each line into a section, and answers lookups
 * and edits on them. A line holds views of its text plus offsets of its name and value, so reading
 * copies no line. Lookups go from a lower-cased section name to a section's position, then to a
 * line's position in it. Edits put a whole new line in place of the old one or between others, and
 * Serialize joins whatever lines there are. FindValueIn gives the same answer as FindValue
 * straight from the bytes, through the same line parser.
 */
#include "platform/ini/IniDocument.h"

#include "util/TextCase.h"

namespace websaver {

namespace {

// Ctrl-Z counts as a blank too: old DOS tools ended text files with it.
bool IsProfileBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\x1a';
}

// The result is a view into the same bytes, even when nothing is left of it; ParseLine subtracts
// the two data pointers to find where a name starts.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsProfileBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsProfileBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Names and values end at a NUL byte, as C strings do.
std::string_view UpToNul(std::string_view text) {
    size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// Trims first and cuts at the NUL second, the order that ParseLine uses for stored names, so that
// both sides give the same map key.
std::string LookupName(std::string_view name) {
    return AsciiLowered(UpToNul(Trimmed(name)));
}

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// Counts every line of the section: its header, comments and blank lines too.
constexpr size_t ShortSectionLines = 8;

} // namespace

// Records where the name and value lie in the untrimmed text. For "  Name = a b " the name begins
// at 2 with length 4 and the value at 9 with length 3. A line that is neither blank nor a header
// becomes a Key, comments included.
IniDocument::Line IniDocument::ParseLine(std::string_view text, std::string_view ending, bool firstLineOfFile) {
    Line line;
    line.text = text;
    line.ending = ending;

    std::string_view all(line.text);
    size_t start = 0;
    // The mark is stepped over for parsing but stays in the text, so that it is serialized again.
    if (firstLineOfFile && all.substr(0, Utf8ByteOrderMark.size()) == Utf8ByteOrderMark)
        start = Utf8ByteOrderMark.size();
    while (start < all.size() && IsProfileBlank(all[start]))
        ++start;
    size_t end = all.size();
    while (end > start && IsProfileBlank(all[end - 1]))
        --end;
    if (start == end)
        return line;

    std::string_view content = all.substr(start, end - start);
    if (content.front() == '[') {
        // The last bracket closes the name: "[a]b] x" is the section "a]b", and what follows is
        // ignored. Without a closing bracket the line falls through and is a key.
        size_t close = content.rfind(']');
        if (close != std::string_view::npos && close > 0) {
            const std::string_view inside = content.substr(1, close - 1);
            const std::string_view name = Trimmed(inside);
            line.kind = LineKind::SectionHeader;
            // The pointer difference is the number of blanks after the bracket. In "[ Main ]" it
            // is 1, so the name begins at 0 + 1 + 1 = 2.
            line.nameBegin = start + 1 + static_cast<size_t>(name.data() - inside.data());
            line.nameLength = UpToNul(name).size();
            return line;
        }
    }

    line.kind = LineKind::Key;
    // The first "=" divides the line, so "a=b=c" has the value "b=c".
    size_t equals = content.find('=');
    std::string_view name = equals == std::string_view::npos ? content : content.substr(0, equals);
    while (!name.empty() && IsProfileBlank(name.back()))
        name.remove_suffix(1);
    line.nameBegin = start;
    line.nameLength = UpToNul(name).size();
    if (equals != std::string_view::npos) {
        size_t valueStart = start + equals + 1;
        while (valueStart < end && IsProfileBlank(all[valueStart]))
            ++valueStart;
        // Tells "a=", whose value is empty, from "a", which has none; lookups treat the two
        // differently.
        line.hasValue = true;
        line.valueBegin = valueStart;
        line.valueLength = UpToNul(all.substr(valueStart, end - valueStart)).size();
    }
    return line;
}

// Calls visit with each line of the bytes and its ending, until visit returns false.
template <typename Visit> void IniDocument::VisitLines(std::string_view bytes, Visit&& visit) {
    size_t position = 0;
    while (position < bytes.size()) {
        size_t breakAt = bytes.find_first_of("\r\n", position);
        std::string_view text;
        std::string_view ending;
        if (breakAt == std::string_view::npos) {
            text = bytes.substr(position);
            position = bytes.size();
        } else {
            text = bytes.substr(position, breakAt - position);
            // "\r\n" is one ending of two bytes; a lone "\r" or "\n" ends a line by itself.
            size_t endingLength =
                (bytes[breakAt] == '\r' && breakAt + 1 < bytes.size() && bytes[breakAt + 1] == '\n') ? 2 : 1;
            ending = bytes.substr(breakAt, endingLength);
            position = breakAt + endingLength;
        }
        // Only the line at position 0 shares its start with the bytes, which marks it as the one
        // that may carry the byte order mark.
        if (!visit(ParseLine(text, ending, text.data() == bytes.data())))
            return;
    }
}

IniDocument IniDocument::Parse(std::string input) {
    IniDocument document;
    // The string lives on the heap so that the views into it stay valid when the document is
    // moved, even for a text short enough to be stored inside the string object.
    document.m_bytes = std::make_unique<const std::string>(std::move(input));
    // The lines before the first section header form a section without a name, found before any "[]".
    document.m_sections.emplace_back();
    document.m_firstSection.emplace("", 0);
    bool endingSeen = false;
    VisitLines(*document.m_bytes, [&](Line line) {
        if (!endingSeen && !line.ending.empty()) {
            // Lines written later take the first ending found in the file; a text without line
            // breaks keeps the default.
            document.m_newLineEnding = line.ending;
            endingSeen = true;
        }
        if (line.kind == LineKind::SectionHeader) {
            Section section;
            section.name = std::string(line.Name());
            section.lines.push_back(std::move(line));
            document.m_sections.push_back(std::move(section));
            // try_emplace leaves an earlier entry alone, so a repeated section is kept for
            // serializing but not found by name.
            document.m_firstSection.try_emplace(AsciiLowered(document.m_sections.back().name),
                                                document.m_sections.size() - 1);
        } else {
            document.m_sections.back().lines.push_back(line);
        }
        return true;
    });
    return document;
}

// The value is a view into the caller's bytes and lasts only as long as they do.
std::optional<std::string_view> IniDocument::FindValueIn(std::string_view bytes, std::string_view section,
                                                         std::string_view key) {
    const std::string_view sectionName = UpToNul(Trimmed(section));
    const std::string_view keyName = UpToNul(Trimmed(key));
    // Only the first section of the name counts, and within it the first key of the name.
    bool inSection = sectionName.empty();
    bool sectionSeen = inSection;
    std::optional<std::string_view> found;
    VisitLines(bytes, [&](const Line& line) {
        if (line.kind == LineKind::SectionHeader) {
            // The next header ends the wanted section, so the rest of the bytes is not parsed.
            if (inSection)
                return false;
            inSection = !sectionSeen && EqualsIgnoringAsciiCase(line.Name(), sectionName);
            sectionSeen = sectionSeen || inSection;
            return true;
        }
        if (!inSection || line.kind != LineKind::Key || !EqualsIgnoringAsciiCase(line.Name(), keyName))
            return true;
        if (line.hasValue)
            found = line.Value();
        // The first key of the name ends the search even without "=": "a" followed by "a=1" finds
        // nothing.
        return false;
    });
    return found;
}

// The index must exist already. Lines have to come in ascending order for the first of two equal
// names to win.
void IniDocument::IndexKey(const Section& section, size_t lineIndex) {
    const Line& line = section.lines[lineIndex];
    if (line.kind == LineKind::Key)
        section.firstKey->try_emplace(AsciiLowered(line.Name()), lineIndex);
}

const std::unordered_map<std::string, size_t>& IniDocument::KeyIndex(const Section& section) const {
    if (!section.firstKey) {
        section.firstKey.emplace();
        for (size_t i = 0; i < section.lines.size(); ++i)
            IndexKey(section, i);
    }
    return *section.firstKey;
}

// A deque does not move its elements when one is added at the end, so earlier views hold. A text
// that a later edit replaces stays here too, until the document goes.
std::string_view IniDocument::Keep(std::string text) {
    if (!m_writtenLines)
        m_writtenLines = std::make_unique<std::deque<std::string>>();
    m_writtenLines->push_back(std::move(text));
    return m_writtenLines->back();
}

std::string IniDocument::Serialize() const {
    size_t total = 0;
    for (const Section& section : m_sections) {
        for (const Line& line : section.lines)
            total += line.text.size() + line.ending.size();
    }
    std::string bytes;
    bytes.reserve(total);
    for (const Section& section : m_sections) {
        for (const Line& line : section.lines) {
            bytes += line.text;
            bytes += line.ending;
        }
    }
    return bytes;
}

// The pointer holds until a section is appended, which may move them all.
const IniDocument::Section* IniDocument::FindSection(std::string_view name) const {
    auto found = m_firstSection.find(LookupName(name));
    return found == m_firstSection.end() ? nullptr : &m_sections[found->second];
}

const IniDocument::Line* IniDocument::FindKeyLine(const Section& section, std::string_view key) const {
    // A short section, such as a shortcut file's, is searched line by line: building its index would
    // cost more than the search.
    if (!section.firstKey && section.lines.size() <= ShortSectionLines) {
        const std::string_view name = UpToNul(Trimmed(key));
        for (const Line& line : section.lines) {
            if (line.kind == LineKind::Key && EqualsIgnoringAsciiCase(line.Name(), name))
                return &line;
        }
        return nullptr;
    }
    const auto& index = KeyIndex(section);
    auto found = index.find(LookupName(key));
    return found == index.end() ? nullptr : &section.lines[found->second];
}

std::optional<std::string_view> IniDocument::FindValue(std::string_view section, std::string_view key) const {
    const Section* found = FindSection(section);
    if (!found)
        return std::nullopt;
    const Line* line = FindKeyLine(*found, key);
    if (!line || !line->hasValue)
        return std::nullopt;
    return line->Value();
}

std::vector<std::string_view> IniDocument::KeyNames(std::string_view section) const {
    std::vector<std::string_view> names;
    // Unlike a single key, the key list takes the section's name as it is given, blanks and all.
    const Section* found = Trimmed(section).size() == section.size() ? FindSection(section) : nullptr;
    if (!found)
        return names;
    for (const Line& line : found->lines) {
        // Only ";" marks a comment here: "#x=1" is listed as "#x". Repeated names are listed each
        // time.
        if (line.kind != LineKind::Key || !line.hasValue || line.Name().starts_with(';'))
            continue;
        // The system passes an empty name on as an empty string, which ends the list for its reader.
        if (line.nameLength == 0)
            break;
        names.push_back(line.Name());
    }
    return names;
}

std::vector<std::string_view> IniDocument::SectionNames() const {
    std::vector<std::string_view> names;
    // Starts after the unnamed section. A "[]" header is left out too, as the empty name belongs
    // to position 0.
    for (size_t i = 1; i < m_sections.size(); ++i) {
        if (m_firstSection.at(AsciiLowered(m_sections[i].name)) == i)
            names.emplace_back(m_sections[i].name);
    }
    return names;
}

// Without this, a new header after a last line "a=1" would give "a=1[B]". Only the unnamed section
// can be without lines, and then there is nothing to end.
void IniDocument::EnsureLastLineEnded() {
    for (auto section = m_sections.rbegin(); section != m_sections.rend(); ++section) {
        if (!section->lines.empty()) {
            if (section->lines.back().ending.empty())
                section->lines.back().ending = m_newLineEnding;
            return;
        }
    }
}

void IniDocument::AppendSection(std::string_view name) {
    EnsureLastLineEnded();
    Section section;
    section.name = std::string(name);
    section.lines.push_back(ParseLine(Keep("[" + section.name + "]"), m_newLineEnding, false));
    m_sections.push_back(std::move(section));
    m_firstSection.try_emplace(AsciiLowered(name), m_sections.size() - 1);
}

bool IniDocument::SetValue(std::string_view sectionName, std::string_view key, std::string_view value) {
    sectionName = Trimmed(sectionName);
    key = Trimmed(key);
    while (!value.empty() && IsProfileBlank(value.front()))
        value.remove_prefix(1);

    if (!FindSection(sectionName))
        AppendSection(sectionName);
    // Taken only after the append, which may move the sections and leave an earlier reference
    // dangling.
    Section& section = m_sections[m_firstSection.at(LookupName(sectionName))];

    const auto& index = KeyIndex(section);
    auto existing = index.find(LookupName(key));
    if (existing != index.end()) {
        Line& line = section.lines[existing->second];
        // The hasValue test matters for an empty new value: a bare "a" must still become "a=".
        if (line.hasValue && line.Value() == value)
            return false;
        // The name keeps the file's spelling, while indentation and blanks around "=" go: "  Name
        // = 1" set to 2 becomes "Name=2". Position and name are unchanged, so the index stays
        // right.
        line = ParseLine(Keep(std::string(line.Name()) + "=" + std::string(value)), line.ending, false);
        return true;
    }

    // A new key goes after the last line of the section that is not blank, so that the blank lines
    // that separate it from the next section stay where they are.
    size_t insertAt = section.lines.size();
    // With "[A]", "a=1" and two blank lines, insertAt goes from 4 to 2. Stopping at 1 keeps a new
    // key below the header.
    while (insertAt > 1 && section.lines[insertAt - 1].kind == LineKind::Other &&
           Trimmed(section.lines[insertAt - 1].text).empty())
        --insertAt;
    // The line before may be the file's last and lack an ending; the new key would otherwise run
    // on in it.
    if (insertAt > 0 && section.lines[insertAt - 1].ending.empty())
        section.lines[insertAt - 1].ending = m_newLineEnding;
    section.lines.insert(section.lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                         ParseLine(Keep(std::string(key) + "=" + std::string(value)), m_newLineEnding, false));
    // Only blank lines follow the new one, so the index of every older key stays valid.
    IndexKey(section, insertAt);
    return true;
}

// A matching line is removed together with its ending, whether or not it has "=".
bool IniDocument::RemoveKey(std::string_view sectionName, std::string_view key) {
    sectionName = Trimmed(sectionName);
    if (!FindSection(sectionName))
        return false;
    Section& section = m_sections[m_firstSection.at(LookupName(sectionName))];
    const auto& index = KeyIndex(section);
    auto existing = index.find(LookupName(Trimmed(key)));
    if (existing == index.end())
        return false;
    // The position is read from the index here, so the index may be dropped only afterwards.
    section.lines.erase(section.lines.begin() + static_cast<std::ptrdiff_t>(existing->second));
    // The lines after it moved up; the index is built again when it is next needed.
    section.firstKey.reset();
    return true;
}

} // namespace websaver
