/*
 * Passes on the service's answer; no answer or an exception gives -1, the exception going through
 * DiagnoseSwallowedError first.
 */
#include "core/app/ChangeSaverPassword.h"
#include "util/Diagnostics.h"

namespace websaver {

int32_t ChangeSaverPassword(WindowHandle parent, const PasswordChangeService& service) {
    int32_t result = -1;
    try {
        if (auto answer = service("SCRSAVE", parent))
            result = *answer;
    } catch (...) {
        DiagnoseSwallowedError("the password change");
    }
    return result;
}

} // namespace websaver
