#include <gtest/gtest.h>

#include "util/TextEncoding.h"

using namespace websaver;

// Outside text reaches a terminal with every control escaped, so that it can neither retitle the window, clear
// the screen nor ring the bell; printable text, UTF-8 included, stays as it is.
TEST(Printable, EscapesControlsAndWhatIsNotUtf8) {
    struct Case {
        std::string text;
        std::string escaped;
        std::string asLines;
    };
    const Case cases[] = {
        { "https://a.example/caf\xc3\xa9?q=1\tx", "https://a.example/caf\xc3\xa9?q=1\tx",
          "https://a.example/caf\xc3\xa9?q=1\tx" },
        { "\x1b]0;owned\x07\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J" },
        { "a\r\nb\x7f", "a\\x0d\\x0ab\\x7f", "a\\x0d\nb\\x7f" },
        { "C1 \xc2\x9b"
          "31m, then \xc2\xa0",
          "C1 \\xc2\\x9b"
          "31m, then \xc2\xa0",
          "C1 \\xc2\\x9b"
          "31m, then \xc2\xa0" },
        { "caf\xe9 \x9b", "caf\\xe9 \\x9b", "caf\\xe9 \\x9b" },
        { "", "", "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Printable(c.text), c.escaped) << c.escaped;
        EXPECT_EQ(Printable(c.text, Newlines::Kept), c.asLines) << c.escaped;
    }
}
