/*
 * Hands the request to the given service; an empty answer or an exception leaves -1.
 */
#include "app/ChangeSaverPassword.h"

namespace websaver {

int32_t ChangeSaverPassword(WindowHandle parent, const PasswordChangeService& service) {
    int32_t result = -1;
    try {
        if (auto answer = service("SCRSAVE", parent))
            result = *answer;
    } catch (...) {
    }
    return result;
}

} // namespace websaver
