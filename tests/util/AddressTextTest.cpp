/*
 * Checks three address functions with tables of inputs and expected answers: the scheme of an
 * address, a reference resolved against a base address, and whether a redirection may be followed.
 * The tests share no state, and each failure prints the input of its row.
 */
#include "util/AddressText.h"

#include <gtest/gtest.h>

namespace websaver {
namespace {

TEST(AddressText, TheSchemeOfAnAddress) {
    // The scheme comes back in lower case without its colon. A drive letter counts as one, so
    // "C:\pages\a.html" gives "c". The answer is empty when there is no colon, nothing before it,
    // a digit at the start or a space within.
    const std::pair<const char*, const char*> cases[] = {
        { "HTTPS://a.example/", "https" },
        { "file:///srv/a.html", "file" },
        { "about:blank", "about" },
        { "ms-settings:display", "ms-settings" },
        { "C:\\pages\\a.html", "c" },
        { "/srv/a.html", "" },
        { "1http://a", "" },
        { ":x", "" },
        { "no scheme", "" },
        { "we ird:x", "" },
    };
    for (const auto& [address, scheme] : cases)
        EXPECT_EQ(SchemeOf(address), scheme) << address;
}

// RFC 3986's own examples (5.4.1 and 5.4.2) at its base address, and a redirection's usual places.
TEST(AddressText, AReferenceIsResolvedAsRfc3986Says) {
    // A relative path replaces what follows the base's last slash, here "d;p", so "../g" becomes
    // /b/c/../g and then /b/g. Steps above the root are dropped, and dots in a query or fragment
    // stay as they are.
    const std::string base = "http://a/b/c/d;p?q";
    const std::pair<const char*, const char*> cases[] = {
        { "g:h", "g:h" },
        { "g", "http://a/b/c/g" },
        { "./g", "http://a/b/c/g" },
        { "g/", "http://a/b/c/g/" },
        { "/g", "http://a/g" },
        { "//g", "http://g" },
        { "?y", "http://a/b/c/d;p?y" },
        { "g?y", "http://a/b/c/g?y" },
        { "#s", "http://a/b/c/d;p?q#s" },
        { "g#s", "http://a/b/c/g#s" },
        { "g?y#s", "http://a/b/c/g?y#s" },
        { ";x", "http://a/b/c/;x" },
        { "g;x", "http://a/b/c/g;x" },
        { "", "http://a/b/c/d;p?q" },
        { ".", "http://a/b/c/" },
        { "./", "http://a/b/c/" },
        { "..", "http://a/b/" },
        { "../", "http://a/b/" },
        { "../g", "http://a/b/g" },
        { "../..", "http://a/" },
        { "../../g", "http://a/g" },
        { "../../../g", "http://a/g" },
        { "../../../../g", "http://a/g" },
        { "/./g", "http://a/g" },
        { "/../g", "http://a/g" },
        { "g.", "http://a/b/c/g." },
        { ".g", "http://a/b/c/.g" },
        { "g..", "http://a/b/c/g.." },
        { "..g", "http://a/b/c/..g" },
        { "./../g", "http://a/b/g" },
        { "./g/.", "http://a/b/c/g/" },
        { "g/./h", "http://a/b/c/g/h" },
        { "g/../h", "http://a/b/c/h" },
        { "g;x=1/./y", "http://a/b/c/g;x=1/y" },
        { "g;x=1/../y", "http://a/b/c/y" },
        { "g?y/./x", "http://a/b/c/g?y/./x" },
        { "g#s/../x", "http://a/b/c/g#s/../x" },
        { "http:g", "http:g" },
        { "https://b.example/list.txt", "https://b.example/list.txt" },
    };
    for (const auto& [reference, resolved] : cases)
        EXPECT_EQ(ResolveAddressReference(base, reference), resolved) << "\"" << reference << "\"";
    // This base has no path at all, so a slash has to be put between host and name.
    EXPECT_EQ(ResolveAddressReference("https://a.example", "next.txt"), "https://a.example/next.txt");
}

TEST(AddressText, ARedirectionIsFollowedToTheWebOnlyAndNeverDownToPlainHttp) {
    struct Case {
        const char* from;
        const char* to;
        bool followed;
    };
    // Schemes count whatever their case, so the fourth row is still a step down from https to
    // http. The last target has no scheme and is refused: a relative target must be made absolute
    // before it is asked about.
    const Case cases[] = {
        { "http://a.example/list", "http://b.example/list", true },
        { "http://a.example/list", "https://b.example/list", true },
        { "https://a.example/list", "https://b.example/list", true },
        { "HTTPS://a.example/list", "HTTP://b.example/list", false },
        { "https://a.example/list", "http://a.example/list", false },
        { "http://a.example/list", "file:///etc/passwd", false },
        { "https://a.example/list", "ftp://b.example/list", false },
        { "http://a.example/list", "list.txt", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FollowsRedirection(c.from, c.to), c.followed) << c.from << " -> " << c.to;
}

} // namespace
} // namespace websaver
