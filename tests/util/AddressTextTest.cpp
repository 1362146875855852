#include "util/AddressText.h"

#include <gtest/gtest.h>

namespace websaver {
namespace {

TEST(AddressText, TheSchemeOfAnAddress) {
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

} // namespace
} // namespace websaver
