/*
 * Runs the password prompt's side of the lock channel. The calling thread reads lines and hands
 * them to a LockLineReader, whose receiver answers pings and edits the PasswordEntry. Submit moves
 * the password to a checker thread, so reading goes on meanwhile. Both threads write through send,
 * whose mutex keeps their lines whole, and the checking flag makes the receiver drop keys until
 * the verdict is out.
 */
#include "core/lock/Authenticator.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "util/TextEncoding.h"

namespace websaver {

namespace {

bool ContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

void PasswordEntry::Take(PromptKey key, uint32_t character) {
    switch (key) {
    case PromptKey::Character:
        // Control characters and surrogates are no part of a password typed at a keyboard.
        if (character >= 0x20 && character != 0x7F && !(character >= 0xD800 && character <= 0xDFFF) &&
            character <= MaxLockNumber && m_typed.size() < 1024)
            AppendUtf8(m_typed, character);
        break;
    case PromptKey::Erase:
        // A character may take several UTF-8 bytes: for "é" (C3 A9) the loop removes A9 and the
        // pop below removes the lead byte C3.
        while (!m_typed.empty() && ContinuationByte(m_typed.back()))
            m_typed.pop_back();
        if (!m_typed.empty())
            m_typed.pop_back();
        break;
    case PromptKey::Cancel:
        Wipe();
        break;
    case PromptKey::Submit:
        break;
    }
}

uint32_t PasswordEntry::Characters() const {
    uint32_t count = 0;
    for (const char byte : m_typed)
        count += ContinuationByte(byte) ? 0 : 1;
    return count;
}

std::string PasswordEntry::TakePassword() {
    // Copied, not moved: a move may leave a short password's bytes behind in m_typed with its size
    // already zero, and Wipe would miss them.
    std::string password = m_typed;
    Wipe();
    return password;
}

void PasswordEntry::Wipe() {
    // Writes through volatile may not be optimised away, and they must come before clear(), which
    // sets the size to zero.
    volatile char* bytes = m_typed.data();
    for (size_t i = 0; i < m_typed.size(); ++i)
        bytes[i] = 0;
    m_typed.clear();
}

int RunAuthenticator(std::FILE* input, std::FILE* output, const PasswordCheck& check) {
    std::mutex writing;
    const auto send = [&](const LockMessage& message) {
        std::lock_guard guard(writing);
        const std::string line = EncodeLockMessage(message);
        std::fwrite(line.data(), 1, line.size(), output);
        std::fflush(output);
    };
    PasswordEntry entry;
    std::atomic<bool> checking { false };
    std::thread checker;
    bool broken = false;
    LockLineReader reader([&](const LockMessage& message) {
        if (message.kind == LockMessageKind::Ping) {
            send({ LockMessageKind::Pong, { message.values[0], 0 } });
            return;
        }
        if (message.kind != LockMessageKind::Key) {
            broken = true;
            return;
        }
        // Keys typed while a password is checked count for nothing, as with any locker.
        if (checking)
            return;
        const auto key = static_cast<PromptKey>(message.values[0]);
        if (key != PromptKey::Submit) {
            entry.Take(key, message.values[1]);
            send({ LockMessageKind::Prompt, { entry.Characters(), static_cast<uint32_t>(PromptState::Asking) } });
            return;
        }
        send({ LockMessageKind::Prompt, { 0, static_cast<uint32_t>(PromptState::Checking) } });
        // The previous check is over but its thread is still joinable, and assigning to a joinable
        // std::thread ends the program.
        if (checker.joinable())
            checker.join();
        // Set before the thread starts; set afterwards, it could overwrite a quick check's false
        // and block the keys for good.
        checking = true;
        checker = std::thread([&, password = entry.TakePassword()]() mutable {
            bool right = false;
            // An exception leaving a thread would end the program, so a check that throws counts
            // as a no.
            try {
                right = check(password);
            } catch (...) {
                right = false;
            }
            send({ LockMessageKind::Verdict, { static_cast<uint32_t>(right ? Answer::Yes : Answer::No), 0 } });
            checking = false;
        });
    });
    char buffer[256];
    while (!broken && std::fgets(buffer, sizeof buffer, input)) {
        if (!reader.Take(buffer))
            broken = true;
    }
    // The checker uses this function's locals, so it must finish before they go.
    if (checker.joinable())
        checker.join();
    return broken ? 2 : 0;
}

} // namespace websaver
