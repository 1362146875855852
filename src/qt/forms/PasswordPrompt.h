#pragma once

#include <QFrame>
#include <optional>
#include <string>

class QEventLoop;
class QLabel;
class QLineEdit;

namespace websaver {

// The lock's password prompt: a panel inside the show's own window, never a window of its own, so that no
// window manager can stack another window over it, no grab is handed over to it, and the show's grabs stay
// where they are while it is up. It has a native window within the show's, so that it lies above the page,
// which another process draws.
class PasswordPrompt final : public QFrame {
public:
    explicit PasswordPrompt(QWidget* showWindow);
    ~PasswordPrompt() override;

    // Shows the prompt in the middle of the area of the show's window. afterAWrongOne: the last password typed
    // was refused, and the prompt says so.
    void Open(const QRect& area, bool afterAWrongOne);
    // Waits until the user answers or gives up: the text typed, or nothing. The prompt's own copy of the text
    // is wiped before this returns; the prompt stays on the screen until it is deleted.
    std::optional<std::string> Wait();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Finish(bool answered);
    void WipeField();

    QLabel* m_wrong;
    QLineEdit* m_field;
    QEventLoop* m_waiting { nullptr };
    bool m_finished { false };
    bool m_answered { false };
};

} // namespace websaver
