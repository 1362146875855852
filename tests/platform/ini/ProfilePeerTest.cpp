// Our INI engine held against the system's own profile-string functions: a small Windows program makes the
// same calls under Wine on the same generated files, and every answer must be the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "peer/HexFields.h"
#include "platform/ProfileFile.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"

using namespace websaver;

namespace {

struct Read {
    char kind; // G reads a key, K lists the key names
    std::string section;
    std::string key;
    std::string defaultValue;
    size_t size { 0 };
};

// One read of one state of a file, with the answer of our engine, waiting for the system's.
struct Question {
    std::string file;
    Read read;
    std::string ours;
};

std::string Shown(std::string_view bytes) {
    std::string shown;
    for (unsigned char c : bytes) {
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n\n";
        else if (c == '\t')
            shown += "\\t";
        else
            shown += static_cast<char>(c);
    }
    return shown;
}

// Files made of the lines that trouble INI readers: names in other letter cases and with blanks, quotes,
// broken headers, lines without "=", comments, keys before any section, repeated sections and keys.
class IniGenerator {
public:
    explicit IniGenerator(unsigned seed) : m_random(seed) {}

    std::string File() {
        const std::string ending = Pick<std::string>({ "\r\n", "\n" });
        std::string file;
        const int lines = Between(0, 24);
        for (int i = 0; i < lines; ++i) {
            const int kind = Between(0, 9);
            if (kind <= 2)
                file += Pick<std::string>({ "", " ", "\t" }) + "[" + Section() + "]" +
                        Pick<std::string>({ "", "", " ", " ;note", "x" });
            else if (kind <= 7)
                file += Key() + Pick<std::string>({ "=", "=", " = ", "\t=", "= " }) + Value();
            else
                file += Pick<std::string>(
                    { "", "   ", ";comment=1", "# hash", "no equals", "=orphan", "[Open", "[]", "[ ]", "Key" });
            file += Between(0, 20) == 0 ? Pick<std::string>({ "\r\n", "\n" }) : ending;
        }
        if (Between(0, 5) == 0)
            file += Key() + "=last without ending";
        if (Between(0, 10) == 0)
            file = "\xEF\xBB\xBF" + file;
        return file;
    }

    std::string Section() {
        return Pick<std::string>({ "Set", "set", "SET", " Set", "Set ", "Web", "WEB", "Music", "a b", "Other", "" });
    }
    std::string Key() {
        return Pick<std::string>(
            { "Key", "key", "KEY", " Key", "Key ", "Interval", "a b", "x.y", "\"Key\"", "K;ey", ";Key", "[Key", "" });
    }
    std::string Value() {
        return Pick<std::string>({ "", "1", "0", " v ", "\"q\"", "\"q", "q\"", "'s'", "\" pad \"", "a=b", "x;y", "  ",
                                   "\"\"", "'\"", "tab\tin", "\"a\" \"b\"", std::string(300, 'L') });
    }
    std::string Default() { return Pick<std::string>({ "", "def", "  def  ", "\"def\"", "'d'", "\"" }); }
    size_t Size() { return Pick<size_t>({ 1, 2, 3, 8, 2048 }); }
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

private:
    template <typename T> T Pick(std::initializer_list<T> choices) {
        return *(choices.begin() + Between(0, static_cast<int>(choices.size()) - 1));
    }

    std::mt19937 m_random;
};

std::string OurAnswer(ProfileFile& profile, const Read& read) {
    if (read.kind == 'G')
        return peer::HexField(profile.GetString(read.section, read.key, read.defaultValue, read.size));
    std::string names;
    for (const std::string& name : profile.GetKeyNames(read.section, read.size))
        names += (names.empty() ? "" : " ") + peer::HexField(name);
    return names;
}

// What a read of a key returns right after a write of this value: blanks trimmed, one pair of quotes removed.
std::string ValueReadBack(std::string_view value) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!value.empty() && blank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && blank(value.back()))
        value.remove_suffix(1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::string WindowsPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return "Z:" + path;
}

} // namespace

// The system's functions rewrite the whole file on a write, so the writes are made by our engine alone: the
// system then reads each state of our file, which shows that our writes mean to it what they mean to us.
TEST(ProfilePeer, OurEngineAnswersAsTheSystemsFunctions) {
    if (std::string(WEBSAVER_PROFILE_PEER).empty())
        GTEST_SKIP() << "MinGW-w64 or Wine is not installed";

    support::TempFolder folder;
    IniGenerator generate(20261213);
    std::vector<Question> questions;
    std::ofstream script(folder / "script.txt", std::ios::binary);
    auto ask = [&](ProfileFile& profile, const std::string& state, const Read& read) {
        questions.push_back({ state, read, OurAnswer(profile, read) });
        const std::string path = peer::HexField(WindowsPath(folder / state));
        if (read.kind == 'G')
            script << "G " << path << ' ' << peer::HexField(read.section) << ' ' << peer::HexField(read.key) << ' '
                   << peer::HexField(read.defaultValue) << ' ' << peer::HexField(std::to_string(read.size)) << '\n';
        else
            script << "K " << path << ' ' << peer::HexField(read.section) << ' '
                   << peer::HexField(std::to_string(read.size)) << '\n';
    };
    auto askSome = [&](ProfileFile& profile, const std::string& state, int count) {
        for (int i = 0; i < count; ++i)
            ask(profile, state, { 'G', generate.Section(), generate.Key(), generate.Default(), generate.Size() });
        ask(profile, state, { 'K', generate.Section(), "", "", 16384 });
    };

    for (int file = 0; file < 400; ++file) {
        const std::string live = folder / ("f" + std::to_string(file) + ".ini");
        support::WriteBytes(live, generate.File());
        ProfileFile profile(live);
        for (int write = 0; write <= 3; ++write) {
            const std::string state = "f" + std::to_string(file) + "." + std::to_string(write) + ".ini";
            if (write == 0) {
                std::filesystem::copy_file(live, folder / state);
            } else {
                const std::string section = generate.Section();
                const std::string key = generate.Key();
                const std::string value = generate.Value();
                profile.WriteString(section, key, value);
                profile.Flush();
                std::filesystem::copy_file(live, folder / state);
                EXPECT_EQ(profile.GetString(section, key, "", 2048), ValueReadBack(value))
                    << "[" << section << "] " << key << "=" << value << " in " << state;
                ask(profile, state, { 'G', section, key, "", 2048 });
            }
            askSome(profile, state, write == 0 ? 10 : 4);
        }
    }
    script.close();

    const support::CommandResult peer =
        support::RunCommand("WINEPREFIX='" WEBSAVER_WINE_PREFIX
                            "' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' wine '" WEBSAVER_PROFILE_PEER "' '" +
                            WindowsPath(folder / "script.txt") + "' 2>/dev/null");
    ASSERT_EQ(peer.exitCode, 0);
    std::istringstream peerAnswers(peer.output);
    int differences = 0;
    for (const Question& question : questions) {
        std::string system;
        ASSERT_TRUE(std::getline(peerAnswers, system)) << "the system answered fewer reads than it was asked";
        if (!system.empty() && system.back() == '\r')
            system.pop_back();
        const Read& read = question.read;
        if (question.ours != system && ++differences <= 20)
            ADD_FAILURE() << read.kind << " [" << read.section << "] key \"" << read.key << "\" default \""
                          << read.defaultValue << "\" size " << read.size << "\nours:   " << question.ours
                          << "\nsystem: " << system << "\n"
                          << question.file << ":\n"
                          << Shown(support::ReadBytes(folder / question.file));
    }
    EXPECT_EQ(differences, 0);
}
