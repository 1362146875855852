/*
 * Checks which program FindChromium picks, without touching the real environment or disk.
 * ChromiumSearch carries two callbacks, one that looks up a variable and one that says whether a
 * path is a program; each row of the table supplies its own map and set behind them. A row
 * therefore fixes the whole world the search can see, and std::nullopt stands for finding nothing.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/show/ChromiumSearch.h"

using namespace websaver;

// WEBSAVER_CHROMIUM first, where it names a program; then Debian's name before the vendors' on the PATH, in the
// PATH's order, never from a relative folder of the PATH.
TEST(ChromiumSearch, TheVariableThenTheNamesOnThePath) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;
        std::set<std::string> programs;
        std::optional<std::string> found;
    };
    // In the relative-folder row the PATH ":.:bin" splits into an empty folder, "." and "bin". The
    // programs listed there match what a careless join of each would give, so the search must turn
    // the folders down rather than merely miss a file.
    const Case cases[] = {
        { "Debian's", { { "PATH", "/usr/local/bin:/usr/bin" } }, { "/usr/bin/chromium" }, "/usr/bin/chromium" },
        { "the first folder of the PATH",
          { { "PATH", "/usr/local/bin:/usr/bin" } },
          { "/usr/bin/chromium", "/usr/local/bin/chromium" },
          "/usr/local/bin/chromium" },
        { "chromium before Chrome",
          { { "PATH", "/opt/bin:/usr/bin" } },
          { "/opt/bin/google-chrome-stable", "/usr/bin/chromium" },
          "/usr/bin/chromium" },
        { "Edge", { { "PATH", "/usr/bin" } }, { "/usr/bin/microsoft-edge-stable" }, "/usr/bin/microsoft-edge-stable" },
        { "the variable",
          { { "PATH", "/usr/bin" }, { "WEBSAVER_CHROMIUM", "/opt/mine/chrome" } },
          { "/usr/bin/chromium", "/opt/mine/chrome" },
          "/opt/mine/chrome" },
        { "a variable that names no program",
          { { "PATH", "/usr/bin" }, { "WEBSAVER_CHROMIUM", "/nowhere" } },
          { "/usr/bin/chromium" },
          "/usr/bin/chromium" },
        { "a relative folder of the PATH",
          { { "PATH", ":.:bin" } },
          { "chromium", "./chromium", "bin/chromium" },
          std::nullopt },
        { "none", { { "PATH", "/usr/bin" } }, {}, std::nullopt },
        { "no PATH", {}, { "/usr/bin/chromium" }, std::nullopt },
    };
    for (const Case& c : cases) {
        // An unset variable has to come back as nullopt, apart from one set to an empty text.
        const ChromiumSearch search { [&](const char* name) -> std::optional<std::string> {
                                         const auto value = c.environment.find(name);
                                         return value == c.environment.end() ? std::nullopt
                                                                             : std::optional(value->second);
                                     },
                                      [&](const std::string& path) { return c.programs.count(path) > 0; } };
        EXPECT_EQ(FindChromium(search), c.found) << c.what;
    }
}
