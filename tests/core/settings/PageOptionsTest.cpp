/*
 * Checks the options a page can have, from the text of one value up to whole sections of a
 * settings file. Each ...Of function turns text into a value or into nothing, and ReadPageOptions
 * gathers the values that fit under the address of their page. A refused value therefore leaves
 * just that option unset, and the others of the page stay.
 */
#include <gtest/gtest.h>

#include "core/settings/PageOptions.h"
#include "support/TempFolder.h"

using namespace websaver;
using support::TempFolder;
using support::WriteBytes;

TEST(PageOptions, ValuesThatDoNotFitTheirKeyReadAsAbsent) {
    EXPECT_EQ(DisplaySecondsOf("30"), 30);
    // Zero is a valid time and differs from an absent one, so callers have to test for a value and
    // not for non-zero.
    EXPECT_EQ(DisplaySecondsOf("0"), 0);
    for (const char* refused : { "", "-1", "86401", "ten", "3.5" })
        EXPECT_FALSE(DisplaySecondsOf(refused)) << refused;
    EXPECT_EQ(ZoomPercentOf("150"), 150);
    for (const char* refused : { "24", "501", "1.5", "" })
        EXPECT_FALSE(ZoomPercentOf(refused)) << refused;
    // Accepted selectors come back unchanged. Brackets inside quotes do not count, so the
    // parenthesis in [data-x='('] is not an open one.
    for (const char* selectors : { "#cookies, .banner > a[href]", "div:not(.keep) ~ p", "li:nth-child(2n+1)",
                                   "a[href^=\"https://ads.example/\"]", "[data-x='(']", "#bannière", "*" })
        EXPECT_EQ(HiddenElementsOf(selectors), selectors);
    // Nothing but selectors: no rule, at-rule, declaration, address, escape or comment, and no bracket,
    // parenthesis or quote left open.
    for (const char* refused :
         { "a{color:red}", "}body{display:none", "a\nb", "@import url(\"http://127.0.0.1/evil.css\");",
           "@import url(data:text/css,%7Bbody%7Bdisplay:none%7D%7D)", "a; b", "a\\7b", "a /* x", "url(x)", "a[href",
           "a)", "p:not(.x", "a[title='x]", "a!important", "a<b", "a&b" })
        EXPECT_FALSE(HiddenElementsOf(refused)) << refused;
    // The first hour runs from 0 to 23, the last may be 24, and the two must differ: 24-2 and 8-8
    // are refused, 0-24 is the whole day.
    EXPECT_EQ(HoursOf("8-18"), (std::pair { 8, 18 }));
    EXPECT_EQ(HoursOf("22-6"), (std::pair { 22, 6 }));
    EXPECT_EQ(HoursOf("0-24"), (std::pair { 0, 24 }));
    for (const char* refused : { "8", "8-8", "24-2", "-1-5", "8-25", "a-b", "" })
        EXPECT_FALSE(HoursOf(refused)) << refused;
    EXPECT_EQ(ScrollOf("40"), 40);
    // "Fit" is the one word allowed. The number -1 is refused as text, so ScrollToFit can only be
    // reached by that word.
    EXPECT_EQ(ScrollOf("Fit"), ScrollToFit);
    for (const char* refused : { "0", "-1", "5001", "fast", "" })
        EXPECT_FALSE(ScrollOf(refused)) << refused;
    // Unlike the display time, zero is refused here: 5 seconds is the shortest time between
    // reloads.
    EXPECT_EQ(ReloadSecondsOf("5"), 5);
    for (const char* refused : { "4", "0", "86401", "" })
        EXPECT_FALSE(ReloadSecondsOf(refused)) << refused;
}

TEST(PageOptions, HoursRunOverMidnightWhenTheyEndBeforeTheyStart) {
    PageOptions day;
    day.hours = std::pair { 8, 18 };
    PageOptions night;
    night.hours = std::pair { 22, 6 };
    // The last hour is not included: 8-18 shows the page at 17 but no longer at 18. With 22-6 an
    // hour fits if it is from 22 on or before 6.
    for (int32_t hour : { 8, 12, 17 })
        EXPECT_TRUE(day.ShownAtHour(hour)) << hour;
    for (int32_t hour : { 7, 18, 23 })
        EXPECT_FALSE(day.ShownAtHour(hour)) << hour;
    for (int32_t hour : { 22, 0, 5 })
        EXPECT_TRUE(night.ShownAtHour(hour)) << hour;
    for (int32_t hour : { 6, 12, 21 })
        EXPECT_FALSE(night.ShownAtHour(hour)) << hour;
    EXPECT_TRUE(PageOptions {}.ShownAtHour(3));
}

// Options are read for the pages of the list, from their sections in any case; sections of other pages and
// values that do not fit are passed over.
TEST(PageOptions, AreReadForThePagesOfTheList) {
    TempFolder folder;
    WriteBytes(folder / "s.002", "[Web]\r\nhttp://a/=1\r\n"
                                 "[websaver page http://a/]\r\nTime=20\r\nZoom=125\r\nHide=#ad\r\nHours=9-17\r\n"
                                 "[WEBSAVER PAGE http://b/]\r\nZoom=80\r\nTime=soon\r\n"
                                 "[websaver page http://gone/]\r\nTime=5\r\n"
                                 "[websaver page http://c/]\r\nTime=x\r\n");
    IniFile ini(folder / "s.002");
    const PageOptionsByAddress options = ReadPageOptions(ini, { "http://a/", "http://b/", "http://c/" });
    ASSERT_EQ(options.size(), 2u);
    const PageOptions& a = options.at("http://a/");
    EXPECT_EQ(a.displaySeconds, 20);
    EXPECT_EQ(a.zoomPercent, 125);
    EXPECT_EQ(a.hiddenElements, "#ad");
    EXPECT_EQ(a.hours, (std::pair { 9, 17 }));
    const PageOptions& b = options.at("http://b/");
    EXPECT_EQ(b.zoomPercent, 80);
    EXPECT_FALSE(b.displaySeconds);
}
