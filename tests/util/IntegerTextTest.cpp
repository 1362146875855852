/*
 * Checks the integer parser with a table of texts, where an empty optional stands for a text that
 * is refused as a whole.
 */
#include <gtest/gtest.h>

#include "util/IntegerText.h"

using websaver::ParseSignedInteger;

TEST(ParseSignedInteger, ConvertsDecimalAndDollarHexadecimal) {
    struct Case {
        const char* text;
        std::optional<int32_t> expected;
    };
    // Hexadecimal may fill all 32 bits and is read as two's complement, so "$FFFFFFFF" is -1,
    // while decimal stops at 2147483647. Leading spaces are skipped.
    const Case cases[] = {
        { "0", 0 },
        { "42", 42 },
        { "-17", -17 },
        { "+8", 8 },
        { "007", 7 },
        { "2147483647", 2147483647 },
        { "-2147483648", INT32_MIN },
        { "2147483648", std::nullopt },
        { "99999999999999999999", std::nullopt },
        { "$1F", 31 },
        { "$ff", 255 },
        { "-$10", -16 },
        { "$FFFFFFFF", -1 },
        { "$100000000", std::nullopt },
        { "$", std::nullopt },
        { "", std::nullopt },
        { "-", std::nullopt },
        { "yes", std::nullopt },
        { "12abc", std::nullopt },
        { "1 2", std::nullopt },
        { "0x10", std::nullopt },
        { "  5", 5 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseSignedInteger(c.text), c.expected) << "text: \"" << c.text << "\"";
}
