/*
 * Checks, converts and escapes text, with Utf8SequenceAt as the one judge of what is valid UTF-8.
 * IsUtf8 and Printable walk the text by the lengths it gives; at a length of 0 the first gives up,
 * while the second escapes one byte and goes on. TextAsUtf8 keeps text that passes IsUtf8 and
 * otherwise reads the whole of it as Windows-1252, writing each byte through AppendUtf8.
 */
#include "util/TextEncoding.h"

#include <algorithm>

namespace websaver {

namespace {

// The length of the UTF-8 sequence that starts at the byte, or 0 where none is valid: no overlong forms,
// no surrogates, nothing above U+10FFFF.
size_t Utf8SequenceAt(std::string_view text, size_t at) {
    // A plain char may be signed, and a byte such as 0xC3 would then compare as negative.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    // The bounds of the second byte, the only one that some lead bytes narrow; later ones run from
    // 80 to BF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only begin overlong forms of ASCII, so they end in the last branch, as a
    // stray continuation byte does.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 a second byte below A0 would be overlong; after ED one above 9F would make a
        // surrogate (ED A0 80 is U+D800).
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
        // U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length test must come first: it keeps the reads inside the text when a sequence is cut
    // off at its end.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    }
    return length;
}

void AppendEscapedByte(std::string& out, unsigned char byte) {
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    // The high four bits, then the low: 0x1B is written as \x1b.
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

// The controls of C0 but the tab, DEL and C1 (U+0080 to U+009F, which UTF-8 writes as C2 80 to C2 9F); a
// newline where the text is not one line.
bool IsControl(std::string_view sequence, bool keepNewlines) {
    const auto lead = static_cast<unsigned char>(sequence.front());
    if (sequence.size() == 1)
        return (lead < 0x20 && lead != '\t' && !(keepNewlines && lead == '\n')) || lead == 0x7F;
    // In a valid sequence the second byte is at least 80, so the upper bound is enough.
    return sequence.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(sequence[1]) <= 0x9F;
}

// Bytes 0x80 to 0x9F of Windows-1252; the five that it leaves undefined stand for themselves.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::string FromWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Outside 80 to 9F the byte is its own code point: 0xE9 becomes U+00E9.
        AppendUtf8(out, byte >= 0x80 && byte <= 0x9F ? Windows1252High[byte - 0x80] : byte);
    }
    return out;
}

} // namespace

bool IsUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const size_t length = Utf8SequenceAt(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

bool HasControlCharacters(std::string_view text, Tabs tabs) {
    return std::any_of(text.begin(), text.end(), [tabs](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of multi-byte UTF-8 sequences are 0x80 or more, so they do not match.
        return (byte < 0x20 && !(tabs == Tabs::Allowed && byte == '\t')) || byte == 0x7F;
    });
}

std::string Printable(std::string_view text, Newlines newlines) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t length = Utf8SequenceAt(text, at);
        // An invalid byte is taken alone, so that decoding resumes at the very next one and the
        // loop always moves on.
        const std::string_view sequence = text.substr(at, std::max<size_t>(length, 1));
        if (length == 0 || IsControl(sequence, newlines == Newlines::Kept)) {
            // A C1 control has both its bytes escaped: U+0085 gives \xc2\x85.
            for (const char byte : sequence)
                AppendEscapedByte(out, static_cast<unsigned char>(byte));
        } else {
            out += sequence;
        }
        at += sequence.size();
    }
    return out;
}

std::string TextAsUtf8(std::string_view text) {
    return IsUtf8(text) ? std::string(text) : FromWindows1252(text);
}

void AppendUtf8(std::string& out, char32_t code) {
    // Each byte after the lead carries six bits under the mark 0x80: U+00E9 gives C3 A9.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace websaver
