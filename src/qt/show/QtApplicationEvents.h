#pragma once

#include <QObject>
#include <functional>

#include "core/show/ShowState.h"

namespace websaver {

// The application-wide message filter: every key press, mouse move and mouse button of any window of the
// program, from the window system only and each once, reaches OnMessage as a show message while enabled.
class QtApplicationEvents final : public QObject {
public:
    std::function<void(const ShowMessage& message, bool& handled)> OnMessage;

    // Installs the filter on the application.
    void Enable();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_lastEventType { 0 };
    quint64 m_lastEventTimestamp { 0 };
};

} // namespace websaver
