#include "platform/PasswordAuthentication.h"
#include "platform/pam/PamConversation.h"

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

} // namespace

bool AuthenticateCurrentUser(std::string& password) {
    const passwd* user = ::getpwuid(::getuid());
    if (!user) {
        Wipe(password);
        return false;
    }
    PamAnswers answers { user->pw_name, password };
    pam_conv conversation { AnswerPamPrompts, &answers };
    pam_handle_t* handle = nullptr;
    int result = pam_start(WEBSAVER_PAM_SERVICE, user->pw_name, &conversation, &handle);
    if (result == PAM_SUCCESS)
        result = pam_authenticate(handle, PAM_DISALLOW_NULL_AUTHTOK);
    // A password that has expired still proves who is at the keyboard: the lock opens, as screen lockers do,
    // and changing it is left to the next login.
    if (result == PAM_SUCCESS) {
        result = pam_acct_mgmt(handle, 0);
        if (result == PAM_NEW_AUTHTOK_REQD)
            result = PAM_SUCCESS;
    }
    if (handle)
        pam_end(handle, result);
    Wipe(password);
    return result == PAM_SUCCESS;
}

} // namespace websaver
