/*
 * Puts a filter by severity in front of Qt's message handler, which still writes what passes.
 */
#include "qt/toolkit/ToolkitReports.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>

#include "util/Diagnostics.h"

namespace websaver {

void QuietenToolkitReports() {
    if (ToolkitReportsEnabled())
        return;
    // Static, so that the lambda reaches it without a capture, as a plain function pointer
    // requires, and a second call keeps the first handler instead of taking the filter as its own
    // target.
    static const QtMessageHandler toolkitHandler = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        const bool shown =
            type == QtCriticalMsg || type == QtFatalMsg || (type == QtWarningMsg && DiagnosticsEnabled());
        if (!shown)
            return;
        if (toolkitHandler)
            toolkitHandler(type, context, message);
        else
            std::fputs((qFormatLogMessage(type, context, message) + '\n').toLocal8Bit().constData(), stderr);
    });
}

} // namespace websaver
