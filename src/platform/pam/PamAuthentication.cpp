#include "platform/PasswordAuthentication.h"

#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <security/pam_appl.h>
#include <unistd.h>

#ifndef WEBSAVER_PAM_SERVICE
#define WEBSAVER_PAM_SERVICE "login"
#endif

namespace websaver {

namespace {

void Wipe(std::string& secret) {
    volatile char* bytes = secret.data();
    for (size_t i = 0; i < secret.size(); ++i)
        bytes[i] = 0;
    secret.clear();
}

// Answers PAM's password prompt with the password given; PAM frees the answers.
int Converse(int count, const pam_message** messages, pam_response** responses, void* data) {
    auto* answers = static_cast<pam_response*>(std::calloc(static_cast<size_t>(count), sizeof(pam_response)));
    if (!answers)
        return PAM_BUF_ERR;
    const auto* password = static_cast<const std::string*>(data);
    for (int i = 0; i < count; ++i) {
        if (messages[i]->msg_style == PAM_PROMPT_ECHO_OFF || messages[i]->msg_style == PAM_PROMPT_ECHO_ON)
            answers[i].resp = ::strdup(password->c_str());
    }
    *responses = answers;
    return PAM_SUCCESS;
}

} // namespace

bool AuthenticateCurrentUser(std::string& password) {
    const passwd* user = ::getpwuid(::getuid());
    if (!user) {
        Wipe(password);
        return false;
    }
    pam_conv conversation { Converse, &password };
    pam_handle_t* handle = nullptr;
    int result = pam_start(WEBSAVER_PAM_SERVICE, user->pw_name, &conversation, &handle);
    if (result == PAM_SUCCESS)
        result = pam_authenticate(handle, PAM_DISALLOW_NULL_AUTHTOK);
    if (result == PAM_SUCCESS)
        result = pam_acct_mgmt(handle, 0);
    if (handle)
        pam_end(handle, result);
    Wipe(password);
    return result == PAM_SUCCESS;
}

} // namespace websaver
