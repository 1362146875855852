#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace websaver {

// The lines between the locker and its children (the saver and the authenticator), declared once: each kind of
// message with its name and its typed arguments is one row of LockMessageForms(), and both ends encode and
// decode through that table alone.
enum class LockMessageKind {
    // Locker to a child: are you there? (a number that the answer repeats)
    Ping,
    // A child to the locker: here I am (the ping's number).
    Pong,
    // Locker to the authenticator: a key typed into the prompt (what it does, and its character).
    Key,
    // Authenticator to the locker: how the prompt looks now (characters typed, and its state).
    Prompt,
    // Authenticator to the locker: the password's check came out (yes or no).
    Verdict,
};

// What a key does in the prompt.
enum class PromptKey : uint32_t { Character, Erase, Submit, Cancel };
// What the prompt says.
enum class PromptState : uint32_t { Asking, Checking, Wrong };
enum class Answer : uint32_t { No, Yes };

enum class LockArgumentType { Absent, Number, KeyWord, StateWord, AnswerWord };

struct LockMessageForm {
    LockMessageKind kind;
    std::string_view name;
    std::array<LockArgumentType, 2> arguments;
};

// Every message's form, in one table.
const std::array<LockMessageForm, 5>& LockMessageForms();

struct LockMessage {
    LockMessageKind kind { LockMessageKind::Ping };
    std::array<uint32_t, 2> values {};
};

// A line longer than this ends the channel: no message needs more.
constexpr size_t MaxLockLineLength = 64;
// The largest number an argument may carry (a Unicode code point fits).
constexpr uint32_t MaxLockNumber = 0x10FFFF;

// The line of a message, its newline included.
std::string EncodeLockMessage(const LockMessage& message);
// The message of a line without its newline; nothing for a line that no form of the table matches.
std::optional<LockMessage> DecodeLockMessage(std::string_view line);

// Takes a channel's bytes as they come and hands over each whole message. A line too long or of no form ends
// the channel: every later call fails too, and the locker starts that child anew.
class LockLineReader {
public:
    using Receiver = std::function<void(const LockMessage&)>;
    explicit LockLineReader(Receiver receiver) : m_receiver(std::move(receiver)) {}
    // False once the channel has failed.
    bool Take(std::string_view bytes);
    bool Failed() const { return m_failed; }

private:
    Receiver m_receiver;
    std::string m_line;
    bool m_failed { false };
};

} // namespace websaver
