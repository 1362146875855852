// A Windows program that makes the system's profile-string calls listed in a script and prints their
// results, so that a test can hold our INI engine against the real functions (under Wine on Linux).
// Each line of the script is one call: a letter and its fields, encoded as HexFields.h says. Each line of
// output is the call's result in the same encoding.
//   G file section key default size   GetPrivateProfileStringA of one key
//   K file section size                GetPrivateProfileStringA of the section's key names
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HexFields.h"

namespace {

std::string Run(const std::string& call, const std::vector<std::string>& fields) {
    if (call == "G" && fields.size() == 5) {
        const DWORD size = std::stoul(fields[4]);
        std::vector<char> buffer(size + 1);
        const DWORD length = GetPrivateProfileStringA(fields[1].c_str(), fields[2].c_str(), fields[3].c_str(),
                                                      buffer.data(), size, fields[0].c_str());
        return peer::HexField(std::string(buffer.data(), length));
    }
    if (call == "K" && fields.size() == 3) {
        const DWORD size = std::stoul(fields[2]);
        std::vector<char> buffer(size + 1);
        const DWORD length =
            GetPrivateProfileStringA(fields[1].c_str(), nullptr, "", buffer.data(), size, fields[0].c_str());
        std::string names;
        for (const char* name = buffer.data(); name < buffer.data() + length && *name; name += strlen(name) + 1)
            names += (names.empty() ? "" : " ") + peer::HexField(name);
        return names;
    }
    return "unknown call";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: ProfilePeer SCRIPT\n", stderr);
        return 2;
    }
    std::ifstream script(argv[1], std::ios::binary);
    std::string line;
    while (std::getline(script, line)) {
        std::istringstream words(line);
        std::string call;
        words >> call;
        std::vector<std::string> fields;
        for (std::string word; words >> word;)
            fields.push_back(peer::BytesOfHexField(word));
        std::printf("%s\n", Run(call, fields).c_str());
    }
    return 0;
}
