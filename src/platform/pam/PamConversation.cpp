/*
 * Builds the reply array for PAM's conversation callback, one entry for each message, choosing the
 * answer by the message's style.
 */
#include "platform/pam/PamConversation.h"

#include <cstdlib>
#include <cstring>

namespace websaver {

int AnswerPamPrompts(int count, const pam_message** messages, pam_response** responses, void* data) {
    // Zeroed memory leaves resp null for messages that ask nothing, such as information and error
    // texts.
    auto* answers = static_cast<pam_response*>(std::calloc(static_cast<size_t>(count), sizeof(pam_response)));
    if (!answers)
        return PAM_BUF_ERR;
    const auto* given = static_cast<const PamAnswers*>(data);
    for (int i = 0; i < count; ++i) {
        if (messages[i]->msg_style == PAM_PROMPT_ECHO_OFF)
            answers[i].resp = ::strdup(given->password.c_str());
        else if (messages[i]->msg_style == PAM_PROMPT_ECHO_ON)
            answers[i].resp = ::strdup(given->user);
    }
    *responses = answers;
    return PAM_SUCCESS;
}

} // namespace websaver
