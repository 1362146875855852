#include "qt/web/WebEngineStart.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>

#include "platform/ProcessIdentity.h"
#include "util/Diagnostics.h"

namespace websaver {

void AllowTheWebEngineToStart() {
    if (RunsAsSuperuser() && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fputs("websaver: running as root, so the web engine runs without its sandbox\n", stderr);
    }
    // The engine's own log (a refused certificate, a graphics context it had to make again) would reach the
    // user's terminal or xscreensaver's log at every page; it is shown only when asked for.
    if (!ToolkitReportsEnabled()) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--log-level"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags.isEmpty() ? flags : flags + ' ') + "--log-level=3");
    }
}

} // namespace websaver
