/*
 * Turns key presses, mouse moves and button presses of the whole application into show messages.
 * Once Enable has put the filter on the application object, eventFilter sees events before their
 * receivers do, drops synthetic and repeated ones, and lets MessageOf translate the rest.
 * OnMessage then decides through handled whether the event goes any further.
 */
#include "qt/show/QtApplicationEvents.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace websaver {

namespace {

ShowMessage MessageOf(const QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool alt = key->modifiers() & Qt::AltModifier;
        // Escape alone keeps a code of its own; any other key, A or F5 alike, becomes 0xFF.
        const uint32_t code = key->key() == Qt::Key_Escape ? EscapeKeyCode : 0xFF;
        return { alt ? ShowMessageKind::SystemKeyDown : ShowMessageKind::KeyDown, code };
    }
    case QEvent::MouseMove:
        return { ShowMessageKind::MouseMove, 0 };
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto button = static_cast<const QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton)
            return { ShowMessageKind::LeftButtonDown, 0 };
        if (button == Qt::RightButton)
            return { ShowMessageKind::RightButtonDown, 0 };
        return {};
    }
    default:
        return {};
    }
}

} // namespace

void QtApplicationEvents::Enable() {
    QCoreApplication::instance()->installEventFilter(this);
}

bool QtApplicationEvents::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, event);
    // Only input from the window system counts, and an event that Qt hands on from a child to its
    // parent counts once.
    if (!event->spontaneous())
        return false;
    const quint64 timestamp = static_cast<QInputEvent*>(event)->timestamp();
    // A press stamped 5000 that comes again for the parent, also stamped 5000, stops here. A
    // timestamp of 0 tells nothing, so such events all count.
    if (type == m_lastEventType && timestamp == m_lastEventTimestamp && timestamp != 0)
        return false;
    m_lastEventType = type;
    m_lastEventTimestamp = timestamp;

    bool handled = false;
    if (OnMessage)
        OnMessage(MessageOf(event), handled);
    // True keeps the event from the widget it was meant for.
    return handled;
}

} // namespace websaver
