#include "qt/forms/PasswordPrompt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QVBoxLayout>
#include <QWindow>

namespace websaver {

PasswordPrompt::PasswordPrompt(QWidget* showWindow)
    : QFrame(showWindow), m_wrong(new QLabel("The password was wrong.", this)), m_field(new QLineEdit(this)) {
    setObjectName("PasswordPrompt");
    // The show is black; the prompt keeps the desktop's own colours, as a dialog of the desktop would have. The
    // application's palette claims no colour of its own, so given as it is it would leave the prompt the show's
    // black, and its texts black on black: each colour is claimed.
    QPalette desktop = QApplication::palette();
    desktop.setResolveMask(~QPalette::ResolveMask(0));
    setPalette(desktop);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Raised);
    setLineWidth(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(m_wrong);
    layout->addWidget(new QLabel("Enter your password to end the screensaver:", this));
    m_field->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Finish(true); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { Finish(false); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { Finish(true); });
    setAttribute(Qt::WA_NativeWindow);
    hide();
}

PasswordPrompt::~PasswordPrompt() {
    WipeField();
}

// The field's text is written over before it goes, so that the password does not stay in freed memory.
void PasswordPrompt::WipeField() {
    m_field->setText(QString(m_field->text().size(), QChar('\0')));
    m_field->clear();
}

void PasswordPrompt::Open(const QRect& area, bool afterAWrongOne) {
    m_wrong->setVisible(afterAWrongOne);
    adjustSize();
    const QSize size = this->size().boundedTo(area.size());
    setGeometry(
        QRect(area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size));
    // Its window is named as a desktop's dialog would be, so that tools that look for it find it.
    winId();
    if (QWindow* window = windowHandle())
        window->setTitle("Password");
    show();
    raise();
    m_field->setFocus();
}

std::optional<std::string> PasswordPrompt::Wait() {
    if (!m_finished) {
        QEventLoop waiting;
        m_waiting = &waiting;
        waiting.exec();
        m_waiting = nullptr;
    }
    std::optional<std::string> password;
    if (m_answered) {
        QByteArray typed = m_field->text().toUtf8();
        password.emplace(typed.constData(), static_cast<size_t>(typed.size()));
        typed.fill('\0');
    }
    WipeField();
    return password;
}

void PasswordPrompt::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Finish(false);
        return;
    }
    QFrame::keyPressEvent(event);
}

void PasswordPrompt::Finish(bool answered) {
    if (m_finished)
        return;
    m_finished = true;
    m_answered = answered;
    m_field->setEnabled(false);
    if (m_waiting)
        m_waiting->quit();
}

} // namespace websaver
