/*
 * Turns Qt's key and pointer events into the JSON parameters that Chromium's DevTools input takes.
 * A key is first looked up in a table of named keys; one not found there is described by the text
 * it typed. A pointer event becomes a move, a press, a release or a wheel turn, with its position
 * scaled from the widget to the page. The functions keep no state and send nothing: the caller
 * passes the result on.
 */
#include "qt/chromium/PageInput.h"

#include <QWheelEvent>

#include "qt/toolkit/QtText.h"

namespace websaver {

namespace {

// The DOM's name and Windows' key code of the keys that the page hears by name.
struct NamedKey {
    int qtKey;
    const char* name;
    int code;
    // Sent with a key that goes down; empty for a key that types nothing, which is then sent
    // without a text.
    const char* text;
};
constexpr NamedKey NamedKeys[] = {
    { Qt::Key_Return, "Enter", 13, "\r" },   { Qt::Key_Enter, "Enter", 13, "\r" },
    { Qt::Key_Tab, "Tab", 9, "" },           { Qt::Key_Backspace, "Backspace", 8, "" },
    { Qt::Key_Escape, "Escape", 27, "" },    { Qt::Key_Delete, "Delete", 46, "" },
    { Qt::Key_Left, "ArrowLeft", 37, "" },   { Qt::Key_Up, "ArrowUp", 38, "" },
    { Qt::Key_Right, "ArrowRight", 39, "" }, { Qt::Key_Down, "ArrowDown", 40, "" },
    { Qt::Key_Home, "Home", 36, "" },        { Qt::Key_End, "End", 35, "" },
    { Qt::Key_PageUp, "PageUp", 33, "" },    { Qt::Key_PageDown, "PageDown", 34, "" },
};

// DevTools wants the modifiers as one sum of bits: Ctrl with Shift gives 2 + 8 = 10.
int ModifiersOf(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::AltModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::MetaModifier ? 4 : 0) | (modifiers & Qt::ShiftModifier ? 8 : 0);
}

const char* ButtonName(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return "left";
    case Qt::RightButton:
        return "right";
    case Qt::MiddleButton:
        return "middle";
    default:
        return "none";
    }
}

} // namespace

ChromiumProcess::Json KeyEventOf(const QKeyEvent& event) {
    const bool down = event.type() == QEvent::KeyPress;
    ChromiumProcess::Json params { { "modifiers", ModifiersOf(event.modifiers()) } };
    for (const NamedKey& named : NamedKeys) {
        if (named.qtKey != event.key())
            continue;
        params["type"] = down ? "keyDown" : "keyUp";
        params["key"] = named.name;
        params["windowsVirtualKeyCode"] = named.code;
        if (down && *named.text)
            params["text"] = named.text;
        return params;
    }
    std::string text = ToStdString(event.text());
    // A control character (Ctrl with a letter) types nothing: the key goes down with its modifiers alone.
    if (!text.empty() && static_cast<unsigned char>(text.front()) < 0x20)
        text.clear();
    params["key"] = text;
    // For digits and letters Qt's key codes equal Windows' own: A is 65 with or without Shift. A
    // key outside this range goes without a code.
    if (event.key() >= Qt::Key_Space && event.key() <= Qt::Key_Z)
        params["windowsVirtualKeyCode"] = event.key();
    params["type"] = down ? (text.empty() ? "rawKeyDown" : "keyDown") : "keyUp";
    if (down && !text.empty())
        params["text"] = text;
    return params;
}

ChromiumProcess::Json PointerEventOf(const QSinglePointEvent& event, double zoom) {
    // The page counts in its own units: at a zoom of 2, the widget's x of 300 is the page's 150.
    // The zoom must not be zero.
    ChromiumProcess::Json params { { "x", event.position().x() / zoom }, { "y", event.position().y() / zoom } };
    switch (event.type()) {
    case QEvent::MouseMove:
        params["type"] = "mouseMoved";
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        params["type"] = event.type() == QEvent::MouseButtonPress ? "mousePressed" : "mouseReleased";
        params["button"] = ButtonName(event.button());
        params["clickCount"] = 1;
        break;
    // Whatever is not a move, press or release is taken for a wheel event without a check, so
    // callers must pass no other type.
    default: {
        const QPoint delta = static_cast<const QWheelEvent&>(event).angleDelta();
        params["type"] = "mouseWheel";
        // Qt counts a turn away from the user as positive, the page counts scrolling down as
        // positive: a notch of 120 becomes -120.
        params["deltaX"] = -delta.x();
        params["deltaY"] = -delta.y();
    }
    }
    return params;
}

} // namespace websaver
