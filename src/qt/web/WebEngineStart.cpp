#include "qt/web/WebEngineStart.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>

#include "platform/ProcessIdentity.h"

namespace websaver {

void AllowTheWebEngineToStart() {
    if (RunsAsSuperuser() && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fputs("websaver: running as root, so the web engine runs without its sandbox\n", stderr);
    }
}

} // namespace websaver
