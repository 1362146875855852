/*
 * Goes by the effective user, so a set-user-ID root program counts.
 */
#include "platform/ProcessIdentity.h"

#include <unistd.h>

namespace websaver {

bool RunsAsSuperuser() {
    return ::geteuid() == 0;
}

} // namespace websaver
