#include "core/make/XscreensaverPrograms.h"

#include <vector>

namespace websaver {

namespace {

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

bool ContinuesOnNextLine(std::string_view text) {
    return !text.empty() && text.back() == '\\';
}

// The lines of the programs resource: its first line ("programs:") and every line that a backslash at the
// end of the one before continues. Nothing when the file has none.
std::optional<std::pair<size_t, size_t>> ProgramsLines(const std::vector<Line>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view text = lines[i].text;
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        if (!text.starts_with("programs:"))
            continue;
        size_t last = i;
        while (ContinuesOnNextLine(lines[last].text) && last + 1 < lines.size())
            ++last;
        return std::make_pair(i, last);
    }
    return std::nullopt;
}

// Whether one line of the list runs the program: the program is a whole word of it.
bool RunsProgram(std::string_view text, std::string_view programPath) {
    for (size_t at = text.find(programPath); at != std::string_view::npos; at = text.find(programPath, at + 1)) {
        const bool startsWord = at == 0 || text[at - 1] == ' ' || text[at - 1] == '\t' || text[at - 1] == ':';
        const size_t after = at + programPath.size();
        const bool endsWord = after == text.size() || text[after] == ' ' || text[after] == '\t' || text[after] == '\\';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

} // namespace

std::string XscreensaverProgramLine(std::string_view saverName, std::string_view programPath) {
    return "\t\t\"" + std::string(saverName) + "\"  " + std::string(programPath) + " --root \\n\\";
}

std::optional<std::string> WithSaverInstalled(std::string_view file, std::string_view saverName,
                                              std::string_view programPath) {
    const std::vector<Line> lines = LinesOf(file);
    const auto programs = ProgramsLines(lines);
    if (!programs)
        return std::nullopt;
    for (size_t i = programs->first; i <= programs->second; ++i) {
        if (RunsProgram(lines[i].text, programPath))
            return std::string(file);
    }
    const Line& header = lines[programs->first];
    const std::string ending(header.ending.empty() ? "\n" : header.ending);
    const std::string entry = XscreensaverProgramLine(saverName, programPath) + ending;
    if (ContinuesOnNextLine(header.text)) {
        // As xscreensaver writes the list: the header alone, then one hack a line.
        return std::string(file.substr(0, header.end)) + (header.ending.empty() ? ending : "") + entry +
               std::string(file.substr(header.end));
    }
    // A list on the header's own line: the new line goes right after "programs:", before what was there.
    const size_t afterName = header.begin + header.text.find("programs:") + std::string_view("programs:").size();
    return std::string(file.substr(0, afterName)) + "\t\t\\" + ending + entry + std::string(file.substr(afterName));
}

std::string WithSaverUninstalled(std::string_view file, std::string_view programPath) {
    const std::vector<Line> lines = LinesOf(file);
    const auto programs = ProgramsLines(lines);
    if (!programs)
        return std::string(file);
    std::string changed;
    size_t kept = 0;
    // The header line is never removed, since it may hold other hacks too, nor a line that ends the list,
    // since the line before it would then run on into the next resource.
    for (size_t i = programs->first + 1; i <= programs->second; ++i) {
        if (!RunsProgram(lines[i].text, programPath) || !ContinuesOnNextLine(lines[i].text))
            continue;
        changed += file.substr(kept, lines[i].begin - kept);
        kept = lines[i].end;
    }
    changed += file.substr(kept);
    return changed;
}

} // namespace websaver
