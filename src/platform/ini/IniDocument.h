#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace websaver {

// The text of an INI file as lines that keep their bytes and line endings, with an index of the first
// section of each name and the first key of each name in it. Unchanged lines serialize byte for byte.
class IniDocument {
public:
    IniDocument() = default;
    IniDocument(IniDocument&&) = default;
    IniDocument& operator=(IniDocument&&) = default;

    static IniDocument Parse(std::string bytes);
    std::string Serialize() const;

    // The raw value of the first key of that name in the first section of that name, blanks trimmed;
    // nothing when the key is missing or its line has no "=".
    std::optional<std::string_view> FindValue(std::string_view section, std::string_view key) const;
    // The same value found in bytes that are read for nothing else, without making a document of them.
    static std::optional<std::string_view> FindValueIn(std::string_view bytes, std::string_view section,
                                                       std::string_view key);

    bool HasSection(std::string_view section) const { return FindSection(section) != nullptr; }

    // Names of the keys that have an "=", in file order, without comments, up to the first empty name.
    // The section "" holds the lines before the first section header.
    std::vector<std::string_view> KeyNames(std::string_view section) const;
    // The names of the sections, in file order, the first of each name only.
    std::vector<std::string_view> SectionNames() const;

    // Returns false when the stored value already equals the new one.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);
    // Removes the line of the first key of that name in the first section of that name; false when there is
    // none. Later keys of the same name then come first.
    bool RemoveKey(std::string_view section, std::string_view key);

private:
    enum class LineKind { Other, SectionHeader, Key };
    // The text of a line lies in the bytes read or, once written, in m_writtenLines; neither moves.
    struct Line {
        std::string_view text;
        std::string_view ending;
        LineKind kind { LineKind::Other };
        size_t nameBegin { 0 };
        size_t nameLength { 0 };
        bool hasValue { false };
        size_t valueBegin { 0 };
        size_t valueLength { 0 };
        std::string_view Name() const { return text.substr(nameBegin, nameLength); }
        std::string_view Value() const { return text.substr(valueBegin, valueLength); }
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
        // Built when the section is first searched: most sections of a large file never are.
        mutable std::optional<std::unordered_map<std::string, size_t>> firstKey;
    };

    static Line ParseLine(std::string_view text, std::string_view ending, bool firstLineOfFile);
    template <typename Visit> static void VisitLines(std::string_view bytes, Visit&& visit);
    std::string_view Keep(std::string text);
    const std::unordered_map<std::string, size_t>& KeyIndex(const Section& section) const;
    const Section* FindSection(std::string_view name) const;
    const Line* FindKeyLine(const Section& section, std::string_view key) const;
    static void IndexKey(const Section& section, size_t lineIndex);
    void AppendSection(std::string_view name);
    void EnsureLastLineEnded();

    std::unique_ptr<const std::string> m_bytes;
    // Made at the first change: most documents are only read.
    std::unique_ptr<std::deque<std::string>> m_writtenLines;
    std::vector<Section> m_sections;
    std::unordered_map<std::string, size_t> m_firstSection;
    std::string_view m_newLineEnding { "\r\n" };
};

} // namespace websaver
