/*
 * Holds the lock channel's text form to an exact table: each message must encode to its paired
 * line, and a reader fed those lines in small pieces must hand back equal messages in the same
 * order. Refusal is tested at both levels, on the decoder for single lines and on the reader,
 * which must stay failed after one bad line. The table is also compared with LockMessageForms(),
 * so a form that has no case here makes the test fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/lock/LockChannel.h"

using namespace websaver;

namespace {

// The value a form does not use is compared too, so the cases give it as 0 and a decoder that left
// anything else there would fail.
bool operator==(const LockMessage& a, const LockMessage& b) {
    return a.kind == b.kind && a.values == b.values;
}

// One message of each form, with the line it is on the channel.
struct Case {
    LockMessage message;
    std::string line;
};
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases {
        { { LockMessageKind::Ping, { 7, 0 } }, "ping 7\n" },
        { { LockMessageKind::Pong, { 1000000, 0 } }, "pong 1000000\n" },
        { { LockMessageKind::Key, { static_cast<uint32_t>(PromptKey::Character), 0x10FFFF } },
          "key character 1114111\n" },
        { { LockMessageKind::Key, { static_cast<uint32_t>(PromptKey::Submit), 0 } }, "key submit 0\n" },
        { { LockMessageKind::Prompt, { 12, static_cast<uint32_t>(PromptState::Wrong) } }, "prompt 12 wrong\n" },
        { { LockMessageKind::Verdict, { static_cast<uint32_t>(Answer::Yes), 0 } }, "verdict yes\n" },
    };
    return cases;
}

} // namespace

TEST(LockChannelTest, EveryFormIsWrittenAndReadBackThroughTheTable) {
    std::vector<LockMessage> read;
    LockLineReader reader([&](const LockMessage& message) { read.push_back(message); });
    std::string stream;
    for (const Case& c : Cases()) {
        EXPECT_EQ(EncodeLockMessage(c.message), c.line);
        stream += c.line;
    }
    // The bytes may come in any pieces.
    for (size_t i = 0; i < stream.size(); i += 5)
        ASSERT_TRUE(reader.Take(std::string_view(stream).substr(i, 5)));
    // This has to stop the test on a mismatch, because the loop below uses positions in read as
    // indexes into Cases().
    ASSERT_EQ(read.size(), Cases().size());
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_TRUE(read[i] == Cases()[i].message) << Cases()[i].line;
    // Every form of the table has a case here.
    for (const LockMessageForm& form : LockMessageForms())
        EXPECT_TRUE(std::ranges::any_of(Cases(), [&](const Case& c) { return c.message.kind == form.kind; }))
            << form.name;
}

TEST(LockChannelTest, ALineOfNoFormIsRefused) {
    // Two of the numbers sit just past a limit: 1114112 is 0x10FFFF + 1, and 4294967296 is 2^32,
    // which would become 0 if it were cut to 32 bits.
    for (const char* line : { "", "ping", "ping 1 2", "ping -1", "ping 01", "ping 1114112", "ping 4294967296", "ping x",
                              "pong  1", "key character", "key press 65", "prompt 3 sleeping", "verdict maybe",
                              "verdict yes ", "VERDICT yes", "verdict\tyes", "hello" }) {
        EXPECT_FALSE(DecodeLockMessage(line).has_value()) << "\"" << line << "\"";
    }
}

// A line that is too long, or of no form, ends the channel for good: what follows is not read.
TEST(LockChannelTest, AFaultyLineEndsTheChannel) {
    // The overlong input carries no line feed, so the reader has to fail on length alone and may
    // not wait for the end of the line.
    for (const std::string bad : { std::string(MaxLockLineLength + 1, 'p'), std::string("verdict perhaps\n") }) {
        int read = 0;
        LockLineReader reader([&](const LockMessage&) { ++read; });
        EXPECT_TRUE(reader.Take("ping 1\n"));
        EXPECT_FALSE(reader.Take(bad));
        EXPECT_TRUE(reader.Failed());
        EXPECT_FALSE(reader.Take("verdict yes\n"));
        // The count is 1 because the ping ahead of the fault was delivered, while the well-formed
        // verdict after it was not.
        EXPECT_EQ(read, 1);
    }
}
