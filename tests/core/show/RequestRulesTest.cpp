/*
 * Runs BlockedRequest over a table of request kind, download control word and address scheme, and
 * compares the answer with the one in the row. Rows are independent, with no state carried between
 * them. A kind is refused by bits in the word and a scheme by its name, while the offline bits
 * refuse http and https and still let file and data through.
 */
#include <gtest/gtest.h>

#include "core/show/BrowserOptions.h"
#include "core/show/RequestRules.h"

using namespace websaver;

TEST(RequestRules, TheDownloadControlWordAndTheSchemeDecideWhatIsRefused) {
    // Most rows start from this bit, so that a refusal in them comes from the bit added to it or
    // from the scheme. Media is refused with this bit alone, so allowing images does not allow
    // media.
    constexpr uint32_t Images = DLCTL_DLIMAGES;
    struct Case {
        const char* what;
        RequestKind kind;
        uint32_t word;
        const char* scheme;
        bool blocked;
    };
    const Case cases[] = {
        { "a page", RequestKind::Document, 0, "https", false },
        { "an image, images on", RequestKind::Image, Images, "http", false },
        { "an image, images off", RequestKind::Image, 0, "http", true },
        { "media, off", RequestKind::Media, Images, "http", true },
        { "media, videos on", RequestKind::Media, DLCTL_VIDEOS, "http", false },
        { "media, background sounds on", RequestKind::Media, DLCTL_BGSOUNDS, "http", false },
        { "a script, scripts off", RequestKind::Script, Images | DLCTL_NO_SCRIPTS, "https", true },
        { "a script, scripts on", RequestKind::Script, Images, "https", false },
        { "an object, ActiveX not run", RequestKind::Object, Images | DLCTL_NO_RUNACTIVEXCTLS, "http", true },
        { "an object, ActiveX not downloaded", RequestKind::Object, Images | DLCTL_NO_DLACTIVEXCTLS, "http", true },
        { "an object, allowed", RequestKind::Object, Images, "http", false },
        { "offline, the network", RequestKind::Document, Images | DLCTL_OFFLINE, "https", true },
        { "forced offline, the network", RequestKind::Other, Images | DLCTL_FORCEOFFLINE, "http", true },
        { "offline, a file", RequestKind::Document, Images | DLCTL_OFFLINE, "file", false },
        { "offline, data", RequestKind::Image, Images | DLCTL_OFFLINE, "data", false },
        { "a scheme in capitals", RequestKind::Document, Images, "HTTPS", false },
        { "a socket of the page's own", RequestKind::Other, Images, "wss", true },
        { "the browser's internal pages", RequestKind::Document, Images, "chrome", true },
        { "another program's handler", RequestKind::Document, Images, "mailto", true },
        { "Qt's resources", RequestKind::Document, Images, "qrc", true },
        { "no scheme", RequestKind::Document, Images, "", true },
    };
    // The row's text is printed on a failure, as all rows share this one expectation and the two
    // truth values would not tell which row broke.
    for (const Case& c : cases)
        EXPECT_EQ(BlockedRequest(c.kind, c.word, c.scheme), c.blocked) << c.what;
}
