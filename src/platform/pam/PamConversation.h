#pragma once

#include <security/pam_appl.h>
#include <string>

namespace websaver {

struct PamAnswers {
    const char* user;
    const std::string& password;
};

// Answers PAM's hidden prompts with the password and its visible ones, which ask for the user's name, with
// the name, as screen lockers do: the password never goes to a prompt that shows what is typed. PAM frees
// the answers. data points to the PamAnswers.
int AnswerPamPrompts(int count, const pam_message** messages, pam_response** responses, void* data);

} // namespace websaver
