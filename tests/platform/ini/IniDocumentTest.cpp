/*
 * Pins down how IniDocument reads, lists and changes INI text, working on strings in memory
 * without touching a file. Most tests are tables: each row is parsed afresh and its result
 * compared, with a description that names the rule when a check fails. Reading tests compare
 * single values or name lists. Writing tests compare the whole serialized text, so a change to a
 * line that should have been left alone fails too.
 */
#include <gtest/gtest.h>

#include "platform/ini/IniDocument.h"

using websaver::IniDocument;

namespace {

// Gives a missing key a text of its own, so that a failed lookup can't pass for a key whose value
// is empty.
std::string ValueOr(const IniDocument& document, std::string_view section, std::string_view key,
                    std::string_view fallback = "<missing>") {
    auto value = document.FindValue(section, key);
    return std::string(value ? *value : fallback);
}

} // namespace

TEST(IniDocument, FindsValuesByTheProfileRules) {
    struct Case {
        const char* description;
        // A view with a length, because one case has a NUL inside: its 16 bytes are 7 of header,
        // "A=ab", the NUL, "cd" and the line ending. A plain C string would stop at the NUL.
        std::string_view file;
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        { "plain", "[Set]\r\nA=1\r\n", "Set", "A", "1" },
        { "section name in any case", "[sEt]\r\nA=1\r\n", "SET", "A", "1" },
        { "key name in any case", "[Set]\r\nwebInterval=4\r\n", "Set", "WEBINTERVAL", "4" },
        { "blanks around name and value", "[Set]\r\n  A \t=  x y \t\r\n", "Set", "A", "x y" },
        { "blanks around the requested names", "[Set]\r\nA=1\r\n", " Set ", " A ", "1" },
        { "first key of a name wins", "[Set]\r\nA=1\r\nA=2\r\n", "Set", "A", "1" },
        { "first section of a name wins", "[Set]\r\nA=1\r\n[set]\r\nA=2\r\nB=3\r\n", "Set", "B", "<missing>" },
        { "keys before any section belong to no named section", "A=1\r\n[Set]\r\n", "Set", "A", "<missing>" },
        { "keys before any section form the section \"\"", "A=1\r\n[Set]\r\n", "", "A", "1" },
        { "they come before a later []", "A=1\r\n[]\r\nB=2\r\n", "", "B", "<missing>" },
        { "an empty key name is a name too", "[Set]\r\n=x\r\n", "Set", "", "x" },
        { "a line without = is no value", "[Set]\r\nA\r\nA=2\r\n", "Set", "A", "<missing>" },
        { "empty value", "[Set]\r\nA=\r\n", "Set", "A", "" },
        { "only the first = splits", "[Web]\r\nhttp://x/?a=b=1\r\n", "Web", "http://x/?a", "b=1" },
        { "LF line endings", "[Set]\nA=1\nB=2\n", "Set", "B", "2" },
        { "CR line endings", "[Set]\rA=1\rB=2\r", "Set", "B", "2" },
        { "no final line ending", "[Set]\r\nA=last", "Set", "A", "last" },
        { "NUL ends a value", std::string_view("[Set]\r\nA=ab\0cd\r\n", 16), "Set", "A", "ab" },
        { "UTF-8 byte order mark before the first section", "\xEF\xBB\xBF[Set]\r\nA=1\r\n", "Set", "A", "1" },
        { "section name up to the last ]", "[a]b]\r\nA=1\r\n", "a]b", "A", "1" },
        { "blanks inside brackets are trimmed", "[ Set ]\r\nA=1\r\n", "Set", "A", "1" },
        { "text after the last ] is ignored", "[Set] ; note\r\nA=1\r\n", "Set", "A", "1" },
        { "header without ] is a key line", "[Set\r\nA=1\r\n", "Set", "A", "<missing>" },
        { "Ctrl-Z counts as a blank", "[Set]\r\nA=1\x1a\r\n", "Set", "A", "1" },
        { "bytes outside ASCII compare as they are", "[Set]\r\n\xC9t\xE9=1\r\n", "Set", "\xC9t\xE9", "1" },
    };
    for (const Case& c : cases) {
        IniDocument document = IniDocument::Parse(std::string(c.file));
        EXPECT_EQ(ValueOr(document, c.section, c.key), c.expected) << c.description;
        // The same row goes through the lookup that needs no parsed document; both ways have to
        // agree on every rule.
        const auto once = IniDocument::FindValueIn(c.file, c.section, c.key);
        EXPECT_EQ(once ? std::string(*once) : "<missing>", c.expected) << c.description << ", read once";
    }
}

// Short sections are searched line by line and long ones through an index; both follow the same rules.
TEST(IniDocument, FindsKeysOfALongSectionByTheSameRules) {
    // The first line named "bare" has no "=", so it hides the later "bare=1" and "Bare=2" until it
    // is removed. The twenty pages after it make the section long.
    std::string file = "[Web]\r\n; A=comment\r\nbare\r\nbare=1\r\n";
    for (int i = 0; i < 20; ++i)
        file += "page" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    // PAGE7 repeats page7 in other letters and has to lose to it; "Spaced" checks that blanks are
    // trimmed in a long section too.
    file += "Bare=2\r\nPAGE7=again\r\n  Spaced \t= x \r\n";
    // A NUL ends the name, which is therefore "Nul", but not the line: the value after the "=" is
    // still read.
    file += std::string("Nul\0After=1\r\n", 14);
    IniDocument document = IniDocument::Parse(file);
    // The first line of a name wins, even one without a value.
    EXPECT_EQ(ValueOr(document, "web", "BARE"), "<missing>");
    EXPECT_EQ(ValueOr(document, "Web", "page7"), "7");
    EXPECT_EQ(ValueOr(document, "Web", " spaced "), "x");
    EXPECT_EQ(ValueOr(document, "Web", "nul"), "1");
    // A lookup treats a comment line with "=" as a key like any other; only KeyNames leaves
    // comments out.
    EXPECT_EQ(ValueOr(document, "Web", "; A"), "comment");
    EXPECT_EQ(ValueOr(document, "Web", "missing"), "<missing>");
    // Removes only the first line of the name. The next one, "bare=1", then becomes the first and
    // answers, ahead of "Bare=2"; an index still holding the old line would fail here.
    EXPECT_TRUE(document.RemoveKey("Web", "bare"));
    EXPECT_EQ(ValueOr(document, "Web", "Bare"), "1");
}

TEST(IniDocument, NulByteInTheMiddleOfAFileKeepsLaterLinesReadable) {
    // The length of 19 is given because the text would otherwise end at the NUL. The value of A
    // stops there, yet its line runs on to the line break, so B is still found and the "y" is kept
    // on output.
    const std::string file("[Set]\r\nA=x\0y\r\nB=2\r\n", 19);
    IniDocument document = IniDocument::Parse(file);
    EXPECT_EQ(ValueOr(document, "Set", "A"), "x");
    EXPECT_EQ(ValueOr(document, "Set", "B"), "2");
    EXPECT_EQ(document.Serialize(), file);
}

TEST(IniDocument, ListsKeyNamesInFileOrderWithoutCommentsOrBareLines) {
    IniDocument document = IniDocument::Parse("[Web]\r\n"
                                              "b.html=1\r\n"
                                              "; a comment=1\r\n"
                                              "bare line\r\n"
                                              "\r\n"
                                              "a.html=\r\n"
                                              "b.html=0\r\n"
                                              "[Other]\r\nc=1\r\n=no name\r\nd=1\r\n");
    // A repeated name is listed each time it occurs, and a key with an empty value counts; the
    // comment and the line without "=" do not.
    EXPECT_EQ(document.KeyNames("web"), (std::vector<std::string_view> { "b.html", "a.html", "b.html" }));
    // The system hands an empty name on as an empty string, and its reader stops there.
    EXPECT_EQ(document.KeyNames("Other"), (std::vector<std::string_view> { "c" }));
    // Unlike a single key, the list takes the section's name as given, blanks and all.
    EXPECT_TRUE(document.KeyNames(" Web").empty());
    EXPECT_TRUE(document.KeyNames("Missing").empty());
}

TEST(IniDocument, SerializesAnyInputByteForByte) {
    // Mixed line endings, a missing last one, stray NULs and a lone CR all have to survive, since
    // a file that is read and saved must not change where nobody wrote. The entry with NULs gives
    // its length, 13, to keep them.
    const std::string inputs[] = {
        "",
        "\r\n\r\n",
        "[Set]\r\nA=1\r\n",
        "[Set]\nA = 1 \n; note\n\n[Caption]\r\nX=1",
        "\xEF\xBB\xBF[Set]\r\n\tKey\t=\t\"v\"\t\r\n",
        std::string("\0\0[Set]\0\r\n\r\r\n", 13),
        "no section at all\njust text",
    };
    for (const std::string& input : inputs)
        EXPECT_EQ(IniDocument::Parse(input).Serialize(), input);
}

TEST(IniDocument, WritesChangeOnlyTheLinesTheyOwn) {
    struct Case {
        const char* description;
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    // A replaced line is written anew as name=value, without the blanks around it but with the
    // file's own spelling of the name. A new key goes after the last line of its section that
    // isn't empty, comments included, so the empty lines before the next header stay where they
    // are. Added lines take the file's line ending, or CRLF if it has none.
    const Case cases[] = {
        { "replaces a value and keeps the name as written", "[Set]\r\n  webinterval = 3 \r\n; c\r\n", "Set",
          "WebInterval", "10", "[Set]\r\nwebinterval=10\r\n; c\r\n" },
        { "an equal value leaves the line alone", "[Set]\r\n  A = 3 \r\n", "Set", "A", "3", "[Set]\r\n  A = 3 \r\n" },
        { "a new key goes after the last line of its section", "[Set]\r\nA=1\r\n; c\r\n\r\n\r\n[Next]\r\nB=2\r\n",
          "Set", "N", "5", "[Set]\r\nA=1\r\n; c\r\nN=5\r\n\r\n\r\n[Next]\r\nB=2\r\n" },
        { "a new key in the first of two sections of a name", "[Set]\r\nA=1\r\n[set]\r\nB=2\r\n", "SET", "C", "3",
          "[Set]\r\nA=1\r\nC=3\r\n[set]\r\nB=2\r\n" },
        { "a new section goes at the end", "[Set]\r\nA=1\r\n", "Caption", "X", "10",
          "[Set]\r\nA=1\r\n[Caption]\r\nX=10\r\n" },
        { "a file without a final line ending gets one", "[Set]\r\nA=1", "Set", "B", "2", "[Set]\r\nA=1\r\nB=2\r\n" },
        { "LF files stay LF", "[Set]\nA=1\n", "Set", "B", "2", "[Set]\nA=1\nB=2\n" },
        { "an empty file gets CRLF", "", "Set", "A", "1", "[Set]\r\nA=1\r\n" },
        { "a bare line of the name takes the value", "[Set]\r\nA\r\n", "Set", "A", "1", "[Set]\r\nA=1\r\n" },
        { "leading blanks of a value are not written", "[Set]\r\n", "Set", "A", "  x ", "[Set]\r\nA=x \r\n" },
        { "keys before the first section are kept", "A=1\r\n", "Set", "A", "2", "A=1\r\n[Set]\r\nA=2\r\n" },
    };
    for (const Case& c : cases) {
        IniDocument document = IniDocument::Parse(c.before);
        // The result is not looked at here: the full text below shows both what was written and
        // what was left alone.
        document.SetValue(c.section, c.key, c.value);
        EXPECT_EQ(document.Serialize(), c.after) << c.description;
    }
}

TEST(IniDocument, KeysAddedOneAfterAnotherKeepTheirOrderAndStayFindable) {
    // The empty line after Old has to stay behind the keys added, still parting the two sections.
    IniDocument document = IniDocument::Parse("[Set]\r\nOld=1\r\n\r\n[Other]\r\nZ=9\r\n");
    document.SetValue("Set", "First", "a");
    document.SetValue("Set", "Second", "b");
    // A key added a moment ago has to be found again and changed in place; a second First line, or
    // one moved behind Second, would fail below.
    document.SetValue("Set", "First", "c");
    EXPECT_EQ(document.Serialize(), "[Set]\r\nOld=1\r\nFirst=c\r\nSecond=b\r\n\r\n[Other]\r\nZ=9\r\n");
    // The two new lines have pushed section Other down, so these lookups fail if remembered line
    // positions weren't moved along.
    EXPECT_EQ(ValueOr(document, "Set", "second"), "b");
    EXPECT_EQ(ValueOr(document, "Other", "Z"), "9");
}
