#include "qt/forms/PasswordDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <string>

namespace websaver {

namespace {

constexpr int GrabRetryMilliseconds = 50;

} // namespace

std::optional<std::string> AskForPassword(QWidget* owner, bool afterAWrongOne) {
    QDialog dialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint);
    dialog.setWindowTitle("Password");
    auto* layout = new QVBoxLayout(&dialog);
    if (afterAWrongOne)
        layout->addWidget(new QLabel("The password was wrong.", &dialog));
    layout->addWidget(new QLabel("Enter your password to end the screensaver:", &dialog));
    auto* field = new QLineEdit(&dialog);
    field->setEchoMode(QLineEdit::Password);
    layout->addWidget(field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    // The show holds the keyboard and the pointer; the dialog takes them over while it is open, and the
    // show takes them back once it is gone.
    // The window system grants grabs only to a window on screen, which the dialog is a moment after it is
    // shown: they are asked for until they hold.
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    field->grabKeyboard();
    QTimer grabber;
    QObject::connect(&grabber, &QTimer::timeout, &dialog, [&] {
        QWindow* window = dialog.windowHandle();
        if (window && window->setKeyboardGrabEnabled(true) && window->setMouseGrabEnabled(true))
            grabber.stop();
    });
    grabber.start(GrabRetryMilliseconds);
    const bool answered = dialog.exec() == QDialog::Accepted;
    grabber.stop();
    field->releaseKeyboard();
    if (dialog.windowHandle())
        dialog.windowHandle()->setMouseGrabEnabled(false);

    std::optional<std::string> password;
    if (answered) {
        QByteArray typed = field->text().toUtf8();
        password.emplace(typed.constData(), static_cast<size_t>(typed.size()));
        typed.fill('\0');
    }
    field->setText(QString(field->text().size(), QChar('\0')));
    field->clear();
    return password;
}

} // namespace websaver
