#include "core/make/XscreensaverPrograms.h"

#include <set>
#include <vector>

#include "util/TextReplace.h"

namespace websaver {

namespace {

constexpr std::string_view ProgramsName = "programs:";

struct Line {
    size_t begin;
    size_t end;              // after the line's end of line, if it has one
    std::string_view text;   // without the end of line
    std::string_view ending; // "\n", "\r\n", or none on a last line
};

std::vector<Line> LinesOf(std::string_view file) {
    std::vector<Line> lines;
    size_t begin = 0;
    while (begin < file.size()) {
        const size_t newline = file.find('\n', begin);
        const size_t end = newline == std::string_view::npos ? file.size() : newline + 1;
        size_t textEnd = newline == std::string_view::npos ? end : newline;
        if (textEnd > begin && file[textEnd - 1] == '\r')
            --textEnd;
        lines.push_back({ begin, end, file.substr(begin, textEnd - begin), file.substr(textEnd, end - textEnd) });
        begin = end;
    }
    return lines;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool ContinuesOnNextLine(std::string_view text) {
    return !text.empty() && text.back() == '\\';
}

// The lines of the programs resource: its first line ("programs:") and every line that a backslash at the
// end of the one before continues.
struct ProgramsResource {
    size_t header;
    size_t last;
    size_t valueOffset; // where the value begins in the header's text
};

std::optional<ProgramsResource> FindProgramsResource(const std::vector<Line>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text = lines[i].text;
        size_t name = text.find_first_not_of(" \t");
        // The app-defaults file names the resource for any program class: "*programs:".
        if (name != std::string_view::npos && text[name] == '*')
            ++name;
        if (name == std::string_view::npos || text.substr(name, ProgramsName.size()) != ProgramsName)
            continue;
        size_t last = i;
        while (ContinuesOnNextLine(lines[last].text) && last + 1 < lines.size())
            ++last;
        return ProgramsResource { i, last, name + ProgramsName.size() };
    }
    return std::nullopt;
}

// The entry that one line of the list holds, without the backslash that continues the resource.
std::string_view EntryOf(const Line& line, const ProgramsResource& resource, size_t index) {
    std::string_view text = line.text;
    if (index == resource.header)
        text.remove_prefix(resource.valueOffset);
    if (ContinuesOnNextLine(text))
        text.remove_suffix(1);
    return text;
}

// The program that an entry runs: its command's first word as /bin/sh reads it, after the entry's
// "-" (switched off), its visual ("GL:") and its name in quotes. Nothing when there is none.
std::optional<std::string> CommandOf(std::string_view entry) {
    size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < entry.size() && IsBlank(entry[at]))
            ++at;
    };
    skipBlanks();
    if (at < entry.size() && entry[at] == '-') {
        ++at;
        skipBlanks();
    }
    size_t wordEnd = at;
    while (wordEnd < entry.size() && !IsBlank(entry[wordEnd]) && entry[wordEnd] != '"')
        ++wordEnd;
    if (wordEnd > at && entry[wordEnd - 1] == ':') {
        at = wordEnd;
        skipBlanks();
    }
    if (at < entry.size() && entry[at] == '"') {
        const size_t close = entry.find('"', at + 1);
        if (close == std::string_view::npos)
            return std::nullopt;
        at = close + 1;
        skipBlanks();
    }
    std::string word;
    while (at < entry.size() && !IsBlank(entry[at])) {
        const char c = entry[at];
        if (c == '\'') {
            const size_t close = entry.find('\'', at + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            word += entry.substr(at + 1, close - at - 1);
            at = close + 1;
        } else if (c == '"') {
            for (++at; at < entry.size() && entry[at] != '"'; ++at) {
                if (entry[at] == '\\' && at + 1 < entry.size() &&
                    std::string_view("$`\"\\").find(entry[at + 1]) != std::string_view::npos)
                    ++at;
                word += entry[at];
            }
            if (at >= entry.size())
                return std::nullopt;
            ++at;
        } else if (c == '\\') {
            // "\n" ends the entry in the file's own syntax.
            if (at + 1 >= entry.size() || entry[at + 1] == 'n')
                break;
            word += entry[at + 1];
            at += 2;
        } else {
            word += c;
            ++at;
        }
    }
    if (word.empty())
        return std::nullopt;
    return word;
}

bool IsShellLiteral(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("/._-+,:@%").find(c) != std::string_view::npos;
}

} // namespace

std::optional<std::string> ProgramsListProblem(std::string_view saverName, std::string_view programPath) {
    for (const std::string_view text : { saverName, programPath }) {
        for (const char c : text) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                return "the saver's name or folder holds a line break or another control character, which "
                       "~/.xscreensaver cannot hold";
            if (c == '\\')
                return "the saver's name or folder holds a backslash, which ~/.xscreensaver reads as an escape";
        }
    }
    return std::nullopt;
}

std::string ShellQuoted(std::string_view text) {
    bool literal = !text.empty();
    for (const char c : text)
        literal = literal && IsShellLiteral(c);
    if (literal)
        return std::string(text);
    // A quote cannot stand inside single quotes: it is closed, given in double quotes, and opened again.
    std::string quoted(1, '\'');
    quoted += ReplaceEvery(text, "'", "'\"'\"'");
    quoted += '\'';
    return quoted;
}

std::string XscreensaverProgramLine(std::string_view saverName, std::string_view programPath) {
    return "\t\t\"" + ReplaceEvery(saverName, "\"", "'") + "\"  " + ShellQuoted(programPath) + " --root \\n\\";
}

std::optional<std::string> WithSaverInstalled(std::string_view file, std::string_view saverName,
                                              std::string_view programPath) {
    const std::vector<Line> lines = LinesOf(file);
    const auto programs = FindProgramsResource(lines);
    if (!programs)
        return std::nullopt;
    for (size_t i = programs->header; i <= programs->last; ++i) {
        if (CommandOf(EntryOf(lines[i], *programs, i)) == programPath)
            return std::string(file);
    }
    const Line& header = lines[programs->header];
    const std::string ending(header.ending.empty() ? "\n" : header.ending);
    const std::string entry = XscreensaverProgramLine(saverName, programPath) + ending;
    if (ContinuesOnNextLine(header.text)) {
        // As xscreensaver writes the list: the header alone, then one hack a line.
        return std::string(file.substr(0, header.end)) + (header.ending.empty() ? ending : "") + entry +
               std::string(file.substr(header.end));
    }
    // A list on the header's own line: the new line goes right after "programs:", before what was there.
    const size_t afterName = header.begin + programs->valueOffset;
    return std::string(file.substr(0, afterName)) + "\t\t\\" + ending + entry + std::string(file.substr(afterName));
}

std::string NewFileWithSaverInstalled(std::string_view appDefaults, std::string_view saverName,
                                      std::string_view programPath) {
    std::string file = "# Written by websaver-make: xscreensaver keeps its own defaults for every setting not named "
                       "here.\nprograms:";
    const std::vector<Line> lines = LinesOf(appDefaults);
    if (const auto defaults = FindProgramsResource(lines)) {
        file += lines[defaults->header].text.substr(defaults->valueOffset);
        file += "\n";
        for (size_t i = defaults->header + 1; i <= defaults->last; ++i) {
            file += lines[i].text;
            file += "\n";
        }
    } else {
        file += "\n";
    }
    file += "\n";
    return *WithSaverInstalled(file, saverName, programPath);
}

std::optional<size_t> ProgramsListPlace(std::string_view file, std::string_view programPath) {
    const std::vector<Line> lines = LinesOf(file);
    const auto programs = FindProgramsResource(lines);
    if (!programs)
        return std::nullopt;
    size_t place = 0;
    for (size_t i = programs->header; i <= programs->last; ++i) {
        const auto command = CommandOf(EntryOf(lines[i], *programs, i));
        if (!command)
            continue;
        ++place;
        if (*command == programPath)
            return place;
    }
    return std::nullopt;
}

std::string WithSaverUninstalled(std::string_view file, std::string_view programPath) {
    const std::vector<Line> lines = LinesOf(file);
    const auto programs = FindProgramsResource(lines);
    if (!programs)
        return std::string(file);
    std::set<size_t> removed;
    for (size_t i = programs->header; i <= programs->last; ++i) {
        if (CommandOf(EntryOf(lines[i], *programs, i)) == programPath)
            removed.insert(i);
    }
    if (removed.empty())
        return std::string(file);
    // When the list's last line goes, the line that is now last must no longer continue the resource, or
    // the next resource would become part of the list.
    size_t newLast = programs->last;
    while (newLast > programs->header && removed.count(newLast))
        --newLast;
    const bool lastRemoved = newLast != programs->last;

    std::string changed(file.substr(0, lines[programs->header].begin));
    for (size_t i = programs->header; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (i > programs->last) {
            changed += file.substr(line.begin);
            break;
        }
        std::string text(line.text);
        if (i == programs->header && removed.count(i)) {
            // The header keeps its name, and its continuation when the list goes on below it.
            text = std::string(line.text.substr(0, programs->valueOffset));
            if (ContinuesOnNextLine(line.text) && newLast > programs->header)
                text += "\t\t\\";
        } else if (removed.count(i)) {
            continue;
        } else if (i == newLast && lastRemoved && ContinuesOnNextLine(text)) {
            text.pop_back();
        }
        changed += text;
        changed += line.ending;
    }
    return changed;
}

} // namespace websaver
