#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "core/lock/LockChannel.h"

namespace websaver {

// Checks a password; wipes it before it returns.
using PasswordCheck = std::function<bool(std::string& password)>;

// What is typed into the prompt, kept only by the authenticator; wiped when it goes.
class PasswordEntry {
public:
    ~PasswordEntry() { Wipe(); }
    // Takes a key other than Submit.
    void Take(PromptKey key, uint32_t character);
    // The characters typed.
    uint32_t Characters() const;
    // Hands the password over and forgets it.
    std::string TakePassword();
    void Wipe();

private:
    std::string m_typed;
};

// The authenticator's loop over its channel: keys come in, the prompt's look and the verdict go out; pings are
// answered also while a password is checked, which takes seconds after a wrong one. Ends when the channel
// ends, or with 2 when it breaks.
int RunAuthenticator(std::FILE* input, std::FILE* output, const PasswordCheck& check);

} // namespace websaver
