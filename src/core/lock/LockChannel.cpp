/*
 * Translates between LockMessage values and text lines such as "key erase 0", with
 * LockMessageForms() as the one grammar for both directions. A message's form gives its name and
 * argument types; a word argument travels as text but is held as its index in a word list.
 * LockLineReader gathers bytes until a newline, decodes the line and calls its receiver, and once
 * it has failed it stays failed.
 */
#include "core/lock/LockChannel.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <vector>

namespace websaver {

namespace {

using enum LockArgumentType;

// The positions in these lists must match the enumerators' values: "erase" stands at 1, as
// PromptKey::Erase does.
constexpr std::array<std::string_view, 4> PromptKeyNames { "character", "erase", "submit", "cancel" };
constexpr std::array<std::string_view, 3> PromptStateNames { "asking", "checking", "wrong" };
constexpr std::array<std::string_view, 2> AnswerNames { "no", "yes" };

// The words of an argument type that has words; empty for a number.
std::span<const std::string_view> WordsOf(LockArgumentType type) {
    switch (type) {
    case KeyWord:
        return PromptKeyNames;
    case StateWord:
        return PromptStateNames;
    case AnswerWord:
        return AnswerNames;
    default:
        return {};
    }
}

// EncodeLockMessage uses the result without a null check, so a new kind needs its row in the
// table.
const LockMessageForm* FormOf(LockMessageKind kind) {
    for (const LockMessageForm& form : LockMessageForms())
        if (form.kind == kind)
            return &form;
    return nullptr;
}

std::optional<uint32_t> DecodeArgument(LockArgumentType type, std::string_view text) {
    if (type == Number) {
        uint32_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be one number in its shortest spelling: "65" passes, while "65x",
        // "065", an empty text and 1114112 (one above the maximum) are refused.
        if (error != std::errc() || end != text.data() + text.size() || text.empty() || value > MaxLockNumber ||
            (text.size() > 1 && text[0] == '0'))
            return std::nullopt;
        return value;
    }
    const auto words = WordsOf(type);
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i] == text)
            return static_cast<uint32_t>(i);
    return std::nullopt;
}

} // namespace

const std::array<LockMessageForm, 5>& LockMessageForms() {
    static const std::array<LockMessageForm, 5> forms { {
        { LockMessageKind::Ping, "ping", { Number, Absent } },
        { LockMessageKind::Pong, "pong", { Number, Absent } },
        { LockMessageKind::Key, "key", { KeyWord, Number } },
        { LockMessageKind::Prompt, "prompt", { Number, StateWord } },
        { LockMessageKind::Verdict, "verdict", { AnswerWord, Absent } },
    } };
    return forms;
}

std::string EncodeLockMessage(const LockMessage& message) {
    const LockMessageForm* form = FormOf(message.kind);
    std::string line(form->name);
    for (size_t i = 0; i < form->arguments.size() && form->arguments[i] != Absent; ++i) {
        line += ' ';
        const auto words = WordsOf(form->arguments[i]);
        // A word argument's value is used as an index unchecked, so callers must pass an
        // enumerator's value.
        line += words.empty() ? std::to_string(message.values[i]) : std::string(words[message.values[i]]);
    }
    line += '\n';
    return line;
}

std::optional<LockMessage> DecodeLockMessage(std::string_view line) {
    std::vector<std::string_view> parts;
    // The <= adds an empty part after a trailing space, so "ping 5 " has three parts and is
    // refused below. It also gives an empty line one part, which makes parts[0] valid.
    for (size_t start = 0; start <= line.size();) {
        const size_t space = std::min(line.find(' ', start), line.size());
        parts.push_back(line.substr(start, space - start));
        start = space + 1;
    }
    for (const LockMessageForm& form : LockMessageForms()) {
        if (form.name != parts[0])
            continue;
        LockMessage message { form.kind, {} };
        size_t count = 0;
        for (const LockArgumentType type : form.arguments) {
            if (type == Absent)
                break;
            if (count + 1 >= parts.size())
                return std::nullopt;
            const auto value = DecodeArgument(type, parts[count + 1]);
            if (!value)
                return std::nullopt;
            message.values[count++] = *value;
        }
        // Surplus words make the line invalid, just as missing ones do.
        if (parts.size() != count + 1)
            return std::nullopt;
        return message;
    }
    return std::nullopt;
}

bool LockLineReader::Take(std::string_view bytes) {
    for (const char byte : bytes) {
        if (m_failed)
            return false;
        if (byte != '\n') {
            m_line += byte;
            // Tested after the byte is added: a line of 64 bytes passes and the 65th byte fails
            // the channel, without waiting for a newline.
            m_failed = m_line.size() > MaxLockLineLength;
            continue;
        }
        const auto message = DecodeLockMessage(m_line);
        m_line.clear();
        if (!message) {
            m_failed = true;
            return false;
        }
        m_receiver(*message);
    }
    return !m_failed;
}

} // namespace websaver
